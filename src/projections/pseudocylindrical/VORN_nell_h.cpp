// Nell-Hammer: equal-area, y = 2 (phi - tan(phi / 2)).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
XY s_forward(LP lp, VORN) { return XY{0.5 * lp.lam * (1. + cos(lp.phi)), 2. * (lp.phi - tan(0.5 * lp.phi))}; }

// The latitude t of t - tan(t / 2) = p, whose left side rises from the equator to pi/2 - 1 at the
// pole, with a vanishing slope there: Newton from the equator, and bisection where Newton has not
// settled next to the pole. From the pole line on the latitude is the pole's; beyond that line
// the pseudocylindrical check fails the point.
LP s_inverse(XY xy, VORN) {
    const double p = 0.5 * xy.y;
    if (fabs(p) >= M_HALFPI - 1.) return LP{2. * xy.x, vorn_half_pi_of(p)};
    const vorn_newton r = vorn_newton_solve(0., 9, 1e-7, [p](double t) {
        const double c = cos(0.5 * t);
        return (t - tan(0.5 * t) - p) / (1. - 0.5 / (c * c));
    });
    const double t = r.converged && fabs(r.t) <= M_HALFPI
                         ? r.t
                         : vorn_rising_root(p, M_HALFPI, [](double v) { return v - tan(0.5 * v); });
    return LP{2. * xy.x / (1. + cos(t)), t};
}
}  // namespace

VORN_PARAMS(nell_h) = {{}};
VORN_FACTS(nell_h, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=nell_h +R=6371000");
VORN_PROJECTION(nell_h, "Nell-Hammer\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
