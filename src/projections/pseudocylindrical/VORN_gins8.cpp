// Ginsburg VIII (TsNIIGAiK): polynomial meridians and parallels; forward only.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Multiplies separate polynomials in latitude and longitude for x and stretches y with latitude;
// there is no inverse.
constexpr double CL = 0.000952426, CP = 0.162388;

XY s_forward(LP lp, VORN) {
    const double t = lp.phi * lp.phi;
    const double l2 = lp.lam * lp.lam;
    // Even powers keep both axes symmetric. At the pole 1 - CP t is about 0.6, so the pole is a
    // line.
    return XY{lp.lam * (1. - CP * t) * (0.87 - CL * (l2 * l2)), lp.phi * (1. + t / 12.)};
}
}  // namespace

VORN_PARAMS(gins8) = {{}};
VORN_FACTS(gins8, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=gins8 +R=6371000");
VORN_PROJECTION(gins8, "Ginsburg VIII (TsNIIGAiK)\n\tPCyl, Sph., no inv.") {
    return vorn_pcyl_sphere(P, s_forward, nullptr);
}
