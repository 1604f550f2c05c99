// Stages of the conversion frame shared by the 2D and 3D forward and inverse.
#ifndef VORN_FRAME_H
#define VORN_FRAME_H

#include "core/vorn_internal.h"

#include <errno.h>

namespace vorn_frame {
constexpr double EPS12 = 1e-12;
// How far beyond a pole an inverse's latitude may round before it is no point of the globe.
constexpr double POLE_TOLERANCE = 1e-12;

// Clears the codes of an earlier point. The shared slot is written only when it holds a code, so
// threads converting without failures never contend for its cache line.
inline void clear_errors(VORN P) {
    P->ctx->last_errno = 0;
    if (__atomic_load_n(&vorn_errno, __ATOMIC_RELAXED)) __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
}

inline bool finite2(double a, double b) { return isfinite(a) && isfinite(b); }

// A failed point: the projection's own code, or `code` when it gave none.
inline bool fail(VORN P, int code) {
    if (!P->ctx->last_errno) vorn_ctx_set_errno(P->ctx, code);
    return false;
}

// Range check, then central meridian, wrap and latitude (pole snap, geocentric to geodetic) onto
// the unit earth's (lam, phi). Written as "not within", so NaN and infinities are out of range too.
inline bool fwd_begin(VORN P, double lam, double phi, LP *unit) {
    if (!(fabs(lam) <= 10.0) || !(fabs(phi) - M_HALFPI <= EPS12)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return false;
    }
    clear_errors(P);
    if (fabs(fabs(phi) - M_HALFPI) <= EPS12)
        phi = phi < 0.0 ? -M_HALFPI : M_HALFPI;
    else if (P->geoc)
        phi = atan(P->rone_es * tan(phi));
    lam -= P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    *unit = LP{lam, phi};
    return true;
}

// The unit earth's (x, y) to metres, false origin and units. A projection's refusal (a code, the
// HUGE_VAL marker, a NaN or an infinity) and a result too large to scale are failed points.
inline bool fwd_end(VORN P, XY r, XY *out) {
    if (P->ctx->last_errno || !finite2(r.x, r.y)) return fail(P, VORN_ERR_TOLERANCE);
    *out = XY{P->fr_meter * (P->a * r.x + P->x0), P->fr_meter * (P->a * r.y + P->y0)};
    return finite2(out->x, out->y) || fail(P, VORN_ERR_TOLERANCE);
}

// Units and false origin off and the unit earth's (x, y); every non-finite input is no point.
inline bool inv_begin(VORN P, double x, double y, XY *unit) {
    if (!finite2(x, y)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return false;
    }
    clear_errors(P);
    *unit = XY{(x * P->to_meter - P->x0) * P->ra, (y * P->to_meter - P->y0) * P->ra};
    return true;
}

// The projection's (lam, phi) back on the central meridian, wrapped, in the caller's latitude. A
// refusal, a non-finite result or a latitude beyond a pole (the point lies outside the image) fails.
inline bool inv_end(VORN P, LP r, LP *out) {
    if (P->ctx->last_errno || !finite2(r.lam, r.phi)) return fail(P, VORN_ERR_INVALID_XY);
    if (fabs(r.phi) > M_HALFPI + POLE_TOLERANCE) return fail(P, VORN_ERR_LATLON_LIMITS);
    double lam = r.lam + P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    double phi = r.phi;
    if (P->geoc && fabs(fabs(phi) - M_HALFPI) > EPS12) phi = atan(P->one_es * tan(phi));
    *out = LP{lam, phi};
    return true;
}
}  // namespace vorn_frame

#endif
