// Oblique stereographic as a double projection: conformal onto the Gaussian sphere, then the
// spherical stereographic about the origin's image.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
// Projects in two steps: vorn_gauss carries a point to the Gaussian sphere, and the spherical
// stereographic formulas carry it to the plane; the inverse runs the same steps backwards. The
// set-up obtains the sphere, the origin's latitude on it and its radius from vorn_gauss_ini, and
// the operations read these constants without changing them.
struct vorn_opaque {
    double phic0;
    double cosc0;
    double sinc0;
    double R2;
    GAUSS en;  // the Gaussian sphere, held by value
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    lp = vorn_gauss(P->ctx, lp, &Q->en);
    const double sinc = sin(lp.phi);
    const double cosc = cos(lp.phi);
    const double cosl = cos(lp.lam);
    const double d = 1. + Q->sinc0 * sinc + Q->cosc0 * cosc * cosl;
    // The antipode of the origin has no image.
    if (d <= 1e-10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // R2 is twice the sphere's radius. At the origin d is 2, so k becomes k0 times that radius.
    const double k = P->k0 * Q->R2 / d;
    xy.x = k * cosc * sin(lp.lam);
    xy.y = k * (Q->cosc0 * sinc - Q->sinc0 * cosc * cosl);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    xy.x /= P->k0;
    xy.y /= P->k0;
    const double rho = hypot(xy.x, xy.y);
    // Past tan(c/2) = 1e5, 1 + cos c falls under 2e-10: the antipode's cap, which the forward refuses.
    if (rho >= 1e5 * Q->R2) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (rho != 0.0) {
        const double c = 2. * atan2(rho, Q->R2);
        const double sinc = sin(c);
        const double cosc = cos(c);
        lp.phi = aasin(P->ctx, cosc * Q->sinc0 + xy.y * sinc * Q->cosc0 / rho);
        lp.lam = atan2(xy.x * sinc, rho * Q->cosc0 * cosc - xy.y * Q->sinc0 * sinc);
    } else {
        lp.phi = Q->phic0;
        lp.lam = 0.;
    }
    return vorn_inv_gauss(P->ctx, lp, &Q->en);
}
}  // namespace

VORN_PARAMS(sterea) = {{}};
VORN_FACTS(sterea, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079 +x_0=155000 "
           "+y_0=463000");
VORN_PROJECTION(sterea, "Oblique Stereographic Alternative\n\tAzimuthal, Sph&Ell") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    double R = 0.0;
    void *en = vorn_gauss_ini(P->e, P->phi0, &Q->phic0, &R);
    if (!en) return vorn_setup_failed(P, 0);
    Q->en = *static_cast<const GAUSS *>(en);
    vorn_dealloc(en);
    Q->sinc0 = sin(Q->phic0);
    Q->cosc0 = cos(Q->phic0);
    Q->R2 = 2. * R;
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
