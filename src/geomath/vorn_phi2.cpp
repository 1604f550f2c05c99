// Latitude from the value of vorn_tsfn, by fixed-point iteration.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr int PHI2_ITER = 15;
constexpr double PHI2_TOL = 1e-10;
}  // namespace

// Inverse of vorn_tsfn: latitude in radians for ts >= 0 (ts = 0 is the north pole).
extern "C" VORN_API double vorn_phi2(vornCtx ctx, double ts, double e) {
    const double eccnth = 0.5 * e;
    double phi = M_HALFPI - 2.0 * atan(ts);
    for (int i = PHI2_ITER; i; --i) {
        const double con = e * sin(phi);
        const double dphi = M_HALFPI - 2.0 * atan(ts * pow((1.0 - con) / (1.0 + con), eccnth)) - phi;
        phi += dphi;
        // A correction that is not a number cannot improve; stop without calling it divergence.
        if (!(fabs(dphi) > PHI2_TOL)) return phi;
    }
    vorn_ctx_set_errno(ctx, VORN_ERR_INV_PHI2_DIVERGED);
    return phi;
}
