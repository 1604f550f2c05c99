// Equal-area cylindrical (Lambert's, or with a true-scale parallel Behrmann's and others).
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "bulk/vorn_bulk.h"
#include "projections/cylindrical/vorn_cylindrical.h"

namespace {
constexpr double EPS = 1e-10;

struct vorn_opaque {
    // This and apa are filled only when es is nonzero, so the sphere's code must not rely on them.
    double qp;
    double apa[VORN_APA_SIZE];
    vorn_cea_kernel k;  // the same constants for the bulk kernels
};

XY e_forward(LP lp, VORN P) {
    XY xy;
    vorn_cea_e_fwd(vorn_opaque_of<vorn_opaque>(P)->k, lp.lam, lp.phi, &xy.x, &xy.y);
    return xy;
}

XY s_forward(LP lp, VORN P) {
    XY xy;
    vorn_cea_s_fwd(vorn_opaque_of<vorn_opaque>(P)->k, lp.lam, lp.phi, &xy.x, &xy.y);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // The kernel returns true for a point it leaves to the code below, here an authalic sine of 1
    // or more in size; false means lp is complete.
    if (!vorn_cea_e_inv(Q->k, xy.x, xy.y, &lp.lam, &lp.phi)) return lp;
    // The guarded arcsine: a y beyond the pole is an error, not a NaN latitude.
    lp.phi = vorn_authlat(aasin(P->ctx, 2. * xy.y * P->k0 / Q->qp), Q->apa);
    lp.lam = xy.x / P->k0;
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    LP lp = {0.0, 0.0};
    if (!vorn_cea_s_inv(vorn_opaque_of<vorn_opaque>(P)->k, xy.x, xy.y, &lp.lam, &lp.phi)) return lp;
    xy.y *= P->k0;
    const double t = fabs(xy.y);
    // Up to 1e-10 beyond the pole's ordinate counts as rounding and snaps to the pole: a scaled y
    // of 1.00000000005 gives pi/2, while 1.001 fails.
    if (t - EPS > 1.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    lp.phi = xy.y < 0. ? -M_HALFPI : M_HALFPI;
    lp.lam = xy.x / P->k0;
    return lp;
}
}  // namespace

VORN_PARAMS(cea) = {
    vorn_angle("lat_ts", nullptr, "latitude of true scale"),
    {}};
VORN_FACTS(cea, VORN_FAMILY_CYLINDRICAL, VORN_PROP_EQUAL_AREA,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=cea +ellps=WGS84 +lat_ts=20");
VORN_PROJECTION(cea, "Equal Area Cylindrical\n\tCyl, Sph&Ell\n\tlat_ts=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    static_assert(VORN_APA_SIZE == 3, "the kernel holds three series terms");
    double t = 0.0;
    if (vorn_given(P, "lat_ts")) {
        t = vorn_arg_f(P, "lat_ts");
        // At a pole the scale factor vanishes and y grows without bound.
        if (!(fabs(t) < M_HALFPI)) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
        // Replaces any earlier k0. On the sphere lat_ts=60 gives 0.5, which halves x and doubles
        // y, so areas are kept.
        P->k0 = cos(t);
    }
    if (P->es != 0.0) {
        // t turns from the latitude into its sine. Without lat_ts it is 0, the divisor is 1 and k0
        // stays as it was.
        t = sin(t);
        P->k0 /= sqrt(1. - P->es * t * t);
        vorn_authset_fill(P->es, Q->apa);
        Q->qp = vorn_qsfn(1., P->e, P->one_es);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    // The kernel holds copies, so it is built only once k0, qp and apa are final; a later change
    // to P->k0 would not reach it.
    Q->k = vorn_cea_kernel{P->k0, P->e, P->one_es, Q->qp, {Q->apa[0], Q->apa[1], Q->apa[2]}};
    const int kind = P->es != 0.0 ? VORN_BULK_CEA_E : VORN_BULK_CEA_S;
    vorn_bulk_offer(P, kind, kind, &Q->k);
    return P;
}
