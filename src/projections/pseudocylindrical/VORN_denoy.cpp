// Denoyer semi-elliptical: meridians bent by a polynomial in longitude; forward only.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Keeps parallels evenly spaced, y being the latitude itself, and shortens x by the cosine of a
// bend angle.
constexpr double C0 = 0.95, C1 = -0.08333333333333333, C3 = 0.0016666666666666666, D1 = 0.9, D5 = 0.03;

XY s_forward(LP lp, VORN) {
    const double p2 = lp.phi * lp.phi;
    // fabs keeps east and west symmetric. For lam = phi = 1 the bend is 0.8683 * 0.93 = 0.808, so
    // x is about 0.691.
    const double bend = (C0 + fabs(lp.lam) * (C1 + C3 * lp.lam * lp.lam)) * lp.phi * (D1 + D5 * (p2 * p2));
    return XY{lp.lam * cos(bend), lp.phi};
}
}  // namespace

VORN_PARAMS(denoy) = {{}};
VORN_FACTS(denoy, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=denoy +R=6371000");
VORN_PROJECTION(denoy, "Denoyer Semi-Elliptical\n\tPCyl., no inv., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, nullptr);
}
