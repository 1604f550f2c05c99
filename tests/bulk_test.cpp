// The bulk path of vorn_transform against the scalar loop: every width this processor offers,
// forced on the objects' contexts, over random and edge points, strides and block tails. The
// vector functions are within 1 ulp of the C library's, so results agree to a few ulp; which
// points fail, with which code, the call's result and the context's state afterwards agree exactly.
#include "support/objects.h"
#include "vorn4/vorn4.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

namespace {
using vorn_test::Context;
using vorn_test::Object;

constexpr double D2R = 0.017453292519943295;

// Distance in units in the last place between two doubles of the same sign class.
uint64_t ulps(double a, double b) {
    if (a == b) return 0;
    if (!isfinite(a) || !isfinite(b)) return UINT64_MAX;
    int64_t ia, ib;
    memcpy(&ia, &a, 8);
    memcpy(&ib, &b, 8);
    if (ia < 0) ia = INT64_MIN - ia;
    if (ib < 0) ib = INT64_MIN - ib;
    return ia > ib ? uint64_t(ia - ib) : uint64_t(ib - ia);
}

struct Outcome {
    std::vector<double> x, y;
    int result;
    int errno_after;
};

// The points through src -> dst on a context of the given width, stored at stride off.
Outcome transform(const char *src_def, const char *dst_def, int width, const std::vector<double> &xs,
                  const std::vector<double> &ys, int off) {
    Context ctx(vorn_ctx_alloc());
    vorn_ctx_set_simd_width(ctx.get(), width);
    Object src(vorn_init_plus_ctx(ctx.get(), src_def)), dst(vorn_init_plus_ctx(ctx.get(), dst_def));
    EXPECT_TRUE(src && dst) << src_def << " -> " << dst_def;
    const size_t n = xs.size();
    std::vector<double> x(n * off, -7.0), y(n * off, -7.0);
    for (size_t i = 0; i < n; ++i) {
        x[i * off] = xs[i];
        y[i * off] = ys[i];
    }
    Outcome r;
    r.result = vorn_transform(src.get(), dst.get(), long(n), off, x.data(), y.data(), nullptr);
    r.errno_after = vorn_ctx_get_errno(ctx.get());
    for (size_t i = 0; i < n; ++i) {
        r.x.push_back(x[i * off]);
        r.y.push_back(y[i * off]);
        // The gaps between the points are never written.
        for (int g = 1; g < off; ++g) EXPECT_EQ(x[i * off + g], -7.0);
    }
    return r;
}

struct System {
    const char *latlong, *projected;
    uint64_t tolerance;  // ulps of the vector functions' results
};

const System systems[] = {
    {"+vorn=latlong +R=6371000", "+vorn=eqc +R=6371000 +lat_ts=30 +lat_0=10 +lon_0=15 +x_0=1000 +y_0=-500", 0},
    {"+vorn=latlong +R=6371000", "+vorn=cea +R=6371000 +lat_ts=30 +lon_0=-100 +units=km", 4},
    // The authalic q adds its logarithm's rounding to the sine's: 7 ulps at most in 10^7 points.
    {"+vorn=latlong +ellps=WGS84", "+vorn=cea +ellps=WGS84 +lon_0=9 +x_0=500000", 8},
    {"+vorn=latlong +ellps=GRS80", "+vorn=cea +ellps=GRS80 +lat_ts=45 +over", 8},
    // Mercator: the isometric latitude's log1p and the inverse's expm1 and atan add their roundings
    // (7 ulps at most in 10^7 points).
    {"+vorn=latlong +R=6371000", "+vorn=merc +R=6371000 +lat_ts=20 +lon_0=10 +y_0=1000", 8},
    {"+vorn=latlong +ellps=WGS84", "+vorn=merc +ellps=WGS84 +lon_0=-60 +x_0=500000 +units=us-ft", 8},
    {"+vorn=latlong +ellps=GRS80", "+vorn=merc +ellps=GRS80 +lat_ts=45 +over", 8},
    // A figure beyond the series: atanh in the forward, the inverse by Newton's method on the scalar path.
    {"+vorn=latlong +a=1 +es=0.5", "+vorn=merc +a=1 +es=0.5", 6},
    // The Krueger series: utm's arithmetic without its false easting, whose cancellation would
    // count a few ulps of 500 km as thousands of ulps of an easting near 0.
    {"+vorn=latlong +ellps=WGS84", "+vorn=etmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 8},
    {"+vorn=latlong +ellps=GRS80", "+vorn=etmerc +ellps=GRS80 +lon_0=171 +k_0=0.9996 +units=km +over", 8},
};

// Random points, then the edges: poles and just short of them, the antimeridian and beyond it,
// latitudes out of range, NaN, infinities and points failed before the call.
void points(std::vector<double> &lon, std::vector<double> &lat, unsigned seed, size_t random_count) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> ulon(-180, 180), ulat(-90, 90);
    for (size_t i = 0; i < random_count; ++i) {
        lon.push_back(ulon(gen) * D2R);
        lat.push_back(ulat(gen) * D2R);
    }
    const double edges[][2] = {{0, 90}, {0, -90}, {10, 89.9999999}, {180, 0}, {-180, 45}, {179.999, 10}, {200, 10}, {-540, 5}, {10, 91}, {10, -90.5}, {NAN, 0}, {0, NAN}, {INFINITY, 0}, {0, -INFINITY}, {HUGE_VAL, HUGE_VAL}, {1e-300, -1e-300}, {0, 0}};
    for (const auto &e : edges) {
        lon.push_back(e[0] == HUGE_VAL || !isfinite(e[0]) ? e[0] : e[0] * D2R);
        lat.push_back(e[1] == HUGE_VAL || !isfinite(e[1]) ? e[1] : e[1] * D2R);
    }
}

void expect_same(const Outcome &scalar, const Outcome &bulk, uint64_t tolerance, const std::string &what) {
    ASSERT_EQ(scalar.result, bulk.result) << what;
    EXPECT_EQ(scalar.errno_after, bulk.errno_after) << what;
    uint64_t worst = 0;
    for (size_t i = 0; i < scalar.x.size(); ++i) {
        const bool failed = scalar.x[i] == HUGE_VAL;
        ASSERT_EQ(failed, bulk.x[i] == HUGE_VAL) << what << " point " << i;
        if (failed) {
            // What the loop leaves in y of a point it skips or fails, bit for bit.
            EXPECT_EQ(memcmp(&bulk.y[i], &scalar.y[i], sizeof(double)), 0) << what << " point " << i;
            continue;
        }
        worst = std::max({worst, ulps(scalar.x[i], bulk.x[i]), ulps(scalar.y[i], bulk.y[i])});
    }
    EXPECT_LE(worst, tolerance) << what;
}

TEST(Bulk, WidthsAreThoseOfTheProcessorAndTheBuild) {
    Context ctx(vorn_ctx_alloc());
    const int widest = vorn_ctx_set_simd_width(ctx.get(), 0);
    EXPECT_TRUE(widest == 1 || widest == 2 || widest == 4 || widest == 8) << widest;
    EXPECT_EQ(vorn_ctx_set_simd_width(ctx.get(), 1), 1);
    for (int w : {2, 4, 8}) EXPECT_EQ(vorn_ctx_set_simd_width(ctx.get(), w), std::min(w, widest));
    EXPECT_EQ(vorn_ctx_set_simd_width(ctx.get(), 3), -1);
    EXPECT_EQ(vorn_ctx_set_simd_width(ctx.get(), 16), -1);
}

// Forward and inverse at every width against the scalar loop, at strides 1, 2, 3 and 5, with
// counts that leave every tail length of an 8-lane block and span several blocks.
TEST(Bulk, EveryWidthAgreesWithTheScalarLoop) {
    Context probe(vorn_ctx_alloc());
    const int widest = vorn_ctx_set_simd_width(probe.get(), 0);
    if (widest == 1) GTEST_SKIP() << "no vector kernels in this build or on this processor";
    for (const System &s : systems) {
        std::vector<double> lon, lat;
        points(lon, lat, 42, 3000);
        for (int width = 2; width <= widest; width *= 2) {
            for (int off : {1, 2, 3, 5}) {
                const std::string what = std::string(s.projected) + " width " + std::to_string(width) + " stride " +
                                         std::to_string(off);
                const Outcome fs = transform(s.latlong, s.projected, 1, lon, lat, off);
                const Outcome fb = transform(s.latlong, s.projected, width, lon, lat, off);
                expect_same(fs, fb, s.tolerance, "forward " + what);
                // The inverse of the scalar results, failed points included.
                const Outcome is = transform(s.projected, s.latlong, 1, fs.x, fs.y, off);
                const Outcome ib = transform(s.projected, s.latlong, width, fs.x, fs.y, off);
                expect_same(is, ib, s.tolerance * 2, "inverse " + what);
            }
            for (size_t count = 16; count <= 40; ++count) {
                std::vector<double> l(lon.end() - count, lon.end()), p(lat.end() - count, lat.end());
                expect_same(transform(s.latlong, s.projected, 1, l, p, 1), transform(s.latlong, s.projected, width, l, p, 1),
                            s.tolerance, std::string(s.projected) + " tail " + std::to_string(count));
            }
        }
    }
}

// The inverse beyond the image (cea's y past the poles) fails the same points with the same code
// on both paths, and the context ends as the scalar loop leaves it.
TEST(Bulk, PointsBeyondTheImageFailAsOnTheScalarLoop) {
    Context probe(vorn_ctx_alloc());
    if (vorn_ctx_set_simd_width(probe.get(), 0) == 1) GTEST_SKIP() << "no vector kernels";
    std::vector<double> x, y;
    for (int i = 0; i < 64; ++i) {
        x.push_back(1000.0 * i);
        y.push_back(i % 5 == 0 ? 7.0e6 : (i % 7 == 0 ? 6371000.0 : 1000.0 * i));
    }
    for (const char *def : {"+vorn=cea +R=6371000", "+vorn=cea +ellps=WGS84"}) {
        const Outcome scalar = transform(def, "+vorn=latlong +R=6371000", 1, x, y, 1);
        const Outcome bulk = transform(def, "+vorn=latlong +R=6371000", 0, x, y, 1);
        expect_same(scalar, bulk, 8, def);
        int failed = 0;
        for (double v : scalar.x) failed += v == HUGE_VAL;
        EXPECT_GE(failed, 13) << def;
    }
}
}  // namespace

namespace {
// The array calls against vorn_fwd and vorn_inv point by point: the same failures and codes, the
// same results to the kernels' few ulps (bit for bit on the scalar loop), the context left as the
// last point leaves it, and at strides 1 and 3 the gaps untouched.
TEST(Bulk, ArrayCallsAgreeWithTheFramePointByPoint) {
    Context probe(vorn_ctx_alloc());
    const int widest = vorn_ctx_set_simd_width(probe.get(), 0);
    for (const System &s : systems) {
        std::vector<double> lon, lat;
        points(lon, lat, 5, 500);
        for (int width = 1; width <= widest; width *= 2) {
            Context ctx(vorn_ctx_alloc());
            vorn_ctx_set_simd_width(ctx.get(), width);
            Object P(vorn_init_plus_ctx(ctx.get(), s.projected));
            ASSERT_TRUE(P);
            for (bool forward : {true, false}) {
                std::vector<double> in1 = lon, in2 = lat;
                if (!forward) {
                    // Projected points, some beyond cea's poles and some not finite.
                    for (size_t i = 0; i < in1.size(); ++i) {
                        const XY xy = vorn_fwd(LP{lon[i], lat[i]}, P.get());
                        in1[i] = xy.x;
                        in2[i] = i % 11 == 0 ? 1e7 : xy.y;
                    }
                }
                const size_t n = in1.size();
                std::vector<double> want_a(n), want_b(n);
                std::vector<int> want_code(n);
                long want_failed = 0;
                for (size_t i = 0; i < n; ++i) {
                    if (forward) {
                        const XY r = vorn_fwd(LP{in1[i], in2[i]}, P.get());
                        want_a[i] = r.x, want_b[i] = r.y;
                    } else {
                        const LP r = vorn_inv(XY{in1[i], in2[i]}, P.get());
                        want_a[i] = r.lam, want_b[i] = r.phi;
                    }
                    want_code[i] = want_a[i] == HUGE_VAL ? vorn_ctx_get_errno(ctx.get()) : 0;
                    want_failed += want_a[i] == HUGE_VAL;
                }
                const int want_errno = vorn_ctx_get_errno(ctx.get());
                for (int stride : {1, 3}) {
                    const std::string what = std::string(s.projected) + (forward ? " forward" : " inverse") +
                                             " width " + std::to_string(width) + " stride " + std::to_string(stride);
                    std::vector<double> a(n * stride, -7.0), b(n * stride, -7.0);
                    for (size_t i = 0; i < n; ++i) a[i * stride] = in1[i], b[i * stride] = in2[i];
                    std::vector<int> codes(n, 99);
                    vorn_ctx_set_errno(ctx.get(), 0);
                    const long failed = forward ? vorn_fwd_array(P.get(), long(n), stride, a.data(), b.data(), codes.data())
                                                : vorn_inv_array(P.get(), long(n), stride, a.data(), b.data(), codes.data());
                    EXPECT_EQ(failed, want_failed) << what;
                    EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), want_errno) << what;
                    uint64_t worst = 0;
                    for (size_t i = 0; i < n; ++i) {
                        ASSERT_EQ(codes[i], want_code[i]) << what << " point " << i;
                        if (want_code[i]) {
                            EXPECT_EQ(a[i * stride], HUGE_VAL);
                            EXPECT_EQ(b[i * stride], HUGE_VAL);
                        } else {
                            worst = std::max({worst, ulps(a[i * stride], want_a[i]), ulps(b[i * stride], want_b[i])});
                        }
                        for (int g = 1; g < stride; ++g) EXPECT_EQ(a[i * stride + g], -7.0);
                    }
                    EXPECT_LE(worst, width == 1 ? 0 : 2 * s.tolerance) << what;
                }
            }
        }
    }
    // Nothing to convert, or no place to put it.
    Object P(vorn_init_plus("+vorn=eqc +R=1"));
    double x = 0.1, y = 0.2;
    EXPECT_EQ(vorn_fwd_array(P.get(), 0, 1, &x, &y, nullptr), 0);
    EXPECT_EQ(vorn_fwd_array(P.get(), 1, 0, &x, &y, nullptr), 0);
    EXPECT_EQ(vorn_fwd_array(nullptr, 1, 1, &x, &y, nullptr), 0);
    EXPECT_EQ(x, 0.1);
}
}  // namespace
