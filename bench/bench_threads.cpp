// Scaling across threads: N threads, each with its own context and UTM object, convert arrays of
// 10^5 points forward and back. Throughput should grow as N (at least 0.85 N): nothing shared is
// written on the per-point path. The floor is the order-6 series' straight-line kernels over the same
// points, N threads at a time, which shows how far the machine itself scales.
#include "vorn4/vorn4.h"

#include <benchmark/benchmark.h>

#include "projection_rows.h"
#include "projections/transverse_mercator.h"

#include <cstdint>
#include <vector>

namespace {

constexpr size_t kPoints = 100000;
constexpr double kDeg = 0.017453292519943295;

std::vector<LP> points() {
    std::vector<LP> p(kPoints);
    uint64_t s = 0x243F6A8885A308D3ull;
    for (LP &q : p) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const double u = double(s >> 11) * 0x1p-53;
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        const double v = double(s >> 11) * 0x1p-53;
        q = LP{(6 + 6 * u) * kDeg, (-80 + 164 * v) * kDeg};
    }
    return p;
}

void BM_UtmRoundTripPerThread(benchmark::State &state) {
    static const std::vector<LP> shared_input = points();  // read only
    vornCtx ctx = vorn_ctx_alloc();
    VORN P = vorn_init_plus_ctx(ctx, "+vorn=utm +zone=32 +ellps=WGS84");
    std::vector<LP> out(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i) out[i] = vorn_inv(vorn_fwd(shared_input[i], P), P);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    vorn_free(P);
    vorn_ctx_free(ctx);
}
BENCHMARK(BM_UtmRoundTripPerThread)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FloorRoundTripPerThread(benchmark::State &state) {
    vornCtx ctx = vorn_ctx_alloc();
    VORN P = vorn_init_plus_ctx(ctx, "+vorn=utm +zone=32 +ellps=WGS84");
    // The kernels take longitudes from the central meridian on the unit earth, as the object's own
    // functions do.
    std::vector<LP> in = points();
    for (LP &q : in) q.lam -= P->lam0;
    std::vector<XY> xy(kPoints);
    std::vector<LP> out(kPoints);
    for (auto _ : state) {
        vorn_bench::transverse_mercator::etmerc_fwd(P, in.data(), xy.data(), kPoints);
        vorn_bench::transverse_mercator::etmerc_inv(P, xy.data(), out.data(), kPoints);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    vorn_free(P);
    vorn_ctx_free(ctx);
}
BENCHMARK(BM_FloorRoundTripPerThread)->ThreadRange(1, 8)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
