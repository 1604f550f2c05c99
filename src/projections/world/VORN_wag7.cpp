// Wagner VII (Hammer-Wagner): an equal-area world oval, forward only.
#include "core/vorn_internal.h"

namespace {
XY s_forward(LP lp, VORN) {
    XY xy;
    const double s = 0.9063077870366499 * sin(lp.phi);
    const double c0 = sqrt(1. - s * s);
    // Divides lp.lam by 3 in place, and the next line reads the reduced value. At phi = 0, lam =
    // pi: d = 1/sqrt(0.75) and x = 2.66723.
    const double d = 1. / sqrt(0.5 * (1. + c0 * cos(lp.lam /= 3.)));
    xy.x = 2.66723 * c0 * sin(lp.lam) * d;
    xy.y = 1.24104 * s * d;
    return xy;
}
}  // namespace

VORN_PARAMS(wag7) = {{}};
VORN_FACTS(wag7, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=wag7 +R=1");
VORN_PROJECTION(wag7, "Wagner VII\n\tMisc Sph, no inv.") {
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
