// August epicycloidal: conformal world in a two-cusped epicycloid, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double M = 1.333333333333333;

XY s_forward(LP lp, VORN) {
    XY xy;
    const double t = tan(.5 * lp.phi);
    // At a pole t is 1, so c1 is 0 and c is 1: x becomes 0 and y becomes 4/3 * (3 - 1) = 8/3.
    const double c1 = sqrt(1. - t * t);
    // Halves lp.lam in place; the sine on the next line relies on the halved value.
    const double c = 1. + c1 * cos(lp.lam *= .5);
    const double x1 = sin(lp.lam) * c1 / c;
    const double y1 = t / c;
    const double x12 = x1 * x1;
    const double y12 = y1 * y1;
    xy.x = M * x1 * (3. + x12 - 3. * y12);
    xy.y = M * y1 * (3. + 3. * x12 - y12);
    return xy;
}
}  // namespace

VORN_PARAMS(august) = {{}};
VORN_FACTS(august, VORN_FAMILY_WORLD, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE,
           "+vorn=august +R=1");
VORN_PROJECTION(august, "August Epicycloidal\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
