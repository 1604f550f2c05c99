// McBryde-Thomas flat-pole sine No. 2: equal-area, C1 sin(t / C2) + sin t = C3 sin phi.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C1 = 0.45503, C2 = 1.36509, C3 = 1.41546;
constexpr double C_x = 0.22248, C_y = 1.44492, C1_2 = 0.3333333333333333;

XY s_forward(LP lp, VORN) {
    const double k = C3 * sin(lp.phi);
    // The loop's last iterate serves either way: the meridians stay close to the pole's.
    const double t = vorn_newton_solve(lp.phi, 10, 1e-7, [k](double v) {
                         return (C1 * sin(v / C2) + sin(v) - k) / (C1_2 * cos(v / C2) + cos(v));
                     }).t;
    return XY{C_x * lp.lam * (1. + 3. * cos(t) / cos(t / C2)), C_y * sin(t / C2)};
}

LP s_inverse(XY xy, VORN P) {
    const double u = aasin(P->ctx, xy.y / C_y);
    const double t = C2 * u;
    return LP{xy.x / (C_x * (1. + 3. * cos(t) / cos(u))), aasin(P->ctx, (C1 * sin(u) + sin(t)) / C3)};
}
}  // namespace

VORN_PARAMS(mbt_fps) = {{}};
VORN_FACTS(mbt_fps, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mbt_fps +R=6371000");
VORN_PROJECTION(mbt_fps, "McBryde-Thomas Flat-Pole Sine (No. 2)\n\tCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
