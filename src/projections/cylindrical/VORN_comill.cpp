// Compact Miller: a polynomial cylindrical, flatter towards the poles than Miller's.
#include "core/vorn_internal.h"

#include <cfloat>
#include <cmath>

namespace {
constexpr double K1 = 0.9902;
constexpr double K2 = 0.1604;
constexpr double K3 = -0.03054;
constexpr double C1 = K1;
constexpr double C2 = 0.48119999999999996;  // 3 K2
constexpr double C3 = -0.1527;              // 5 K3
constexpr double EPS = 1e-11;
constexpr double MAX_Y = 1.8850208335653647;  // the ordinate of the poles
constexpr int MAX_ITER = 100;

XY s_forward(LP lp, VORN) {
    XY xy;
    const double phi2 = lp.phi * lp.phi;
    xy.x = lp.lam;
    xy.y = lp.phi * (K1 + phi2 * (K2 + K3 * phi2));
    return xy;
}

// Newton on the odd polynomial, which rises monotonically up to the poles.
LP s_inverse(XY xy, VORN P) {
    LP lp;
    if (std::isnan(xy.y)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // Beyond the poles' ordinate, past the rounding of the forward's own (a few units in its
    // last place), there is no latitude.
    if (fabs(xy.y) > MAX_Y * (1. + 4. * DBL_EPSILON)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (xy.y > MAX_Y)
        xy.y = MAX_Y;
    else if (xy.y < -MAX_Y)
        xy.y = -MAX_Y;
    double yc = xy.y;
    int i = MAX_ITER;
    for (; i; --i) {
        const double y2 = yc * yc;
        const double f = (yc * (K1 + y2 * (K2 + K3 * y2))) - xy.y;
        const double fder = C1 + y2 * (C2 + C3 * y2);
        const double tol = f / fder;
        yc -= tol;
        if (fabs(tol) < EPS) break;
    }
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    lp.phi = yc;
    lp.lam = xy.x;
    return lp;
}
}  // namespace

VORN_PARAMS(comill) = {{}};
VORN_FACTS(comill, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=comill +R=1");
VORN_PROJECTION(comill, "Compact Miller\n\tCyl., Sph.") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
