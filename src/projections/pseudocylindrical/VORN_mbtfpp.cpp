// McBryde-Thomas flat-polar parabolic: equal-area, parabolic meridians of t = asin(C sin phi).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Replaces the latitude by t = asin(CS sin(phi)) and places the point by thirds of t. The inverse
// takes the same steps backwards, with a bounded arcsine at each of the two stages.
constexpr double CS = 0.9525793444156804, FXC = 0.9258200997725514, FYC = 3.401680257083045;
constexpr double C23 = 0.6666666666666666, C13 = 0.3333333333333333, ONEEPS = 1.0000001;

XY s_forward(LP lp, VORN) {
    // CS is below 1, so the argument stays in range. At the pole t is about 1.26 and the x factor
    // 0.333, a third of its equatorial value.
    const double t = asin(CS * sin(lp.phi));
    return XY{FXC * lp.lam * (2. * cos(C23 * t) - 1.), FYC * sin(C13 * t)};
}

LP s_inverse(XY xy, VORN P) {
    double u, phi;
    if (!vorn_asin_within(xy.y / FYC, ONEEPS, &u)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double t = 3. * u;
    // Past the pole line sin(t) exceeds CS, so the quotient passes 1 and the point fails.
    if (!vorn_asin_within(sin(t) / CS, ONEEPS, &phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return LP{xy.x / (FXC * (2. * cos(C23 * t) - 1.)), phi};
}
}  // namespace

VORN_PARAMS(mbtfpp) = {{}};
VORN_FACTS(mbtfpp, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mbtfpp +R=6371000");
VORN_PROJECTION(mbtfpp, "McBride-Thomas Flat-Polar Parabolic\n\tCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
