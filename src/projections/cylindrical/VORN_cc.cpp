// Central cylindrical: the sphere projected from its centre onto the tangent cylinder.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS10 = 1.e-10;

XY s_forward(LP lp, VORN P) {
    XY xy;
    // The tangent grows without bound towards the poles, so a latitude within 1e-10 rad of either
    // one fails rather than giving a huge ordinate.
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    xy.x = lp.lam;
    xy.y = tan(lp.phi);
    return xy;
}

LP s_inverse(XY xy, VORN) {
    LP lp;
    // The arctangent accepts an ordinate of any size, so no range check is needed.
    lp.phi = atan(xy.y);
    lp.lam = xy.x;
    return lp;
}
}  // namespace

VORN_PARAMS(cc) = {{}};
VORN_FACTS(cc, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=cc +R=1");
VORN_PROJECTION(cc, "Central Cylindrical\n\tCyl, Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
