// Putnins P4' and Werenskiold I: equal-area, parabolic meridians through an auxiliary angle.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double C_x, C_y;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // At the pole t = asin(0.88388) = 1.0841 and t3 = 0.3614, so cos(t) / cos(t3) = 0.4677 /
    // 0.9354 = 0.5: the pole is a line half as long as the equator.
    const double t = aasin(P->ctx, 0.883883476 * sin(lp.phi));
    const double t3 = t * 0.333333333333333;
    return XY{Q->C_x * lp.lam * cos(t) / cos(t3), Q->C_y * sin(t3)};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // u is the forward's t3, so 3u is its t; 1.13137085 is the reciprocal of 0.883883476 and
    // undoes the scaling of the sine.
    const double u = aasin(P->ctx, xy.y / Q->C_y);
    return LP{xy.x * cos(u) / (Q->C_x * cos(3. * u)), aasin(P->ctx, 1.13137085 * sin(3. * u))};
}
}  // namespace

VORN_PARAMS(putp4p) = {{}};
VORN_FACTS(putp4p, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp4p +R=6371000");
VORN_PROJECTION(putp4p, "Putnins P4'\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere_with(P, vorn_opaque{0.874038744, 3.883251825}, s_forward, vorn_pcyl_checked<s_inverse>);
}
VORN_PARAMS(weren) = {{}};
VORN_FACTS(weren, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=weren +R=6371000");
VORN_PROJECTION(weren, "Werenskiold I\n\tPCyl., Sph.") {
    // Both constants are putp4p's divided by 0.874038744, so this is the same shape enlarged 1.144
    // times each way, with areas 1.31 times as large.
    return vorn_pcyl_sphere_with(P, vorn_opaque{1.0, 4.442882938}, s_forward, vorn_pcyl_checked<s_inverse>);
}
