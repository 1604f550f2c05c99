// Cost per point of the horizontal grid shift (cells loaded), forward and inverse, against a
// straight-line bilinear kernel over the same cells; and the first load of a 1000 x 1000 NTv2 grid
// against reading and converting its cells with plain stdio.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

constexpr long N = 100000;
constexpr double SEC = 4.84813681109536e-06;

void put(std::string &out, const void *p, size_t n) { out.append(static_cast<const char *>(p), n); }
void put_double(std::string &out, double v) { put(out, &v, 8); }
void put_int(std::string &out, int32_t v) { put(out, &v, 4); }
void put_float(std::string &out, float v) { put(out, &v, 4); }
void put_label(std::string &out, const char *label) {
    char b[8];
    memset(b, ' ', 8);
    memcpy(b, label, strlen(label));
    put(out, b, 8);
}

std::string temp_file(const char *stem, const std::string &bytes) {
    std::string name = std::string("/tmp/") + stem + "_" + std::to_string(getpid());
    FILE *f = fopen(name.c_str(), "wb");
    if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
    fclose(f);
    return name;
}

// A ctable2 grid of 401 x 401 nodes at 0.01 degrees from (5, 45), shifts of a few arc-seconds.
std::string ctable2_grid() {
    std::string out("CTABLE V2");
    out.resize(96, '\0');
    put_double(out, 5 * DEG_TO_RAD);
    put_double(out, 45 * DEG_TO_RAD);
    put_double(out, 0.01 * DEG_TO_RAD);
    put_double(out, 0.01 * DEG_TO_RAD);
    put_int(out, 401);
    put_int(out, 401);
    out.resize(160, '\0');
    for (int r = 0; r < 401; ++r)
        for (int c = 0; c < 401; ++c) {
            put_float(out, float((2 + sin(c * 0.05) + 0.01 * r) * SEC));
            put_float(out, float((-1 + cos(r * 0.03) * 0.5 + 0.002 * c) * SEC));
        }
    return out;
}

// A little-endian NTv2 file of one 1000 x 1000 sub-grid at 30 arc-seconds.
std::string ntv2_grid() {
    std::string out;
    auto irec = [&](const char *l, int v) { put_label(out, l); put_int(out, v); put_int(out, 0); };
    auto drec = [&](const char *l, double v) { put_label(out, l); put_double(out, v); };
    auto trec = [&](const char *l, const char *v) { put_label(out, l); put_label(out, v); };
    irec("NUM_OREC", 11);
    irec("NUM_SREC", 11);
    irec("NUM_FILE", 1);
    trec("GS_TYPE", "SECONDS");
    for (const char *l : {"VERSION", "SYSTEM_F", "SYSTEM_T", "MAJOR_F", "MINOR_F", "MAJOR_T", "MINOR_T"}) trec(l, "");
    trec("SUB_NAME", "BENCH");
    trec("PARENT", "NONE");
    trec("CREATED", "");
    trec("UPDATED", "");
    drec("S_LAT", 40 * 3600.0);
    drec("N_LAT", 40 * 3600.0 + 999 * 30);
    drec("E_LONG", -10 * 3600.0 - 999 * 30);
    drec("W_LONG", -10 * 3600.0);
    drec("LAT_INC", 30);
    drec("LONG_INC", 30);
    irec("GS_COUNT", 1000 * 1000);
    for (int i = 0; i < 1000 * 1000; ++i) {
        put_float(out, float(1 + (i % 1000) * 1e-3));
        put_float(out, float(-2 + (i / 1000) * 1e-3));
        put_float(out, 0.01f);
        put_float(out, 0.01f);
    }
    return out;
}

struct ShiftFixture {
    std::string file = temp_file("bench_grid_ct2", ctable2_grid());
    VORN_GRIDINFO **list = nullptr;
    int count = 0;
    // Two orders of the same kind of points: scattered over the grid (every point in another row of
    // cells), and along rows of 1000 points (as a survey or a raster walks them).
    std::vector<double> x0[2], y0[2], x, y;
    ShiftFixture() : x(N), y(N) {
        list = vorn_gridlist_from_nadgrids(nullptr, file.c_str(), &count);
        if (count != 1 || !vorn_gridinfo_load(nullptr, list[0])) abort();
        for (long i = 0; i < N; ++i) {
            x0[0].push_back((5.0 + 3.99 * double(i) / N) * DEG_TO_RAD);
            y0[0].push_back((45.0 + 3.99 * double((i * 7919) % N) / N) * DEG_TO_RAD);
            x0[1].push_back((5.0 + 3.99 * double(i % 1000) / 1000) * DEG_TO_RAD);
            y0[1].push_back((45.0 + 3.99 * double(i / 1000) / (N / 1000)) * DEG_TO_RAD);
        }
    }
    ~ShiftFixture() { remove(file.c_str()); }
    void reset(int order) {
        memcpy(x.data(), x0[order].data(), N * sizeof(double));
        memcpy(y.data(), y0[order].data(), N * sizeof(double));
    }
};

ShiftFixture &shift_fixture() {
    static ShiftFixture f;
    return f;
}

// The floor: bilinear interpolation of the loaded cells written out for points known to be inside.
void BM_shift_floor(benchmark::State &state) {
    ShiftFixture &f = shift_fixture();
    const CTABLE *ct = f.list[0]->ct;
    const FLP *cells = ct->cvs;
    const int columns = ct->lim.lam;
    const int order = int(state.range(0));
    for (auto _ : state) {
        f.reset(order);
        for (long i = 0; i < N; ++i) {
            const double u = (f.x[i] - ct->ll.lam) / ct->del.lam, v = (f.y[i] - ct->ll.phi) / ct->del.phi;
            const int c = int(u), r = int(v);
            const double fu = u - c, fv = v - r;
            const FLP *p = cells + size_t(r) * columns + c;
            const double m00 = (1 - fu) * (1 - fv), m10 = fu * (1 - fv), m01 = (1 - fu) * fv, m11 = fu * fv;
            f.x[i] -= p[0].lam * m00 + p[1].lam * m10 + p[columns].lam * m01 + p[columns + 1].lam * m11;
            f.y[i] += p[0].phi * m00 + p[1].phi * m10 + p[columns].phi * m01 + p[columns + 1].phi * m11;
        }
        benchmark::DoNotOptimize(f.x.data());
        benchmark::DoNotOptimize(f.y.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void BM_shift_library(benchmark::State &state) {
    ShiftFixture &f = shift_fixture();
    const int order = int(state.range(0)), inverse = int(state.range(1));
    vornCtx ctx = vorn_get_default_ctx();
    for (auto _ : state) {
        f.reset(order);
        vorn_apply_gridshift_3(ctx, f.list, f.count, inverse, N, 1, f.x.data(), f.y.data());
        benchmark::DoNotOptimize(f.x.data());
    }
    state.SetItemsProcessed(state.iterations() * N);
}

struct LoadFixture {
    std::string file = temp_file("bench_grid_gsb", ntv2_grid());
    ~LoadFixture() { remove(file.c_str()); }
};

LoadFixture &load_fixture() {
    static LoadFixture f;
    return f;
}

// The floor of a first load: open the file, read the cells row by row and keep the converted pairs.
void BM_load_floor(benchmark::State &state) {
    LoadFixture &f = load_fixture();
    std::vector<unsigned char> row(1000 * 16);
    for (auto _ : state) {
        FILE *fp = fopen(f.file.c_str(), "rb");
        auto *cells = static_cast<FLP *>(malloc(1000 * 1000 * sizeof(FLP)));
        fseek(fp, 352, SEEK_SET);
        for (int r = 0; r < 1000; ++r) {
            if (fread(row.data(), 1, row.size(), fp) != row.size()) abort();
            for (int i = 0; i < 1000; ++i) {
                float v[2];
                memcpy(v, row.data() + 16 * i, 8);
                cells[r * 1000 + 999 - i] = FLP{float(v[1] * SEC), float(v[0] * SEC)};
            }
        }
        fclose(fp);
        benchmark::DoNotOptimize(cells);
        free(cells);
    }
}

// Empties the grid cache after each load, so it runs after the shift rows (registration order).
void BM_load_library(benchmark::State &state) {
    LoadFixture &f = load_fixture();
    for (auto _ : state) {
        int count = 0;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(nullptr, f.file.c_str(), &count);
        if (count != 1 || !vorn_gridinfo_load(nullptr, list[0])) abort();
        vorn_gridlist_free(list);
        state.PauseTiming();
        vorn_deallocate_grids();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_shift_floor)->Arg(0)->Arg(1)->ArgName("rows");
BENCHMARK(BM_shift_library)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"rows", "inverse"});
BENCHMARK(BM_load_floor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_load_library)->Unit(benchmark::kMillisecond);
