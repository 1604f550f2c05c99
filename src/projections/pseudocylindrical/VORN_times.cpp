// Times: a compromise pseudocylindrical: Gall's ordinates, parallels shortened towards the poles.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
XY s_forward(LP lp, VORN) {
    XY xy;
    const double t = tan(lp.phi / 2.0);
    const double s = sin(M_FORTPI * t);
    const double s2 = s * s;
    xy.x = lp.lam * (0.74482 + (-0.34588) * s2);
    xy.y = 1.70711 * t;
    return xy;
}

LP formula_inverse(XY xy, VORN P) {
    LP lp;
    const double t = xy.y / 1.70711;
    const double s = sin(M_FORTPI * t);
    const double s2 = s * s;
    lp.lam = xy.x / (0.74482 - 0.34588 * s2);
    lp.phi = 2 * atan(t);
    // Ordinates beyond the poles' are outside the image.
    if (fabs(lp.phi) > M_HALFPI) {
        if (fabs(lp.phi) - M_HALFPI > 1e-10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = lp.phi < 0. ? -M_HALFPI : M_HALFPI;
    }
    return lp;
}

// Bounded by the meridians 180 degrees from the centre: x beyond them is off the map.
LP s_inverse(XY xy, VORN P) { return vorn_pcyl_checked<formula_inverse>(xy, P); }
}  // namespace

VORN_PARAMS(times) = {{}};
VORN_FACTS(times, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=times +R=1");
VORN_PROJECTION(times, "Times\n\tCyl, Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
