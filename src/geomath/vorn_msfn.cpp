// Radius of a parallel on the ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

// Parallel radius cos(phi) / sqrt(1 - es sin^2(phi)) for a = 1; any latitude.
extern "C" VORN_API double vorn_msfn(double sinphi, double cosphi, double es) {
    return cosphi / sqrt(1.0 - es * sinphi * sinphi);
}
