// Equal-area cylindrical (Lambert's, or with a true-scale parallel Behrmann's and others).
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr double EPS = 1e-10;

struct vorn_opaque {
    double qp;
    double *apa;
};

XY e_forward(LP lp, VORN P) {
    XY xy;
    xy.x = P->k0 * lp.lam;
    xy.y = 0.5 * vorn_qsfn(sin(lp.phi), P->e, P->one_es) / P->k0;
    return xy;
}

XY s_forward(LP lp, VORN P) {
    XY xy;
    xy.x = P->k0 * lp.lam;
    xy.y = sin(lp.phi) / P->k0;
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = static_cast<const vorn_opaque *>(P->opaque);
    LP lp;
    // The guarded arcsine: a y beyond the pole is an error, not a NaN latitude.
    lp.phi = vorn_authlat(aasin(P->ctx, 2. * xy.y * P->k0 / Q->qp), Q->apa);
    lp.lam = xy.x / P->k0;
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    LP lp = {0.0, 0.0};
    xy.y *= P->k0;
    const double t = fabs(xy.y);
    if (t - EPS > 1.) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_TOLERANCE);
        return lp;
    }
    if (t >= 1.)
        lp.phi = xy.y < 0. ? -M_HALFPI : M_HALFPI;
    else
        lp.phi = asin(xy.y);
    lp.lam = xy.x / P->k0;
    return lp;
}
}  // namespace

static void freeup(VORN P) {
    if (!P) return;
    if (auto *Q = static_cast<vorn_opaque *>(P->opaque)) vorn_dealloc(Q->apa);
    vorn_freeup_plain(P);
}

VORN_PROJECTION(cea, "Equal Area Cylindrical\n\tCyl, Sph&Ell\n\tlat_ts=") {
    auto *Q = static_cast<vorn_opaque *>(vorn_prepare(P, des_cea, freeup, sizeof(vorn_opaque)));
    if (!Q) return vorn_setup_failed(P, 0);
    double t = 0.0;
    if (vorn_param(P->ctx, P->params, "tlat_ts").i) {
        t = vorn_param(P->ctx, P->params, "rlat_ts").f;
        P->k0 = cos(t);
        if (P->k0 < 0.) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
    }
    if (P->es != 0.0) {
        t = sin(t);
        P->k0 /= sqrt(1. - P->es * t * t);
        if (!(Q->apa = vorn_authset(P->es))) return vorn_setup_failed(P, 0);
        Q->qp = vorn_qsfn(1., P->e, P->one_es);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
