// Natural Earth 2: a second polynomial fit with flatter polar regions, with a Newton inverse.
#include "projections/interrupted/vorn_interrupted.h"

namespace {
constexpr double A0 = 0.84719, A1 = -0.13063, A2 = -0.04515, A3 = 0.05494, A4 = -0.02326, A5 = 0.00331;
constexpr double B0 = 1.01183, B1 = -0.02625, B2 = 0.01926, B3 = -0.00396;
// The derivative's coefficients: 9 B1, 11 B2, 13 B3.
constexpr double C1 = -0.23625, C2 = 0.21186, C3 = -0.05148;
// The ordinate s_forward gives at phi = pi/2; it has to be recomputed whenever a B coefficient
// changes.
constexpr double MAX_Y = 1.424229168755982;
constexpr double EPS = 1e-11;

// Longitude scale of the parallel phi.
double xscale(double phi) {
    const double p = phi * phi, p4 = p * p;
    // p4 cubed is phi^12, so A2 to A5 act mainly near the poles. The scale falls from 0.84719 at
    // the equator to about 0.19 at pi/2, still above zero, so the inverse can divide x by it.
    return A0 + A1 * p + p4 * p4 * p4 * (A2 + A3 * p + A4 * p4 + A5 * p * p4);
}

XY s_forward(LP lp, VORN P) {
    if (vorn_either_nan(lp.lam, lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double p = lp.phi * lp.phi, p4 = p * p;
    return XY{lp.lam * xscale(lp.phi), lp.phi * (B0 + p4 * p4 * (B1 + B2 * p + B3 * p4))};
}

LP s_inverse(XY xy, VORN P) {
    const double y = vorn_clamp(xy.y, MAX_Y);
    return vorn_poly_inverse(
        P, xy, y, EPS,
        [y](double phi) {
            const double p = phi * phi, p4 = p * p;
            const double f = phi * (B0 + p4 * p4 * (B1 + B2 * p + B3 * p4)) - y;
            // The slope drops from 1.01183 at the equator to about 0.014 at the pole, where a
            // small ordinate error moves the latitude about seventy times as far.
            return f / (B0 + p4 * p4 * (C1 + C2 * p + C3 * p4));
        },
        xscale);
}
}  // namespace

VORN_PARAMS(natearth2) = {{}};
VORN_FACTS(natearth2, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=natearth2 +R=6371000");
VORN_PROJECTION(natearth2, "Natural Earth 2\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
