// Putnins P2: equal-area, meridians of a cosine-shifted auxiliary angle, flat poles.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Solves theta + sin(theta) (cos(theta) - 1) = C_p sin(phi) for the forward, by Newton's method
// with a bracketed search behind it. The inverse gets theta from y and evaluates the same
// expression directly.
constexpr double C_x = 1.8949, C_y = 1.71848, C_p = 0.6141848493043784, PI_DIV_3 = 1.0471975511965976;

XY s_forward(LP lp, VORN) {
    const double p = C_p * sin(lp.phi);
    const double phi2 = lp.phi * lp.phi;
    const double start = lp.phi * (0.615709 + phi2 * (0.00909953 + phi2 * 0.0046292));
    // The slope equals cos(t) (2 cos(t) - 1), which is 1 at the equator but 0 at pi/3, so Newton's
    // method can stall near the pole.
    const vorn_newton r = vorn_newton_solve(start, 10, 1e-10, [p](double t) {
        const double c = cos(t), s = sin(t);
        return (t + s * (c - 1.) - p) / (1. + c * (c - 1.) - s * s);
    });
    // The pole itself is the end of the pole line, whatever the rounding of its sine.
    const double theta = fabs(lp.phi) >= M_HALFPI ? copysign(PI_DIV_3, lp.phi)
                         : r.converged            ? r.t
                                                  : vorn_rising_root(p, PI_DIV_3, [](double v) {
                                             // This rises from 0 to C_p as v goes from 0 to pi/3,
                                             // so the root lies within that bound.
                                             return v + sin(v) * (cos(v) - 1.);
                                         });
    // The x factor falls from 0.5 at the equator to 0 at theta = pi/3.
    return XY{C_x * lp.lam * (cos(theta) - 0.5), C_y * sin(theta)};
}

LP s_inverse(XY xy, VORN P) {
    // Theta comes first because both the latitude and the divisor of x depend on it.
    const double theta = aasin(P->ctx, xy.y / C_y);
    const double c = cos(theta);
    return LP{xy.x / (C_x * (c - 0.5)), aasin(P->ctx, (theta + sin(theta) * (c - 1.)) / C_p)};
}
}  // namespace

VORN_PARAMS(putp2) = {{}};
VORN_FACTS(putp2, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp2 +R=6371000");
VORN_PROJECTION(putp2, "Putnins P2\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
