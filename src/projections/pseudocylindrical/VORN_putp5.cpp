// Putnins P5 and P5': hyperbolic meridians, x = C lam (A - B sqrt(1 + D phi^2)).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double C = 1.01346;
constexpr double D = 1.2158542;

struct vorn_opaque {
    double A, B;
};

// The meridian factor A - B sqrt(1 + D phi^2), phi in radians.
double meridian(const vorn_opaque *Q, double phi) { return Q->A - Q->B * sqrt(1. + D * phi * phi); }

XY s_forward(LP lp, VORN P) { return XY{C * lp.lam * meridian(vorn_opaque_of<vorn_opaque>(P), lp.phi), C * lp.phi}; }

LP s_inverse(XY xy, VORN P) {
    const double phi = xy.y / C;
    return LP{xy.x / (C * meridian(vorn_opaque_of<vorn_opaque>(P), phi)), phi};
}
}  // namespace

VORN_PARAMS(putp5) = {{}};
VORN_FACTS(putp5, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp5 +R=6371000");
VORN_PROJECTION(putp5, "Putnins P5\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere_with(P, vorn_opaque{2., 1.}, s_forward, vorn_pcyl_checked<s_inverse>);
}
VORN_PARAMS(putp5p) = {{}};
VORN_FACTS(putp5p, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp5p +R=6371000");
VORN_PROJECTION(putp5p, "Putnins P5'\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere_with(P, vorn_opaque{1.5, 0.5}, s_forward, vorn_pcyl_checked<s_inverse>);
}
