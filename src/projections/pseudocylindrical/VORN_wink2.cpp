// Winkel II: the mean of the equirectangular and Mollweide's, forward only.
#include "core/vorn_internal.h"

namespace {
constexpr int MAX_ITER = 10;
constexpr double LOOP_TOL = 1e-7;

struct vorn_opaque {
    double cosphi1;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    xy.y = lp.phi * 0.6366197723675814;
    const double k = M_PI * sin(lp.phi);
    lp.phi *= 1.8;
    int i;
    for (i = MAX_ITER; i; --i) {
        const double V = (lp.phi + sin(lp.phi) - k) / (1. + cos(lp.phi));
        lp.phi -= V;
        if (fabs(V) < LOOP_TOL) break;
    }
    // Without convergence the auxiliary angle is at the pole, where Newton's step degenerates.
    if (!i)
        lp.phi = (lp.phi < 0.) ? -M_HALFPI : M_HALFPI;
    else
        lp.phi *= 0.5;
    xy.x = 0.5 * lp.lam * (cos(lp.phi) + Q->cosphi1);
    xy.y = M_FORTPI * (sin(lp.phi) + xy.y);
    return xy;
}
}  // namespace

VORN_PARAMS(wink2) = {
    vorn_angle("lat_1", "0", "latitude of the standard parallel"),
    {}};
VORN_FACTS(wink2, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=wink2 +R=1 +lat_1=40");
VORN_PROJECTION(wink2, "Winkel II\n\tPCyl., Sph., no inv.\n\tlat_1=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->cosphi1 = cos(vorn_arg_f(P, "lat_1"));
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
