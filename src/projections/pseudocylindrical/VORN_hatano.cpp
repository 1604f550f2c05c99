// Hatano asymmetrical equal-area: Mollweide-like with other constants north and south.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
// Solves t + sin(t) = c for the forward and goes back with two arcsines, using one set of
// constants for each hemisphere. The hemispheres join at the equator, where theta and y are 0 and
// x is 0.85 lam whichever set is used. The R constants are reciprocals of their partners and must
// change with them.
constexpr double CN = 2.67595, CS = 2.43763, FYCN = 1.75859, FYCS = 1.93052;
constexpr double RYCN = 0.5686373742600607, RYCS = 0.5179951515653813, FXC = 0.85, RXC = 1.1764705882352942;
constexpr double RCN = 0.3736990601468637, RCS = 0.4102345310814193, ONEEPS = 1.000001;

XY s_forward(LP lp, VORN) {
    const double c = sin(lp.phi) * (lp.phi < 0. ? CS : CN);
    // The last iterate is used whether or not the loop converged. At the north pole t is about
    // 1.68, where the slope 1 + cos(t) is still about 0.89.
    const double theta =
        0.5 * vorn_newton_solve(lp.phi, 20, 1e-7, [c](double t) { return (t + sin(t) - c) / (1. + cos(t)); }).t;
    return XY{FXC * lp.lam * cos(theta), sin(theta) * (theta < 0. ? FYCS : FYCN)};
}

LP s_inverse(XY xy, VORN P) {
    // Theta has the sign of phi, so the sign of y picks the same constants as the forward did.
    const bool south = xy.y < 0.;
    double theta, phi;
    if (!vorn_asin_within(xy.y * (south ? RYCS : RYCN), ONEEPS, &theta))
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double w = (2. * theta + sin(2. * theta)) * (south ? RCS : RCN);
    // The north pole line lies near y = 1.31, well inside the first limit of 1.75859, so ordinates
    // between the two are caught here.
    if (!vorn_asin_within(w, ONEEPS, &phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return LP{RXC * xy.x / cos(theta), phi};
}
}  // namespace

VORN_PARAMS(hatano) = {{}};
VORN_FACTS(hatano, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=hatano +R=6371000");
VORN_PROJECTION(hatano, "Hatano Asymmetrical Equal Area\n\tPCyl, Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse>);
}
