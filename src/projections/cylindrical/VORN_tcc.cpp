// Transverse central cylindrical: the central cylindrical about the central meridian, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS10 = 1.e-10;

XY s_forward(LP lp, VORN P) {
    XY xy;
    const double b = cos(lp.phi) * sin(lp.lam);
    const double bt = 1. - b * b;
    if (bt < EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    xy.x = b / sqrt(bt);
    xy.y = atan2(tan(lp.phi), cos(lp.lam));
    return xy;
}
}  // namespace

VORN_PARAMS(tcc) = {{}};
VORN_FACTS(tcc, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=tcc +R=1");
VORN_PROJECTION(tcc, "Transverse Central Cylindrical\n\tCyl, Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
