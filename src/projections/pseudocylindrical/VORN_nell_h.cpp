// Nell-Hammer: equal-area, y = 2 (phi - tan(phi / 2)).
#include "projections/pseudocylindrical/vorn_pcyl.h"

namespace {
XY s_forward(LP lp, VORN) { return XY{0.5 * lp.lam * (1. + cos(lp.phi)), 2. * (lp.phi - tan(0.5 * lp.phi))}; }

LP s_inverse(XY xy, VORN) {
    const double p = 0.5 * xy.y;
    const vorn_newton r = vorn_newton_solve(0., 9, 1e-7, [p](double t) {
        const double c = cos(0.5 * t);
        return (t - tan(0.5 * t) - p) / (1. - 0.5 / (c * c));
    });
    // Beyond the map the loop runs out: the pole, with the equator's longitude scale.
    if (!r.converged) return LP{2. * xy.x, vorn_half_pi_of(p)};
    return LP{2. * xy.x / (1. + cos(r.t)), r.t};
}
}  // namespace

VORN_PARAMS(nell_h) = {{}};
VORN_PROJECTION(nell_h, "Nell-Hammer\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
