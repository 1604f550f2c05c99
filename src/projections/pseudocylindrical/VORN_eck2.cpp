// Eckert II: equal-area, with straight meridians broken at the equator.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Works both ways through r = sqrt(4 - 3 sin|phi|), which scales x and sets the distance from the
// equator. The forward and the inverse handle one hemisphere and restore the sign last.
constexpr double FXC = 0.46065886596178063, FYC = 1.4472025091165353, C13 = 0.3333333333333333;

XY s_forward(LP lp, VORN) {
    // r runs from 2 at the equator to 1 at the pole, which makes the pole line half the equator's
    // length.
    const double r = sqrt(4. - 3. * sin(fabs(lp.phi)));
    const double y = FYC * (2. - r);
    return XY{FXC * lp.lam * r, lp.phi < 0. ? -y : y};
}

LP s_inverse(XY xy, VORN P) {
    const double r = 2. - fabs(xy.y) / FYC;
    LP lp;
    lp.lam = xy.x / (FXC * r);
    // On the pole line r = 1 gives (4 - 1) / 3 = 1, so rounding needs the small allowance above 1.
    if (!vorn_asin_within((4. - r * r) * C13, 1.0000001, &lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (xy.y < 0.) lp.phi = -lp.phi;
    return lp;
}
}  // namespace

VORN_PARAMS(eck2) = {{}};
VORN_FACTS(eck2, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck2 +R=6371000");
VORN_PROJECTION(eck2, "Eckert II\n\tPCyl. Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
