// Benchmark rows of the azimuthal family.
#include "geomath/vorn_geomath_private.h"
#include "vorn4/geodesic.h"
#include "vorn4/geomath.h"

namespace vorn_bench {
namespace azimuthal {

// Oblique ellipsoidal Lambert equal-area: authalic latitude, then the spherical form scaled by D.
struct LaeaConsts {
    // With a = 1, qp is q at the pole and rq = sqrt(qp / 2) the authalic radius; sinb1 and cosb1
    // belong to the origin's authalic latitude. The axis factors satisfy xmf * ymf = rq * rq, so D
    // stretches one axis as much as it shrinks the other and the area is kept.
    double e, one_es, qp, rq, sinb1, cosb1, dd, xmf, ymf;
    double apa[VORN_APA_SIZE];
};

// Reads only P's figure and origin latitude, so both kernels call it once ahead of their loops.
// The origin must not be a pole: cosb1 would be 0 there and D divides by it.
LaeaConsts laea_consts(VORN P) {
    LaeaConsts c;
    c.e = P->e;
    c.one_es = P->one_es;
    c.qp = vorn_qsfn(1., P->e, P->one_es);
    c.rq = sqrt(.5 * c.qp);
    const double s = sin(P->phi0);
    c.sinb1 = vorn_qsfn(s, P->e, P->one_es) / c.qp;
    c.cosb1 = sqrt(1. - c.sinb1 * c.sinb1);
    // D is the ratio of the origin parallel's radius on the ellipsoid to its radius on the
    // authalic sphere. With es = 0, qp = 2, rq = 1 and cosb1 = cos(phi0), so D = 1 and both axis
    // factors are 1.
    c.dd = cos(P->phi0) / (sqrt(1. - P->es * s * s) * c.rq * c.cosb1);
    c.xmf = c.rq * c.dd;
    c.ymf = c.rq / c.dd;
    vorn_authset_fill(P->es, c.apa);
    return c;
}

// The authalic q with atanh(e sin) by its odd series, no call.
void laea_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const LaeaConsts c = laea_consts(P);
    const double e = c.e;
    for (size_t i = 0; i < n; ++i) {
        const double s = sin(in[i].phi);
        const double q = vorn_qsfn_k(s, e, c.one_es);
        // The positive root is right for cosb because an authalic latitude stays within a quarter
        // turn of the equator.
        const double sinb = q / c.qp, cosb = sqrt(1. - sinb * sinb);
        const double cl = cos(in[i].lam);
        // The sum after the 1 is the cosine of the angular distance from the origin. At the origin
        // it is 1 and b = 1; towards the antipode the denominator falls to 0 and b grows without
        // bound.
        const double b = sqrt(2. / (1. + c.sinb1 * sinb + c.cosb1 * cosb * cl));
        out[i].y = c.ymf * b * (c.cosb1 * sinb - c.sinb1 * cosb * cl);
        out[i].x = c.xmf * b * cosb * sin(in[i].lam);
    }
}

// Its inverse: the angle from the centre by its half-angle sine alone, the authalic latitude, and
// Karney's order-6 series in n back to the geodetic one.
void laea_inv(VORN P, const XY *in, LP *out, size_t n) {
    const LaeaConsts c = laea_consts(P);
    double apc[VORN_CONFORMAL_ORDER];
    vorn_authalic_fill(P->es, apc);
    for (size_t i = 0; i < n; ++i) {
        // Taking D back out of both axes makes rho = 2 rq sin(z / 2), where z is the angular
        // distance from the origin.
        double x = in[i].x / c.dd, y = in[i].y * c.dd;
        const double rho = hypot(x, y);
        const double t = .5 * rho / c.rq;
        // Cosine and sine of z from t = sin(z / 2), with 1 - t * t factored to keep its digits
        // near t = 1. For t = 0.5, cce = 0.75 - 0.25 = 0.5 and sse = 0.866, which is z = 60
        // degrees. A t above 1 lies off the map and turns the result into NaN.
        const double cce = (1. - t) * (1. + t) - t * t, sse = 2. * t * sqrt((1. - t) * (1. + t));
        x *= sse;
        const double ab = cce * c.sinb1 + y * sse * c.cosb1 / rho;
        // ab has to be taken first, as it needs the y that this line overwrites. The new x and y
        // share the factor rho, which atan2 cancels.
        y = rho * c.cosb1 * cce - y * c.sinb1 * sse;
        out[i].lam = atan2(x, y);
        out[i].phi = vorn_phi_of_authalic(asin(ab), ab, apc);
    }
}

// Polar ellipsoidal stereographic (north), radius from the isometric latitude: the scale constant
// for true scale at the pole (ups) or at the definition's lat_ts.
double stere_akm1(VORN P) {
    const double e = P->e;
    // Without lat_ts the standard parallel is the pole. The absolute value folds a southern lat_ts
    // on to the north polar case.
    const double phits = vorn_param(P->ctx, P->params, "tlat_ts").i ? fabs(vorn_param(P->ctx, P->params, "rlat_ts").f) : M_HALFPI;
    // At the pole the general quotient below becomes 0 / 0, so its limit is used. This is the only
    // branch in which k0 enters; on a sphere it gives 2 k0.
    if (fabs(phits - M_HALFPI) < 1e-10) return 2. * P->k0 / sqrt(pow(1 + e, 1 + e) * pow(1 - e, 1 - e));
    // Here es is e sin(phits), not the squared eccentricity that P->es holds.
    const double s = sin(phits), es = e * s;
    const double ts = tan(.5 * (M_HALFPI - phits)) / pow((1. - es) / (1. + es), .5 * e);
    // Dividing the parallel's radius by its ts makes r = akm1 ts equal that radius at phits, which
    // is what true scale there means.
    return cos(phits) / ts / sqrt(1. - es * es);
}

// r = akm1 ts, ts from one sincos and one exp of e atanh(e sin phi) by its series.
void stere_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double e = P->e, akm1 = stere_akm1(P);
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi;
        const double r = akm1 * vorn_ts_of(sin(phi), cos(phi), e);
        out[i].x = r * sin(in[i].lam);
        // The central meridian runs down the page from the pole: lam = 0 gives (0, -r), and lam =
        // 90 degrees gives (r, 0). stere_inv negates y to undo this.
        out[i].y = -r * cos(in[i].lam);
    }
}

// Its inverse: ts = rho / akm1, the latitude in closed form (one atan, no power).
void stere_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double akm1 = stere_akm1(P);
    vorn_conformal cf;
    vorn_conformal_fill(P->es, &cf);
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = -in[i].y;
        out[i] = LP{atan2(x, y), vorn_phi_of_ts(hypot(x, y) / akm1, &cf)};
    }
}

// Oblique orthographic on the sphere.
void ortho_fwd(VORN P, const LP *in, XY *out, size_t n) {
    // There is no horizon test in the loop, so points are expected within 90 degrees of the
    // centre; one beyond it lands on the same spot as its mirror image on the near side.
    const double sp0 = sin(P->phi0), cp0 = cos(P->phi0);
    for (size_t i = 0; i < n; ++i) {
        const double c = cos(in[i].phi), cl = cos(in[i].lam);
        out[i].y = cp0 * sin(in[i].phi) - sp0 * c * cl;
        out[i].x = c * sin(in[i].lam);
    }
}

void ortho_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double sp0 = sin(P->phi0), cp0 = cos(P->phi0);
    for (size_t i = 0; i < n; ++i) {
        // On the unit sphere the radius is itself the sine of the angular distance: rho = 0.6
        // gives cosc = 0.8. Beyond rho = 1 the root is NaN, and so are both outputs.
        const double rho = hypot(in[i].x, in[i].y), sinc = rho, cosc = sqrt(1. - sinc * sinc);
        const double v = cosc * sp0 + in[i].y * sinc * cp0 / rho;
        out[i].phi = asin(v);
        // cosc - sp0 * v equals cos(phi0) cos(phi) cos(lam), so both arguments carry the same
        // factor rho cos(phi0), and their ratio is tan(lam).
        out[i].lam = atan2(in[i].x * sinc * cp0, (cosc - sp0 * v) * rho);
    }
}

// Oblique ellipsoidal equidistant: the inverse and direct geodesic problems from the origin.
void aeqd_fwd(VORN P, const LP *in, XY *out, size_t n) {
    geod_geodesic g;
    // The geodesic library wants the flattening: es = f (2 - f) and sqrt(one_es) = 1 - f, so the
    // quotient is f.
    geod_init(&g, P->a, P->es / (1 + sqrt(P->one_es)));
    const double lat0 = P->phi0 / DEG_TO_RAD, lon0 = P->lam0 / DEG_TO_RAD, ra = 1. / P->a;
    for (size_t i = 0; i < n; ++i) {
        double s12, azi1, azi2;
        // The library works in degrees and absolute longitudes, so lam0 is added back before the
        // conversion.
        geod_inverse(&g, lat0, lon0, in[i].phi / DEG_TO_RAD, (in[i].lam + P->lam0) / DEG_TO_RAD, &s12, &azi1, &azi2);
        azi1 *= DEG_TO_RAD;
        // Azimuths run clockwise from north, hence sine for x and cosine for y. Multiplying by ra
        // brings the distance to the a = 1 scale of the other kernels.
        out[i] = XY{s12 * sin(azi1) * ra, s12 * cos(azi1) * ra};
    }
}

void aeqd_inv(VORN P, const XY *in, LP *out, size_t n) {
    geod_geodesic g;
    geod_init(&g, P->a, P->es / (1 + sqrt(P->one_es)));
    const double lat0 = P->phi0 / DEG_TO_RAD, lon0 = P->lam0 / DEG_TO_RAD, a = P->a;
    for (size_t i = 0; i < n; ++i) {
        // The distance must be in the units of the a given to geod_init, so the unit-scale input
        // is multiplied up first.
        const double x = in[i].x * a, y = in[i].y * a;
        double lat2, lon2, azi2;
        geod_direct(&g, lat0, lon0, atan2(x, y) / DEG_TO_RAD, sqrt(x * x + y * y), &lat2, &lon2, &azi2);
        out[i] = LP{lon2 * DEG_TO_RAD - P->lam0, lat2 * DEG_TO_RAD};
    }
}

// Rows ending in two null pointers have no kernel pair here. The ups row can share the stere
// kernels because, with no lat_ts, stere_akm1 takes its polar branch and P->k0 sets the scale.
const ProjectionRow rows[] = {
    {"stere", nullptr, "+vorn=stere +ellps=WGS84 +lat_0=90 +lat_ts=70", 180, 33, 87, stere_fwd, stere_inv},
    {"ups", nullptr, "+vorn=ups +ellps=WGS84", 180, 61.5, 88.5, stere_fwd, stere_inv},
    {"sterea", nullptr, "+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079 +x_0=155000 +y_0=463000", 30, 25.2, 79.2, nullptr, nullptr},
    {"rouss", nullptr, "+vorn=rouss +ellps=clrk80 +lat_0=49.5 +lon_0=5", 4, 46.8, 52.2, nullptr, nullptr},
    {"laea", nullptr, "+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000", 80, 20.5, 83.5, laea_fwd, laea_inv},
    {"aeqd", nullptr, "+vorn=aeqd +ellps=WGS84 +lat_0=40 +lon_0=-100", 160, -0.5, 80.5, aeqd_fwd, aeqd_inv},
    {"ortho", nullptr, "+vorn=ortho +R=6371000 +lat_0=40 +lon_0=-100", 60, 4, 76, ortho_fwd, ortho_inv},
    {"gnom", nullptr, "+vorn=gnom +R=6371000 +lat_0=40 +lon_0=-100", 50, 8.5, 71.5, nullptr, nullptr},
    {"nsper", nullptr, "+vorn=nsper +R=6371000 +lat_0=40 +lon_0=-100 +h=3000000", 25, 17.5, 62.5, nullptr, nullptr},
    {"tpers", nullptr, "+vorn=tpers +R=6371000 +lat_0=40 +lon_0=-100 +h=5500000 +tilt=30 +azi=20", 20, 22, 58, nullptr, nullptr},
    {"geos", nullptr, "+vorn=geos +h=35785831 +ellps=WGS84", 60, -54, 54, nullptr, nullptr},
    {"mil_os", nullptr, "+vorn=mil_os +R=6371000", 50, -18, 54, nullptr, nullptr},
    {"lee_os", nullptr, "+vorn=lee_os +R=6371000", 50, -46, 26, nullptr, nullptr},
    {"gs48", nullptr, "+vorn=gs48 +R=6370997", 25, -52.5, -25.5, nullptr, nullptr},
    {"alsk", nullptr, "+vorn=alsk +ellps=clrk66", 25, 55, 73, nullptr, nullptr},
    {"gs50", nullptr, "+vorn=gs50 +ellps=clrk66", 40, 27, 63, nullptr, nullptr},
    {"airy", nullptr, "+vorn=airy +R=1 +lat_0=45 +lat_b=30", 60, 9, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace azimuthal
}  // namespace vorn_bench
