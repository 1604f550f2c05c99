// Sine and tangent series: Kavraisky V, Quartic Authalic, Foucaut and McBryde-Thomas flat-polar
// sine No. 1, from the shape numbers p, q (C_x = q / p, C_y = p, C_p = 1 / q).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double C_x, C_y, C_p;
    // Nonzero selects the tangent series, zero the sine series; both directions must branch on it
    // alike.
    int tan_mode;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // C_p is at most 0.7383 in the set-ups below, so u stays within 1.16 up to the pole and the
    // division by cos(u) never meets a zero.
    const double u = Q->C_p * lp.phi;
    double x = Q->C_x * lp.lam * cos(lp.phi);
    // The cos(u)^2 in x offsets the growth of tan(u) in y, as the division by cos(u) offsets the
    // flattening of sin(u) in the sine series; the area scale then varies only as cos(phi), as on
    // the sphere.
    if (Q->tan_mode) {
        const double c = cos(u);
        return XY{x * (c * c), Q->C_y * tan(u)};
    }
    x /= cos(u);
    return XY{x, Q->C_y * sin(u)};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double s = xy.y / Q->C_y;
    const double u = Q->tan_mode ? atan(s) : aasin(P->ctx, s);
    const double c = cos(u);
    LP lp;
    // Needed before the longitude, whose divisor holds cos(phi). That cosine vanishes at the pole,
    // where a longitude out of range is left to vorn_pcyl_checked.
    lp.phi = u / Q->C_p;
    lp.lam = xy.x / (Q->C_x * cos(lp.phi));
    if (Q->tan_mode)
        lp.lam /= c * c;
    else
        lp.lam *= c;
    return lp;
}

VORN setup(VORN P, vorn_opaque values) {
    return vorn_pcyl_sphere_with(P, values, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

VORN_PARAMS(kav5) = {{}};
VORN_FACTS(kav5, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=kav5 +R=6371000");
VORN_PROJECTION(kav5, "Kavraisky V\n\tPCyl., Sph.") {
    return setup(P, {0.899998670990378, 1.50488, 0.7383397691949881, 0});
}
VORN_PARAMS(qua_aut) = {{}};
VORN_FACTS(qua_aut, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=qua_aut +R=6371000");
// C_x C_y C_p = 1 * 2 * 0.5 = 1 makes the map equal-area. The pole has u = pi/4 and y = 2
// sin(pi/4) = 1.4142.
VORN_PROJECTION(qua_aut, "Quartic Authalic\n\tPCyl., Sph.") { return setup(P, {1., 2., 0.5, 0}); }
VORN_PARAMS(fouc) = {{}};
VORN_FACTS(fouc, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=fouc +R=6371000");
// The constants of qua_aut with the tangent: the pole moves out to y = 2 tan(pi/4) = 2.
VORN_PROJECTION(fouc, "Foucaut\n\tPCyl., Sph.") { return setup(P, {1., 2., 0.5, 1}); }
VORN_PARAMS(mbt_s) = {{}};
VORN_FACTS(mbt_s, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mbt_s +R=6371000");
VORN_PROJECTION(mbt_s, "McBryde-Thomas Flat-Polar Sine (No. 1)\n\tPCyl., Sph.") {
    return setup(P, {0.9169370277078085, 1.48875, 0.732552432440352, 0});
}
