// Guarded angle helpers used by every projection (radians).
#include "core/vorn_internal.h"

namespace {
constexpr double SPI = 3.14159265359;  // a little more than pi, so pi itself is left alone
constexpr double ONE_TOL = 1.00000000000001;
constexpr double ATOL = 1e-50;
}  // namespace

extern "C" VORN_API double adjlon(double lon) {
    if (fabs(lon) <= SPI) return lon;
    lon += M_PI;
    lon -= M_TWOPI * floor(lon / M_TWOPI);
    return lon - M_PI;
}

extern "C" VORN_API double aasin(vornCtx ctx, double v) {
    const double av = fabs(v);
    if (av < 1.0) return asin(v);
    // Written as "not within", so a NaN argument is reported rather than taken for a pole.
    if (!(av <= ONE_TOL)) vorn_ctx_set_errno(ctx, VORN_ERR_ASIN_ACOS_RANGE);
    return v < 0.0 ? -M_HALFPI : M_HALFPI;
}

extern "C" VORN_API double aacos(vornCtx ctx, double v) {
    const double av = fabs(v);
    if (av < 1.0) return acos(v);
    if (!(av <= ONE_TOL)) vorn_ctx_set_errno(ctx, VORN_ERR_ASIN_ACOS_RANGE);
    return v < 0.0 ? M_PI : 0.0;
}

extern "C" VORN_API double asqrt(double v) { return v <= 0.0 ? 0.0 : sqrt(v); }

extern "C" VORN_API double aatan2(double n, double d) {
    if (fabs(n) < ATOL && fabs(d) < ATOL) return 0.0;
    return atan2(n, d);
}
