// Patterson cylindrical: straight meridians, parallels spaced by a fitted polynomial.
#include "projections/interrupted/vorn_interrupted.h"

namespace {
constexpr double K1 = 1.0148, K2 = 0.23185, K3 = -0.14499, K4 = 0.02406;
// The derivative's coefficients: 5 K2, 7 K3, 9 K4.
constexpr double C2 = 1.1592500000000001, C3 = -1.01493, C4 = 0.21654;
constexpr double MAX_Y = 1.790857183;
constexpr double EPS = 1e-11;

// Ordinate of the parallel phi (radians).
double ordinate(double phi) {
    const double p = phi * phi;
    return phi * (K1 + p * p * (K2 + p * (K3 + K4 * p)));
}

double unit(double) { return 1.; }

XY s_forward(LP lp, VORN P) {
    if (vorn_either_nan(lp.lam, lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return XY{lp.lam, ordinate(lp.phi)};
}

LP s_inverse(XY xy, VORN P) {
    const double target = vorn_clamp(xy.y, MAX_Y);
    // The loop starts from the unclamped ordinate, but from no further out than twice the pole's:
    // the polynomial's ninth power would take the loop hundreds of steps to come back from afar.
    return vorn_poly_inverse(
        P, xy, vorn_clamp(xy.y, 2. * MAX_Y), EPS,
        [target](double phi) {
            const double p = phi * phi;
            return (ordinate(phi) - target) / (K1 + p * p * (C2 + p * (C3 + C4 * p)));
        },
        unit);
}
}  // namespace

VORN_PARAMS(patterson) = {{}};
VORN_FACTS(patterson, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=patterson +R=6371000");
VORN_PROJECTION(patterson, "Patterson Cylindrical\n\tCyl.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
