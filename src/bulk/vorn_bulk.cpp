// Choice of the bulk path's instruction set: the processor's widest, or the context's setting.
#include "bulk/vorn_bulk.h"

#ifdef VORN_HAVE_SLEEF
extern const vorn_bulk_isa vorn_bulk_avx512;
extern const vorn_bulk_isa vorn_bulk_avx2;
extern const vorn_bulk_isa vorn_bulk_sse2;
#endif

int vorn_bulk_widest() {
#ifdef VORN_HAVE_SLEEF
    // The processor's features do not change while the process runs; the first caller's answer
    // serves every thread.
    static const int widest = [] {
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) return 8;
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return 4;
        if (__builtin_cpu_supports("sse2")) return 2;
        return 1;
    }();
    return widest;
#else
    return 1;
#endif
}

const vorn_bulk_isa *vorn_bulk_isa_for(vornCtx ctx) {
#ifdef VORN_HAVE_SLEEF
    const int asked = ctx->simd_width;
    const int widest = vorn_bulk_widest();
    const int lanes = asked == 0 || asked > widest ? widest : asked;
    if (lanes >= 8) return &vorn_bulk_avx512;
    if (lanes >= 4) return &vorn_bulk_avx2;
    if (lanes >= 2) return &vorn_bulk_sse2;
#else
    (void)ctx;
#endif
    return nullptr;
}

extern "C" VORN_API int vorn_ctx_set_simd_width(vornCtx ctx, int width) {
    if (!(width == 0 || width == 1 || width == 2 || width == 4 || width == 8)) return -1;
    ctx = ctx ? ctx : vorn_get_default_ctx();
    ctx->simd_width = width;
    const vorn_bulk_isa *isa = vorn_bulk_isa_for(ctx);
    return isa ? isa->lanes : 1;
}
