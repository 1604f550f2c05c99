// Swiss oblique Mercator: the ellipsoid mapped conformally onto a sphere, the sphere turned so the
// origin lies on its equator, then a Mercator about that equator.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
constexpr double EPS = 1e-10;
constexpr int NITER = 6;
// Northing (in kR) at which the oblique colatitude 2 exp(-y / kR) falls to 1e-6: nearer the
// oblique pole the forward's arcsine keeps too few digits to give the northing back.
constexpr double Y_MAX = 14.5;

struct vorn_opaque {
    double K, c;  // constants of the conformal sphere
    double hlf_e;
    double kR;            // scale radius
    double cosp0, sinp0;  // origin latitude on the conformal sphere
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sp = P->e * sin(lp.phi);
    const double phip =
        2. * atan(exp(Q->c * (log(tan(M_FORTPI + 0.5 * lp.phi)) - Q->hlf_e * log((1. + sp) / (1. - sp))) + Q->K)) -
        M_HALFPI;
    const double lamp = Q->c * lp.lam;
    const double cp = cos(phip);
    const double phipp = aasin(P->ctx, Q->cosp0 * sin(phip) - Q->sinp0 * cp * cos(lamp));
    // atan2 keeps points more than 90 degrees from the origin on their own side of the oblique pole.
    const double lampp = atan2(cp * sin(lamp), Q->sinp0 * sin(phip) + Q->cosp0 * cp * cos(lamp));
    XY xy;
    xy.x = Q->kR * lampp;
    xy.y = Q->kR * log(tan(M_FORTPI + 0.5 * phipp));
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (!(fabs(xy.y) <= Y_MAX * Q->kR)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double phipp = 2. * (atan(exp(xy.y / Q->kR)) - M_FORTPI);
    const double lampp = xy.x / Q->kR;
    const double cp = cos(phipp);
    const double phip = aasin(P->ctx, Q->cosp0 * sin(phipp) + Q->sinp0 * cp * cos(lampp));
    const double lamp = atan2(cp * sin(lampp), Q->cosp0 * cp * cos(lampp) - Q->sinp0 * sin(phipp));
    const double con = (Q->K - log(tan(M_FORTPI + 0.5 * phip))) / Q->c;
    double phi = phip;
    for (int i = NITER; i; --i) {
        const double esp = P->e * sin(phi);
        const double delp =
            (con + log(tan(M_FORTPI + 0.5 * phi)) - Q->hlf_e * log((1. + esp) / (1. - esp))) * (1. - esp * esp) *
            cos(phi) * P->rone_es;
        phi -= delp;
        if (fabs(delp) < EPS) return LP{lamp / Q->c, phi};
    }
    return vorn_point_failed(P, VORN_ERR_TOLERANCE);
}
}  // namespace

VORN_PARAMS(somerc) = {{}};
VORN_FACTS(somerc, VORN_FAMILY_OBLIQUE, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=somerc +ellps=bessel +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=600000 "
           "+y_0=200000");
VORN_PROJECTION(somerc, "Swiss. Obl. Mercator\n\tCyl, Ell\n\tFor CH1903") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->hlf_e = 0.5 * P->e;
    double cp = cos(P->phi0);
    cp *= cp;
    Q->c = sqrt(1 + P->es * cp * cp * P->rone_es);
    const double sp = sin(P->phi0);
    Q->sinp0 = sp / Q->c;
    const double phip0 = aasin(P->ctx, Q->sinp0);
    Q->cosp0 = cos(phip0);
    const double esp = P->e * sp;
    Q->K = log(tan(M_FORTPI + 0.5 * phip0)) -
           Q->c * (log(tan(M_FORTPI + 0.5 * P->phi0)) - Q->hlf_e * log((1. + esp) / (1. - esp)));
    Q->kR = P->k0 * sqrt(P->one_es) / (1. - esp * esp);
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
