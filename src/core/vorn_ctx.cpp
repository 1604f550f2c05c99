// Contexts and the process-wide error slot.
#include "core/vorn_internal.h"

#include <atomic>
#include <stdlib.h>

int vorn_errno = 0;

namespace {
vornCtx_t default_context;
std::atomic<bool> default_context_initialized{false};

void store_errno(int code) { __atomic_store_n(&vorn_errno, code, __ATOMIC_RELAXED); }
}  // namespace

extern "C" VORN_API vornCtx vorn_get_default_ctx(void) {
    // The flag is read without the lock on the fast path; the set-up itself runs once, under it.
    if (!default_context_initialized.load(std::memory_order_acquire)) {
        vorn_acquire_lock();
        if (!default_context_initialized.load(std::memory_order_relaxed)) {
            default_context.last_errno = 0;
            default_context.debug_level = LOG_LEVEL_NONE;
            default_context.logger = vorn_stderr_logger;
            default_context.app_data = nullptr;
            default_context.fileapi = vorn_get_default_fileapi();
            default_context.simd_width = 0;
            // For comparisons and tests: VORN_SIMD_WIDTH=1 keeps every conversion on the scalar loop.
            if (const char *env = getenv("VORN_SIMD_WIDTH")) {
                const int w = atoi(env);
                if (w == 1 || w == 2 || w == 4 || w == 8) default_context.simd_width = w;
            }
            if (const char *env = getenv("VORN_DEBUG")) {
                int level = atoi(env);
                default_context.debug_level = level > 0 ? level : LOG_LEVEL_DEBUG_MINOR;
            }
            default_context_initialized.store(true, std::memory_order_release);
        }
        vorn_release_lock();
    }
    return &default_context;
}

extern "C" VORN_API vornCtx vorn_ctx_alloc(void) {
    auto *ctx = static_cast<vornCtx>(vorn_malloc(sizeof(vornCtx_t)));
    if (!ctx) return nullptr;
    vornCtx def = vorn_get_default_ctx();
    // The settings only: the default context's error slot is written by whichever thread converts
    // on it, without the lock, so it is not read here.
    vorn_acquire_lock();
    ctx->debug_level = def->debug_level;
    ctx->logger = def->logger;
    ctx->app_data = def->app_data;
    ctx->fileapi = def->fileapi;
    ctx->simd_width = def->simd_width;
    vorn_release_lock();
    ctx->last_errno = 0;
    return ctx;
}

extern "C" VORN_API void vorn_ctx_free(vornCtx ctx) {
    // The default context is process-wide and static; releasing it is a no-op, not a bad free().
    if (ctx == &default_context) return;
    vorn_dealloc(ctx);
}

extern "C" VORN_API vornCtx vorn_get_ctx(VORN P) { return P->ctx; }

extern "C" VORN_API void vorn_set_ctx(VORN P, vornCtx ctx) { P->ctx = ctx; }

extern "C" VORN_API int vorn_ctx_get_errno(vornCtx ctx) { return ctx->last_errno; }

extern "C" VORN_API void vorn_ctx_set_errno(vornCtx ctx, int new_errno) {
    ctx->last_errno = new_errno;
    if (new_errno != 0) store_errno(new_errno);
}

extern "C" VORN_API void vorn_ctx_set_debug(vornCtx ctx, int new_debug) { ctx->debug_level = new_debug; }

extern "C" VORN_API void vorn_ctx_set_logger(vornCtx ctx, vorn_logger_fn logger) { ctx->logger = logger; }

extern "C" VORN_API void vorn_ctx_set_app_data(vornCtx ctx, void *new_app_data) { ctx->app_data = new_app_data; }

extern "C" VORN_API void *vorn_ctx_get_app_data(vornCtx ctx) { return ctx->app_data; }

extern "C" VORN_API void vorn_ctx_set_fileapi(vornCtx ctx, vornFileAPI_t *fileapi) { ctx->fileapi = fileapi; }

extern "C" VORN_API vornFileAPI_t *vorn_ctx_get_fileapi(vornCtx ctx) { return ctx->fileapi; }

extern "C" VORN_API int *vorn_get_errno_ref(void) { return &vorn_errno; }
