// Aspects of the azimuthal projections and the spherical geometry their forms share.
#ifndef VORN_AZIMUTHAL_H
#define VORN_AZIMUTHAL_H

#include "core/vorn_internal.h"

namespace vorn_azimuthal {

enum Mode { N_POLE = 0,
            S_POLE = 1,
            EQUIT = 2,
            OBLIQ = 3 };

// The aspect of origin latitude phi0 (radians): a pole or the equator within tol, else oblique.
inline int aspect_of(double phi0, double tol) {
    if (fabs(fabs(phi0) - M_HALFPI) < tol) return phi0 < 0. ? S_POLE : N_POLE;
    return fabs(phi0) < tol ? EQUIT : OBLIQ;
}

// The centre of a spherical aspect: its mode and the sine and cosine of its latitude (exactly
// +-1, 0 at a pole and 0, 1 on the equator). Private records that start with it derive from it.
struct Centre {
    double sinph0, cosph0;
    int mode;
};

inline Centre centre_of(double phi0, double tol) {
    const int mode = aspect_of(phi0, tol);
    switch (mode) {
    case N_POLE: return Centre{1., 0., mode};
    case S_POLE: return Centre{-1., 0., mode};
    case EQUIT: return Centre{0., 1., mode};
    default: return Centre{sin(phi0), cos(phi0), mode};
    }
}

// A point on the unit sphere as the centre of an aspect sees it: cos_c, the cosine of its angular
// distance c from the centre, and (east, north), its direction in the tangent plane scaled by sin c.
// A radial law r(c) then maps it to x = r / sin(c) * east, y = r / sin(c) * north.
struct Seen {
    double cos_c, east, north;
};

inline Seen seen_from_centre(int mode, double sinph0, double cosph0, LP lp) {
    const double sinphi = sin(lp.phi), cosphi = cos(lp.phi), coslam = cos(lp.lam);
    const double east = cosphi * sin(lp.lam);
    switch (mode) {
    case EQUIT:
        return Seen{cosphi * coslam, east, sinphi};
    case OBLIQ:
        return Seen{sinph0 * sinphi + cosph0 * cosphi * coslam, east, cosph0 * sinphi - sinph0 * cosphi * coslam};
    case S_POLE:
        return Seen{-sinphi, east, cosphi * coslam};
    default:
        return Seen{sinphi, east, -(cosphi * coslam)};
    }
}

// Set-up of a spherical unit whose private record is its Centre alone: the aspect of lat_0, the
// sphere, the two operations.
inline VORN sphere_setup(VORN P, XY (*fwd)(LP, VORN), LP (*inv)(XY, VORN), double tol) {
    auto *Q = vorn_opaque_new<Centre>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    *Q = centre_of(P->phi0, tol);
    P->inv = inv;
    P->fwd = fwd;
    P->es = 0.;
    return P;
}

// A polar aspect's (x, y) at radius r on the meridian lam from the central one: about the north
// pole the central meridian runs down the plane, about the south pole up it.
inline XY polar_xy(int mode, double r, double lam) {
    const double y = r * cos(lam);
    return XY{r * sin(lam), mode == N_POLE ? -y : y};
}

}  // namespace vorn_azimuthal

#endif
