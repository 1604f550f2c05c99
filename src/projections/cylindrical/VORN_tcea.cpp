// Transverse cylindrical equal-area: Lambert's cylindrical about the central meridian.
#include "core/vorn_internal.h"

namespace {
XY s_forward(LP lp, VORN P) {
    XY xy;
    xy.x = cos(lp.phi) * sin(lp.lam) / P->k0;
    xy.y = P->k0 * (atan2(tan(lp.phi), cos(lp.lam)) - P->phi0);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    const double t = xy.x * P->k0;
    // The image is the band |x| <= 1/k0 about the central meridian.
    if (!(fabs(t) <= 1.)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double s = sqrt(1. - t * t);
    const double D = xy.y / P->k0 + P->phi0;
    // atan2 keeps the latitude exact near the poles, where an arcsine loses half the digits.
    lp.phi = atan2(s * sin(D), hypot(t, s * cos(D)));
    lp.lam = atan2(t, s * cos(D));
    return lp;
}
}  // namespace

VORN_PARAMS(tcea) = {{}};
VORN_FACTS(tcea, VORN_FAMILY_CYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=tcea +R=1 +lat_0=20 +k_0=0.9");
VORN_PROJECTION(tcea, "Transverse Cylindrical Equal Area\n\tCyl, Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
