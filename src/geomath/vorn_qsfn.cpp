// The authalic function q of the equal-area projections.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr double EPSILON = 1.0e-7;
}

// q(phi) = (1 - e^2) (sin / (1 - e^2 sin^2) - ln((1 - e sin) / (1 + e sin)) / (2e)); 2 sin(phi) when e < 1e-7.
extern "C" VORN_API double vorn_qsfn(double sinphi, double e, double one_es) {
    if (e >= EPSILON) {
        const double con = e * sinphi;
        return one_es * (sinphi / (1.0 - con * con) - (0.5 / e) * log((1.0 - con) / (1.0 + con)));
    }
    return sinphi + sinphi;
}
