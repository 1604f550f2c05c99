// Meridian arc length of the ellipsoid by a short series in es and sin^2(phi), and its inverse.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

namespace {
constexpr double C00 = 1.0;
constexpr double C02 = 0.25;
constexpr double C04 = 0.046875;
constexpr double C06 = 0.01953125;
constexpr double C08 = 0.01068115234375;
constexpr double C22 = 0.75;
constexpr double C44 = 0.46875;
constexpr double C46 = 0.013020833333333334;
constexpr double C48 = 0.007120768229166667;
constexpr double C66 = 0.3645833333333333;
constexpr double C68 = 0.005696614583333333;
constexpr double C88 = 0.3076171875;
constexpr int INV_MLFN_ITER = 10;
constexpr double INV_MLFN_EPS = 1e-11;
}  // namespace

void vorn_enfn_fill(double es, double en[VORN_EN_SIZE]) {
    const double t = es * (C04 + es * (C06 + es * C08));
    en[0] = C00 - es * (C02 + t);
    en[1] = es * (C22 - t);
    en[2] = es * es * (C44 - es * (C46 + es * C48));
    en[3] = es * es * es * (C66 - es * C68);
    en[4] = es * es * es * es * C88;
}

// Coefficients of the meridian arc series for squared eccentricity es.
extern "C" VORN_API double *vorn_enfn(double es) {
    auto *en = static_cast<double *>(vorn_malloc(VORN_EN_SIZE * sizeof(double)));
    if (en) vorn_enfn_fill(es, en);
    return en;
}

// Meridian arc from the equator to phi, a = 1; odd in phi.
extern "C" VORN_API double vorn_mlfn(double phi, double sphi, double cphi, const double *en) {
    cphi *= sphi;
    sphi *= sphi;
    return en[0] * phi - cphi * (en[1] + sphi * (en[2] + sphi * (en[3] + sphi * en[4])));
}

// Latitude of meridian arc arg by Newton's method, the derivative being (1 - es) / (1 - es s^2)^1.5.
extern "C" VORN_API double vorn_inv_mlfn(vornCtx ctx, double arg, double es, const double *en) {
    const double k = 1.0 / (1.0 - es);
    double phi = arg;
    for (int i = INV_MLFN_ITER; i; --i) {
        double s = sin(phi);
        double t = 1.0 - es * s * s;
        t = (vorn_mlfn(phi, s, cos(phi), en) - arg) * t * sqrt(t) * k;
        phi -= t;
        if (fabs(t) < INV_MLFN_EPS) return phi;
    }
    vorn_ctx_set_errno(ctx, VORN_ERR_INV_MLFN_DIVERGED);
    return phi;
}
