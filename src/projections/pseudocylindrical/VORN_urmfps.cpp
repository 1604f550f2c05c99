// Urmaev flat-polar sinusoidal and Wagner I: equal-area, sinusoidal meridians of asin(n sin phi).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C_x = 0.8773826753;

// C_y has to be the reciprocal of C_x divided by n: then C_x C_y n = 1, and the cos(t) in x
// cancels the one that divides dy/dphi, which keeps the map equal-area.
struct vorn_opaque {
    double n, C_y;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double t = aasin(P->ctx, Q->n * sin(lp.phi));
    return XY{C_x * lp.lam * cos(t), Q->C_y * t};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double t = xy.y / Q->C_y;
    return LP{xy.x / (C_x * cos(t)), aasin(P->ctx, sin(t) / Q->n)};
}
}  // namespace

VORN_PARAMS(urmfps) = {
    vorn_real("n", nullptr, "constant n, 0 to 1"),
    {}};
VORN_FACTS(urmfps, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=urmfps +R=6371000 +n=0.5");
VORN_PROJECTION(urmfps, "Urmaev Flat-Polar Sinusoidal\n\tPCyl, Sph.\n\tn=") {
    // n has no default, so leaving it out is refused here with the same error as a value out of
    // range.
    if (!vorn_given(P, "n")) return vorn_setup_failed(P, VORN_ERR_N_RANGE);
    const double n = vorn_arg_f(P, "n");
    // Written as "not within", so a NaN n is refused too.
    if (!(n > 0. && n <= 1.)) return vorn_setup_failed(P, VORN_ERR_N_RANGE);
    // With n = 1 the pole has t = pi/2 and is a point; a smaller n makes it a line, for n = 0.5
    // one of cos(pi/6) = 0.866 of the equator.
    return vorn_pcyl_sphere_with(P, vorn_opaque{n, 1.139753528477 / n}, s_forward, vorn_pcyl_checked<s_inverse>);
}

VORN_PARAMS(wag1) = {{}};
VORN_FACTS(wag1, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag1 +R=6371000");
VORN_PROJECTION(wag1, "Wagner I (Kavraisky VI)\n\tPCyl, Sph.") {
    // The urmfps formulas at n = sin(60 degrees): C_y = 1.139753528477 / 0.8660254 = 1.3160740,
    // and the pole line is cos(60 degrees) = 0.5 of the equator.
    return vorn_pcyl_sphere_with(P, vorn_opaque{0.8660254037844386, 1.3160740129520434}, s_forward,
                                 vorn_pcyl_checked<s_inverse>);
}
