// Fahey: parallels spaced by tan(phi / 2), elliptical meridians.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C_x = 0.819152, C_y = 1.819152;

XY s_forward(LP lp, VORN) {
    const double t = tan(0.5 * lp.phi);
    return XY{C_x * lp.lam * asqrt(1. - t * t), C_y * t};
}

LP s_inverse(XY xy, VORN P) {
    const double t = xy.y / C_y;
    const double w = 1. - t * t;
    // Beyond the poles' ordinate: no latitude.
    if (w < -1e-6) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // At the pole the longitude is left to the edge test (NaN): x must be on the point.
    return LP{w > 0. ? xy.x / (C_x * sqrt(w)) : NAN, 2. * atan(t)};
}
}  // namespace

VORN_PARAMS(fahey) = {{}};
VORN_FACTS(fahey, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=fahey +R=6371000");
VORN_PROJECTION(fahey, "Fahey\n\tPcyl, Sph.") { return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>); }
