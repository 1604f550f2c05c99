// Mercator, normal aspect, on the sphere and the ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr double EPS10 = 1.e-10;
// Beyond this isometric latitude tan(phi) exceeds 1e16 and phi rounds to the pole.
constexpr double PSI_POLE = 38.0;
// Newton's correction to tan(phi), relative; the next one would be below 1e-17.
constexpr double TAU_TOL = 1.5e-9;
constexpr int TAU_ITER = 5;

XY e_forward(LP lp, VORN P) {
    XY xy = {0.0, 0.0};
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // Isometric latitude asinh(tan phi) - e atanh(e sin phi): one sincos and no pow; tan as s / c
    // keeps its relative accuracy up to the poles.
    const double s = sin(lp.phi), c = cos(lp.phi);
    xy.x = P->k0 * lp.lam;
    xy.y = P->k0 * (asinh(s / c) - P->e * atanh(P->e * s));
    return xy;
}

XY s_forward(LP lp, VORN P) {
    XY xy = {0.0, 0.0};
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    xy.x = P->k0 * lp.lam;
    xy.y = P->k0 * log(tan(M_FORTPI + 0.5 * lp.phi));
    return xy;
}

// Latitude of the isometric latitude psi by Newton's method on tau = tan(phi), where
// dpsi/dtau = (1 - e^2) sqrt(1 + tau^2) / (1 + (1 - e^2) tau^2); two or three steps from
// tau = sinh(psi) / (1 - e^2), against the fixed-point loop's linear convergence.
LP e_inverse(XY xy, VORN P) {
    LP lp;
    const double psi = xy.y / P->k0;
    lp.lam = xy.x / P->k0;
    if (!(fabs(psi) <= PSI_POLE)) {
        if (isnan(psi)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = psi < 0 ? -M_HALFPI : M_HALFPI;
        return lp;
    }
    const double e = P->e, one_es = P->one_es;
    double tau = sinh(psi) / one_es;
    for (int i = TAU_ITER; i; --i) {
        const double sec = sqrt(1. + tau * tau);
        const double dpsi = psi - (asinh(tau) - e * atanh(e * tau / sec));
        const double dtau = dpsi * (1. + one_es * tau * tau) / (one_es * sec);
        tau += dtau;
        if (!(fabs(dtau) > TAU_TOL * (fabs(tau) > 1. ? fabs(tau) : 1.))) {
            lp.phi = atan(tau);
            return lp;
        }
    }
    return vorn_point_failed(P, VORN_ERR_INV_PHI2_DIVERGED);
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    lp.phi = M_HALFPI - 2. * atan(exp(-xy.y / P->k0));
    lp.lam = xy.x / P->k0;
    return lp;
}
}  // namespace

VORN_PARAMS(merc) = {
    vorn_angle("lat_ts", nullptr, "latitude of true scale"),
    {}};
VORN_PROJECTION(merc, "Mercator\n\tCyl, Sph&Ell\n\tlat_ts=") {
    const int is_phits = vorn_param(P->ctx, P->params, "tlat_ts").i;
    double phits = 0.0;
    if (is_phits) {
        phits = fabs(vorn_param(P->ctx, P->params, "rlat_ts").f);
        if (phits >= M_HALFPI) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
    }
    if (P->es != 0.0) {
        if (is_phits) P->k0 = vorn_msfn(sin(phits), cos(phits), P->es);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        if (is_phits) P->k0 = cos(phits);
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
