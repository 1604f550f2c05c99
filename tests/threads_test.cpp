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

#include "support/objects.h"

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

}  // namespace
