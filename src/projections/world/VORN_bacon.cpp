// Bacon globular, Apian globular I and the Ortelius oval: circular-arc meridians, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double HLFPI2 = 2.4674011002723395;  // (pi/2)^2
constexpr double EPS = 1e-10;

struct vorn_opaque {
    int bacn;
    int ortl;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    xy.y = Q->bacn ? M_HALFPI * sin(lp.phi) : lp.phi;
    const double ax = fabs(lp.lam);
    if (Q->ortl && ax >= M_HALFPI) {
        xy.x = sqrt(HLFPI2 - lp.phi * lp.phi + EPS) + ax - M_HALFPI;
    } else {
        // a - f + sqrt(f^2 - y^2) with f = (HLFPI2 / a + a) / 2, multiplied through by a: near
        // the centre f grows as 1/a and the sum cancels to a, so take it as a quotient instead.
        const double g = 0.5 * (HLFPI2 + ax * ax), ay = ax * fabs(xy.y);
        xy.x = ax - ax * xy.y * xy.y / (g + sqrt((g - ay) * (g + ay)));
    }
    if (lp.lam < 0.) xy.x = -xy.x;
    return xy;
}

VORN setup(VORN P, int bacn, int ortl) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->bacn = bacn;
    Q->ortl = ortl;
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
}  // namespace

VORN_PARAMS(bacon) = {{}};
VORN_FACTS(bacon, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=bacon +R=1");
VORN_PROJECTION(bacon, "Bacon Globular\n\tMisc Sph, no inv.") { return setup(P, 1, 0); }

VORN_PARAMS(apian) = {{}};
VORN_FACTS(apian, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=apian +R=1");
VORN_PROJECTION(apian, "Apian Globular I\n\tMisc Sph, no inv.") { return setup(P, 0, 0); }

VORN_PARAMS(ortel) = {{}};
VORN_FACTS(ortel, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=ortel +R=1");
VORN_PROJECTION(ortel, "Ortelius Oval\n\tMisc Sph, no inv.") { return setup(P, 0, 1); }
