// Foucaut sinusoidal: equal-area blend n phi + (1 - n) sin phi of the sinusoidal and Foucaut's.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Blends two projections by the weight n, with n1 = 1 - n stored beside it. The forward is
// explicit, while the inverse has to solve the blend for the latitude unless n is 0.
struct vorn_opaque {
    double n, n1;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double c = cos(lp.phi);
    // For n = 0.4 and phi = 60 degrees, x is lam * 0.5 / 0.7 = 0.714 lam and y is 0.419 + 0.520 =
    // 0.939.
    return XY{lp.lam * c / (Q->n + Q->n1 * c), Q->n * lp.phi + Q->n1 * sin(lp.phi)};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double t;
    if (Q->n != 0.) {
        const double n = Q->n, n1 = Q->n1, y = xy.y;
        // The slope n1 cos(v) + n is at least n between the poles, so it cannot vanish there. A
        // run that does not converge takes the pole on y's side.
        const vorn_newton r = vorn_newton_solve(
            y, 10, 1e-7, [n, n1, y](double v) { return (n1 * sin(v) + n * v - y) / (n1 * cos(v) + n); });
        t = r.converged ? r.t : vorn_half_pi_of(y);
    } else {
        // With n = 0 the ordinate is plain sin(phi), which needs no iteration.
        t = aasin(P->ctx, xy.y);
    }
    return LP{xy.x * (Q->n + Q->n1 * cos(t)) / cos(t), t};
}
}  // namespace

VORN_PARAMS(fouc_s) = {
    vorn_real("n", "0", "weight of the sinusoidal, 0 to 1"),
    {}};
VORN_FACTS(fouc_s, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=fouc_s +R=6371000 +n=0.4");
VORN_PROJECTION(fouc_s, "Foucaut Sinusoidal\n\tPCyl., Sph.") {
    const double n = vorn_arg_f(P, "n");
    // Written as "not within", so a NaN n is refused too.
    if (!(n >= 0. && n <= 1.)) return vorn_setup_failed(P, -99);
    return vorn_pcyl_sphere_with(P, vorn_opaque{n, 1. - n}, s_forward, vorn_pcyl_checked<s_inverse>);
}
