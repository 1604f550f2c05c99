// Rectangular polyconic: a polyconic whose meridians cross every parallel at right angles;
// forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS = 1e-9;

struct vorn_opaque {
    double phi1;
    double fxa;
    double fxb;
    int mode;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // With lat_ts set, half the cone angle has tangent fa * sin(phi), so on the parallel phi1 the
    // angle g is exactly lam * sin(phi1); for lat_ts=30, fxb is 0.25 and fxa is 2. The plain .5 *
    // lam is the limit as phi1 goes to 0, where fxa would divide by zero.
    const double fa = Q->mode ? Q->fxa * tan(lp.lam * Q->fxb) : .5 * lp.lam;
    XY xy;
    // The cotangent is unbounded at the equator, so its limit is used: sin(g) / tan(phi) tends to
    // 2 * fa.
    if (fabs(lp.phi) < EPS) {
        xy.x = fa + fa;
        xy.y = -P->phi0;
    } else {
        const double te = 1. / tan(lp.phi);
        const double g = 2. * atan(fa * sin(lp.phi));
        xy.x = sin(g) * te;
        xy.y = lp.phi - P->phi0 + (1. - cos(g)) * te;
    }
    return xy;
}
}  // namespace

VORN_PARAMS(rpoly) = {
    vorn_angle("lat_ts", "0", "latitude of true scale"),
    {}};
VORN_FACTS(rpoly, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE,
           "+vorn=rpoly +R=6371000 +lat_ts=30");
VORN_PROJECTION(rpoly, "Rectangular Polyconic\n\tConic, Sph., no inv.\n\tlat_ts=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi1 = fabs(vorn_arg_f(P, "lat_ts"));
    Q->mode = Q->phi1 > EPS;
    if (Q->mode) {
        Q->fxb = .5 * sin(Q->phi1);
        Q->fxa = .5 / Q->fxb;
    }
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
