// Cassini-Soldner: transverse aspect of the equidistant cylindrical, on the sphere and the ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

namespace {
constexpr double C1 = 0.16666666666666666;
constexpr double C2 = 0.008333333333333333;
constexpr double C3 = 0.041666666666666664;
constexpr double C4 = 0.3333333333333333;
constexpr double C5 = 0.06666666666666667;
// The inverse series runs in d^2 (1 + tan^2 phi1): past 0.002 (some 3 degrees out on the equator,
// less towards the poles) it parts from the forward's by more than their rounding, and the
// point is refined against the forward.
constexpr double REFINE_DS = 0.002;

struct vorn_opaque {
    double en[VORN_EN_SIZE];
    double m0;
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double s = sin(lp.phi);
    const double c = cos(lp.phi);
    const double M = vorn_mlfn(lp.phi, s, c, Q->en);
    const double n = 1. / sqrt(1. - P->es * s * s);
    const double tn = tan(lp.phi);
    const double T = tn * tn;
    const double A = lp.lam * c;
    const double C = P->es * c * c / (1 - P->es);
    const double A2 = A * A;
    xy.x = n * A * (1. - A2 * T * (C1 + (8. - T + 8. * C) * A2 * C2));
    xy.y = M - Q->m0 + n * tn * A2 * (.5 + (5. - T + 6. * C) * A2 * C3);
    return xy;
}

XY s_forward(LP lp, VORN P) {
    XY xy;
    xy.x = asin(cos(lp.phi) * sin(lp.lam));
    xy.y = atan2(tan(lp.phi), cos(lp.lam)) - P->phi0;
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // No point lies farther from the central meridian than a quarter of the equator.
    if (!(fabs(xy.x) <= M_HALFPI)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double ph1 = vorn_inv_mlfn(P->ctx, Q->m0 + xy.y, P->es, Q->en);
    const double tn = tan(ph1);
    const double T = tn * tn;
    double r = sin(ph1);
    r = 1. / (1. - P->es * r * r);
    const double n = sqrt(r);
    r *= (1. - P->es) * n;
    const double dd = xy.x / n;
    const double d2 = dd * dd;
    lp.phi = ph1 - (n * tn / r) * d2 * (.5 - (1. + 3. * T) * d2 * C3);
    lp.lam = dd * (1. + T * d2 * (-C4 + (1. + 3. * T) * d2 * C5)) / cos(ph1);
    if (d2 * (1. + T) > REFINE_DS) lp = vorn_refine_inverse(e_forward, xy, lp, P);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    const double dd = xy.y + P->phi0;
    // The forward's x is an arcsine and its y + phi0 a two-argument arctangent: beyond their ranges
    // the sines would fold the point back onto the map.
    if (!(fabs(xy.x) <= M_HALFPI) || !(fabs(dd) <= M_PI)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    lp.phi = asin(sin(dd) * cos(xy.x));
    lp.lam = atan2(tan(xy.x), cos(dd));
    return lp;
}
}  // namespace

VORN_PARAMS(cass) = {{}};
VORN_FACTS(cass, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=cass +ellps=WGS84 +lat_0=10");
VORN_PROJECTION(cass, "Cassini\n\tCyl, Sph&Ell") {
    if (P->es == 0.0) {
        P->inv = s_inverse;
        P->fwd = s_forward;
        return P;
    }
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    vorn_enfn_fill(P->es, Q->en);
    Q->m0 = vorn_mlfn(P->phi0, sin(P->phi0), cos(P->phi0), Q->en);
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
