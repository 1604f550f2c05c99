// van der Grinten II and III: forward-only variants of the circular world map.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1e-10;

struct vorn_opaque {
    int vdg3;
};

// Forward on the unit sphere, radians in. The textbook forms subtract terms of the size of
// a = |pi/lam - lam/pi| / 2, huge near the central meridian; rationalised they add only
// terms of one sign and need no guard under the square root.
XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double bt = fabs(0.6366197723675814 * lp.phi);
    const double omb = 1. - bt;
    double ct = omb * (1. + bt);
    ct = ct < 0. ? 0. : sqrt(ct);
    if (fabs(lp.lam) < TOL) {
        xy.x = 0.;
        xy.y = M_PI * (lp.phi < 0. ? -bt : bt) / (1. + ct);
        return xy;
    }
    const double at = 0.5 * fabs(M_PI / lp.lam - lp.lam / M_PI);
    if (Q->vdg3) {
        const double x1 = bt / (1. + ct);
        const double omx2 = (omb + ct) / (1. + ct) * (1. + x1);  // 1 - x1^2
        // At the pole of the bounding meridian both the numerator and a are 0.
        xy.x = omx2 > 0. ? M_PI * omx2 / (sqrt(at * at + omx2) + at) : 0.;
        xy.y = M_PI * x1;
    } else {
        const double sa = sqrt(1. + at * at);
        const double den = sa + at * ct;
        xy.x = M_PI * ct / den;
        xy.y = M_PI * bt * sa / den;
    }
    if (lp.lam < 0.) xy.x = -xy.x;
    if (lp.phi < 0.) xy.y = -xy.y;
    return xy;
}

VORN setup(VORN P, int vdg3) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->vdg3 = vdg3;
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
}  // namespace

VORN_PARAMS(vandg2) = {{}};
VORN_FACTS(vandg2, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=vandg2 +R=1");
VORN_PROJECTION(vandg2, "van der Grinten II\n\tMisc Sph, no inv.") { return setup(P, 0); }

VORN_PARAMS(vandg3) = {{}};
VORN_FACTS(vandg3, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=vandg3 +R=1");
VORN_PROJECTION(vandg3, "van der Grinten III\n\tMisc Sph, no inv.") { return setup(P, 1); }
