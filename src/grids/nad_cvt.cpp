// Applying a horizontal grid to one point, forward or by inverse iteration.
#include "grids/vorn_grids_private.h"

namespace {
constexpr int max_iterations = 9;
constexpr double tolerance = 1e-12;
}  // namespace

LP vorn_grid_cvt_inverse(vornCtx ctx, LP tb, LP t, const CTABLE *ct) {
    const LP failed{HUGE_VAL, HUGE_VAL};
    LP s{tb.lam + t.lam, tb.phi - t.phi};
    int i = max_iterations;
    for (;;) {
        const LP d = vorn_grid_intr(s, ct);
        if (d.lam == HUGE_VAL) {
            vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR,
                     "Inverse grid shift iteration failed, presumably at grid edge.\nUsing first approximation.");
            break;
        }
        const double dif_lam = s.lam - d.lam - tb.lam;
        const double dif_phi = s.phi + d.phi - tb.phi;
        s.lam -= dif_lam;
        s.phi -= dif_phi;
        if (i == 0) {
            vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "Inverse grid shift iterator failed to converge.");
            return failed;
        }
        --i;
        // Both corrections must settle: stopping at the first would leave the other unconverged.
        if (!(fabs(dif_lam) > tolerance || fabs(dif_phi) > tolerance)) break;
    }
    return LP{adjlon(s.lam + ct->ll.lam), s.phi + ct->ll.phi};
}

// Without a context of its own, its notes go to the default context's log.
extern "C" VORN_API LP nad_cvt(LP in, int inverse, CTABLE *ct) {
    return vorn_grid_cvt(vorn_get_default_ctx(), in, inverse, ct);
}
