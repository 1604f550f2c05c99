// Scale factors, areal scale, angular distortion and convergence of a projection at a point.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <errno.h>

namespace {
// Computes the distortion measures at one point from the four partial derivatives of the
// projection. P->spc, where present, runs first and marks in fac->code what it supplied;
// vorn_deriv then fills the unmarked derivatives, and the remaining measures build on both. The
// flags are read without being reset here, so stale bits in fac->code would suppress calculations.
constexpr double EPS12 = 1e-12;
constexpr double DEFAULT_STEP = 1e-5;
}  // namespace

extern "C" VORN_API int vorn_factors(LP lp, VORN P, double h, FACTORS *fac) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(fabs(lp.lam) <= 10.0) || !(fabs(lp.phi) - M_HALFPI <= EPS12)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_LATLON_LIMITS);
        return 1;
    }
    if (__atomic_load_n(&vorn_errno, __ATOMIC_RELAXED)) __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);
    errno = 0;
    P->ctx->last_errno = 0;
    if (h < EPS12) h = DEFAULT_STEP;
    // The samples must stay within the poles.
    if (fabs(lp.phi) > M_HALFPI - h)
        lp.phi = lp.phi < 0.0 ? -(M_HALFPI - h) : (M_HALFPI - h);
    else if (P->geoc)
        lp.phi = atan(P->rone_es * tan(lp.phi));
    // vorn_deriv calls P->fwd directly, without the frame of vorn_fwd, so the central meridian
    // must come off here.
    lp.lam -= P->lam0;
    if (!P->over) lp.lam = adjlon(lp.lam);

    if (P->spc) P->spc(lp, P, fac);
    const int both = VORN_FACTORS_XL_YL | VORN_FACTORS_XP_YP;
    if ((fac->code & both) != both) {
        DERIVS der;
        if (vorn_deriv(lp, h, P, &der)) return 1;
        if (!(fac->code & VORN_FACTORS_XL_YL)) {
            fac->der.x_l = der.x_l;
            fac->der.y_l = der.y_l;
        }
        if (!(fac->code & VORN_FACTORS_XP_YP)) {
            fac->der.x_p = der.x_p;
            fac->der.y_p = der.y_p;
        }
    }

    const DERIVS &d = fac->der;
    const double cosphi = cos(lp.phi);
    if (!(fac->code & VORN_FACTORS_HK)) {
        fac->h = hypot(d.x_p, d.y_p);
        fac->k = hypot(d.x_l, d.y_l) / cosphi;
    }
    double r = 1.0;
    if (P->es != 0.0) {
        const double sinphi = sin(lp.phi);
        const double t = 1.0 - P->es * sinphi * sinphi;
        const double n = sqrt(t);
        // Division by the ellipsoid's radii of curvature: one_es / t^1.5 along the meridian, 1 /
        // sqrt(t) across it. r below is the inverse of their product, for the areal scale.
        if (!(fac->code & VORN_FACTORS_HK)) {
            fac->h *= t * n / P->one_es;
            fac->k *= n;
        }
        r = t * t / P->one_es;
    }
    if (!(fac->code & VORN_FACTORS_CONV)) {
        fac->conv = -atan2(d.y_l, d.x_l);
        if (fac->code & VORN_FACTORS_XL_YL) fac->code |= VORN_FACTORS_CONV;
    }
    fac->s = (d.y_p * d.x_l - d.x_p * d.y_l) * r / cosphi;
    fac->thetap = aasin(P->ctx, fac->s / (fac->h * fac->k));
    const double t = fac->h * fac->h + fac->k * fac->k;
    const double A = sqrt(t + 2.0 * fac->s);
    // A is a + b and B is a - b, because a^2 + b^2 = h^2 + k^2 and ab = s. For a conformal map the
    // difference cancels and rounding can push it below zero, where sqrt would give NaN. With h =
    // k = s = 1, A is 2, B is 0 and omega is 0.
    const double B = t - 2.0 * fac->s <= 0.0 ? 0.0 : sqrt(t - 2.0 * fac->s);
    fac->a = 0.5 * (A + B);
    fac->b = 0.5 * (A - B);
    fac->omega = 2.0 * aasin(P->ctx, (fac->a - fac->b) / (fac->a + fac->b));
    return 0;
}
