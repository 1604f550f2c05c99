// Comparison driver for projection self-tests: forward and inverse against expected values.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

#include <math.h>

namespace {
// Compares one object's forward and inverse results; gives 0, or fwd_code + i / inv_code + i
// for the first mismatch of point i.
int compare(VORN P, double tolerance_xy, double tolerance_lp, int n_fwd, int n_inv, const LP *fwd_in,
            const XY *fwd_expect, const XY *inv_in, const LP *inv_expect, int fwd_code, int inv_code) {
    // A null expectation or input array skips that direction, so a projection without an inverse
    // passes null there.
    if (fwd_expect && fwd_in) {
        for (int i = 0; i < n_fwd; ++i) {
            // HUGE_VAL in either expected coordinate marks a point that is not checked; i still
            // advances, so later codes keep their own index.
            if (fwd_expect[i].x >= HUGE_VAL || fwd_expect[i].y >= HUGE_VAL) continue;
            LP lp;
            lp.lam = fwd_in[i].lam * DEG_TO_RAD;
            lp.phi = fwd_in[i].phi * DEG_TO_RAD;
            XY xy = vorn_fwd(lp, P);
            // NaN fails the comparison too.
            if (!(hypot(xy.x - fwd_expect[i].x, xy.y - fwd_expect[i].y) <= tolerance_xy)) return fwd_code + i;
        }
    }
    if (inv_expect && inv_in) {
        for (int i = 0; i < n_inv; ++i) {
            if (inv_expect[i].lam >= HUGE_VAL || inv_expect[i].phi >= HUGE_VAL) continue;
            // Inverse inputs go in unchanged and the result is in radians, so the expected degrees
            // are converted and tolerance_lp is an angle in radians. Longitudes are compared
            // without wrapping: 180 against -180 degrees is a mismatch.
            LP lp = vorn_inv(inv_in[i], P);
            if (!(hypot(lp.lam - inv_expect[i].lam * DEG_TO_RAD, lp.phi - inv_expect[i].phi * DEG_TO_RAD) <=
                  tolerance_lp))
                return inv_code + i;
        }
    }
    return 0;
}
}  // namespace

// Tests the e_args object first, then the s_args one, each skipped when null, and stops at the
// first failure. Set-up failure gives 2 or 3; a mismatch at point i gives 100 + i or 200 + i for
// e_args, 300 + i or 400 + i for s_args, so the third s_args inverse point gives 402. The bases
// are 100 apart, which keeps codes distinct for i below 100.
extern "C" VORN_API int vorn_generic_selftest(char *e_args, char *s_args, double tolerance_xy, double tolerance_lp,
                                              int n_fwd, int n_inv, LP *fwd_in, XY *e_fwd_expect, XY *s_fwd_expect,
                                              XY *inv_in, LP *e_inv_expect, LP *s_inv_expect) {
    if (e_args) {
        VORN P = vorn_init_plus(e_args);
        if (!P) return 2;
        int r = compare(P, tolerance_xy, tolerance_lp, n_fwd, n_inv, fwd_in, e_fwd_expect, inv_in, e_inv_expect,
                        100, 200);
        // Freed before r is examined, so the early return does not leak the object.
        vorn_free(P);
        if (r) return r;
    }
    if (s_args) {
        VORN P = vorn_init_plus(s_args);
        if (!P) return 3;
        int r = compare(P, tolerance_xy, tolerance_lp, n_fwd, n_inv, fwd_in, s_fwd_expect, inv_in, s_inv_expect,
                        300, 400);
        vorn_free(P);
        if (r) return r;
    }
    return 0;
}
