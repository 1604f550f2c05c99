// Wagner II: sinusoidal meridians of an auxiliary angle, flat poles.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C_x = 0.92483, C_y = 1.38725, C_p1 = 0.88022, C_p2 = 0.8855;

XY s_forward(LP lp, VORN P) {
    // At the pole this is asin(0.88022 * sin(1.39094)) = asin(0.86602) = 1.0472, whose cosine
    // makes the pole line half the equator.
    const double t = aasin(P->ctx, C_p1 * sin(C_p2 * lp.phi));
    return XY{C_x * lp.lam * cos(t), C_y * t};
}

LP s_inverse(XY xy, VORN P) {
    const double t = xy.y / C_y;
    // C_p1 scales the sine and C_p2 the latitude, so one is divided out before the arcsine and the
    // other after it.
    return LP{xy.x / (C_x * cos(t)), aasin(P->ctx, sin(t) / C_p1) / C_p2};
}
}  // namespace

VORN_PARAMS(wag2) = {{}};
VORN_FACTS(wag2, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag2 +R=6371000");
VORN_PROJECTION(wag2, "Wagner II\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
