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
[[gnu::cold, gnu::noinline]] inline bool fail(VORN P, int code) {
    if (!P->ctx->last_errno) vorn_ctx_set_errno(P->ctx, code);
    return false;
}

// Range check, then central meridian, wrap and latitude (pole snap, geocentric to geodetic) onto
// the unit earth's (lam, phi). Written as "not within", so NaN and infinities are out of range too.
inline bool fwd_begin(VORN P, double lam, double phi, double *ulam, double *uphi) {
    if (!(fabs(lam) <= 10.0) || !(fabs(phi) - M_HALFPI <= EPS12)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return false;
    }
    clear_errors(P);
    // Within the range |phi| - pi/2 <= EPS12 already holds, so the snap needs the lower bound only.
    if (fabs(phi) - M_HALFPI >= -EPS12)
        phi = copysign(M_HALFPI, phi);
    else if (P->geoc)
        phi = atan(P->rone_es * tan(phi));
    lam -= P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    *ulam = lam;
    *uphi = phi;
    return true;
}

// The unit earth's (x, y) to metres, false origin and units. A projection's refusal (a code, the
// HUGE_VAL marker, a NaN or an infinity) and a result too large to scale are failed points.
inline bool fwd_end(VORN P, double x, double y, double *ox, double *oy) {
    // Scaling keeps a NaN or an infinity what it is, so one test after it covers both.
    *ox = P->fr_meter * (P->a * x + P->x0);
    *oy = P->fr_meter * (P->a * y + P->y0);
    return (!P->ctx->last_errno && finite2(*ox, *oy)) || fail(P, VORN_ERR_TOLERANCE);
}

// Units and false origin off and the unit earth's (x, y); every non-finite input is no point.
inline bool inv_begin(VORN P, double x, double y, double *ux, double *uy) {
    if (!finite2(x, y)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return false;
    }
    clear_errors(P);
    *ux = (x * P->to_meter - P->x0) * P->ra;
    *uy = (y * P->to_meter - P->y0) * P->ra;
    return true;
}

// The projection's (lam, phi) back on the central meridian, wrapped, in the caller's latitude. A
// refusal, a non-finite result or a latitude beyond a pole (the point lies outside the image) fails.
inline bool inv_end(VORN P, double lam, double phi, double *olam, double *ophi) {
    if (P->ctx->last_errno || !finite2(lam, phi)) return fail(P, VORN_ERR_INVALID_XY);
    if (fabs(phi) > M_HALFPI + POLE_TOLERANCE) return fail(P, VORN_ERR_LATLON_LIMITS);
    // Within the tolerance it is the pole, which the forward takes back.
    if (fabs(phi) > M_HALFPI) phi = copysign(M_HALFPI, phi);
    lam += P->lam0;
    if (!P->over) lam = vorn_adjlon_fast(lam);
    if (P->geoc && fabs(fabs(phi) - M_HALFPI) > EPS12) phi = atan(P->one_es * tan(phi));
    *olam = lam;
    *ophi = phi;
    return true;
}

using Stage = bool (*)(VORN, double, double, double *, double *);

// One plane conversion: the stage before, the projection's own operation, the stage after.
template <Stage begin, Stage end, typename Out, typename In, typename Unit>
inline Out convert(VORN P, In in, Out (*op)(Unit, VORN)) {
    const auto [p, q] = in;
    double u, v;
    if (!begin(P, p, q, &u, &v) || !op) return Out{HUGE_VAL, HUGE_VAL};
    const auto [r, s] = op(Unit{u, v}, P);
    if (!end(P, r, s, &u, &v)) return Out{HUGE_VAL, HUGE_VAL};
    return Out{u, v};
}

// The same with a height, screened like the plane coordinates and carried through the projection;
// `height_code` is the code of a height the projection turned into no number.
template <Stage begin, Stage end, typename Out, typename In, typename Unit>
inline Out convert3d(VORN P, In in, Out (*op)(Unit, VORN), int height_code) {
    const auto [p, q, z] = in;
    double u, v;
    if (!isfinite(z)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return Out{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
    if (!begin(P, p, q, &u, &v) || !op) return Out{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const auto [r, s, h] = op(Unit{u, v, z}, P);
    if (!end(P, r, s, &u, &v) || (!isfinite(h) && !fail(P, height_code))) return Out{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return Out{u, v, h};
}
}  // namespace vorn_frame

#endif
