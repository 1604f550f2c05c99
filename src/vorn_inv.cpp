// Inverse conversion frame: units and false origin off, unit earth inverse, central meridian back on.
#include "vorn_internal.h"

#include <errno.h>

namespace {
// Mirrors the forward frame in reverse order for two and three coordinates. The result starts as
// HUGE_VAL and is replaced only when the projection's inverse ran without setting last_errno; a
// projection with no inverse returns HUGE_VAL and leaves the error at zero.
constexpr double EPS12 = 1e-12;

inline void clear_errors(VORN P) {
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
    P->ctx->last_errno = 0;
}

// Geodetic back to geocentric latitude when the caller works in geocentric latitudes.
inline double caller_latitude(double phi, VORN P) {
    // Latitudes at a pole are the same in both systems, and tan is unusable there, so they pass
    // unchanged.
    if (P->geoc && fabs(fabs(phi) - M_HALFPI) > EPS12) return atan(P->one_es * tan(phi));
    return phi;
}
}  // namespace

extern "C" VORN_API LP vorn_inv(XY xy, VORN P) {
    LP lp;
    lp.lam = lp.phi = HUGE_VAL;
    // HUGE_VAL is what a failed forward returns, so feeding that result back is reported as an
    // error instead of being converted.
    if (xy.x == HUGE_VAL || xy.y == HUGE_VAL) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return lp;
    }
    clear_errors(P);
    if (!P->inv) return lp;
    // x0 is in metres, so the unit conversion must precede the subtraction; ra then reduces the
    // length to the unit earth.
    xy.x = (xy.x * P->to_meter - P->x0) * P->ra;
    xy.y = (xy.y * P->to_meter - P->y0) * P->ra;
    LP r = P->inv(xy, P);
    if (P->ctx->last_errno) return lp;
    r.lam += P->lam0;
    // Wrapping follows the addition because the sum can leave the range: 170 degrees with lam0 at
    // 20 gives 190, which wraps to -170.
    if (!P->over) r.lam = vorn_adjlon_fast(r.lam);
    r.phi = caller_latitude(r.phi, P);
    return r;
}

extern "C" VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P) {
    LPZ lpz;
    lpz.lam = lpz.phi = lpz.z = HUGE_VAL;
    if (xyz.x == HUGE_VAL || xyz.y == HUGE_VAL || xyz.z == HUGE_VAL) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return lpz;
    }
    clear_errors(P);
    if (!P->inv3d) return lpz;
    xyz.x = (xyz.x * P->to_meter - P->x0) * P->ra;
    xyz.y = (xyz.y * P->to_meter - P->y0) * P->ra;
    LPZ r = P->inv3d(xyz, P);
    if (P->ctx->last_errno) return lpz;
    r.lam += P->lam0;
    if (!P->over) r.lam = vorn_adjlon_fast(r.lam);
    r.phi = caller_latitude(r.phi, P);
    return r;
}
