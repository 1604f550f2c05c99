// The exponential of minus the isometric latitude, the Mercator-type projections' basic quantity.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

// tan(pi/4 - phi/2) * ((1 + e sin phi) / (1 - e sin phi))^(e/2); 0 at the north pole.
extern "C" VORN_API double vorn_tsfn(double phi, double sinphi, double e) {
    sinphi *= e;
    return tan(0.5 * (M_HALFPI - phi)) / pow((1.0 - sinphi) / (1.0 + sinphi), 0.5 * e);
}
