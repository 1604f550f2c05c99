// Equidistant conic: meridians true to scale, on the sphere and the ellipsoid.
#include "vorn4/geomath.h"
#include "vorn4/tools.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr double EPS10 = VORN_CONIC_EPS10;

struct vorn_opaque : vorn_cone {
    double en[VORN_EN_SIZE];
    double mp;  // meridian arc of the pole: the largest the inverse can take
};

// Meridian arc of phi (phi itself on the sphere).
double arc(double phi, const vorn_opaque *Q) {
    return Q->ellips ? vorn_mlfn(phi, sin(phi), cos(phi), Q->en) : phi;
}

XY forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double rho = Q->c - arc(lp.phi, Q);
    return vorn_conic_xy(rho, lp.lam, Q->n, Q->rho0);
}

LP inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    vorn_conic_polar pc;
    LP lp;
    if (!vorn_conic_inverse_start(P, xy, Q->rho0, Q->n, &pc, &lp)) return vorn_failed_point{};
    // The apex is no special case: a radius nearer it than a pole's image has no latitude.
    const double m = Q->c - pc.rho;
    if (!(fabs(m) <= Q->mp + EPS10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (fabs(m) >= Q->mp) {
        lp.phi = m < 0. ? -M_HALFPI : M_HALFPI;
    } else {
        lp.phi = Q->ellips ? vorn_inv_mlfn(P->ctx, m, P->es, Q->en) : m;
    }
    return lp;
}

// Scale along the parallel; the meridian scale is 1 by construction.
void special(LP lp, VORN P, FACTORS *fac) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    // At a pole the parallel has no length: the ratio is a limit left to the numerical derivatives.
    if (fabs(fabs(lp.phi) - M_HALFPI) < EPS10) return;
    fac->code |= VORN_FACTORS_HK;
    fac->h = 1.;
    fac->k = Q->n * (Q->c - arc(lp.phi, Q)) / vorn_msfn(sinphi, cosphi, P->es);
}
}  // namespace

VORN_PARAMS(eqdc) = {
    vorn_angle("lat_1", "0", "first standard parallel"),
    vorn_angle("lat_2", "0", "second standard parallel"),
    {}};
VORN_FACTS(eqdc, VORN_FAMILY_CONIC, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60");
VORN_PROJECTION(eqdc, "Equidistant Conic\n\tConic, Sph&Ell\n\tlat_1= lat_2=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->phi1 = vorn_arg_f(P, "lat_1");
    Q->phi2 = vorn_arg_f(P, "lat_2");
    if (fabs(Q->phi1 + Q->phi2) < EPS10) return vorn_setup_failed(P, VORN_ERR_CONIC_LAT_OPPOSITE);
    // Beyond a pole a latitude has no meaning.
    if (!(fabs(Q->phi1) <= M_HALFPI) || !(fabs(Q->phi2) <= M_HALFPI)) return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    vorn_enfn_fill(P->es, Q->en);
    double sinphi = sin(Q->phi1);
    double cosphi = cos(Q->phi1);
    Q->n = sinphi;
    const bool secant = fabs(Q->phi1 - Q->phi2) >= EPS10;
    Q->ellips = P->es > 0.;
    if (Q->ellips) {
        const double m1 = vorn_msfn(sinphi, cosphi, P->es);
        const double ml1 = vorn_mlfn(Q->phi1, sinphi, cosphi, Q->en);
        if (secant) {
            sinphi = sin(Q->phi2);
            cosphi = cos(Q->phi2);
            Q->n = (m1 - vorn_msfn(sinphi, cosphi, P->es)) / (vorn_mlfn(Q->phi2, sinphi, cosphi, Q->en) - ml1);
        }
        Q->c = ml1 + m1 / Q->n;
        Q->rho0 = Q->c - vorn_mlfn(P->phi0, sin(P->phi0), cos(P->phi0), Q->en);
        Q->mp = vorn_mlfn(M_HALFPI, 1., cos(M_HALFPI), Q->en);
    } else {
        if (secant) Q->n = (cosphi - cos(Q->phi2)) / (Q->phi2 - Q->phi1);
        Q->c = Q->phi1 + cos(Q->phi1) / Q->n;
        Q->rho0 = Q->c - P->phi0;
        Q->mp = M_HALFPI;
    }
    P->inv = inverse;
    P->fwd = forward;
    P->spc = special;
    return P;
}
