// Several threads, each with its own context and objects: conversions agree with one thread's, and
// nothing they share is written without the lock (the ThreadSanitizer build runs these).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "vorn4/geodesic.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/grid_writer.h"
#include "support/objects.h"
#include "support/tempdir.h"

#ifdef VORN_HAVE_HOSTBRIDGE
#include "vorn4/hostbridge.h"
#endif

namespace {

constexpr int kThreads = 4;

const char *const kDefinitions[] = {
    "+vorn=utm +zone=32 +ellps=WGS84",
    "+vorn=merc +ellps=WGS84 +lat_ts=30",
    "+vorn=tmerc +ellps=GRS80 +lon_0=9 +k_0=0.9996",
    "+vorn=cass +ellps=bessel +lat_0=45",
    "+vorn=latlong +datum=WGS84",
};

std::vector<LP> grid() {
    std::vector<LP> p;
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) p.push_back(LP{(4 + 0.25 * i) * DEG_TO_RAD, (-70 + 3.5 * j) * DEG_TO_RAD});
    return p;
}

// Forward and back of every point through every definition, on a context of the caller's.
std::vector<double> convert_all(vornCtx ctx, const std::vector<LP> &points) {
    std::vector<double> out;
    for (const char *def : kDefinitions) {
        VORN P = vorn_init_plus_ctx(ctx, def);
        if (!P) return {};
        for (const LP &lp : points) {
            const XY xy = vorn_fwd(lp, P);
            const LP back = vorn_inv(xy, P);
            out.insert(out.end(), {xy.x, xy.y, back.lam, back.phi, double(vorn_ctx_get_errno(ctx))});
        }
        vorn_free(P);
    }
    return out;
}

bool same(const std::vector<double> &a, const std::vector<double> &b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))) return false;
    return true;
}

TEST(Threads, ConversionsOnSeparateContextsAgree) {
    const std::vector<LP> points = grid();
    vorn_test::Context one(vorn_ctx_alloc());
    const std::vector<double> want = convert_all(one.get(), points);
    ASSERT_FALSE(want.empty());
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            vornCtx ctx = vorn_ctx_alloc();
            for (int round = 0; round < 3; ++round)
                if (!same(convert_all(ctx, points), want)) ++differing;
            vorn_ctx_free(ctx);
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(differing.load(), 0);
}

// Allocating a context copies the default context's settings while other threads fail definitions
// on the default context, which writes its error slot.
TEST(Threads, ContextAllocationWhileTheDefaultContextFails) {
    std::atomic<bool> stop{false};
    std::thread failing([&] {
        while (!stop) vorn_free(vorn_init_plus("+vorn=nosuch +R=1"));
    });
    int bad = 0;
    for (int i = 0; i < 2000; ++i) {
        vornCtx c = vorn_ctx_alloc();
        if (!c || vorn_ctx_get_errno(c) != 0 || c->logger != vorn_get_default_ctx()->logger) ++bad;
        vorn_ctx_free(c);
    }
    stop = true;
    failing.join();
    EXPECT_EQ(bad, 0);
}

// Geodesics share nothing but constants; each thread's answers equal the single-threaded ones.
TEST(Threads, GeodesicsAgree) {
    geod_geodesic g;
    geod_init(&g, 6378137, 1 / 298.257223563);
    auto run = [&g] {
        std::vector<double> out;
        for (int i = 0; i < 300; ++i) {
            double s12, azi1, azi2;
            geod_inverse(&g, -80 + 0.5 * i, 3 * i, 70 - 0.4 * i, -100 + 2.0 * i, &s12, &azi1, &azi2);
            out.insert(out.end(), {s12, azi1, azi2});
        }
        return out;
    };
    const std::vector<double> want = run();
    std::atomic<int> differing{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&] {
            if (!same(run(), want)) ++differing;
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(differing.load(), 0);
}

// Every thread starts the part under test at once, so first uses really overlap.
class StartLine {
public:
    explicit StartLine(int parties) : waiting_(parties) {}
    void arrive_and_wait() {
        --waiting_;
        while (waiting_.load() > 0) std::this_thread::yield();
    }

private:
    std::atomic<int> waiting_;
};

// The first loads of one grid file, through vorn_transform on objects naming it in +nadgrids, from
// several threads at once: one descriptor and one set of cells, and every thread's shifts equal a
// later single-threaded run and the field written into the grid.
TEST(Threads, FirstGridLoadsThroughTransformsAgree) {
    constexpr double SEC = 4.84813681109536e-06, D2R = 0.017453292519943295;
    // Bilinear in the offsets from the south-west node, which bilinear interpolation reproduces;
    // only the float32 cells depart from it.
    auto east = [](double lon, double lat) { return 1.5 + 0.8 * (lon + 100) - 1.2 * (lat - 40); };
    auto north = [](double lon, double lat) { return -0.75 + 0.5 * (lon + 100) + 0.9 * (lat - 40); };
    const vorn_test::ShiftGrid g = vorn_test::make_shift_grid(-100, 40, 0.5, 0.25, 9, 9, east, north);
    vorn_test::TempDir dir;
    const struct {
        const char *format;
        std::string file;
    } cases[] = {
        {"ntv2", dir.write("shared.gsb", vorn_test::ntv2_bytes({{"MAIN", "NONE", g}}, false))},
        {"ctable2", dir.write("shared.ct2", vorn_test::ctable2_bytes(g, "shared grid"))},
    };
    std::vector<double> lon0, lat0;
    for (int i = 0; i < 60; ++i) {
        lon0.push_back((-99.9 + 0.06 * i) * D2R);
        lat0.push_back((40.1 + 0.029 * i) * D2R);
    }
    // Forward and back through the grid on a context and objects of the caller's.
    auto run = [&](const std::string &file, std::vector<double> &x, std::vector<double> &y, std::vector<double> &bx,
                   std::vector<double> &by) {
        vorn_test::Context ctx(vorn_ctx_alloc());
        const std::string nad = "+vorn=latlong +ellps=clrk66 +nadgrids=" + file;
        vorn_test::Object from(vorn_init_plus_ctx(ctx.get(), nad.c_str()));
        vorn_test::Object to(vorn_init_plus_ctx(ctx.get(), "+vorn=latlong +datum=WGS84"));
        if (!from || !to) return -1;
        x = lon0, y = lat0;
        const long n = static_cast<long>(x.size());
        const int forward = vorn_transform(from.get(), to.get(), n, 1, x.data(), y.data(), nullptr);
        bx = x, by = y;
        const int back = vorn_transform(to.get(), from.get(), n, 1, bx.data(), by.data(), nullptr);
        return forward != 0 ? forward : back;
    };
    for (const auto &c : cases) {
        vorn_deallocate_grids();
        std::vector<std::vector<double>> x(kThreads), y(kThreads), bx(kThreads), by(kThreads);
        std::vector<int> code(kThreads, -1);
        StartLine start(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                start.arrive_and_wait();
                code[t] = run(c.file, x[t], y[t], bx[t], by[t]);
            });
        for (auto &t : threads) t.join();
        int count = 0;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(nullptr, c.file.c_str(), &count);
        EXPECT_EQ(count, 1) << c.format << ": one descriptor, whichever thread read the file";
        vorn_gridlist_free(list);

        vorn_deallocate_grids();
        std::vector<double> wx, wy, wbx, wby;
        ASSERT_EQ(run(c.file, wx, wy, wbx, wby), 0) << c.format;
        for (int t = 0; t < kThreads; ++t) {
            EXPECT_EQ(code[t], 0) << c.format << " thread " << t;
            EXPECT_TRUE(x[t] == wx && y[t] == wy && bx[t] == wbx && by[t] == wby) << c.format << " thread " << t;
        }
        for (size_t i = 0; i < lon0.size(); ++i) {
            const double lon = lon0[i] / D2R, lat = lat0[i] / D2R;
            EXPECT_NEAR(wx[i], lon0[i] + east(lon, lat) * SEC, 5e-12) << c.format << " " << i;
            EXPECT_NEAR(wy[i], lat0[i] + north(lon, lat) * SEC, 5e-12) << c.format << " " << i;
            EXPECT_NEAR(wbx[i], lon0[i], 1e-12) << c.format << " " << i;
            EXPECT_NEAR(wby[i], lat0[i], 1e-12) << c.format << " " << i;
        }
    }
    vorn_deallocate_grids();
}

// One thread empties the grid cache and the catalog list over and over while others build objects
// naming a shift grid and a geoid grid, or a catalog of the shift grid, and transform through
// them: every transform succeeds with the results of one thread alone, and no grid or catalog is
// freed under a thread that uses it (the sanitizer builds check the memory and the ordering).
TEST(Threads, GridCacheEmptiedAcrossThreads) {
    constexpr double D2R = 0.017453292519943295;
    auto east = [](double lon, double lat) { return 1.5 + 0.8 * (lon + 100) - 1.2 * (lat - 40); };
    auto north = [](double lon, double lat) { return -0.75 + 0.5 * (lon + 100) + 0.9 * (lat - 40); };
    const vorn_test::ShiftGrid g = vorn_test::make_shift_grid(-100, 40, 0.5, 0.25, 9, 9, east, north);
    vorn_test::HeightGrid h{-100, 40, 0.5, 0.5, 9, 5, {}};
    for (int i = 0; i < h.columns * h.rows; ++i) h.values.push_back(float(20 + i % 7));
    vorn_test::TempDir dir;
    const std::string shift = dir.write("emptied.gsb", vorn_test::ntv2_bytes({{"MAIN", "NONE", g}}, false));
    const std::string geoid = dir.write("emptied.gtx", vorn_test::gtx_bytes(h));
    const std::string catalog = dir.write("emptied.cat", "catalog\n" + shift + ",-101,39,-95,43,1,2000\n");
    const std::string from_def = "+vorn=latlong +ellps=clrk66 +nadgrids=" + shift + " +geoidgrids=" + geoid;
    const std::string from_catalog = "+vorn=latlong +ellps=clrk66 +catalog=" + catalog;
    std::vector<double> lon0, lat0;
    for (int i = 0; i < 40; ++i) {
        lon0.push_back((-99.9 + 0.09 * i) * D2R);
        lat0.push_back((40.1 + 0.04 * i) * D2R);
    }
    // Forward through both grids with objects of the caller's, `rounds` times on the same objects.
    auto run = [&](int rounds, std::vector<double> &out) {
        vorn_test::Context ctx(vorn_ctx_alloc());
        vorn_test::Object from(vorn_init_plus_ctx(ctx.get(), from_def.c_str()));
        vorn_test::Object by_catalog(vorn_init_plus_ctx(ctx.get(), from_catalog.c_str()));
        vorn_test::Object to(vorn_init_plus_ctx(ctx.get(), "+vorn=latlong +datum=WGS84"));
        if (!from || !by_catalog || !to) return -1;
        for (int r = 0; r < rounds; ++r) {
            out.clear();
            for (VORN src : {from.get(), by_catalog.get()}) {
                std::vector<double> x = lon0, y = lat0, z(lon0.size(), 5.0);
                const int code = vorn_transform(src, to.get(), long(x.size()), 1, x.data(), y.data(), z.data());
                if (code) return code;
                out.insert(out.end(), x.begin(), x.end());
                out.insert(out.end(), y.begin(), y.end());
                out.insert(out.end(), z.begin(), z.end());
            }
        }
        return 0;
    };
    std::vector<double> want;
    ASSERT_EQ(run(1, want), 0);
    // Both objects shift through the one grid: the catalog's x and y are the list's.
    const size_t n = lon0.size();
    ASSERT_EQ(want.size(), 6 * n);
    for (size_t i = 0; i < 2 * n; ++i) EXPECT_EQ(want[3 * n + i], want[i]) << i;
    EXPECT_NE(want[0], lon0[0]);
    std::atomic<bool> done{false};
    std::vector<std::vector<double>> got(kThreads);
    std::vector<int> code(kThreads, 0), mismatches(kThreads, 0);
    StartLine start(kThreads + 1);
    std::thread emptier([&] {
        start.arrive_and_wait();
        while (!done.load()) {
            vorn_deallocate_grids();
            vorn_gc_unloadall(nullptr);
            std::this_thread::yield();
        }
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int i = 0; i < 50 && code[t] == 0; ++i) {
                code[t] = run(3, got[t]);
                if (code[t] == 0 && got[t] != want) ++mismatches[t];
            }
        });
    for (auto &w : workers) w.join();
    done = true;
    emptier.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(code[t], 0) << "thread " << t;
        EXPECT_EQ(mismatches[t], 0) << "thread " << t;
    }
    vorn_deallocate_grids();
    vorn_gc_unloadall(nullptr);
}

#ifdef VORN_HAVE_HOSTBRIDGE
// Writable copies of tokens, as InitVorn4Control takes them.
int init_handle(std::vector<std::string> tokens) {
    std::vector<char *> argv;
    for (std::string &t : tokens) argv.push_back(&t[0]);
    return InitVorn4Control(0, static_cast<int>(argv.size()), argv.data());
}

// The host bridge's handle table from several threads: each creates handles, projects through them,
// fails points on them and releases them (by ClearVorn4Control or zone selection) while another
// thread fails definitions. Results equal an object's of one thread, a handle's failure code stays
// on that handle, and afterwards the table is empty with the failed definitions' code in the default
// context.
TEST(Threads, HostBridgeHandlesAcrossThreads) {
    for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) ClearVorn4Control(i);
    const std::vector<std::string> utm = {"+vorn=utm", "+zone=32", "+ellps=WGS84"};
    std::vector<LP> points;
    for (int i = 0; i < 50; ++i) points.push_back(LP{(6 + 0.1 * i) * DEG_TO_RAD, (-60 + 2.6 * i) * DEG_TO_RAD});
    std::vector<XY> want;
    {
        vorn_test::Context ctx(vorn_ctx_alloc());
        vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), "+vorn=utm +zone=32 +ellps=WGS84"));
        ASSERT_NE(P, nullptr);
        for (const LP &lp : points) want.push_back(vorn_fwd(lp, P.get()));
    }
    std::atomic<int> wrong{0}, bad_handles{0}, lost_codes{0};
    std::atomic<bool> stop{false};
    StartLine start(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int round = 0; round < 30; ++round) {
                const int h = init_handle(utm);
                VORN P = setVorn4Ptr(h);
                if (!P) {
                    ++bad_handles;
                    continue;
                }
                for (size_t i = 0; i < points.size(); ++i) {
                    double north = 0, east = 0;
                    LatLonToNorthEast(h, points[i].phi, points[i].lam, &north, &east);
                    if (east != want[i].x || north != want[i].y) ++wrong;
                    // Degrees where radians belong: the code stays on this handle until its next point.
                    LatLonToNorthEast(h, 48.0, 9.0, &north, &east);
                    if (north != HUGE_VAL || vorn_ctx_get_errno(P->ctx) != VORN_ERR_LATLON_LIMITS) ++lost_codes;
                }
                if ((round + t) % 2)
                    ClearVorn4Control(h);
                else if (Initialize(h, 0, 0, nullptr) != 0)
                    ++wrong;
            }
        });
    // At least one failure, even when the workers finish before this thread is first scheduled.
    std::thread failing([&] {
        start.arrive_and_wait();
        do {
            const int h = init_handle({"+vorn=no_such_projection"});
            if (h < 1 || h >= VORN4_HANDLE_SLOTS) ++bad_handles;
        } while (!stop);
    });
    for (auto &t : threads) t.join();
    stop = true;
    failing.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(bad_handles.load(), 0);
    EXPECT_EQ(lost_codes.load(), 0);
    int left = 0;
    for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) left += setVorn4Ptr(i) != nullptr;
    EXPECT_EQ(left, 0);
    EXPECT_EQ(vorn_ctx_get_errno(vorn_get_default_ctx()), VORN_ERR_UNKNOWN_ID);
}
#endif

}  // namespace
