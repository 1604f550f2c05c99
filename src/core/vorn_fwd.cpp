// Forward conversion frame: range checks, central meridian, wrap, unit earth, then metres and units.
#include "core/vorn_frame.h"

using namespace vorn_frame;

extern "C" VORN_API XY vorn_fwd(LP lp, VORN P) {
    LP unit;
    XY out;
    if (!fwd_begin(P, lp.lam, lp.phi, &unit)) return XY{HUGE_VAL, HUGE_VAL};
    if (!P->fwd) return XY{HUGE_VAL, HUGE_VAL};
    if (!fwd_end(P, P->fwd(unit, P), &out)) return XY{HUGE_VAL, HUGE_VAL};
    return out;
}

extern "C" VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P) {
    LP unit;
    XY out;
    if (!isfinite(lpz.z)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
    if (!fwd_begin(P, lpz.lam, lpz.phi, &unit)) return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    if (!P->fwd3d) return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const XYZ r = P->fwd3d(LPZ{unit.lam, unit.phi, lpz.z}, P);
    if (!fwd_end(P, XY{r.x, r.y}, &out) || (!isfinite(r.z) && !fail(P, VORN_ERR_TOLERANCE)))
        return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return XYZ{out.x, out.y, r.z};
}
