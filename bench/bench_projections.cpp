// Per-point cost of the cylindrical and transverse Mercator projections, through the conversion
// frame and by their own functions directly, so the frame's share shows as a ratio.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

namespace {

constexpr int kPoints = 1024;

struct Setup {
    VORN P = nullptr;
    std::vector<LP> geo;       // frame input: radians, absolute longitude
    std::vector<XY> grid;      // frame input: metres
    std::vector<LP> geo_unit;  // the projection's own input: longitude from lam0
    std::vector<XY> grid_unit; // the projection's own input: unit earth, false origin removed
};

// Points spread over a realistic working area: lon_half degrees about the central meridian,
// latitudes from -60 to 70.
Setup make(const char *def, double lon_half) {
    Setup s;
    s.P = vorn_init_plus(def);
    if (!s.P) return s;
    for (int i = 0; i < kPoints; ++i) {
        const double u = (i * 0.6180339887498949) - std::floor(i * 0.6180339887498949);
        const double v = (i + 0.5) / kPoints;
        const LP lp = {s.P->lam0 + (2 * u - 1) * lon_half * DEG_TO_RAD, (-60 + 130 * v) * DEG_TO_RAD};
        s.geo.push_back(lp);
        s.geo_unit.push_back(LP{lp.lam - s.P->lam0, lp.phi});
        const XY xy = vorn_fwd(lp, s.P);
        s.grid.push_back(xy);
        s.grid_unit.push_back(XY{(xy.x * s.P->to_meter - s.P->x0) * s.P->ra, (xy.y * s.P->to_meter - s.P->y0) * s.P->ra});
    }
    return s;
}

const char *kDefs[] = {"+vorn=merc +ellps=WGS84", "+vorn=tmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996",
                       "+vorn=etmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", "+vorn=utm +zone=32 +ellps=WGS84"};
const double kLonHalf[] = {180, 3, 3, 3};

Setup &setup(int which) {
    static Setup s[4] = {make(kDefs[0], kLonHalf[0]), make(kDefs[1], kLonHalf[1]), make(kDefs[2], kLonHalf[2]),
                         make(kDefs[3], kLonHalf[3])};
    return s[which];
}

void per_point(benchmark::State &state) {
    state.SetItemsProcessed(state.iterations() * kPoints);
    // Seconds per point (shown with an SI prefix, n for nanoseconds).
    state.counters["per_point"] =
        benchmark::Counter(kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_frame_fwd(benchmark::State &state) {
    Setup &s = setup(state.range(0));
    if (!s.P) return state.SkipWithError("set-up failed");
    for (auto _ : state) {
        double acc = 0;
        for (const LP &lp : s.geo) {
            const XY xy = vorn_fwd(lp, s.P);
            acc += xy.x + xy.y;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state);
}

void BM_own_fwd(benchmark::State &state) {
    Setup &s = setup(state.range(0));
    if (!s.P) return state.SkipWithError("set-up failed");
    for (auto _ : state) {
        double acc = 0;
        for (const LP &lp : s.geo_unit) {
            const XY xy = s.P->fwd(lp, s.P);
            acc += xy.x + xy.y;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state);
}

void BM_frame_inv(benchmark::State &state) {
    Setup &s = setup(state.range(0));
    if (!s.P) return state.SkipWithError("set-up failed");
    for (auto _ : state) {
        double acc = 0;
        for (const XY &xy : s.grid) {
            const LP lp = vorn_inv(xy, s.P);
            acc += lp.lam + lp.phi;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state);
}

void BM_own_inv(benchmark::State &state) {
    Setup &s = setup(state.range(0));
    if (!s.P) return state.SkipWithError("set-up failed");
    for (auto _ : state) {
        double acc = 0;
        for (const XY &xy : s.grid_unit) {
            const LP lp = s.P->inv(xy, s.P);
            acc += lp.lam + lp.phi;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state);
}

// Argument: 0 merc, 1 tmerc, 2 etmerc, 3 utm.
void projections(benchmark::internal::Benchmark *b) {
    b->ArgName("case");
    for (int i = 0; i < 4; ++i) b->Arg(i);
}

}  // namespace

BENCHMARK(BM_frame_fwd)->Apply(projections);
BENCHMARK(BM_own_fwd)->Apply(projections);
BENCHMARK(BM_frame_inv)->Apply(projections);
BENCHMARK(BM_own_inv)->Apply(projections);
