// Cost of the conversion frame around a projection's own function, on a lat/long object.
#include "core/vorn_internal.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <vector>

namespace {

VORN make_latlong() {
    VORN P = vorn_latlong(nullptr);
    P->ctx = vorn_get_default_ctx();
    P->a = P->a_orig = 6378137.0;
    P->es = P->es_orig = 0.0066943799901413165;
    P->e = sqrt(P->es);
    P->ra = 1 / P->a;
    P->one_es = 1 - P->es;
    P->rone_es = 1 / P->one_es;
    P->k0 = 1;
    P->to_meter = P->fr_meter = 1;
    P->lam0 = 0.15;
    strcpy(P->axis, "enu");
    return vorn_latlong(P);
}

// A spread of realistic positions, so branch prediction sees both wrapped and plain longitudes.
std::vector<LP> points() {
    std::vector<LP> v;
    for (int i = 0; i < 1024; ++i) v.push_back(LP{-3.0 + 6.0 * i / 1024, -1.4 + 2.8 * ((i * 37) % 1024) / 1024});
    return v;
}

void BM_FrameForward(benchmark::State &state) {
    VORN P = make_latlong();
    auto pts = points();
    size_t i = 0;
    for (auto _ : state) {
        XY xy = vorn_fwd(pts[i++ & 1023], P);
        benchmark::DoNotOptimize(xy);
    }
    state.SetItemsProcessed(state.iterations());
    vorn_free(P);
}
BENCHMARK(BM_FrameForward);

// The same points through the projection's own function, as the frame would hand them over.
void BM_OwnForward(benchmark::State &state) {
    VORN P = make_latlong();
    auto pts = points();
    XY(*volatile fwd)
    (LP, VORN) = P->fwd;  // an indirect call, as in the frame
    size_t i = 0;
    for (auto _ : state) {
        XY xy = fwd(pts[i++ & 1023], P);
        benchmark::DoNotOptimize(xy);
    }
    state.SetItemsProcessed(state.iterations());
    vorn_free(P);
}
BENCHMARK(BM_OwnForward);

void BM_FrameInverse(benchmark::State &state) {
    VORN P = make_latlong();
    auto pts = points();
    size_t i = 0;
    for (auto _ : state) {
        const LP &p = pts[i++ & 1023];
        LP lp = vorn_inv(XY{p.lam, p.phi}, P);
        benchmark::DoNotOptimize(lp);
    }
    state.SetItemsProcessed(state.iterations());
    vorn_free(P);
}
BENCHMARK(BM_FrameInverse);

}  // namespace
