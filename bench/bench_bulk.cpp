// The bulk path of vorn_transform per width (1 is the scalar loop) over 10^6 points, against the
// straight-line scalar kernel of the same closed form (no frame, no stages), per thread. At start-up
// each kernel's results are compared with the scalar loop over 10^7 random points and the largest
// difference in ulps is printed.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <random>
#include <vector>

namespace {
// Times vorn_transform on whole arrays at widths 1, 2, 4 and 8, for six projections in both
// directions, beside plain loops over some of the same formulas. make builds a lat/long and a
// projected object on one context of the wanted width, Points supplies seeded random input, and
// release frees the pair. The comparison between widths runs from a static initialiser, so it
// finishes before the first benchmark starts. Inverse runs first project the points forward, so
// that what they time is the way back.
constexpr long N = 1000000;

// A row may stop after the three strings, and then the default region applies.
struct System {
    const char *name, *latlong, *projected;
    // The points' region in degrees: the world unless given (a zone for the transverse Mercator).
    double lon_min = -180, lon_max = 180, lat_min = -86, lat_max = 86;
};
// The benchmark registrations at the end pick rows by index, so a new row belongs at the end; one
// put in the middle would shift systems under the wrong names.
const System systems[] = {
    {"eqc", "+vorn=latlong +R=6371000", "+vorn=eqc +R=6371000 +lat_ts=30"},
    {"cea_sphere", "+vorn=latlong +R=6371000", "+vorn=cea +R=6371000 +lat_ts=30"},
    {"cea_ellipsoid", "+vorn=latlong +ellps=WGS84", "+vorn=cea +ellps=WGS84 +lat_ts=30"},
    {"merc_sphere", "+vorn=latlong +R=6371000", "+vorn=merc +R=6371000"},
    {"merc_ellipsoid", "+vorn=latlong +ellps=WGS84", "+vorn=merc +ellps=WGS84"},
    // utm zone 32's arithmetic without its false easting (whose cancellation would count ulps of
    // 500 km), over the zone as bench_projections' utm rows take it.
    {"utm32", "+vorn=latlong +ellps=WGS84", "+vorn=etmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 6, 12, -60, 70},
};

// Both objects live on one context and so share its width. There is no destructor: each make needs
// a release.
struct Pair {
    VORN geo, planar;
    vornCtx ctx;
};

Pair make(const System &s, int width) {
    Pair p;
    p.ctx = vorn_ctx_alloc();
    vorn_ctx_set_simd_width(p.ctx, width);
    p.geo = vorn_init_plus_ctx(p.ctx, s.latlong);
    p.planar = vorn_init_plus_ctx(p.ctx, s.projected);
    // Without both objects there is nothing to measure, so the whole program stops.
    if (!p.geo || !p.planar) abort();
    return p;
}

// The context goes last because both objects were created on it.
void release(Pair &p) {
    vorn_free(p.geo);
    vorn_free(p.planar);
    vorn_ctx_free(p.ctx);
}

// Longitudes and latitudes over the world, and their projected images.
struct Points {
    std::vector<double> lam, phi;
    // The default latitudes reach 1.5 radians, about 85.9 degrees, which stops short of the poles,
    // where Mercator grows without bound. Equal seed, count and region give equal points, so
    // different widths work on the same input.
    explicit Points(long n, unsigned seed, const System *s = nullptr) : lam(n), phi(n) {
        std::mt19937_64 gen(seed);
        const double d = M_PI / 180;
        std::uniform_real_distribution<double> ulon(-M_PI, M_PI), ulat(-1.5, 1.5);
        // Only lon_min is tested, so a row's latitude limits take effect only together with a
        // lon_min above -180.
        if (s && s->lon_min > -180) {
            ulon = std::uniform_real_distribution<double>(s->lon_min * d, s->lon_max * d);
            ulat = std::uniform_real_distribution<double>(s->lat_min * d, s->lat_max * d);
        }
        for (long i = 0; i < n; ++i) {
            lam[i] = ulon(gen);
            phi[i] = ulat(gen);
        }
    }
};

// Counts the steps between two doubles by comparing their bit patterns as integers. Equal values,
// including +0 and -0 or two infinities of one sign, are 0 apart.
uint64_t ulps(double a, double b) {
    if (a == b) return 0;
    int64_t ia, ib;
    memcpy(&ia, &a, 8);
    memcpy(&ib, &b, 8);
    // Negative doubles have bit patterns that grow with magnitude, so they are mirrored to make
    // the integers rise with the value. The smallest negative double becomes -1 and the smallest
    // positive one is 1, which puts them 2 apart.
    if (ia < 0) ia = INT64_MIN - ia;
    if (ib < 0) ib = INT64_MIN - ib;
    return ia > ib ? uint64_t(ia - ib) : uint64_t(ib - ia);
}

// Largest difference of the widest width from the scalar loop, forward and inverse, on 10^7 points.
void measure_agreement() {
    Pair probe = make(systems[0], 0);
    // Width 0 asks for the widest choice, and the setter's return value tells which width that is.
    const int widest = vorn_ctx_set_simd_width(probe.ctx, 0);
    release(probe);
    // At width 1 both sides of the comparison would be the same scalar loop.
    if (widest == 1) {
        fprintf(stderr, "bulk: no vector kernels in this build or on this processor\n");
        return;
    }
    const long n = 10000000;
    for (const System &s : systems) {
        const Points pts(n, 7, &s);
        uint64_t worst[2] = {0, 0};
        std::vector<double> x[2], y[2];
        for (int k = 0; k < 2; ++k) {
            Pair p = make(s, k == 0 ? 1 : widest);
            // The transform overwrites its input, so each width starts from a fresh copy.
            x[k] = pts.lam;
            y[k] = pts.phi;
            vorn_transform(p.geo, p.planar, n, 1, x[k].data(), y[k].data(), nullptr);
            release(p);
        }
        for (long i = 0; i < n; ++i) worst[0] = std::max({worst[0], ulps(x[0][i], x[1][i]), ulps(y[0][i], y[1][i])});
        // Both inverse runs start from the scalar loop's projected points, so a forward difference
        // does not leak into the inverse figure.
        const std::vector<double> px = x[0], py = y[0];
        for (int k = 0; k < 2; ++k) {
            Pair p = make(s, k == 0 ? 1 : widest);
            x[k] = px;
            y[k] = py;
            vorn_transform(p.planar, p.geo, n, 1, x[k].data(), y[k].data(), nullptr);
            release(p);
        }
        for (long i = 0; i < n; ++i) worst[1] = std::max({worst[1], ulps(x[0][i], x[1][i]), ulps(y[0][i], y[1][i])});
        fprintf(stderr, "bulk %-14s %d lanes against the scalar loop over 10^7 points: forward %llu ulp, inverse %llu ulp\n",
                s.name, widest, (unsigned long long)worst[0], (unsigned long long)worst[1]);
    }
}

// The comma expression exists for its side effect: initialising this constant runs the comparison
// before main.
const int measured = (measure_agreement(), 0);

void BM_Bulk(benchmark::State &state, const System &s, bool forward) {
    Pair p = make(s, int(state.range(0)));
    const Points pts(N, 11, &s);
    std::vector<double> x0 = pts.lam, y0 = pts.phi;
    // Prepares the inverse's input outside the timed loop, at the width under test.
    if (!forward) vorn_transform(p.geo, p.planar, N, 1, x0.data(), y0.data(), nullptr);
    std::vector<double> x(N), y(N);
    for (auto _ : state) {
        // Refilling is needed because the last pass left its results in x and y; a second pass
        // would otherwise transform its own output. The copy is kept off the clock.
        state.PauseTiming();
        x = x0;
        y = y0;
        state.ResumeTiming();
        if (forward)
            vorn_transform(p.geo, p.planar, N, 1, x.data(), y.data(), nullptr);
        else
            vorn_transform(p.planar, p.geo, N, 1, x.data(), y.data(), nullptr);
        benchmark::DoNotOptimize(x.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
    release(p);
}

// Straight-line scalar kernels of the closed forms, with the radius and the units' scale.
void BM_Floor_cea_ellipsoid_fwd(benchmark::State &state) {
    const Points pts(N, 11);
    const double a = 6378137.0, es = 0.0066943799901413165, e = sqrt(es), one_es = 1 - es;
    // The scale that makes the cylinder true at 30 degrees, as +lat_ts=30 asks: cos 30 over sqrt(1
    // - es sin^2 30), about 0.86675.
    const double s30 = 0.5, k0 = cos(M_PI / 6) / sqrt(1 - es * s30 * s30);
    std::vector<double> x(N), y(N);
    for (auto _ : state) {
        for (long i = 0; i < N; ++i) {
            const double s = sin(pts.phi[i]), c = e * s;
            // The equal-area function of latitude. As e goes to 0 it becomes 2 sin(phi), which is
            // why half of it is used for y below.
            const double q = one_es * (s / (1 - c * c) + atanh(c) / e);
            x[i] = a * (k0 * pts.lam[i]);
            y[i] = a * (0.5 * q / k0);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void BM_Floor_cea_sphere_fwd(benchmark::State &state) {
    const Points pts(N, 11);
    const double R = 6371000.0, k0 = cos(M_PI / 6);
    std::vector<double> x(N), y(N);
    for (auto _ : state) {
        for (long i = 0; i < N; ++i) {
            // The spherical form of the same projection: k0 is just cos 30, and y needs a single
            // sine.
            x[i] = R * (k0 * pts.lam[i]);
            y[i] = R * (sin(pts.phi[i]) / k0);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// Ellipsoidal Mercator on WGS84 by the closed forms: the isometric latitude from one sine and
// cosine and a log1p, and back through one expm1, one atan and the conformal series.
void BM_Floor_merc_ellipsoid_fwd(benchmark::State &state) {
    const Points pts(N, 11);
    const double a = 6378137.0, e = sqrt(0.0066943799901413165);
    std::vector<double> x(N), y(N);
    for (auto _ : state) {
        for (long i = 0; i < N; ++i) {
            const double phi = pts.phi[i];
            x[i] = a * pts.lam[i];
            // Calls the library's own helper, so this floor leaves out the frame around the
            // formula, not the formula itself.
            y[i] = a * vorn_isometric_lat(sin(phi), cos(phi), e);
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(y.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void BM_Floor_merc_ellipsoid_inv(benchmark::State &state) {
    const Points pts(N, 11);
    const double a = 6378137.0, ra = 1 / a;
    vorn_conformal cf;
    // The series coefficients depend only on the ellipsoid, so they are filled once, outside the
    // timing.
    vorn_conformal_fill(0.0066943799901413165, &cf);
    std::vector<double> x(N), y(N), lam(N), phi(N);
    // The projected input is made beforehand. Results go to separate arrays, so the input survives
    // each pass and no paused refill is needed.
    for (long i = 0; i < N; ++i) {
        x[i] = a * pts.lam[i];
        y[i] = a * vorn_isometric_lat(sin(pts.phi[i]), cos(pts.phi[i]), cf.e);
    }
    for (auto _ : state) {
        for (long i = 0; i < N; ++i) {
            lam[i] = x[i] * ra;
            phi[i] = vorn_phi_of_psi(y[i] * ra, &cf);
        }
        benchmark::DoNotOptimize(lam.data());
        benchmark::DoNotOptimize(phi.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// Runs a benchmark once per width; make receives the number through state.range(0).
void widths(benchmark::internal::Benchmark *b) {
    for (int w : {1, 2, 4, 8}) b->Arg(w);
    b->Unit(benchmark::kMillisecond);
}

// The name, the row index and the direction are written separately and have to agree; true means
// forward.
BENCHMARK_CAPTURE(BM_Bulk, eqc_fwd, systems[0], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, eqc_inv, systems[0], false)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, cea_sphere_fwd, systems[1], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, cea_sphere_inv, systems[1], false)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, cea_ellipsoid_fwd, systems[2], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, cea_ellipsoid_inv, systems[2], false)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, merc_sphere_fwd, systems[3], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, merc_sphere_inv, systems[3], false)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, merc_ellipsoid_fwd, systems[4], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, merc_ellipsoid_inv, systems[4], false)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, utm_fwd, systems[5], true)->Apply(widths);
BENCHMARK_CAPTURE(BM_Bulk, utm_inv, systems[5], false)->Apply(widths);
// The floors take no width, and they report in milliseconds like the bulk rows so the two can be
// read side by side.
BENCHMARK(BM_Floor_cea_sphere_fwd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_merc_ellipsoid_fwd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_merc_ellipsoid_inv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Floor_cea_ellipsoid_fwd)->Unit(benchmark::kMillisecond);
}  // namespace
