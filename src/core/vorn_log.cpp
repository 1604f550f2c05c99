// Levelled logging through the context's sink.
#include "core/vorn_internal.h"

#include <stdarg.h>
#include <stdio.h>

namespace {
constexpr size_t log_buffer_size = 100000;
}

extern "C" VORN_API void vorn_stderr_logger(void *, int, const char *msg) { fprintf(stderr, "%s\n", msg); }

extern "C" VORN_API void vorn_log(vornCtx ctx, int level, const char *fmt, ...) {
    if (level > ctx->debug_level || !ctx->logger) return;  // a context without a logger drops its messages
    char *msg = static_cast<char *>(vorn_malloc(log_buffer_size));
    if (!msg) return;  // a message that cannot be formatted is dropped
    va_list args;
    va_start(args, fmt);
    vsnprintf(msg, log_buffer_size, fmt, args);
    va_end(args);
    ctx->logger(ctx->app_data, level, msg);
    vorn_dalloc(msg);
}
