// Urmaev V: sinusoidal meridians of asin(n sin phi) with a cubic parallel spacing; forward only.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double m, rmn, q3, n;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double t = aasin(P->ctx, Q->n * sin(lp.phi));
    return XY{Q->m * lp.lam * cos(t), Q->rmn * t * (1. + Q->q3 * t * t)};
}
}  // namespace

VORN_PARAMS(urm5) = {
    vorn_real("n", "0", "constant n, 0 to 1"),
    vorn_real("q", "0", "constant q"),
    vorn_angle("alpha", "0", "constant alpha"),
    {}};
VORN_FACTS(urm5, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=urm5 +R=6371000 +n=0.9 +q=0.5 +alpha=20");
VORN_PROJECTION(urm5, "Urmaev V\n\tPCyl., Sph., no inv.\n\tn= q= alpha=") {
    const double n = vorn_arg_f(P, "n");
    const double q3 = vorn_arg_f(P, "q") / 3.;
    const double alpha = vorn_arg_f(P, "alpha");
    const double t = n * sin(alpha);
    const double m = cos(alpha) / sqrt(1. - t * t);
    const double rmn = 1. / (m * n);
    // An n of 0, or n sin(alpha) at 1 or beyond, leaves no finite scale: every point would be NaN.
    if (!(fabs(m) < HUGE_VAL && fabs(rmn) < HUGE_VAL && m != 0.)) return vorn_setup_failed(P, VORN_ERR_N_RANGE);
    return vorn_pcyl_sphere_with(P, vorn_opaque{m, rmn, q3, n}, s_forward, nullptr);
}
