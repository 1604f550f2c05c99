// McBryde-Thomas flat-polar quartic: equal-area, sin(t/2) + sin t = (1 + sqrt(2)/2) sin phi.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Finds t from the latitude by Newton's method, then places the point by t and t / 2. The inverse
// reads sin(t / 2) straight from y and needs no iteration. RYC, RXC and RC are the reciprocals of
// FYC, FXC and C and must change with them.
constexpr double C = 1.7071067811865475, FYC = 1.874758284622695, FXC = 0.3124597141037825;
constexpr double RYC = 0.533402096794177, RXC = 3.2004125807650623, RC = 0.585786437626905, ONEEPS = 1.000001;

XY s_forward(LP lp, VORN) {
    const double k = C * sin(lp.phi);
    const double t = vorn_newton_solve(lp.phi, 20, 1e-7, [k](double v) {
                         return (sin(0.5 * v) + sin(v) - k) / (0.5 * cos(0.5 * v) + cos(v));
                     }).t;
    // At the pole t = pi/2, since 0.7071 + 1 = C; the factor is then 1 against 3 at the equator.
    return XY{FXC * lp.lam * (1. + 2. * cos(t) / cos(0.5 * t)), FYC * sin(0.5 * t)};
}

LP s_inverse(XY xy, VORN P) {
    double s = RYC * xy.y, h, phi;
    if (!vorn_asin_within(s, ONEEPS, &h)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // s is used again below as sin(t / 2), so an excess that the tolerance let through is cut to 1
    // to match the angle h.
    if (fabs(s) > 1.) s = s < 0. ? -1. : 1.;
    const double t = 2. * h;
    if (!vorn_asin_within(RC * (s + sin(t)), ONEEPS, &phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return LP{RXC * xy.x / (1. + 2. * cos(t) / cos(0.5 * t)), phi};
}
}  // namespace

VORN_PARAMS(mbtfpq) = {{}};
VORN_FACTS(mbtfpq, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mbtfpq +R=6371000");
VORN_PROJECTION(mbtfpq, "McBryde-Thomas Flat-Polar Quartic\n\tCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
