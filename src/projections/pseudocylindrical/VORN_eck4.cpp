// Eckert IV: equal-area, semicircular outer meridians and the poles as half-length lines.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// C_p is 2 + pi/2, the value of t + sin t (cos t + 2) at t = pi/2, so the pole has t = pi/2.
constexpr double C_x = 0.4222382003157712, C_y = 1.3265004281770023, C_p = 3.5707963267948966;

XY s_forward(LP lp, VORN) {
    const double p = C_p * sin(lp.phi);
    const double phi2 = lp.phi * lp.phi;
    const double start = lp.phi * (0.895168 + phi2 * (0.0218849 + 0.00826809 * phi2));
    const vorn_newton r = vorn_newton_solve(start, 6, 1e-7, [p](double t) {
        const double c = cos(t), s = sin(t);
        return (t + s * (c + 2.) - p) / (1. + c * (c + 2.) - s * s);
    });
    // The pole itself is the end of the pole line, whatever the rounding of its sine.
    const double t = fabs(lp.phi) >= M_HALFPI ? lp.phi
                     : r.converged            ? r.t
                                              : vorn_rising_root(p, M_HALFPI, [](double v) {
                                         return v + sin(v) * (cos(v) + 2.);
                                     });
    return XY{C_x * lp.lam * (1. + cos(t)), C_y * sin(t)};
}

LP s_inverse(XY xy, VORN P) {
    // No iteration is needed here: y gives theta directly, and theta gives sin phi.
    const double theta = aasin(P->ctx, xy.y / C_y);
    const double c = cos(theta);
    return LP{xy.x / (C_x * (1. + c)), aasin(P->ctx, (theta + sin(theta) * (c + 2.)) / C_p)};
}
}  // namespace

VORN_PARAMS(eck4) = {{}};
VORN_FACTS(eck4, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck4 +R=6371000");
VORN_PROJECTION(eck4, "Eckert IV\n\tPCyl, Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
