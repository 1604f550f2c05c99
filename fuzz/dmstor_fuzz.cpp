// Arbitrary bytes as angle text: the reader must stay inside the text, report its end inside it
// and never crash or overrun its work buffer.
#include "vorn4/vorn4.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static vornCtx ctx = vorn_ctx_alloc();
    const std::string text(reinterpret_cast<const char *>(data), size);
    const char *s = text.c_str();
    char *end = nullptr;
    vorn_ctx_set_errno(ctx, 0);
    double v = dmstor_ctx(ctx, s, &end);
    if (end < s || end > s + strlen(s)) __builtin_trap();
    // A malformed text is reported, never silently turned into a number.
    if (vorn_ctx_get_errno(ctx) == VORN_ERR_BAD_DMS && v != HUGE_VAL) __builtin_trap();
    return 0;
}
