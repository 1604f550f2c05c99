// Collignon: equal-area, straight meridians meeting at the poles.
#include "projections/pseudocylindrical/vorn_pcyl.h"

namespace {
constexpr double FXC = 1.1283791670955126, FYC = 1.772453850905516;

// sqrt(1 - sin phi), 0 at and above the north pole where rounding would make it NaN.
double root(double phi) {
    const double w = 1. - sin(phi);
    return w <= 0. ? 0. : sqrt(w);
}

XY s_forward(LP lp, VORN) {
    const double r = root(lp.phi);
    return XY{FXC * lp.lam * r, FYC * (1. - r)};
}

LP s_inverse(XY xy, VORN P) {
    const double u = xy.y / FYC - 1.;
    double phi;
    if (!vorn_asin_within(1. - u * u, 1.0000001, &phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double r = root(phi);
    return LP{r == 0. ? 0. : xy.x / (FXC * r), phi};
}
}  // namespace

VORN_PARAMS(collg) = {{}};
VORN_PROJECTION(collg, "Collignon\n\tPCyl, Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
