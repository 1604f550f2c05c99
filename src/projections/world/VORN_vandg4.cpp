// van der Grinten IV: forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1e-10;

// Forward on the unit sphere, radians in. A point is where the meridian circle (centre
// (d/2, 0), through the poles) meets the parallel circle (centre (0, b + c), radius c), in
// units of pi/2. The textbook closed forms cancel terms of size c^2 d^2 near the centre and
// O(1) terms near the equator; the factored forms below add terms of one sign.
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
        const double omb = 1. - bt;
        const double bt2 = bt * bt;
        const double ct = omb * (5. + bt * (2. + bt)) / (2. * bt2);   // >= 0
        const double bc1 = omb * (5. + bt * (2. - bt)) / (2. * bt2);  // b + c - 1 >= 0
        const double et = fabs(2. * lp.lam / M_PI);
        const double dt = (et - 1.) * (et + 1.) / et;  // < 0 for |lam| < pi/2
        const double dt2 = dt * dt;
        const double s = (bt + ct) * (bt + ct);
        const double k = bc1 * (bt + ct + 1.) + ct * ct;                      // s + c^2 - 1
        const double m = omb * (1. + bt) * (bc1 + ct) * (bt + 2. * ct + 1.);  // (1 - b^2)((b + 2c)^2 - 1)
        const double sf = sqrt(.25 * (dt2 * k * k + m * (dt2 + 4. * s)));
        double u, v;
        if (dt < 0.) {
            u = m / (2. * sf - dt * k);
            // Inside the lam = pi/2 circle the point is on the lower arc of its parallel.
            const double w = (ct - u) * (ct + u);
            v = bt + u * u / (ct + (w > 0. ? sqrt(w) : 0.));
        } else {
            u = (dt * k + 2. * sf) / (4. * s + dt2);
            v = (dt * u + 1. + bt * (bt + 2. * ct)) / (2. * (bt + ct));
        }
        xy.x = M_HALFPI * u;
        xy.y = M_HALFPI * v;
        if (lp.lam < 0.) xy.x = -xy.x;
        if (lp.phi < 0.) xy.y = -xy.y;
    }
    return xy;
}
}  // namespace

VORN_PARAMS(vandg4) = {{}};
VORN_FACTS(vandg4, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=vandg4 +R=1");
VORN_PROJECTION(vandg4, "van der Grinten IV\n\tMisc Sph, no inv.") {
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
