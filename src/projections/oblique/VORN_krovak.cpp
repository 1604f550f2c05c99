// Krovak: an oblique conformal conic of the Bessel ellipsoid through a conformal sphere whose
// pole is moved onto the cone's axis; the national grid of the Czech and Slovak republics.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
// pi/4 to fifteen decimals: the grid's published figures are computed with it.
constexpr double Q_4 = 0.785398163397448;
constexpr double N_CONE = 0.9799247046208299;  // sine of the standard parallel, 78 30' on the sphere
constexpr double TAN_S0 = 4.915157031071239;   // tan of that parallel
constexpr double TAN_HS0 = 9.931008767325888;  // tan(S0/2 + pi/4)
constexpr double AD = 0.5286277629901559;      // colatitude of the oblique pole
constexpr double EPS = 1e-15;
constexpr int MAX_ITER = 30;

struct vorn_opaque {
    double alpha, k, n;  // conformal sphere and cone
    double rho0;         // cone radius of the standard parallel
    double ad;
    int czech;  // -1 or +1: sign of both output axes
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double gfi = pow((1. + P->e * sin(lp.phi)) / (1. - P->e * sin(lp.phi)), Q->alpha * P->e / 2.);
    // With the rounded pi/4 the south pole's tangent comes out a hair below zero: its conformal
    // latitude is the pole's.
    const double tp = tan(lp.phi / 2. + Q_4);
    const double u = tp > 0. ? 2. * (atan(Q->k * pow(tp, Q->alpha) / gfi) - Q_4) : -M_HALFPI;
    const double deltav = -lp.lam * Q->alpha;
    const double s = asin(cos(Q->ad) * sin(u) + sin(Q->ad) * cos(u) * cos(deltav));
    // atan2 keeps points beyond 90 degrees of the oblique meridian on their side of the cone.
    const double d = atan2(cos(u) * sin(deltav), cos(Q->ad) * cos(u) * cos(deltav) - sin(Q->ad) * sin(u));
    const double eps = Q->n * d;
    const double t = tan(s / 2. + Q_4);
    // At the far pole of the oblique sphere the cone's radius is infinite.
    if (!(t > 0.)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double rho = Q->rho0 * pow(TAN_HS0, Q->n) / pow(t, Q->n);
    XY xy;
    xy.x = Q->czech * rho * sin(eps);
    xy.y = Q->czech * rho * cos(eps);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double xs = Q->czech * xy.x;
    const double ys = Q->czech * xy.y;
    const double rho = sqrt(xs * xs + ys * ys);
    const double eps = atan2(xs, ys);
    // The developed cone covers n times a full turn; the gap beyond is no point of the ellipsoid.
    if (fabs(eps) > N_CONE * M_PI) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double d = eps / N_CONE;
    // w = tan((s + pi/2) / 2): within 1e-5 of the cone's far pole the forward's arcsine keeps too
    // few digits of s + pi/2 to give the radius back.
    const double w = pow(Q->rho0 / rho, 1. / Q->n) * TAN_HS0;
    if (!(w >= 5e-6)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double s = 2. * (atan(w) - Q_4);
    const double u = asin(cos(Q->ad) * sin(s) - sin(Q->ad) * cos(s) * cos(d));
    const double deltav = atan2(cos(s) * sin(d), cos(Q->ad) * cos(s) * cos(d) + sin(Q->ad) * sin(s));
    if (!std::isfinite(u) || !std::isfinite(deltav)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp;
    lp.lam = -deltav / Q->alpha;
    // Fixed point of the conformal latitude; it contracts by about e^2 per pass.
    const double tu = tan(u / 2. + Q_4);
    if (!(tu > 0.)) return LP{lp.lam, -M_HALFPI};
    const double base = pow(Q->k, -1. / Q->alpha) * pow(tu, 1. / Q->alpha);
    double fi1 = u;
    for (int i = 0; i < MAX_ITER; ++i) {
        lp.phi = 2. * (atan(base * pow((1. + P->e * sin(fi1)) / (1. - P->e * sin(fi1)), P->e / 2.)) - Q_4);
        if (fabs(fi1 - lp.phi) < EPS) return lp;
        fi1 = lp.phi;
    }
    return vorn_point_failed(P, VORN_ERR_INV_PHI2_DIVERGED);
}
}  // namespace

VORN_PARAMS(krovak) = {
    vorn_flag("czech", "x and y as the Czech convention writes them"),
    {}};
VORN_FACTS(krovak, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=krovak +ellps=bessel");
VORN_PROJECTION(krovak, "Krovak\n\tPCyl., Ellps.") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // The grid is defined on the Bessel ellipsoid, whatever figure the definition names.
    P->a = 6377397.155;
    P->ra = 1. / P->a;
    P->es = 0.006674372230614;
    P->e = 0.08169683121525584;
    if (!vorn_given(P, "lat_0")) P->phi0 = 0.863937979737193;
    if (!vorn_given(P, "lon_0")) P->lam0 = 0.4334234309119251;
    if (!vorn_given(P, "k")) P->k0 = 0.9999;
    Q->czech = vorn_given(P, "czech") ? 1 : -1;
    const double s0 = sin(P->phi0);
    const double c0 = cos(P->phi0);
    Q->alpha = sqrt(1. + (P->es * (c0 * c0 * c0 * c0)) / (1. - P->es));
    const double u0 = asin(s0 / Q->alpha);
    const double g = pow((1. + P->e * s0) / (1. - P->e * s0), Q->alpha * P->e / 2.);
    Q->k = tan(u0 / 2. + Q_4) / pow(tan(P->phi0 / 2. + Q_4), Q->alpha) * g;
    Q->n = N_CONE;
    Q->rho0 = sqrt(1. - P->es) / (1. - P->es * s0 * s0) * P->k0 / TAN_S0;
    Q->ad = AD;
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
