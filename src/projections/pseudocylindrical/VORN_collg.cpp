// Collignon: equal-area, straight meridians meeting at the poles.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double FXC = 1.1283791670955126, FYC = 1.772453850905516;

// sqrt(1 - sin phi), 0 at and above the north pole where rounding would make it NaN.
double root(double phi) {
    const double w = 1. - sin(phi);
    return w <= 0. ? 0. : sqrt(w);
}

XY s_forward(LP lp, VORN) {
    const double r = root(lp.phi);
    return XY{FXC * lp.lam * r, FYC * (1. - r)};
}

// The ordinate gives r = sqrt(1 - sin phi) itself, 0 at the apex and sqrt 2 at the south pole;
// above the apex r would be negative, and 1 - r^2 would fold it back onto the map. The latitude
// is pi/2 - 2 asin(r / sqrt 2), which keeps its precision at the apex, where asin(1 - r^2) does
// not. At the apex the longitude is left to the edge test (NaN): x must be on the point.
LP s_inverse(XY xy, VORN P) {
    const double r = 1. - xy.y / FYC;
    double h;
    if (!(r >= -1e-15) || !vorn_asin_within(fmax(r, 0.) * M_SQRT1_2, 1. + 1e-14, &h))
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return LP{r > 0. ? xy.x / (FXC * r) : NAN, M_HALFPI - 2. * h};
}
}  // namespace

VORN_PARAMS(collg) = {{}};
VORN_FACTS(collg, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=collg +R=6371000");
VORN_PROJECTION(collg, "Collignon\n\tPCyl, Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
