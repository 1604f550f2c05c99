// Miller cylindrical: Mercator of 0.8 times the latitude, stretched by 1.25.
#include "core/vorn_internal.h"

namespace {
XY s_forward(LP lp, VORN) {
    XY xy;
    xy.x = lp.lam;
    xy.y = 1.25 * log(tan(M_FORTPI + .4 * lp.phi));
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    lp.lam = xy.x;
    lp.phi = 2.5 * (atan(exp(.8 * xy.y)) - M_FORTPI);
    // Ordinates beyond the poles' are outside the image.
    if (fabs(lp.phi) > M_HALFPI) {
        if (fabs(lp.phi) - M_HALFPI > 1e-10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = lp.phi < 0. ? -M_HALFPI : M_HALFPI;
    }
    return lp;
}
}  // namespace

VORN_PARAMS(mill) = {{}};
VORN_FACTS(mill, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mill +R=1");
VORN_PROJECTION(mill, "Miller Cylindrical\n\tCyl, Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
