// Natural Earth: polynomials fitted to a hand-drawn world map, with a Newton inverse.
#include "projections/interrupted/vorn_interrupted.h"

namespace {
constexpr double A0 = 0.8707, A1 = -0.131979, A2 = -0.013791, A3 = 0.003971, A4 = -0.001529;
constexpr double B0 = 1.007226, B1 = 0.015085, B2 = -0.044475, B3 = 0.028874, B4 = -0.005916;
// The derivative's coefficients: 3 B1, 7 B2, 9 B3, 11 B4.
constexpr double C1 = 0.045255, C2 = -0.311325, C3 = 0.259866, C4 = -0.06507600000000001;
// The ordinate of the pole.
constexpr double MAX_Y = 1.4224000562099293;
constexpr double EPS = 1e-11;

// Longitude scale of the parallel phi.
double xscale(double phi) {
    const double p = phi * phi;
    return A0 + p * (A1 + p * (A2 + p * p * p * (A3 + A4 * p)));
}

// Ordinate of the parallel phi, without the factor phi.
double yscale(double p) { return B0 + p * (B1 + p * p * (B2 + B3 * p + B4 * p * p)); }

XY s_forward(LP lp, VORN P) {
    if (vorn_either_nan(lp.lam, lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return XY{lp.lam * xscale(lp.phi), lp.phi * yscale(lp.phi * lp.phi)};
}

LP s_inverse(XY xy, VORN P) {
    const double y = vorn_clamp(xy.y, MAX_Y);
    return vorn_poly_inverse(
        P, xy, y, EPS,
        [y](double phi) {
            const double p = phi * phi;
            return (phi * yscale(p) - y) / (B0 + p * (C1 + p * p * (C2 + C3 * p + C4 * p * p)));
        },
        xscale);
}
}  // namespace

VORN_PARAMS(natearth) = {{}};
VORN_FACTS(natearth, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=natearth +R=6371000");
VORN_PROJECTION(natearth, "Natural Earth\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
