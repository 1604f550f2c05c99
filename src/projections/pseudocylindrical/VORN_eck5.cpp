// Eckert V: sinusoidal meridians, the poles as lines half the equator's length.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Scales x by 1 + cos(phi) and y linearly, so both directions are closed forms. RXF and RYF are
// the reciprocals of XF and YF and must change with them.
constexpr double XF = 0.4410127717245515, RXF = 2.267508027238226, YF = 0.882025543449103, RYF = 1.133754013619113;

XY s_forward(LP lp, VORN) { return XY{XF * (1. + cos(lp.phi)) * lp.lam, YF * lp.phi}; }

LP s_inverse(XY xy, VORN) {
    const double phi = RYF * xy.y;
    // The divisor is 2 at the equator and still 1 at the poles.
    return LP{RXF * xy.x / (1. + cos(phi)), phi};
}
}  // namespace

VORN_PARAMS(eck5) = {{}};
VORN_FACTS(eck5, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck5 +R=6371000");
VORN_PROJECTION(eck5, "Eckert V\n\tPCyl, Sph.") { return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>); }
