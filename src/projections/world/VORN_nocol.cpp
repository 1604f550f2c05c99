// Nicolosi globular: a hemisphere in a circle of circular-arc meridians and parallels, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS = 1e-10;

// m + sign sqrt(m^2 + k) for sign = +1 or -1 and m^2 + k >= 0; when the root opposes m the sum
// cancels, so it is taken as sign k / (sqrt(m^2 + k) + |m|) there.
double root_sum(double m, double sign, double k) {
    const double r = sqrt(m * m + k);
    if (sign > 0. ? m < 0. : m > 0.) return sign * k / (r + fabs(m));
    return m + sign * r;
}

XY s_forward(LP lp, VORN) {
    XY xy;
    if (fabs(lp.lam) < EPS) {
        xy.x = 0;
        xy.y = lp.phi;
    } else if (fabs(lp.phi) < EPS) {
        xy.x = lp.lam;
        xy.y = 0.;
    } else if (fabs(fabs(lp.lam) - M_HALFPI) < EPS) {
        xy.x = lp.lam * cos(lp.phi);
        xy.y = M_HALFPI * sin(lp.phi);
    } else if (fabs(fabs(lp.phi) - M_HALFPI) < EPS) {
        xy.x = 0;
        xy.y = lp.phi;
    } else {
        const double tb = M_HALFPI / lp.lam - lp.lam / M_HALFPI;
        const double c = lp.phi / M_HALFPI;
        const double sp = sin(lp.phi);
        const double d = (1 - c * c) / (sp - c);
        const double r2 = (tb / d) * (tb / d);
        const double m = (tb * sp / d - 0.5 * tb) / (1. + r2);
        const double n = (sp / r2 + 0.5 * d) / (1. + 1. / r2);
        const double cp = cos(lp.phi);
        // Near the centre m and n grow as 1/lam and 1/phi while x and y shrink.
        xy.x = M_HALFPI * root_sum(m, lp.lam < 0. ? -1. : 1., cp * cp / (1. + r2));
        xy.y = M_HALFPI * root_sum(n, lp.phi < 0. ? 1. : -1., -(sp * sp / r2 + d * sp - 1.) / (1. + 1. / r2));
    }
    return xy;
}
}  // namespace

VORN_PARAMS(nicol) = {{}};
VORN_FACTS(nicol, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=nicol +R=1");
VORN_PROJECTION(nicol, "Nicolosi Globular\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
