// Every registered projection with fuzzed parameters and points: set-up, vorn_fwd, vorn_inv
// (of the forward result and of fuzzed coordinates) and release must never crash, overrun or
// leak; a set-up that fails and every point that fails must carry an error code, and a point
// either fails whole (HUGE_VAL in both members) or gives numbers.
//
// Input (through FuzzedDataProvider): a short text at the front names the id, or, when it names
// none, its bytes give an index into the registry (so seeds keep their ids as families join the
// registry); from the back, one byte the figure, one byte the number of parameter tokens (0 to
// 7), then per token a key byte (an index into the keys projections read) and its value; the
// rest are points.
#include "support/memory_files.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

constexpr double kDegree = 0.017453292519943295;

// Keys of the frame, the figure and the projection families; each family's own keys join here as
// it lands.
const char *const kKeys[] = {
    // frame and figure
    "lat_0", "lon_0", "x_0", "y_0", "k_0", "k", "lat_ts", "units", "over", "lon_wrap", "pm", "axis",
    "geoc", "R_A", "a", "b", "rf", "f", "es", "R",
    // projections
    "south", "zone", "lat_1", "lat_2", "lat_3", "lat_b", "lon_1", "lon_2", "lon_3", "lonc", "alpha",
    "gamma", "azi", "tilt", "h", "h_0", "theta", "m", "n", "q", "W", "M", "ns", "no_cut", "no_rot",
    "no_off", "no_uoff", "czech", "guam", "sweep", "phdg_0", "plat_0", "plon_0", "o_vorn", "o_alpha",
    "o_lat_1", "o_lat_2", "o_lat_c", "o_lat_p", "o_lon_1", "o_lon_2", "o_lon_c", "o_lon_p", "lsat",
    "path", "mode", "aperture", "resolution", "orient", "north_square", "south_square", "nit"};

// Texts for the keys whose values are words.
struct Words {
    const char *key;
    std::vector<const char *> words;
};
const Words kWords[] = {
    {"units", {"m", "km", "ft", "us-ft", "nosuch"}},
    {"axis", {"enu", "wsu", "neu", "nnn"}},
    {"pm", {"greenwich", "paris", "2.5", "nosuch"}},
    {"sweep", {"x", "y", "z"}},
    {"mode", {"plane", "di", "dd", "hex", "nosuch"}},
    {"orient", {"isea", "pole", "nosuch"}},
};

const char *const kFigures[] = {"+ellps=WGS84", "+ellps=GRS80", "+ellps=intl", "+ellps=clrk66",
                                "+ellps=bessel", "+ellps=airy", "+R=6371000", "+a=1 +es=0",
                                "+a=6378137 +rf=1", "+a=6378137 +b=7000000", "+ellps=sphere", ""};

const double kValues[] = {0, 1, -1, 0.5, 2, 3, 10, 30, 45, 60, 89.9999999, 90, -90, 180, -180,
                          360, 1e-12, 1e10, 0.9996, 6378137, 1e300, -45.5};

// Scale factors, radii and false origins of astronomical size overflow the frame's scaling to
// metres, which it does not catch yet: the point contract is checked only below this size.
constexpr double kContractLimit = 1e12;

// One fuzzed number, mostly from values that matter to projections, as definition text; largest
// keeps the largest magnitude written.
std::string number(FuzzedDataProvider &in, double &largest) {
    char buf[40];
    double v = 0;
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: v = kValues[in.ConsumeIntegralInRange<size_t>(0, std::size(kValues) - 1)]; break;
    case 1: v = in.ConsumeIntegralInRange<int>(-128, 127); break;
    case 2: v = in.ConsumeIntegral<int16_t>() / 100.0; break;
    default: v = in.ConsumeFloatingPoint<double>(); break;
    }
    snprintf(buf, sizeof buf, "%.17g", v);
    if (!(fabs(v) <= largest)) largest = fabs(v);
    return buf;
}

std::string value_of(const char *key, FuzzedDataProvider &in, const std::vector<std::string> &ids, double &largest) {
    if (in.ConsumeIntegralInRange<int>(0, 7) == 0) return "";  // the key alone, as a flag
    if (std::string(key) == "o_vorn") return ids[in.ConsumeIntegralInRange<size_t>(0, ids.size() - 1)];
    for (const Words &w : kWords)
        if (std::string(key) == w.key && in.ConsumeBool()) return w.words[in.ConsumeIntegralInRange<size_t>(0, w.words.size() - 1)];
    return number(in, largest);
}

// A fuzzed angle in degrees: mostly over a little more than the whole globe, sometimes any double.
double degrees(FuzzedDataProvider &in, double range) {
    if (in.ConsumeIntegralInRange<int>(0, 15) == 0) return in.ConsumeFloatingPoint<double>();
    return in.ConsumeIntegral<int16_t>() / 32768.0 * range * 1.1;
}

void fail(const char *what, const std::string &definition) {
    fprintf(stderr, "%s for: %s\n", what, definition.c_str());
    __builtin_trap();
}

// A point result fails whole, with a code (none is given for the inverse of a projection that has
// none), or gives numbers.
bool check_point(double u, double v, vornCtx ctx, const std::string &definition, bool contract, bool coded = true) {
    if (!contract) return u != HUGE_VAL && v != HUGE_VAL;
    if (u == HUGE_VAL || v == HUGE_VAL) {
        if (u != HUGE_VAL || v != HUGE_VAL) fail("a point failed in one member only", definition);
        if (coded && vorn_ctx_get_errno(ctx) == 0) fail("a point failed without a code", definition);
        return false;
    }
    if (isnan(u) || isnan(v)) fail("a point gave NaN", definition);
    return true;
}

vorn_test::MemoryFiles files;  // the defaults file, so no input reaches the file system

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

const std::vector<std::string> &registry_ids() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const VORN_LIST *l = vorn_get_list_ref(); l->id; ++l) v.push_back(l->id);
        return v;
    }();
    return ids;
}

// The registered id text names, or the one its bytes pick.
const std::string &registry_id(const std::string &text) {
    const std::vector<std::string> &ids = registry_ids();
    uint32_t h = 0;
    for (const std::string &id : ids)
        if (id == text) return id;
    for (unsigned char c : text) h = h * 31 + c;
    return ids[h % ids.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzedDataProvider in(data, size);
    vornCtx ctx = fuzz_context();
    files.reset_counts();  // the names opened would pile up over a run
    const std::vector<std::string> &ids = registry_ids();

    std::string definition = "+vorn=" + registry_id(in.ConsumeRandomLengthString(16));
    const char *figure = kFigures[in.ConsumeIntegralInRange<size_t>(0, std::size(kFigures) - 1)];
    if (*figure) definition += std::string(" ") + figure;
    double largest = 0;
    for (int n = in.ConsumeIntegralInRange<int>(0, 7); n > 0; --n) {
        const char *key = kKeys[in.ConsumeIntegralInRange<size_t>(0, std::size(kKeys) - 1)];
        const std::string value = value_of(key, in, ids, largest);
        definition += std::string(" +") + key + (value.empty() ? "" : "=" + value);
    }

    vorn_ctx_set_errno(ctx, 0);
    VORN P = vorn_init_plus_ctx(ctx, definition.c_str());
    if (!P) {
        if (vorn_ctx_get_errno(ctx) == 0) fail("no object and no error code", definition);
        return 0;
    }
    const bool latlong = vorn_is_latlong(P);
    const bool contract = largest < kContractLimit;
    const bool invertible = P->inv != nullptr;
    for (int points = 0; points < 64 && in.remaining_bytes() > 0; ++points) {
        const LP lp = {degrees(in, 180) * kDegree, degrees(in, 90) * kDegree};
        const XY xy = vorn_fwd(lp, P);
        if (check_point(xy.x, xy.y, ctx, definition, contract)) {
            const LP back = vorn_inv(xy, P);
            check_point(back.lam, back.phi, ctx, definition, contract, invertible);
        }
        // Coordinates anywhere near the projection's plane (or, for lat/long, the globe).
        const double scale = (latlong ? 3.5 : 2e7) / 32768.0;
        const XY any = {in.ConsumeIntegral<int16_t>() * scale, in.ConsumeIntegral<int16_t>() * scale};
        const LP lp2 = vorn_inv(any, P);
        check_point(lp2.lam, lp2.phi, ctx, definition, contract, invertible);
    }
    vorn_free(P);
    return 0;
}
