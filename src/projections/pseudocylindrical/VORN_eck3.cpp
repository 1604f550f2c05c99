// Eckert III, Putnins P1, Wagner VI and Kavraisky VII: elliptical meridians, x = C_x lam (A + sqrt(1 - B phi^2)).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Serves four projections with one pair of functions that differ only in these constants. Each
// setup passes its values to setup(), which stores them with the projection, and the forward and
// inverse read them back on each call. A gives the meridian factor a constant part and B sets how
// fast its root shrinks towards the poles.
struct vorn_opaque {
    double C_x, C_y, A, B;
};

// The meridian factor A + sqrt(1 - B phi^2), phi in radians.
double meridian(const vorn_opaque *Q, double phi) { return Q->A + asqrt(1. - Q->B * phi * phi); }

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    return XY{Q->C_x * lp.lam * meridian(Q, lp.phi), Q->C_y * lp.phi};
}

// y depends on latitude alone, so phi is recovered first and then gives the factor that divides x.
LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double phi = xy.y / Q->C_y;
    return LP{xy.x / (Q->C_x * meridian(Q, phi)), phi};
}

VORN setup(VORN P, vorn_opaque values) {
    return vorn_pcyl_sphere_with(P, values, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

VORN_PARAMS(eck3) = {{}};
VORN_FACTS(eck3, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck3 +R=6371000");
VORN_PROJECTION(eck3, "Eckert III\n\tPCyl, Sph.") {
    // The root vanishes at the pole, so the factor falls from 2 to 1 and the pole line is half the
    // equator.
    return setup(P, {0.4222382003157712, 0.8444764006315424, 1.0, 0.4052847345693511});
}
VORN_PARAMS(putp1) = {{}};
VORN_FACTS(putp1, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=putp1 +R=6371000");
// At the pole the root is 0.5, which A = -0.5 cancels, so the pole is a point.
VORN_PROJECTION(putp1, "Putnins P1\n\tPCyl, Sph.") { return setup(P, {1.8949, 0.94745, -0.5, 0.3039635509270133}); }
VORN_PARAMS(wag6) = {{}};
VORN_FACTS(wag6, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag6 +R=6371000");
VORN_PROJECTION(wag6, "Wagner VI\n\tPCyl, Sph.") { return setup(P, {0.94745, 0.94745, 0, 0.3039635509270133}); }
VORN_PARAMS(kav7) = {{}};
VORN_FACTS(kav7, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=kav7 +R=6371000");
// With A = 0 the pole factor is 0.5; C_y = 1 makes y the latitude in radians.
VORN_PROJECTION(kav7, "Kavraisky VII\n\tPCyl, Sph.") { return setup(P, {0.8660254037844, 1.0, 0, 0.3039635509270133}); }
