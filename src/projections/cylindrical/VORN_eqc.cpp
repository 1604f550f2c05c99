// Equidistant cylindrical (Plate Carree, or with a true-scale parallel), spherical only.
#include "core/vorn_internal.h"

namespace {
struct vorn_opaque {
    double rc;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    xy.x = Q->rc * lp.lam;
    xy.y = lp.phi - P->phi0;
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    lp.lam = xy.x / Q->rc;
    lp.phi = xy.y + P->phi0;
    return lp;
}
}  // namespace

VORN_PARAMS(eqc) = {
    vorn_angle("lat_ts", "0", "latitude of true scale"),
    {}};
VORN_PROJECTION(eqc, "Equidistant Cylindrical (Plate Caree)\n\tCyl, Sph\n\tlat_ts=[, lat_0=0]") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // At a pole the true-scale parallel has no length: every x would map to 0.
    const double lat_ts = vorn_arg_f(P, "lat_ts");
    if (!(fabs(lat_ts) < M_HALFPI)) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
    Q->rc = cos(lat_ts);
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
