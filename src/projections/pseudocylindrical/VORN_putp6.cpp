// Putnins P6 and P6': equal-area, hyperbolic meridians through (A - r) t - asinh t = B sin phi.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double C_x, C_y, A, B, D;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double p = Q->B * sin(lp.phi), A = Q->A;
    const vorn_newton s = vorn_newton_solve(1.10265779 * lp.phi, 10, 1e-10, [p, A](double t) {
        const double r = sqrt(1. + t * t);
        return ((A - r) * t - log(t + r) - p) / (A - 2. * r);
    });
    // (A - r) t - asinh t rises up to t = sqrt(A^2 / 4 - 1), where its slope A - 2r vanishes; P6's
    // pole is that double root, where Newton stalls: the pole itself is the root, and next to it
    // bisection finds it.
    const double top = sqrt(0.25 * A * A - 1.);
    const auto g = [A](double v) {
        const double w = sqrt(1. + v * v);
        return (A - w) * v - log(v + w);
    };
    double t = s.converged ? s.t : vorn_rising_root(p, top, g);
    if (fabs(lp.phi) >= M_HALFPI && g(top) <= Q->B * (1. + 4. * DBL_EPSILON)) t = copysign(top, lp.phi);
    return XY{Q->C_x * lp.lam * (Q->D - sqrt(1. + t * t)), Q->C_y * t};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double t = xy.y / Q->C_y;
    const double r = sqrt(1. + t * t);
    return LP{xy.x / (Q->C_x * (Q->D - r)), aasin(P->ctx, ((Q->A - r) * t - log(t + r)) / Q->B)};
}

VORN setup(VORN P, vorn_opaque values) {
    return vorn_pcyl_sphere_with(P, values, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

VORN_PARAMS(putp6) = {{}};
VORN_FACTS(putp6, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp6 +R=6371000");
VORN_PROJECTION(putp6, "Putnins P6\n\tPCyl., Sph.") { return setup(P, {1.01346, 0.9191, 4., 2.147143718212938, 2.}); }
VORN_PARAMS(putp6p) = {{}};
VORN_FACTS(putp6p, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp6p +R=6371000");
VORN_PROJECTION(putp6p, "Putnins P6'\n\tPCyl., Sph.") { return setup(P, {0.44329, 0.80404, 6., 5.61125, 3.}); }
