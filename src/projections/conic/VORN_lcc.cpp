// Lambert conformal conic, tangent or secant, on the sphere and the ellipsoid.
#include "vorn4/geomath.h"
#include "vorn4/tools.h"
#include "core/vorn_internal.h"
#include "projections/conic/vorn_conic.h"
#include "geomath/vorn_geomath_private.h"

namespace {
constexpr double EPS10 = VORN_CONIC_EPS10;

struct vorn_opaque : vorn_cone {
    vorn_conformal cf;  // ellipsoid: the inverse of the conformal latitude
};

// Radius of the parallel phi from the apex (unit earth, before k0); false at the pole the cone
// cannot reach.
bool radius(LP lp, VORN P, double *rho) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (fabs(fabs(lp.phi) - M_HALFPI) < EPS10) {
        if (lp.phi * Q->n <= 0.) return false;
        *rho = 0.;
    } else if (Q->ellips) {
        // ts^n as exp(-n psi), the isometric latitude from one sine and cosine.
        *rho = Q->c * exp(-Q->n * vorn_isometric_lat(sin(lp.phi), cos(lp.phi), P->e));
    } else {
        *rho = Q->c * pow(tan(M_FORTPI + .5 * lp.phi), -Q->n);
    }
    return true;
}

XY forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double rho;
    if (!radius(lp, P, &rho)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const XY xy = vorn_conic_xy(rho, lp.lam, Q->n, Q->rho0);
    return XY{P->k0 * xy.x, P->k0 * xy.y};
}

LP inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    vorn_conic_polar pc;
    LP lp;
    if (!vorn_conic_inverse_start(P, XY{xy.x / P->k0, xy.y / P->k0}, Q->rho0, Q->n, &pc, &lp)) return vorn_failed_point{};
    if (pc.rho == 0.) {
        lp.phi = Q->n > 0. ? M_HALFPI : -M_HALFPI;
    } else if (Q->ellips) {
        lp.phi = vorn_phi_of_ts(pow(pc.rho / Q->c, 1. / Q->n), &Q->cf);
        if (isnan(lp.phi)) return vorn_point_failed(P, VORN_ERR_INV_PHI2_DIVERGED);
    } else {
        lp.phi = 2. * atan(pow(Q->c / pc.rho, 1. / Q->n)) - M_HALFPI;
    }
    // Far from the apex the latitude rounds to the pole the cone cannot reach.
    if (fabs(fabs(lp.phi) - M_HALFPI) < EPS10 && lp.phi * Q->n <= 0.) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}

// Scale along meridian and parallel (equal, the mapping being conformal) and the convergence.
void special(LP lp, VORN P, FACTORS *fac) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double rho;
    if (!radius(lp, P, &rho)) return;
    // At the apex pole the scale is a limit 0/0 (infinite for n < 1): left to the caller's
    // numerical derivatives, which report the pole as a failure.
    if (rho == 0.) return;
    fac->code |= VORN_FACTORS_HK + VORN_FACTORS_CONV;
    fac->k = fac->h = P->k0 * Q->n * rho / vorn_msfn(sin(lp.phi), cos(lp.phi), P->es);
    // Positive east of the central meridian, as the numerical derivatives of the forward give it.
    fac->conv = Q->n * lp.lam;
}
}  // namespace

VORN_PARAMS(lcc) = {
    vorn_angle("lat_1", "0", "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel (lat_1 when absent)"),
    {}};
VORN_FACTS(lcc, VORN_FAMILY_CONIC, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39 +lon_0=-96");
VORN_PROJECTION(lcc, "Lambert Conformal Conic\n\tConic, Sph&Ell\n\tlat_1= and lat_2= or lat_0") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi1 = vorn_arg_f(P, "lat_1");
    if (vorn_given(P, "lat_2")) {
        Q->phi2 = vorn_arg_f(P, "lat_2");
    } else {
        Q->phi2 = Q->phi1;
        if (!vorn_given(P, "lat_0")) P->phi0 = Q->phi1;
    }
    if (fabs(Q->phi1 + Q->phi2) < EPS10) return vorn_setup_failed(P, VORN_ERR_CONIC_LAT_OPPOSITE);
    // A standard parallel on a pole flattens the cone into a plane: the constants become 0 / 0.
    if (!(fabs(Q->phi1) < M_HALFPI - EPS10) || !(fabs(Q->phi2) < M_HALFPI - EPS10))
        return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    double sinphi = sin(Q->phi1);
    double cosphi = cos(Q->phi1);
    Q->n = sinphi;
    const bool secant = fabs(Q->phi1 - Q->phi2) >= EPS10;
    Q->ellips = P->es != 0.;
    if (Q->ellips) {
        vorn_conformal_fill(P->es, &Q->cf);
        const double m1 = vorn_msfn(sinphi, cosphi, P->es);
        const double ml1 = vorn_tsfn(Q->phi1, sinphi, P->e);
        if (secant) {
            sinphi = sin(Q->phi2);
            Q->n = log(m1 / vorn_msfn(sinphi, cos(Q->phi2), P->es));
            Q->n /= log(ml1 / vorn_tsfn(Q->phi2, sinphi, P->e));
        }
        Q->c = m1 * pow(ml1, -Q->n) / Q->n;
        // The origin's radius by the forward's own formula, so that the origin maps to y = 0 exactly.
        Q->rho0 = 0.;
        if (fabs(fabs(P->phi0) - M_HALFPI) >= EPS10) radius(LP{0., P->phi0}, P, &Q->rho0);
    } else {
        if (secant)
            Q->n = log(cosphi / cos(Q->phi2)) / log(tan(M_FORTPI + .5 * Q->phi2) / tan(M_FORTPI + .5 * Q->phi1));
        Q->c = cosphi * pow(tan(M_FORTPI + .5 * Q->phi1), Q->n) / Q->n;
        Q->rho0 = fabs(fabs(P->phi0) - M_HALFPI) < EPS10 ? 0. : Q->c * pow(tan(M_FORTPI + .5 * P->phi0), -Q->n);
    }
    P->fwd = forward;
    P->inv = inverse;
    P->spc = special;
    return P;
}
