// Forward conversion frame: range checks, central meridian, wrap, unit earth, then metres and units.
#include "core/vorn_internal.h"

#include <errno.h>

namespace {
constexpr double EPS12 = 1e-12;

inline void clear_errors(VORN P) {
    P->ctx->last_errno = 0;
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
}

// Snaps latitudes within 1e-12 of a pole onto it, or turns geocentric into geodetic latitude.
inline double frame_latitude(double phi, VORN P) {
    if (fabs(fabs(phi) - M_HALFPI) <= EPS12) return phi < 0.0 ? -M_HALFPI : M_HALFPI;
    if (P->geoc) return atan(P->rone_es * tan(phi));
    return phi;
}

// A point the projection could not map: the HUGE_VAL marker in either member, or a NaN.
inline bool declined(double x, double y) { return x == HUGE_VAL || y == HUGE_VAL || x != x || y != y; }

// Written as "not within", so a NaN coordinate is out of range too.
inline bool outside_limits(double lam, double phi) { return !(fabs(lam) <= 10.0) || !(fabs(phi) - M_HALFPI <= EPS12); }
}  // namespace

extern "C" VORN_API XY vorn_fwd(LP lp, VORN P) {
    if (outside_limits(lp.lam, lp.phi)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return XY{HUGE_VAL, HUGE_VAL};
    }
    clear_errors(P);
    const double phi = frame_latitude(lp.phi, P);
    double lam = lp.lam - P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    if (!P->fwd) return XY{HUGE_VAL, HUGE_VAL};
    const XY r = P->fwd(LP{lam, phi}, P);
    // A failure is HUGE_VAL in every member, never a half-scaled pair or a NaN.
    if (P->ctx->last_errno || declined(r.x, r.y)) return XY{HUGE_VAL, HUGE_VAL};
    return XY{P->fr_meter * (P->a * r.x + P->x0), P->fr_meter * (P->a * r.y + P->y0)};
}

extern "C" VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P) {
    if (outside_limits(lpz.lam, lpz.phi)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
    clear_errors(P);
    const double phi = frame_latitude(lpz.phi, P);
    double lam = lpz.lam - P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    if (!P->fwd3d) return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const XYZ r = P->fwd3d(LPZ{lam, phi, lpz.z}, P);
    if (P->ctx->last_errno || declined(r.x, r.y)) return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return XYZ{P->fr_meter * (P->a * r.x + P->x0), P->fr_meter * (P->a * r.y + P->y0), r.z};
}
