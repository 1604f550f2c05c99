// Equidistant cylindrical (Plate Carree, or with a true-scale parallel), spherical only.
#include "core/vorn_internal.h"
#include "bulk/vorn_bulk.h"
#include "projections/cylindrical/vorn_cylindrical.h"

namespace {
struct vorn_opaque {
    vorn_eqc_kernel k;
};

XY s_forward(LP lp, VORN P) {
    XY xy;
    vorn_eqc_fwd(vorn_opaque_of<vorn_opaque>(P)->k, lp.lam, lp.phi, &xy.x, &xy.y);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    vorn_eqc_inv(vorn_opaque_of<vorn_opaque>(P)->k, xy.x, xy.y, &lp.lam, &lp.phi);
    return lp;
}
}  // namespace

VORN_PARAMS(eqc) = {
    vorn_angle("lat_ts", "0", "latitude of true scale"),
    {}};
VORN_FACTS(eqc, VORN_FAMILY_CYLINDRICAL, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eqc +R=6371000 +lat_ts=30 +lat_0=5");
VORN_PROJECTION(eqc, "Equidistant Cylindrical (Plate Caree)\n\tCyl, Sph\n\tlat_ts=[, lat_0=0]") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // At a pole the true-scale parallel has no length: every x would map to 0.
    const double lat_ts = vorn_arg_f(P, "lat_ts");
    if (!(fabs(lat_ts) < M_HALFPI)) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
    Q->k.rc = cos(lat_ts);
    Q->k.phi0 = P->phi0;
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    vorn_bulk_offer(P, VORN_BULK_EQC, VORN_BULK_EQC, &Q->k);
    return P;
}
