// Albers equal-area conic and its one-parallel case with the apex on a pole, Lambert's equal-area
// conic; sphere and ellipsoid.
#include <cfloat>

#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "projections/conic/vorn_conic.h"
#include "geomath/vorn_geomath_private.h"

namespace {
// Computes a cone from two parallels and maps points by a radius that is the square root of a
// linear function of the authalic value, or of the sine of latitude on the sphere. Both entry
// points only choose phi1 and phi2; setup then derives the constants and installs one shared
// inverse and the forward form that fits the ellipsoid or the sphere. The radius carries the sign
// of n, so it is negative for a southern cone.
constexpr double EPS10 = VORN_CONIC_EPS10;
constexpr double TOL7 = 1e-7;
constexpr int N_ITER = 15;
constexpr double EPSILON = 1e-7;
constexpr double TOL = 1e-10;

struct vorn_opaque : vorn_cone {
    double ec;
    double dd;
    double n2;
    double apa[VORN_CONFORMAL_ORDER];  // ellipsoid: authalic latitude back to geodetic
    bool closed;                       // apa holds (an Earth-like figure)
};

// Latitude of the authalic value qs by Newton's method; HUGE_VAL when it does not converge.
double phi1_(double qs, double Te, double Tone_es) {
    // The start is exact on the sphere, where the authalic value is 2 sin(phi). For a tiny
    // eccentricity it is also the answer, since the step below divides by Te.
    double Phi = asin(.5 * qs);
    if (Te < EPSILON) return Phi;
    for (int i = N_ITER; i; --i) {
        const double sinpi = sin(Phi);
        const double cospi = cos(Phi);
        const double con = Te * sinpi;
        const double com = 1. - con * con;
        // Each Newton step divides by cos(Phi), which vanishes at the poles. The caller therefore
        // settles values close to the polar one itself and passes only the rest.
        const double dphi =
            .5 * com * com / cospi * (qs / Tone_es - sinpi / com + .5 / Te * log((1. - con) / (1. + con)));
        Phi += dphi;
        if (fabs(dphi) <= TOL) return Phi;
    }
    return HUGE_VAL;
}

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double v = Q->c - Q->n * vorn_qsfn(sin(lp.phi), P->e, P->one_es);
    // v is the square of n times the radius; a negative one would mean a point beyond the apex,
    // which has no real radius.
    if (v < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double rho = Q->dd * sqrt(v);
    return vorn_conic_xy(rho, lp.lam, Q->n, Q->rho0);
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double v = Q->c - Q->n2 * sin(lp.phi);
    if (v < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double rho = Q->dd * sqrt(v);
    return vorn_conic_xy(rho, lp.lam, Q->n, Q->rho0);
}

// The apex is no special case: it inverts to a pole only where a pole maps to it, and a radius
// outside the annulus between the poles' images has no latitude.
LP inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    vorn_conic_polar pc;
    LP lp;
    if (!vorn_conic_inverse_start(P, xy, Q->rho0, Q->n, &pc, &lp)) return vorn_failed_point{};
    const double r = pc.rho / Q->dd;
    double v = Q->c - r * r;
    // The rounding of c - r^2: past a pole's value by more, the radius lies beyond the pole's
    // image (an arc where the cone's apex is no pole), off the map.
    const double slack = 4. * DBL_EPSILON * (fabs(Q->c) + r * r);
    if (Q->ellips) {
        v /= Q->n;
        if (fabs(v) > Q->ec + slack / fabs(Q->n)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        if (fabs(Q->ec - fabs(v)) > TOL7) {
            if (fabs(v) > Q->ec) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
            lp.phi = phi1_(v, P->e, P->one_es);
            if (lp.phi == HUGE_VAL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        } else if (Q->closed && Q->ec - fabs(v) > slack / fabs(Q->n)) {
            // Next to a pole's value Newton's step divides by the vanishing cosine; the authalic
            // latitude's closed form keeps the point off the pole (2 km of it lie in this band);
            // within the rounding of the pole's value, the pole.
            const double s = fmax(-1., fmin(1., v / Q->ec));
            lp.phi = vorn_phi_of_authalic(asin(s), s, Q->apa);
        } else {
            lp.phi = v < 0. ? -M_HALFPI : M_HALFPI;
        }
    } else {
        v /= Q->n2;
        if (fabs(v) <= 1.)
            lp.phi = asin(v);
        else if (fabs(v) <= 1. + slack / fabs(Q->n2))
            lp.phi = v < 0. ? -M_HALFPI : M_HALFPI;
        else
            return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    }
    return lp;
}

// Constants of the cone through phi1 and phi2 (already read).
VORN setup(VORN P) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    if (fabs(Q->phi1 + Q->phi2) < EPS10) return vorn_setup_failed(P, VORN_ERR_CONIC_LAT_OPPOSITE);
    // Beyond a pole a latitude has no meaning.
    if (!(fabs(Q->phi1) <= M_HALFPI) || !(fabs(Q->phi2) <= M_HALFPI)) return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    double sinphi = sin(Q->phi1);
    double cosphi = cos(Q->phi1);
    Q->n = sinphi;
    const bool secant = fabs(Q->phi1 - Q->phi2) >= EPS10;
    Q->ellips = P->es > 0.;
    if (Q->ellips) {
        const double m1 = vorn_msfn(sinphi, cosphi, P->es);
        const double ml1 = vorn_qsfn(sinphi, P->e, P->one_es);
        if (secant) {
            sinphi = sin(Q->phi2);
            cosphi = cos(Q->phi2);
            const double m2 = vorn_msfn(sinphi, cosphi, P->es);
            const double ml2 = vorn_qsfn(sinphi, P->e, P->one_es);
            Q->n = (m1 * m1 - m2 * m2) / (ml2 - ml1);
        }
        Q->ec = 1. - .5 * P->one_es * log((1. - P->e) / (1. + P->e)) / P->e;
        Q->closed = vorn_authalic_fill(P->es, Q->apa);
        Q->c = m1 * m1 + Q->n * ml1;
        Q->dd = 1. / Q->n;
        Q->rho0 = Q->dd * sqrt(Q->c - Q->n * vorn_qsfn(sin(P->phi0), P->e, P->one_es));
    } else {
        if (secant) Q->n = .5 * (Q->n + sin(Q->phi2));
        Q->n2 = Q->n + Q->n;
        Q->c = cosphi * cosphi + Q->n2 * sinphi;
        Q->dd = 1. / Q->n;
        Q->rho0 = Q->dd * sqrt(Q->c - Q->n2 * sin(P->phi0));
    }
    P->inv = inverse;
    P->fwd = Q->ellips ? e_forward : s_forward;
    return P;
}
}  // namespace

VORN_PARAMS(aea) = {
    vorn_angle("lat_1", "0", "first standard parallel"),
    vorn_angle("lat_2", "0", "second standard parallel"),
    {}};
VORN_FACTS(aea, VORN_FAMILY_CONIC, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96");
VORN_PROJECTION_UNIT(aea, "Albers Equal Area\n\tConic Sph&Ell\n\tlat_1= lat_2=", vorn_freeup_plain, 10000) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi1 = vorn_arg_f(P, "lat_1");
    Q->phi2 = vorn_arg_f(P, "lat_2");
    return setup(P);
}

VORN_PARAMS(leac) = {
    vorn_angle("lat_1", "0", "standard parallel"),
    vorn_flag("south", "cone on the south pole"),
    {}};
VORN_FACTS(leac, VORN_FAMILY_CONIC, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=leac +ellps=GRS80 +lat_1=45");
VORN_PROJECTION_UNIT(leac, "Lambert Equal Area Conic\n\tConic, Sph&Ell\n\tlat_1= south", vorn_freeup_plain, 10000) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi2 = vorn_arg_f(P, "lat_1");
    Q->phi1 = vorn_arg_i(P, "south") ? -M_HALFPI : M_HALFPI;
    return setup(P);
}
