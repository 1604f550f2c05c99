// Conformal double projection of the ellipsoid onto a Gaussian sphere and back.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

#include <math.h>

namespace {
constexpr int GAUSS_ITER = 20;
constexpr double GAUSS_TOL = 1e-14;

inline double srat(double esinp, double exp) { return pow((1.0 - esinp) / (1.0 + esinp), exp); }
}  // namespace

// Gaussian sphere touching the ellipsoid (eccentricity e) at latitude phi0; *chi gets the conformal
// latitude of phi0 and *rc the sphere's radius for a = 1.
extern "C" VORN_API void *vorn_gauss_ini(double e, double phi0, double *chi, double *rc) {
    auto *en = static_cast<GAUSS *>(vorn_malloc(sizeof(GAUSS)));
    if (!en) return nullptr;
    const double es = e * e;
    const double sphi = sin(phi0);
    double cphi = cos(phi0);
    cphi *= cphi;
    const double r = sqrt(1.0 - es) / (1.0 - es * sphi * sphi);
    en->e = e;
    en->C = sqrt(1.0 + es * cphi * cphi / (1.0 - es));
    const double c = asin(sphi / en->C);
    en->ratexp = 0.5 * en->C * e;
    en->K = tan(0.5 * c + M_FORTPI) / (pow(tan(0.5 * phi0 + M_FORTPI), en->C) * srat(en->e * sphi, en->ratexp));
    if (chi) *chi = c;
    if (rc) *rc = r;
    return en;
}

// Geodetic (lam, phi) to the Gaussian sphere, radians.
extern "C" VORN_API LP vorn_gauss(vornCtx, LP elp, const void *data) {
    const auto *en = static_cast<const GAUSS *>(data);
    LP slp;
    slp.phi = 2.0 * atan(en->K * pow(tan(0.5 * elp.phi + M_FORTPI), en->C) * srat(en->e * sin(elp.phi), en->ratexp)) - M_HALFPI;
    slp.lam = en->C * elp.lam;
    return slp;
}

// Gaussian sphere back to geodetic (lam, phi), radians, by fixed-point iteration on the latitude.
extern "C" VORN_API LP vorn_inv_gauss(vornCtx ctx, LP slp, const void *data) {
    const auto *en = static_cast<const GAUSS *>(data);
    LP elp;
    elp.lam = slp.lam / en->C;
    const double num = pow(tan(0.5 * slp.phi + M_FORTPI) / en->K, 1.0 / en->C);
    double phi = slp.phi;
    int i;
    for (i = GAUSS_ITER; i; --i) {
        elp.phi = 2.0 * atan(num * srat(en->e * sin(phi), -0.5 * en->e)) - M_HALFPI;
        if (fabs(elp.phi - phi) < GAUSS_TOL) break;
        phi = elp.phi;
    }
    if (!i) vorn_ctx_set_errno(ctx, VORN_ERR_INV_MLFN_DIVERGED);
    return elp;
}
