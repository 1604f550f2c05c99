// Lambert conformal conic, alternative form: a cubic in the meridian arc from the origin parallel.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr int MAX_ITER = 10;
constexpr double DEL_TOL = 1e-12;

struct vorn_opaque {
    double en[VORN_EN_SIZE];
    double r0;
    double l;
    double M0;
    double C;
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double S = vorn_mlfn(lp.phi, sin(lp.phi), cos(lp.phi), Q->en) - Q->M0;
    const double dr = S * (1. + S * S * Q->C);
    const double r = Q->r0 - dr;
    lp.lam *= Q->l;
    return XY{P->k0 * (r * sin(lp.lam)), P->k0 * (Q->r0 - r * cos(lp.lam))};
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    xy.x /= P->k0;
    xy.y /= P->k0;
    // The angle about the apex; for a southern origin the radii are negative, so both arguments
    // change sign to give the angle the forward turned through.
    const double theta = Q->r0 < 0. ? atan2(-xy.x, xy.y - Q->r0) : atan2(xy.x, Q->r0 - xy.y);
    const double dr = xy.y - xy.x * tan(.5 * theta);
    LP lp;
    lp.lam = theta / Q->l;
    if (vorn_conic_outside(P, lp.lam)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    double S = dr;
    int i = MAX_ITER;
    for (; i; --i) {
        const double S2 = S * S;
        const double d = (S * (1. + S2 * Q->C) - dr) / (1. + 3. * S2 * Q->C);
        S -= d;
        if (fabs(d) < DEL_TOL) break;
    }
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    lp.phi = vorn_inv_mlfn(P->ctx, S + Q->M0, P->es, Q->en);
    return lp;
}
}  // namespace

// Positive codes, as callers of this projection have always received them.
#define LCCA_NO_LAT_0 50
#define LCCA_LAT_0_ZERO 51

VORN_PARAMS(lcca) = {{}};
VORN_FACTS(lcca, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=lcca +ellps=WGS84 +lat_0=40 +k_0=0.9998");
VORN_PROJECTION(lcca, "Lambert Conformal Conic Alternative\n\tConic, Sph&Ell\n\tlat_0=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    vorn_enfn_fill(P->es, Q->en);
    if (!vorn_given(P, "lat_0")) return vorn_setup_failed(P, LCCA_NO_LAT_0);
    if (P->phi0 == 0.) return vorn_setup_failed(P, LCCA_LAT_0_ZERO);
    const double s = sin(P->phi0);
    Q->l = s;
    Q->M0 = vorn_mlfn(P->phi0, s, cos(P->phi0), Q->en);
    const double R = 1. / (1. - P->es * s * s);
    const double N0 = sqrt(R);
    const double R0 = P->one_es * N0 * R;
    Q->r0 = N0 / tan(P->phi0);
    Q->C = 1. / (6. * R0 * N0);
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
