// van der Grinten IV: forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1e-10;

XY s_forward(LP lp, VORN) {
    XY xy;
    if (fabs(lp.phi) < TOL) {
        xy.x = lp.lam;
        xy.y = 0.;
    } else if (fabs(lp.lam) < TOL || fabs(fabs(lp.phi) - M_HALFPI) < TOL) {
        xy.x = 0.;
        xy.y = lp.phi;
    } else {
        const double bt = fabs(0.6366197723675814 * lp.phi);
        const double bt2 = bt * bt;
        const double ct = 0.5 * (bt * (8. - bt * (2. + bt2)) - 5.) / (bt2 * (bt - 1.));
        const double ct2 = ct * ct;
        double dt = 2. * lp.lam / M_PI;
        dt = dt + 1. / dt;
        dt = sqrt(dt * dt - 4.);
        if (fabs(lp.lam) < M_HALFPI) dt = -dt;
        const double dt2 = dt * dt;
        double x1 = bt + ct;
        x1 *= x1;
        const double t = bt + 3. * ct;
        const double ft = x1 * (bt2 + ct2 * dt2 - 1.) + (1. - bt2) * (bt2 * (t * t + 4. * ct2) + ct2 * (12. * bt * ct + 4. * ct2));
        x1 = (dt * (x1 + ct2 - 1.) + 2. * sqrt(ft)) / (4. * x1 + dt2);
        xy.x = M_HALFPI * x1;
        xy.y = M_HALFPI * sqrt(1. + dt * fabs(x1) - x1 * x1);
        if (lp.lam < 0.) xy.x = -xy.x;
        if (lp.phi < 0.) xy.y = -xy.y;
    }
    return xy;
}
}  // namespace

VORN_PROJECTION(vandg4, "van der Grinten IV\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
