// Two fuzzed definitions and a few points through vorn_transform: every stage (axis, units,
// projections, prime meridians, geoid heights, datum change, wrap) must never crash, overrun, leak
// or hang, whatever the systems and the points.
//
// Input: the source's definition text, a newline, the destination's, a newline; then one flags byte
// (bit 0: no z array; bits 1-2: point offset 0 to 3) and one byte per coordinate choosing a value
// from a table of ordinary and hostile ones (up to 4 points of x, y, z).
#include "support/memory_files.h"
#include "vorn4/vorn4.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {
vorn_test::MemoryFiles files;

vornCtx fuzz_context() {
    static vornCtx ctx = [] {
        files.match_base_names(true);
        files.add("vorn_def.dat", "<general>\nellps=WGS84\n<>\n<utm>\nzone=32\n<>\n");
        vornCtx c = vorn_ctx_alloc();
        files.install(c);
        return c;
    }();
    return ctx;
}

const double kValues[] = {0.0, 0.5, -0.5, 1.0, -1.0, 0.15, 0.8, 1.5707963267948966, -1.5707963267948966, 1.6,
                          3.5, -3.5, 1000.0, 1e6, -1e6, 500000.0, 5316300.0, 6378137.0, 6356752.314245179,
                          -10000.0, 1e300, -1e300, HUGE_VAL, -HUGE_VAL, NAN, 1e-300, 4.0};
constexpr size_t kValueCount = sizeof kValues / sizeof kValues[0];
constexpr int kMaxPoints = 4;

// The next newline-ended line of the input as a definition text.
std::string next_line(const uint8_t *&p, const uint8_t *end) {
    const uint8_t *nl = static_cast<const uint8_t *>(memchr(p, '\n', size_t(end - p)));
    const uint8_t *stop = nl ? nl : end;
    std::string s(reinterpret_cast<const char *>(p), size_t(stop - p));
    p = nl ? nl + 1 : end;
    return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vornCtx ctx = fuzz_context();
    files.reset_counts();
    const uint8_t *p = data, *end = data + size;
    const std::string src_text = next_line(p, end), dst_text = next_line(p, end);
    VORN src = vorn_init_plus_ctx(ctx, src_text.c_str());
    VORN dst = src ? vorn_init_plus_ctx(ctx, dst_text.c_str()) : nullptr;
    if (src && dst) {
        const int flags = p < end ? *p++ : 0;
        const bool no_z = flags & 1;
        const int offset = (flags >> 1) & 3;
        const int stride = offset ? offset : 1;
        double x[kMaxPoints * 3], y[kMaxPoints * 3], z[kMaxPoints * 3];
        for (int i = 0; i < kMaxPoints * 3; ++i) x[i] = y[i] = z[i] = 0.25;
        const long count = kMaxPoints;
        for (long i = 0; i < count; ++i) {
            double *slots[] = {&x[i * stride], &y[i * stride], &z[i * stride]};
            for (double *slot : slots) *slot = p < end ? kValues[*p++ % kValueCount] : 0.1 * double(i);
        }
        const int code = vorn_transform(src, dst, count, offset, x, y, no_z ? nullptr : z);
        (void)code;
        // A single point through the same pair, where every projection error becomes the result.
        double sx = x[0], sy = y[0], sz = z[0];
        vorn_transform(src, dst, 1, 1, &sx, &sy, no_z ? nullptr : &sz);
    }
    vorn_free(dst);
    vorn_free(src);
    vorn_clear_initcache();
    return 0;
}
