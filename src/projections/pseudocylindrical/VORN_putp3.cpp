// Putnins P3 and P3': parabolic meridians, x = C lam (1 - A phi^2).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C = 0.79788456;

// One record serves both maps: the factor 1 - A phi^2 is the length of a parallel relative to the
// equator, which s_forward multiplies in and s_inverse divides out.
struct vorn_opaque {
    double A;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    return XY{C * lp.lam * (1. - Q->A * lp.phi * lp.phi), C * lp.phi};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // The latitude comes first, from y alone, because the divisor of the longitude depends on it.
    const double phi = xy.y / C;
    return LP{xy.x / (C * (1. - Q->A * phi * phi)), phi};
}
}  // namespace

VORN_PARAMS(putp3) = {{}};
VORN_FACTS(putp3, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp3 +R=6371000");
VORN_PROJECTION(putp3, "Putnins P3\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere_with(P, vorn_opaque{0.4052847344}, s_forward, vorn_pcyl_checked<s_inverse>);
}
VORN_PARAMS(putp3p) = {{}};
VORN_FACTS(putp3p, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp3p +R=6371000");
VORN_PROJECTION(putp3p, "Putnins P3'\n\tPCyl., Sph.") {
    // Half of putp3's A: at phi = pi/2 the factor is 1 - 0.5 = 0.5, so the pole is a line half as
    // long as the equator, where putp3 shrinks it almost to a point.
    return vorn_pcyl_sphere_with(P, vorn_opaque{0.2026423672}, s_forward, vorn_pcyl_checked<s_inverse>);
}
