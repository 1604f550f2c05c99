// Laskowski tri-optimal: a polynomial world projection, forward only.
#include "core/vorn_internal.h"

namespace {
// The digits in a coefficient's name are the powers of longitude and latitude it multiplies: a12
// goes with lam * phi^2, b41 with lam^4 * phi.
constexpr double a10 = 0.975534;
constexpr double a12 = -0.119161;
constexpr double a32 = -0.0143059;
constexpr double a14 = -0.0547009;
constexpr double b01 = 1.00384;
constexpr double b21 = 0.0802894;
constexpr double b03 = 0.0998909;
constexpr double b41 = 0.000199025;
constexpr double b23 = -0.02855;
constexpr double b05 = -0.0491032;

XY s_forward(LP lp, VORN) {
    XY xy;
    const double l2 = lp.lam * lp.lam;
    const double p2 = lp.phi * lp.phi;
    // Nested form of the polynomial in the squares; the single outer factor makes x odd in
    // longitude and even in latitude, and y the reverse.
    xy.x = lp.lam * (a10 + p2 * (a12 + l2 * a32 + p2 * a14));
    xy.y = lp.phi * (b01 + l2 * (b21 + p2 * b23 + l2 * b41) + p2 * (b03 + p2 * b05));
    return xy;
}
}  // namespace

VORN_PARAMS(lask) = {{}};
VORN_FACTS(lask, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=lask +R=1");
VORN_PROJECTION(lask, "Laskowski\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
