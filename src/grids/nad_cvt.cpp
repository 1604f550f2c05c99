// Applying a horizontal grid to one point, forward or by inverse iteration.
#include "grids/vorn_grids_private.h"

#include <stdio.h>
#include <stdlib.h>

namespace {
constexpr int max_iterations = 9;
constexpr double tolerance = 1e-12;
}  // namespace

// The point (radians) moved by the grid (inverse 0) or moved back (1); HUGE_VAL outside the grid or
// when the inverse iteration does not settle.
extern "C" VORN_API LP nad_cvt(LP in, int inverse, CTABLE *ct) {
    if (in.lam == HUGE_VAL) return in;
    const LP failed{HUGE_VAL, HUGE_VAL};
    // The longitude offset from the western edge, taken into [0, 2pi).
    LP tb{in.lam - ct->ll.lam, in.phi - ct->ll.phi};
    tb.lam = adjlon(tb.lam - M_PI) + M_PI;
    const LP t = nad_intr(tb, ct);
    if (t.lam == HUGE_VAL) return failed;
    if (!inverse) return LP{in.lam - t.lam, in.phi + t.phi};

    LP s{tb.lam + t.lam, tb.phi - t.phi};
    int i = max_iterations;
    for (;;) {
        const LP d = nad_intr(s, ct);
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
