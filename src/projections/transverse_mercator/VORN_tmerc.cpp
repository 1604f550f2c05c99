// Transverse Mercator: series in the longitude difference on the ellipsoid, closed form on the sphere.
#include <cfloat>

#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

namespace {
constexpr double EPS10 = 1.e-10;
constexpr double FC1 = 1.;
constexpr double FC2 = .5;
constexpr double FC3 = .16666666666666666;
constexpr double FC4 = .08333333333333333;
constexpr double FC5 = .05;
constexpr double FC6 = .03333333333333333;
constexpr double FC7 = .023809523809523808;
constexpr double FC8 = .017857142857142856;
// The inverse series runs in d^2 (1 + tan^2 phi1), d the normalised easting at the footpoint: past
// 0.01 (some 640 km on the equator, less towards the poles) or past a longitude of 4.5 degrees it
// parts from the forward's by more than their rounding, and the point is refined against the forward.
constexpr double REFINE_DS = 0.01;
constexpr double REFINE_LAM = 0.0785;

struct vorn_opaque {
    double esp;  // ellipsoid: es / (1 - es); sphere: k0
    double ml0;  // ellipsoid: meridian arc of phi0; sphere: k0 / 2
    double en[VORN_EN_SIZE];
    double fp[VORN_FOOTPOINT_SIZE];  // ellipsoid: the inverse meridian arc's series
    double x_max;                    // ellipsoid: the series' easting at 90 degrees on the equator, its widest
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    // The series diverges on the far hemisphere.
    if (lp.lam < -M_HALFPI || lp.lam > M_HALFPI) return vorn_point_failed(P, VORN_ERR_LATLON_LIMITS);
    const double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    double t = fabs(cosphi) > EPS10 ? sinphi / cosphi : 0.;
    t *= t;
    double al = cosphi * lp.lam;
    const double als = al * al;
    al /= sqrt(1. - P->es * sinphi * sinphi);
    const double n = Q->esp * cosphi * cosphi;
    xy.x = P->k0 * al *
           (FC1 + FC3 * als *
                      (1. - t + n +
                       FC5 * als * (5. + t * (t - 18.) + n * (14. - 58. * t) + FC7 * als * (61. + t * (t * (179. - t) - 479.)))));
    xy.y = P->k0 *
           (vorn_mlfn_inline(lp.phi, sinphi, cosphi, Q->en) - Q->ml0 +
            sinphi * al * lp.lam * FC2 *
                (1. + FC4 * als *
                          (5. - t + n * (9. + 4. * n) +
                           FC6 * als *
                               (61. + t * (t - 58.) + n * (270. - 330 * t) + FC8 * als * (1385. + t * (t * (543. - t) - 3111.))))));
    return xy;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    if (lp.lam < -M_HALFPI || lp.lam > M_HALFPI) return vorn_point_failed(P, VORN_ERR_LATLON_LIMITS);
    const double cosphi = cos(lp.phi);
    const double b = cosphi * sin(lp.lam);
    if (fabs(fabs(b) - 1.) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    xy.x = Q->ml0 * log((1. + b) / (1. - b));
    // v is the cosine of the angle along the central meridian, sin(phi) / sqrt(1 - b^2) its
    // sine; the arccosine of v alone would lose half the digits near the equator.
    const double v = cosphi * cos(lp.lam) / sqrt(1. - b * b);
    if (fabs(v) - 1. > EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double angle = atan2(sin(lp.phi), cosphi * cos(lp.lam));
    xy.y = Q->esp * (angle - P->phi0);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // The forward reaches no farther east than a quarter of the equator; beyond it the series in
    // the easting would fold the point onto a wrong place.
    if (!(fabs(xy.x) <= Q->x_max)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    double sinphi, cosphi;
    const double arc = Q->ml0 + xy.y / P->k0;
    const double phi1 = vorn_footpoint(arc, P->es, Q->en, Q->fp, &sinphi, &cosphi);
    // A northing that is not a number has no footpoint: the code the arc's inverse reports.
    if (isnan(phi1)) return vorn_point_failed(P, VORN_ERR_INV_MLFN_DIVERGED);
    if (fabs(phi1) >= M_HALFPI) {
        // An arc past the quarter meridian (en[0] pi / 2) by more than its rounding lies beyond
        // the pole, off the map; up to it, the pole on the side the arc went.
        if (fabs(arc) > Q->en[0] * M_HALFPI * (1. + 4. * DBL_EPSILON)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = phi1 < 0. ? -M_HALFPI : M_HALFPI;
        lp.lam = 0.;
        return lp;
    }
    double t = fabs(cosphi) > EPS10 ? sinphi / cosphi : 0.;
    const double n = Q->esp * cosphi * cosphi;
    double con = 1. - P->es * sinphi * sinphi;
    const double d = xy.x * sqrt(con) / P->k0;
    con *= t;
    t *= t;
    const double ds = d * d;
    lp.phi = phi1 - (con * ds / (1. - P->es)) * FC2 *
                        (1. - ds * FC4 *
                                  (5. + t * (3. - 9. * n) + n * (1. - 4 * n) -
                                   ds * FC6 *
                                       (61. + t * (90. - 252. * n + 45. * t) + 46. * n -
                                        ds * FC8 * (1385. + t * (3633. + t * (4095. + 1574. * t))))));
    lp.lam = d *
             (FC1 - ds * FC3 *
                        (1. + 2. * t + n - ds * FC5 * (5. + t * (28. + 24. * t + 8. * n) + 6. * n - ds * FC7 * (61. + t * (662. + t * (1320. + 720. * t)))))) /
             cosphi;
    if (ds * (1. + t) > REFINE_DS || fabs(lp.lam) > REFINE_LAM) lp = vorn_refine_inverse(e_forward, xy, lp, P);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    double h = exp(xy.x / Q->esp);
    const double g = .5 * (h - 1. / h);
    // The angle whose cosine is h is counted from the equator, y from the origin latitude, so
    // the latitude takes the sign of phi0 + y / esp. With sin D / cosh(x) = sin(phi) the
    // two-argument arctangent keeps full precision at the equator and at the poles.
    const double D = P->phi0 + xy.y / Q->esp;
    // The forward's angle along the central meridian stays within the poles (|lam| <= 90 degrees).
    if (!(fabs(D) <= M_HALFPI + EPS10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    h = cos(D);
    lp.phi = atan2(sin(D), hypot(g, h));
    lp.lam = (g != 0.0 || h != 0.0) ? atan2(g, h) : 0.;
    return lp;
}
}  // namespace

VORN_PARAMS(tmerc) = {{}};
VORN_FACTS(tmerc, VORN_FAMILY_TRANSVERSE_MERCATOR, VORN_PROP_CONFORMAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=tmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996 +lat_0=45");
VORN_PROJECTION(tmerc, "Transverse Mercator\n\tCyl, Sph&Ell") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (P->es != 0.0) {
        vorn_enfn_fill(P->es, Q->en);
        vorn_footpoint_fill(P->es, Q->fp);
        Q->ml0 = vorn_mlfn(P->phi0, sin(P->phi0), cos(P->phi0), Q->en);
        Q->esp = P->es / (1. - P->es);
        Q->x_max = e_forward(LP{M_HALFPI, 0.0}, P).x;
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        Q->esp = P->k0;
        Q->ml0 = .5 * Q->esp;
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
