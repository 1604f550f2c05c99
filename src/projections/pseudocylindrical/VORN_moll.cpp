// Mollweide and Wagner IV, V: elliptical meridians through theta + sin theta = C_p sin phi.
#include "projections/pseudocylindrical/vorn_pcyl.h"

namespace {
struct vorn_opaque {
    double C_x, C_y, C_p;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double k = Q->C_p * sin(lp.phi);
    const vorn_newton r =
        vorn_newton_solve(lp.phi, 10, 1e-7, [k](double t) { return (t + sin(t) - k) / (1. + cos(t)); });
    // Near the poles the root is a flat one the loop cannot pin down: the pole is taken.
    const double theta = r.converged ? 0.5 * r.t : vorn_half_pi_of(r.t);
    return XY{Q->C_x * lp.lam * cos(theta), Q->C_y * sin(theta)};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double theta = aasin(P->ctx, xy.y / Q->C_y);
    const double lam = xy.x / (Q->C_x * cos(theta));
    // Beyond the bounding ellipse; its edge itself, a rounding past pi, belongs to the map.
    if (!(fabs(lam) <= M_PI + 1e-10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return LP{lam, aasin(P->ctx, (theta + theta + sin(theta + theta)) / Q->C_p)};
}

VORN setup(VORN P, vorn_opaque values) {
    return vorn_pcyl_sphere_with(P, values, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

// moll and wag4 from the shape angles pi/2 and pi/3: C_p = 2p + sin 2p, r = sqrt(2 pi sin p / C_p),
// C_x = 2r / pi, C_y = r / sin p.
VORN_PROJECTION(moll, "Mollweide\n\tPCyl., Sph.") {
    return setup(P, {0.9003163161571062, 1.4142135623730951, 3.141592653589793});
}
VORN_PROJECTION(wag4, "Wagner IV\n\tPCyl., Sph.") {
    return setup(P, {0.8630951398862577, 1.5654814159993378, 2.960420506177634});
}
VORN_PROJECTION(wag5, "Wagner V\n\tPCyl., Sph.") { return setup(P, {0.90977, 1.65014, 3.00896}); }
