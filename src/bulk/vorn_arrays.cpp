// Arrays of points through one object's forward or inverse: the bulk kernels where the object has
// them, the frame's per-point conversion for every other point.
#include "bulk/vorn_bulk.h"

namespace {
// The conversion of one point in place through the frame, its code (0 when it converted) recorded.
template <bool forward>
bool one(VORN P, double *x, double *y, int *codes, long i, long io, long *failed) {
    double a, b;
    if constexpr (forward) {
        const XY r = vorn_fwd(LP{x[io], y[io]}, P);
        a = r.x, b = r.y;
    } else {
        const LP r = vorn_inv(XY{x[io], y[io]}, P);
        a = r.lam, b = r.phi;
    }
    x[io] = a;
    y[io] = b;
    const bool ok = a != HUGE_VAL;
    if (!ok) ++*failed;
    if (codes) codes[i] = ok ? 0 : (P->ctx->last_errno ? P->ctx->last_errno : VORN_ERR_TOLERANCE);
    return true;
}

template <bool forward>
long convert(VORN P, long n, int stride, double *x, double *y, int *codes) {
    if (!P || n <= 0 || stride < 1 || !x || !y) return 0;
    long failed = 0;
    if (vorn_bulk_can(P, forward, n)) {
        if (const vorn_bulk_isa *isa = vorn_bulk_isa_for(P->ctx)) {
            if (codes)
                for (long i = 0; i < n; ++i) codes[i] = 0;
            vorn_bulk_run(
                P, isa, forward, n, stride, x, y,
                [&](long io) { return one<forward>(P, x, y, codes, io / stride, io, &failed); }, false);
            return failed;
        }
    }
    for (long i = 0; i < n; ++i) one<forward>(P, x, y, codes, i, i * stride, &failed);
    return failed;
}
}  // namespace

extern "C" VORN_API long vorn_fwd_array(VORN P, long n, int stride, double *x, double *y, int *codes) {
    return convert<true>(P, n, stride, x, y, codes);
}

extern "C" VORN_API long vorn_inv_array(VORN P, long n, int stride, double *x, double *y, int *codes) {
    return convert<false>(P, n, stride, x, y, codes);
}
