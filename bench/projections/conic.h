// Benchmark rows of the conic family.
#include "geomath/vorn_geomath_private.h"

namespace vorn_bench {
namespace conic {

// Constants of the ellipsoidal secant Lambert conformal conic: cone constant n, scaling c,
// radius of the origin parallel rho0.
struct LccConstants {
    double n, c, rho0;
};

LccConstants lcc_constants(VORN P) {
    // The "r" prefix returns the parameter in radians.
    const double phi1 = vorn_param(P->ctx, P->params, "rlat_1").f;
    const double phi2 = vorn_param(P->ctx, P->params, "rlat_2").f;
    const double e = P->e, es = P->es;
    // m is the radius of a parallel on the unit earth; t, below, is the exponential of the negated
    // isometric latitude, 1 at the equator and 0 at the north pole.
    auto m = [es](double phi) { return cos(phi) / sqrt(1. - es * sin(phi) * sin(phi)); };
    auto t = [e](double phi) {
        const double s = e * sin(phi);
        return tan(.5 * (M_HALFPI - phi)) / pow((1. - s) / (1. + s), .5 * e);
    };
    LccConstants k;
    // The two standard parallels must differ, otherwise this is 0 / 0.
    k.n = log(m(phi1) / m(phi2)) / log(t(phi1) / t(phi2));
    // Chosen so that the radius at phi1 is m(phi1) / n. An arc there then has length m(phi1) *
    // lam, which makes that parallel true to scale.
    k.c = m(phi1) * pow(t(phi1), -k.n) / k.n;
    k.rho0 = k.c * pow(t(P->phi0), k.n);
    return k;
}

// Lambert conformal conic on the ellipsoid: rho = c exp(-n psi), the isometric latitude from one
// sincos and one log1p.
void lcc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const LccConstants k = lcc_constants(P);
    const double e = P->e, k0 = P->k0;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi;
        const double rho = k.c * exp(-k.n * vorn_isometric_lat(sin(phi), cos(phi), e));
        const double a = k.n * in[i].lam;
        out[i] = XY{k0 * (rho * sin(a)), k0 * (k.rho0 - rho * cos(a))};
    }
}

// Its inverse: polar coordinates about the apex, ts = (rho / c)^(1/n), the latitude in closed form
// (n > 0 here).
void lcc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const LccConstants k = lcc_constants(P);
    const double k0 = P->k0, rn = 1. / k.n;
    vorn_conformal cf;
    vorn_conformal_fill(P->es, &cf);
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x / k0, y = k.rho0 - in[i].y / k0;
        const double rho = hypot(x, y);
        out[i] = LP{atan2(x, y) / k.n, vorn_phi_of_ts(pow(rho / k.c, rn), &cf)};
    }
}

// Authalic function q(phi) for a = 1.
inline double q_of(double s, double e, double one_es) {
    const double c = e * s;
    return one_es * (s / (1. - c * c) - (0.5 / e) * log((1. - c) / (1. + c)));
}

// Constants of the ellipsoidal secant Albers cone: n, c, 1 / n and the origin's radius.
struct AeaConstants {
    double n, c, dd, rho0;
};

AeaConstants aea_constants(VORN P) {
    const double p1 = vorn_param(P->ctx, P->params, "rlat_1").f, p2 = vorn_param(P->ctx, P->params, "rlat_2").f;
    const double e = P->e, es = P->es, one_es = P->one_es;
    const double s1 = sin(p1), s2 = sin(p2);
    const double m1 = cos(p1) / sqrt(1. - es * s1 * s1), m2 = cos(p2) / sqrt(1. - es * s2 * s2);
    const double q1 = q_of(s1, e, one_es), q2 = q_of(s2, e, one_es);
    AeaConstants k;
    // Needs parallels that are neither equal nor mirrored about the equator: equal ones give 0 /
    // 0, and lat_1 = -lat_2 gives n = 0, which dd then divides by.
    k.n = (m1 * m1 - m2 * m2) / (q2 - q1);
    // Makes c - n * q1 equal m1 squared, so the radius at lat_1 is m1 / n and that parallel keeps
    // its true length.
    k.c = m1 * m1 + k.n * q1;
    k.dd = 1. / k.n;
    k.rho0 = k.dd * sqrt(k.c - k.n * q_of(sin(P->phi0), e, one_es));
    return k;
}

// Albers equal-area conic on the ellipsoid: the radius from the authalic function.
void aea_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const AeaConstants k = aea_constants(P);
    const double e = P->e, one_es = P->one_es;
    for (size_t i = 0; i < n; ++i) {
        // The root needs c - n * q to stay at or above 0 over the row's latitudes.
        const double rho = k.dd * sqrt(k.c - k.n * q_of(sin(in[i].phi), e, one_es)), a = k.n * in[i].lam;
        out[i] = XY{rho * sin(a), k.rho0 - rho * cos(a)};
    }
}

// Its inverse: the authalic value from the radius about the apex, its latitude by Newton's method.
void aea_inv(VORN P, const XY *in, LP *out, size_t n) {
    const AeaConstants k = aea_constants(P);
    const double e = P->e, one_es = P->one_es;
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = k.rho0 - in[i].y;
        // Dividing by dd multiplies by n, so r is the square root that aea_fwd took, and the next
        // line solves it for q.
        const double r = hypot(x, y) / k.dd;
        const double q = (k.c - r * r) / k.n;
        // Exact on a sphere, where q = 2 * sin(phi): q = 1 gives 30 degrees. On the ellipsoid it
        // is the starting value.
        double phi = asin(.5 * q);
        for (int it = 15; it; --it) {
            const double s = sin(phi), c = cos(phi), con = e * s, com = 1. - con * con;
            // The gap between the wanted q and q(phi), over the derivative of q, with one_es
            // cancelled from both. It divides by the cosine of the latitude, so the poles are
            // excluded; the row stops at 76.5 degrees.
            const double dphi = .5 * com * com / c * (q / one_es - s / com + .5 / e * log((1. - con) / (1. + con)));
            phi += dphi;
            if (fabs(dphi) <= 1e-10) break;
        }
        // The angle at the apex is n times the longitude, so it is divided by n.
        out[i] = LP{atan2(x, y) / k.n, phi};
    }
}

// A null kernel pair means the row has no floor to compare with. The limits differ by projection:
// imw_p covers 3 degrees either side of its meridian, while aea takes the full circle.
const ProjectionRow rows[] = {
    {"aea", nullptr, "+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", 180, -76.5, 76.5, aea_fwd, aea_inv},
    {"bipc", nullptr, "+vorn=bipc +ellps=WGS84 +lon_0=-90", 60, -25, 65, nullptr, nullptr},
    {"bonne", nullptr, "+vorn=bonne +ellps=WGS84 +lat_1=45", 180, -76.5, 76.5, nullptr, nullptr},
    {"eqdc", nullptr, "+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
    {"euler", nullptr, "+vorn=euler +R=6371000 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
    {"imw_p", nullptr, "+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44 +lon_0=3", 3, 38.4, 45.6, nullptr, nullptr},
    {"lcc", nullptr, "+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96", 30, 20, 60, lcc_fwd, lcc_inv},
    {"lcca", nullptr, "+vorn=lcca +ellps=WGS84 +lat_0=40 +k_0=0.9998", 90, 4, 76, nullptr, nullptr},
    {"leac", nullptr, "+vorn=leac +ellps=GRS80 +lat_1=45", 180, -76.5, 76.5, nullptr, nullptr},
    {"murd1", nullptr, "+vorn=murd1 +R=6371000 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
    {"murd2", nullptr, "+vorn=murd2 +R=6371000 +lat_1=20 +lat_2=60", 180, -34, 74, nullptr, nullptr},
    {"murd3", nullptr, "+vorn=murd3 +R=6371000 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
    {"pconic", nullptr, "+vorn=pconic +R=6371000 +lat_1=20 +lat_2=60 +lat_0=40", 180, -34, 74, nullptr, nullptr},
    {"poly", nullptr, "+vorn=poly +ellps=WGS84 +lat_0=30", 75, -76.5, 76.5, nullptr, nullptr},
    {"rpoly", nullptr, "+vorn=rpoly +R=6371000 +lat_ts=30", 180, -80.1, 80.1, nullptr, nullptr},
    {"tissot", nullptr, "+vorn=tissot +R=6371000 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
    {"vitk1", nullptr, "+vorn=vitk1 +R=6371000 +lat_1=20 +lat_2=60", 180, -80.1, 80.1, nullptr, nullptr},
};
// Initialising this constant is what puts the rows in the shared list, before main starts.
const bool added = add_rows(rows);

}  // namespace conic
}  // namespace vorn_bench
