// Space oblique Mercator of a sun-synchronous orbit, shared by the LANDSAT and MISR tracks: the
// orbit constants differ, the track's series and the per-point iterations are the same.
#ifndef VORN_SATELLITE_H
#define VORN_SATELLITE_H

#include "core/vorn_internal.h"

namespace vorn_som {

struct vorn_opaque {
    double a2, a4, b, c1, c3;  // Fourier series of the track
    double q, t, u, w;         // ellipsoid-and-inclination factors
    double p22;                // orbit period over the earth's rotation period
    double sa, ca;             // sine and cosine of the inclination
    double xj;                 // one_es cubed
    double rlm, rlm2;          // window of transformed longitudes the forward accepts
};

// Fills the ellipsoid factors and the track's series (Simpson's rule over a quarter orbit) from
// p22, sa and ca already in the record, for the object's figure.
void setup(VORN P, vorn_opaque *Q);

// Geodetic (lam from the orbit's lam0, phi; radians) to the unit-earth plane.
XY e_forward(LP lp, VORN P);

// Unit-earth plane to geodetic, radians.
LP e_inverse(XY xy, VORN P);

}  // namespace vorn_som

#endif
