// Cost of the analysis tools per point: vorn_factors with numerical derivatives (UTM) and with a
// projection that supplies its own (any conic that has spc), against a straight-line floor of the
// same sampling and formulas; bcheval of a UTM series against the projection it replaces and
// against a plain nested Clenshaw floor.
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr size_t kPoints = 1024;  // a power of two, cycled through
constexpr double kDeg = 0.017453292519943295;

struct Rng {
    uint64_t s = 0x9E3779B97F4A7C15ull;
    double uniform(double lo, double hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(s >> 11) * 0x1p-53;
    }
};

std::vector<LP> points(double lon_lo, double lon_hi, double lat_lo, double lat_hi) {
    Rng r;
    std::vector<LP> p(kPoints);
    for (LP &q : p) q = LP{r.uniform(lon_lo, lon_hi) * kDeg, r.uniform(lat_lo, lat_hi) * kDeg};
    return p;
}

VORN utm() {
    static VORN P = vorn_init_plus("+vorn=utm +zone=32 +ellps=WGS84");
    return P;
}

void BM_FactorsNumerical(benchmark::State &state) {
    VORN P = utm();
    const std::vector<LP> p = points(6, 12, 30, 60);
    size_t i = 0;
    for (auto _ : state) {
        FACTORS f{};
        benchmark::DoNotOptimize(vorn_factors(p[i++ & (kPoints - 1)], P, 0, &f));
        benchmark::DoNotOptimize(f.omega);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FactorsNumerical);

// The floor: the same four samples through the projection's own forward (as vorn_factors calls it)
// and the same formulas, with no range checks, no spc and no flags.
void BM_FactorsFloor(benchmark::State &state) {
    VORN P = utm();
    const std::vector<LP> p = points(6, 12, 30, 60);
    const double es = P->es, lam0 = P->lam0, h = 1e-5, one_es = 1 - es;
    size_t i = 0;
    for (auto _ : state) {
        const LP q = p[i++ & (kPoints - 1)];
        const double lam = q.lam - lam0, phi = q.phi;
        XY r[4];
        const double dl[4] = {h, h, -h, -h}, dp[4] = {h, -h, -h, h};
        for (int k = 0; k < 4; ++k) {
            r[k] = P->fwd(LP{lam + dl[k], phi + dp[k]}, P);
        }
        const double x_l = (r[0].x + r[1].x - r[2].x - r[3].x) / (4 * h);
        const double x_p = (-r[0].x + r[1].x + r[2].x - r[3].x) / (4 * h);
        const double y_l = (-r[0].y - r[1].y + r[2].y + r[3].y) / (4 * h);
        const double y_p = (r[0].y - r[1].y - r[2].y + r[3].y) / (4 * h);
        const double c = cos(phi), s2 = sin(phi) * sin(phi), t = 1 - es * s2, n = sqrt(t);
        const double hh = hypot(x_p, y_p) * t * n / one_es, kk = hypot(x_l, y_l) / c * n;
        const double ss = (y_p * x_l - x_p * y_l) * t * t / one_es / c;
        const double tt = hh * hh + kk * kk, A = sqrt(tt + 2 * ss), B = tt - 2 * ss <= 0 ? 0 : sqrt(tt - 2 * ss);
        benchmark::DoNotOptimize(2 * asin((A - B) / (A + B)) + asin(ss / (hh * kk)) - atan2(y_l, x_l));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FactorsFloor);

VORN series_object = nullptr;
vornUV series_forward(vornUV in) {
    const XY xy = vorn_fwd(LP{in.u, in.v}, series_object);
    return vornUV{xy.x, xy.y};
}

Tseries *utm_series() {
    static Tseries *T = [] {
        series_object = utm();
        vornUV resid;
        return mk_cheby(vornUV{8 * kDeg, 47 * kDeg}, vornUV{10 * kDeg, 49 * kDeg}, 5e-4, &resid, series_forward, 12,
                        12, 0);
    }();
    return T;
}

void BM_BchevalUtm(benchmark::State &state) {
    Tseries *T = utm_series();
    const std::vector<LP> p = points(8, 10, 47, 49);
    size_t i = 0;
    for (auto _ : state) {
        const LP q = p[i++ & (kPoints - 1)];
        benchmark::DoNotOptimize(bcheval(vornUV{q.lam, q.phi}, T));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BchevalUtm);

// What the series replaces: the projection through the frame over the same points.
void BM_UtmForwardReplaced(benchmark::State &state) {
    VORN P = utm();
    const std::vector<LP> p = points(8, 10, 47, 49);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(vorn_fwd(p[i++ & (kPoints - 1)], P));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UtmForwardReplaced);

// The floor of bcheval: the same nested Clenshaw sums over the series' rows, with no range check.
double clenshaw(const double *c, int m, double w) {
    double d = 0, dd = 0;
    for (int j = m - 1; j >= 1; --j) {
        const double sv = d;
        d = 2 * w * d - dd + c[j];
        dd = sv;
    }
    return m > 0 ? w * d - dd + 0.5 * c[0] : 0.0;
}

void BM_BchevalFloor(benchmark::State &state) {
    Tseries *T = utm_series();
    const std::vector<LP> p = points(8, 10, 47, 49);
    size_t i = 0;
    for (auto _ : state) {
        const LP q = p[i++ & (kPoints - 1)];
        const double wu = (2 * q.lam - T->a.u) * T->b.u, wv = (2 * q.phi - T->a.v) * T->b.v;
        double out[2];
        for (int comp = 0; comp < 2; ++comp) {
            const PW_COEF *rows = comp ? T->cv : T->cu;
            const int n = (comp ? T->mv : T->mu) + 1;
            double d = 0, dd = 0;
            for (int r = n - 1; r >= 1; --r) {
                const double sv = d;
                d = 2 * wu * d - dd + clenshaw(rows[r].c, rows[r].m, wv);
                dd = sv;
            }
            out[comp] = wu * d - dd + 0.5 * clenshaw(rows[0].c, rows[0].m, wv);
        }
        benchmark::DoNotOptimize(out[0]);
        benchmark::DoNotOptimize(out[1]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BchevalFloor);

}  // namespace
