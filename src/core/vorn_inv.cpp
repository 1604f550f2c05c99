// Inverse conversion frame: units and false origin off, unit earth inverse, central meridian back on.
#include "core/vorn_internal.h"

#include <errno.h>

namespace {
constexpr double EPS12 = 1e-12;

inline void clear_errors(VORN P) {
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
    P->ctx->last_errno = 0;
}

// Positive infinity is the failure marker of every conversion; NaN is no coordinate either.
inline bool invalid(double v) { return v == HUGE_VAL || v != v; }

// A result the projection could not give: the HUGE_VAL marker, or a NaN from a formula driven
// outside its domain (such as an input of -HUGE_VAL, which the frame passes on).
inline bool declined(double lam, double phi) { return lam == HUGE_VAL || phi == HUGE_VAL || lam != lam || phi != phi; }

// Geodetic back to geocentric latitude when the caller works in geocentric latitudes.
inline double caller_latitude(double phi, VORN P) {
    if (P->geoc && fabs(fabs(phi) - M_HALFPI) > EPS12) return atan(P->one_es * tan(phi));
    return phi;
}
}  // namespace

extern "C" VORN_API LP vorn_inv(XY xy, VORN P) {
    if (invalid(xy.x) || invalid(xy.y)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return LP{HUGE_VAL, HUGE_VAL};
    }
    clear_errors(P);
    if (!P->inv) return LP{HUGE_VAL, HUGE_VAL};
    const double x = (xy.x * P->to_meter - P->x0) * P->ra;
    const double y = (xy.y * P->to_meter - P->y0) * P->ra;
    const LP r = P->inv(XY{x, y}, P);
    // A declined point stays a failure: wrapping the marker would turn it into a NaN.
    if (P->ctx->last_errno || declined(r.lam, r.phi)) return LP{HUGE_VAL, HUGE_VAL};
    double lam = r.lam + P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    return LP{lam, caller_latitude(r.phi, P)};
}

extern "C" VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P) {
    if (invalid(xyz.x) || invalid(xyz.y) || invalid(xyz.z)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
    clear_errors(P);
    if (!P->inv3d) return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const double x = (xyz.x * P->to_meter - P->x0) * P->ra;
    const double y = (xyz.y * P->to_meter - P->y0) * P->ra;
    const LPZ r = P->inv3d(XYZ{x, y, xyz.z}, P);
    if (P->ctx->last_errno || declined(r.lam, r.phi)) return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double lam = r.lam + P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    return LPZ{lam, caller_latitude(r.phi, P), r.z};
}
