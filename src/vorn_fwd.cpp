// Forward conversion frame: range checks, central meridian, wrap, unit earth, then metres and units.
#include "vorn_internal.h"

#include <errno.h>

namespace {
// Both entry points check the angles, clear old errors, normalise the position, call the
// projection's own function and scale its result. Outputs stay at HUGE_VAL unless that function
// ran and left last_errno at zero. A projection lacking the function gives HUGE_VAL with no error
// code set, which differs from a failed conversion.
constexpr double EPS12 = 1e-12;

inline void clear_errors(VORN P) {
    P->ctx->last_errno = 0;
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
}

// Snaps latitudes within 1e-12 of a pole onto it, or turns geocentric into geodetic latitude.
inline double frame_latitude(double phi, VORN P) {
    const double t = fabs(phi) - M_HALFPI;
    // Handling the pole first also keeps tan away from its singularity in the geocentric branch.
    if (fabs(t) <= EPS12) return phi < 0.0 ? -M_HALFPI : M_HALFPI;
    if (P->geoc) return atan(P->rone_es * tan(phi));
    return phi;
}
}  // namespace

extern "C" VORN_API XY vorn_fwd(LP lp, VORN P) {
    XY xy;
    xy.x = xy.y = HUGE_VAL;
    // Angles are in radians, so the longitude limit is about 573 degrees.
    if (fabs(lp.lam) > 10.0 || fabs(lp.phi) - M_HALFPI > EPS12) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return xy;
    }
    // Without this, an error left by an earlier call would make the last_errno test below discard
    // a good result.
    clear_errors(P);
    lp.phi = frame_latitude(lp.phi, P);
    lp.lam -= P->lam0;
    if (!P->over) lp.lam = vorn_adjlon_fast(lp.lam);
    if (!P->fwd) return xy;
    XY r = P->fwd(lp, P);
    if (P->ctx->last_errno) return xy;
    xy.x = P->fr_meter * (P->a * r.x + P->x0);
    xy.y = P->fr_meter * (P->a * r.y + P->y0);
    return xy;
}

extern "C" VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P) {
    XYZ xyz;
    xyz.x = xyz.y = xyz.z = HUGE_VAL;
    if (fabs(lpz.phi) - M_HALFPI > EPS12 || fabs(lpz.lam) > 10.0) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return xyz;
    }
    clear_errors(P);
    lpz.phi = frame_latitude(lpz.phi, P);
    lpz.lam -= P->lam0;
    if (!P->over) lpz.lam = vorn_adjlon_fast(lpz.lam);
    if (!P->fwd3d) return xyz;
    XYZ r = P->fwd3d(lpz, P);
    if (P->ctx->last_errno) return xyz;
    xyz.x = P->fr_meter * (P->a * r.x + P->x0);
    xyz.y = P->fr_meter * (P->a * r.y + P->y0);
    // Height passes through as the projection gave it, without a, fr_meter or an offset.
    xyz.z = r.z;
    return xyz;
}
