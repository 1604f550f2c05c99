// Larrivee: forward-only world projection with curved meridians and parallels.
#include "core/vorn_internal.h"

namespace {
constexpr double SIXTH = .16666666666666666;

XY s_forward(LP lp, VORN) {
    XY xy;
    // On the equator x equals the longitude; at the poles the root falls to about 0, leaving half
    // of it, so a pole is drawn as a line.
    xy.x = 0.5 * lp.lam * (1. + sqrt(cos(lp.phi)));
    xy.y = lp.phi / (cos(0.5 * lp.phi) * cos(SIXTH * lp.lam));
    return xy;
}
}  // namespace

VORN_PARAMS(larr) = {{}};
VORN_FACTS(larr, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=larr +R=1");
VORN_PROJECTION(larr, "Larrivee\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
