// Cost of the geodesic problems on WGS84: direct, inverse (ordinary and nearly
// antipodal pairs), positions along a line, and the area of a 1000-vertex ring.
#include "vorn4/geodesic.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;

struct Rng {
    uint64_t s = 0x2545F4914F6CDD1Dull;
    double uniform(double lo, double hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(s >> 11) * 0x1p-53;
    }
};

const geod_geodesic &Wgs84() {
    static const geod_geodesic g = [] {
        geod_geodesic x;
        geod_init(&x, kA, kF);
        return x;
    }();
    return g;
}

constexpr size_t kCases = 1024;   // a power of two, cycled through

void BM_geod_direct(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    Rng r;
    std::vector<double> in(3 * kCases);
    for (size_t i = 0; i < kCases; ++i) {
        in[3 * i] = r.uniform(-90, 90);
        in[3 * i + 1] = r.uniform(-180, 180);
        in[3 * i + 2] = r.uniform(0, 2e7);
    }
    size_t i = 0;
    for (auto _ : state) {
        const double *c = &in[3 * (i++ & (kCases - 1))];
        double lat2, lon2, azi2;
        geod_direct(&g, c[0], 0, c[1], c[2], &lat2, &lon2, &azi2);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
        benchmark::DoNotOptimize(azi2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_geod_direct);

// Inverse over random pairs (argument 0) or nearly antipodal pairs (argument 1).
void BM_geod_inverse(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    Rng r;
    const bool antipodal = state.range(0) != 0;
    std::vector<double> in(3 * kCases);
    for (size_t i = 0; i < kCases; ++i) {
        in[3 * i] = r.uniform(-90, 90);
        in[3 * i + 1] = antipodal ? -in[3 * i] + r.uniform(-0.5, 0.5) : r.uniform(-90, 90);
        in[3 * i + 1] = std::fmax(-90, std::fmin(90, in[3 * i + 1]));
        in[3 * i + 2] = antipodal ? 180 - r.uniform(0, 1) : r.uniform(0, 180);
    }
    size_t i = 0;
    for (auto _ : state) {
        const double *c = &in[3 * (i++ & (kCases - 1))];
        double s12, azi1, azi2;
        geod_inverse(&g, c[0], 0, c[1], c[2], &s12, &azi1, &azi2);
        benchmark::DoNotOptimize(s12);
        benchmark::DoNotOptimize(azi1);
        benchmark::DoNotOptimize(azi2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_geod_inverse)->Arg(0)->Arg(1)->ArgName("antipodal");

void BM_geod_position(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    geod_geodesicline l;
    geod_lineinit(&l, &g, 40, -75, 51, 0);
    Rng r;
    std::vector<double> s(kCases);
    for (double &v : s) v = r.uniform(0, 4e7);
    size_t i = 0;
    for (auto _ : state) {
        double lat2, lon2, azi2;
        geod_position(&l, s[i++ & (kCases - 1)], &lat2, &lon2, &azi2);
        benchmark::DoNotOptimize(lat2);
        benchmark::DoNotOptimize(lon2);
        benchmark::DoNotOptimize(azi2);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_geod_position);

void BM_geod_lineinit(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    geod_geodesicline l;
    double azi = 0;
    for (auto _ : state) {
        geod_lineinit(&l, &g, 40, -75, azi, 0);
        benchmark::DoNotOptimize(l);
        azi += 0.37;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_geod_lineinit);

// A ring of 1000 vertices about 1000 km round (40 N, 10 E), radius jittered by up to 10%.
void BM_geod_polygonarea_1000(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    const int n = 1000;
    std::vector<double> lats(n), lons(n);
    Rng r;
    for (int i = 0; i < n; ++i) {
        double az = 360.0 * i / n, d = 1e6 * (1 + r.uniform(-0.1, 0.1));
        geod_direct(&g, 40, 10, az, d, &lats[i], &lons[i], nullptr);
    }
    for (auto _ : state) {
        double A, P;
        geod_polygonarea(&g, lats.data(), lons.data(), n, &A, &P);
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(P);
    }
    state.SetItemsProcessed(state.iterations() * n);   // items: vertices
}
BENCHMARK(BM_geod_polygonarea_1000);

}  // namespace
