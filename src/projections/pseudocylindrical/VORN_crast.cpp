// Craster parabolic (Putnins P4): equal-area, parabolic meridians.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Projects the sphere in closed form both ways through one third of the latitude. The setup hands
// both functions to the shared pseudocylindrical helper, the inverse wrapped in its check.
constexpr double XM = 0.9772050238058398, RXM = 1.0233267079464885, YM = 3.0699801238394655, RYM = 0.32573500793527993,
                 THIRD = 0.3333333333333333;

XY s_forward(LP lp, VORN) {
    const double u = lp.phi * THIRD;
    // At the pole u = pi/6, so 2 cos(pi/3) - 1 is 0 and the parallel shrinks to a point.
    return XY{XM * lp.lam * (2. * cos(u + u) - 1.), YM * sin(u)};
}

LP s_inverse(XY xy, VORN P) {
    const double s = RYM * xy.y;
    // Beyond the poles' ordinates.
    if (fabs(s) > 1.) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // The latitude must come first, because the scale of x depends on it.
    const double phi = 3. * asin(s);
    return LP{RXM * xy.x / (2. * cos((phi + phi) * THIRD) - 1.), phi};
}
}  // namespace

VORN_PARAMS(crast) = {{}};
VORN_FACTS(crast, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=crast +R=6371000");
VORN_PROJECTION(crast, "Craster Parabolic (Putnins P4)\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
