// Eckert I: straight meridians broken at the equator.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Scales x by a factor linear in |phi| and y by a constant, so both directions are closed forms.
constexpr double FC = 0.9213177319235613, RP = -0.3183098861837907;

XY s_forward(LP lp, VORN) { return XY{FC * lp.lam * (1. + RP * fabs(lp.phi)), FC * lp.phi}; }

LP s_inverse(XY xy, VORN) {
    const double phi = xy.y / FC;
    // The factor falls from 1 at the equator to 0.5 at the poles, so the divisor stays above zero
    // between them.
    return LP{xy.x / (FC * (1. + RP * fabs(phi))), phi};
}
}  // namespace

VORN_PARAMS(eck1) = {{}};
VORN_FACTS(eck1, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck1 +R=6371000");
VORN_PROJECTION(eck1, "Eckert I\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
