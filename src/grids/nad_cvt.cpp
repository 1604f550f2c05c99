// Applying a horizontal grid to one point, forward or by inverse iteration.
#include "grids/vorn_grids_private.h"

#include <stdio.h>
#include <stdlib.h>

namespace {
constexpr int max_iterations = 9;
constexpr double tolerance = 1e-12;
}  // namespace

LP vorn_grid_cvt_inverse(LP tb, LP t, const CTABLE *ct) {
    const LP failed{HUGE_VAL, HUGE_VAL};
    LP s{tb.lam + t.lam, tb.phi - t.phi};
    int i = max_iterations;
    for (;;) {
        const LP d = vorn_grid_intr(s, ct);
        if (d.lam == HUGE_VAL) {
            if (getenv("VORN_DEBUG"))
                fprintf(stderr, "Inverse grid shift iteration failed, presumably at grid edge.\nUsing first approximation.\n");
            break;
        }
        const double dif_lam = s.lam - d.lam - tb.lam;
        const double dif_phi = s.phi + d.phi - tb.phi;
        s.lam -= dif_lam;
        s.phi -= dif_phi;
        if (i == 0) {
            if (getenv("VORN_DEBUG")) fprintf(stderr, "Inverse grid shift iterator failed to converge.\n");
            return failed;
        }
        --i;
        // Both corrections must settle: stopping at the first would leave the other unconverged.
        if (!(fabs(dif_lam) > tolerance || fabs(dif_phi) > tolerance)) break;
    }
    return LP{adjlon(s.lam + ct->ll.lam), s.phi + ct->ll.phi};
}

extern "C" VORN_API LP nad_cvt(LP in, int inverse, CTABLE *ct) { return vorn_grid_cvt(in, inverse, ct); }
