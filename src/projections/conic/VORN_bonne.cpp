// Bonne: parallels concentric circles true to scale along their length, on the sphere and the
// ellipsoid; Werner's heart shape when the standard parallel is a pole.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr double EPS10 = VORN_CONIC_EPS10;

struct vorn_opaque {
    double phi1;
    double cphi1;
    double am1;
    double m1;
    double en[VORN_EN_SIZE];
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double s = sin(lp.phi);
    const double c = cos(lp.phi);
    const double rh = Q->am1 + Q->m1 - vorn_mlfn(lp.phi, s, c, Q->en);
    // The centre of the circles is a pole's image only in Werner's case; there the angle is 0 / 0.
    if (fabs(rh) <= EPS10) return XY{0., Q->am1};
    const double E = c * lp.lam / (rh * sqrt(1. - P->es * s * s));
    return XY{rh * sin(E), Q->am1 - rh * cos(E)};
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double rh = Q->cphi1 + Q->phi1 - lp.phi;
    if (fabs(rh) <= EPS10) return XY{0., 0.};
    const double E = lp.lam * cos(lp.phi) / rh;
    return XY{rh * sin(E), Q->cphi1 - rh * cos(E)};
}

// Radius and angle about the centre of the circles, for centre height yc; for a southern standard
// parallel the radii are negative, so the signs turn as for a southern cone.
vorn_conic_polar centre_polar(XY xy, double yc, double phi1) {
    double rh = hypot(xy.x, yc - xy.y);
    double t = atan2(xy.x, yc - xy.y);
    if (phi1 < 0.) {
        rh = -rh;
        t = atan2(-xy.x, xy.y - yc);
    }
    return vorn_conic_polar{rh, t};
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const vorn_conic_polar pc = centre_polar(xy, Q->am1, Q->phi1);
    LP lp;
    lp.phi = vorn_inv_mlfn(P->ctx, Q->am1 + Q->m1 - pc.rho, P->es, Q->en);
    const double s = fabs(lp.phi);
    if (s < M_HALFPI) {
        const double sp = sin(lp.phi);
        lp.lam = pc.rho * pc.lam * sqrt(1. - P->es * sp * sp) / cos(lp.phi);
    } else if (fabs(s - M_HALFPI) <= EPS10) {
        lp.lam = 0.;
    } else {
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    }
    if (vorn_conic_outside(P, lp.lam)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const vorn_conic_polar pc = centre_polar(xy, Q->cphi1, Q->phi1);
    LP lp;
    lp.phi = Q->cphi1 + Q->phi1 - pc.rho;
    if (fabs(lp.phi) > M_HALFPI) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10)
        lp.lam = 0.;
    else
        lp.lam = pc.rho * pc.lam / cos(lp.phi);
    if (vorn_conic_outside(P, lp.lam)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}
}  // namespace

VORN_PARAMS(bonne) = {
    vorn_angle("lat_1", "0", "standard parallel"),
    {}};
VORN_FACTS(bonne, VORN_FAMILY_CONIC, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=bonne +ellps=WGS84 +lat_1=45");
VORN_PROJECTION(bonne, "Bonne (Werner lat_1=90)\n\tConic Sph&Ell\n\tlat_1=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi1 = vorn_arg_f(P, "lat_1");
    if (fabs(Q->phi1) < EPS10) return vorn_setup_failed(P, VORN_ERR_LAT1_ZERO);
    if (P->es != 0.0) {
        vorn_enfn_fill(P->es, Q->en);
        const double s = sin(Q->phi1);
        const double c = cos(Q->phi1);
        Q->m1 = vorn_mlfn(Q->phi1, s, c, Q->en);
        Q->am1 = c / (sqrt(1. - P->es * s * s) * s);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        Q->cphi1 = fabs(Q->phi1) + EPS10 >= M_HALFPI ? 0. : 1. / tan(Q->phi1);
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
