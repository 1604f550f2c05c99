// Nell: the mean of the equal-area cylindrical and Mollweide-type meridians, t + sin t = 2 sin phi.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Takes the auxiliary angle t itself as y, found by Newton's method from a polynomial start, and
// averages lam with lam cos(t) for x. The inverse is therefore explicit.
XY s_forward(LP lp, VORN) {
    const double k = 2. * sin(lp.phi);
    const double phi2 = lp.phi * lp.phi;
    // The start lies close to the root: phi = 1 gives 0.8988, where t + sin(t) is 1.6813 against k
    // = 1.6829.
    const double start = lp.phi * (1.00371 + phi2 * (-0.0935382 + phi2 * -0.011412));
    const double t = vorn_newton_solve(start, 10, 1e-7, [k](double v) { return (v + sin(v) - k) / (1. + cos(v)); }).t;
    return XY{0.5 * lp.lam * (1. + cos(t)), t};
}

LP s_inverse(XY xy, VORN P) { return LP{2. * xy.x / (1. + cos(xy.y)), aasin(P->ctx, 0.5 * (xy.y + sin(xy.y)))}; }
}  // namespace

VORN_PARAMS(nell) = {{}};
VORN_FACTS(nell, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=nell +R=6371000");
VORN_PROJECTION(nell, "Nell\n\tPCyl., Sph.") { return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>); }
