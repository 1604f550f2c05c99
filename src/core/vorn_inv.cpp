// Inverse conversion frame: units and false origin off, unit earth inverse, central meridian back on.
#include "core/vorn_frame.h"

using namespace vorn_frame;

extern "C" VORN_API LP vorn_inv(XY xy, VORN P) {
    XY unit;
    LP out;
    if (!inv_begin(P, xy.x, xy.y, &unit)) return LP{HUGE_VAL, HUGE_VAL};
    if (!P->inv) return LP{HUGE_VAL, HUGE_VAL};
    if (!inv_end(P, P->inv(unit, P), &out)) return LP{HUGE_VAL, HUGE_VAL};
    return out;
}

extern "C" VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P) {
    XY unit;
    LP out;
    if (!isfinite(xyz.z)) {
        vorn_ctx_set_errno(P->ctx, VORN_ERR_INVALID_XY);
        return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    }
    if (!inv_begin(P, xyz.x, xyz.y, &unit)) return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    if (!P->inv3d) return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    const LPZ r = P->inv3d(XYZ{unit.x, unit.y, xyz.z}, P);
    if (!inv_end(P, LP{r.lam, r.phi}, &out) || (!isfinite(r.z) && !fail(P, VORN_ERR_INVALID_XY)))
        return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL};
    return LPZ{out.lam, out.phi, r.z};
}
