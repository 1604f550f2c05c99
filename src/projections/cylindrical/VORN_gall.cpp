// Gall stereographic: cylinder secant at 45 degrees, latitudes projected from the opposite point
// of the equator.
#include "core/vorn_internal.h"

namespace {
constexpr double YF = 1.7071067811865475;
constexpr double XF = 0.7071067811865476;
constexpr double RYF = 0.585786437626905;
constexpr double RXF = 1.4142135623730951;

XY s_forward(LP lp, VORN) {
    XY xy;
    xy.x = XF * lp.lam;
    xy.y = YF * tan(.5 * lp.phi);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    lp.lam = RXF * xy.x;
    lp.phi = 2. * atan(xy.y * RYF);
    // Ordinates beyond the poles' are outside the image.
    if (fabs(lp.phi) > M_HALFPI) {
        if (fabs(lp.phi) - M_HALFPI > 1e-10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = lp.phi < 0. ? -M_HALFPI : M_HALFPI;
    }
    return lp;
}
}  // namespace

VORN_PARAMS(gall) = {{}};
VORN_FACTS(gall, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=gall +R=1");
VORN_PROJECTION(gall, "Gall (Gall Stereographic)\n\tCyl, Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
