// Polynomial approximation: polynomials reproduced exactly, a projection over a small region to the
// requested tolerance at points that are not nodes, the power form against the Chebyshev form, the
// evaluation range, printing, the host driver and allocation failures.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/allocation_faults.h"
#include "support/objects.h"

namespace {

// A cubic in each variable: 4 x 4 nodes determine it exactly. Power coefficients (row = power of u,
// index = power of v): u-result 1, 2 u, -3 v, u v^2; v-result u^2 - v.
vornUV cubic(vornUV p) { return vornUV{1 + 2 * p.u - 3 * p.v + p.u * p.v * p.v, p.u * p.u - p.v}; }

double coefficient(const PW_COEF *rows, int m, int i, int k) {
    if (i > m || k >= rows[i].m) return 0.0;
    return rows[i].c[k];
}

TEST(Approx, PolynomialsAreReproducedInBothForms) {
    const vornUV a = {0.0, 0.0}, b = {1.0, 1.0};
    for (int power : {0, 1}) {
        SCOPED_TRACE(power);
        vornUV resid;
        Tseries *T = mk_cheby(a, b, 1e-12, &resid, cubic, 4, 4, power);
        ASSERT_NE(T, nullptr);
        EXPECT_EQ(T->power, power);
        EXPECT_GE(resid.u, 0.0);
        EXPECT_LT(resid.u, 1e-12);
        EXPECT_LT(resid.v, 1e-12);
        for (double u : {0.0, 0.13, 0.5, 0.77, 1.0})
            for (double v : {0.0, 0.31, 0.62, 1.0}) {
                const vornUV got = biveval(vornUV{u, v}, T), want = cubic(vornUV{u, v});
                EXPECT_NEAR(got.u, want.u, 1e-13) << u << " " << v;
                EXPECT_NEAR(got.v, want.v, 1e-13) << u << " " << v;
            }
        if (power) {
            const double want_u[4][4] = {{1, -3, 0, 0}, {2, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
            const double want_v[4][4] = {{0, -1, 0, 0}, {0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}};
            for (int i = 0; i < 4; ++i)
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(coefficient(T->cu, T->mu, i, k), want_u[i][k], 1e-12) << i << " " << k;
                    EXPECT_NEAR(coefficient(T->cv, T->mv, i, k), want_v[i][k], 1e-12) << i << " " << k;
                }
        }
        vorn_free_tseries(T);
    }
}

// The identity over the unit square: the power form keeps exactly u = u and v = v.
vornUV identity(vornUV p) { return p; }

TEST(Approx, IdentityInPowerForm) {
    vornUV resid;
    Tseries *T = mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, identity, 4, 4, 1);
    ASSERT_NE(T, nullptr);
    EXPECT_NEAR(coefficient(T->cu, T->mu, 1, 0), 1.0, 1e-14);
    EXPECT_NEAR(coefficient(T->cv, T->mv, 0, 1), 1.0, 1e-14);
    double others = 0;
    for (int i = 0; i <= 3; ++i)
        for (int k = 0; k <= 3; ++k) {
            if (!(i == 1 && k == 0)) others += fabs(coefficient(T->cu, T->mu, i, k));
            if (!(i == 0 && k == 1)) others += fabs(coefficient(T->cv, T->mv, i, k));
        }
    EXPECT_LT(others, 1e-13);
    vorn_free_tseries(T);
}

// UTM zone 32 over a 2 x 2 degree box: the series meets the requested 1 mm at points between the
// nodes, in both forms, and the two forms agree.
// The forward of the object under test as the approximated function.
VORN series_object = nullptr;
vornUV object_forward(vornUV p) {
    const XY xy = vorn_fwd(LP{p.u, p.v}, series_object);
    return vornUV{xy.x, xy.y};
}

TEST(Approx, ProjectionOverASmallRegion) {
    vorn_test::Object P(vorn_init_plus("+vorn=utm +zone=32 +ellps=WGS84"));
    ASSERT_TRUE(P);
    series_object = P.get();
    const vornUV a = {8 * DEG_TO_RAD, 47 * DEG_TO_RAD}, b = {10 * DEG_TO_RAD, 49 * DEG_TO_RAD};
    const double res = 1e-3;
    vornUV resid_c, resid_p;
    Tseries *C = mk_cheby(a, b, res, &resid_c, object_forward, 12, 12, 0);
    Tseries *S = mk_cheby(a, b, res, &resid_p, object_forward, 12, 12, 1);
    ASSERT_NE(C, nullptr);
    ASSERT_NE(S, nullptr);
    EXPECT_GE(resid_c.u, 0.0);  // met within the halvings
    for (int i = 0; i <= 10; ++i)
        for (int j = 0; j <= 10; ++j) {
            const vornUV p = {a.u + (b.u - a.u) * (i + 0.37) / 11.37, a.v + (b.v - a.v) * (j + 0.61) / 11.61};
            const vornUV want = object_forward(p), c = bcheval(p, C), s = bpseval(p, S);
            EXPECT_NEAR(c.u, want.u, res) << i << " " << j;
            EXPECT_NEAR(c.v, want.v, res) << i << " " << j;
            // The power form loses some digits to cancellation between large terms.
            EXPECT_NEAR(s.u, c.u, 1e-4) << i << " " << j;
            EXPECT_NEAR(s.v, c.v, 1e-4) << i << " " << j;
        }
    vorn_free_tseries(C);
    vorn_free_tseries(S);
    series_object = nullptr;
}

TEST(Approx, EvaluationRangeAndFailedSamples) {
    vornUV resid;
    Tseries *T = mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, identity, 4, 4, 0);
    ASSERT_NE(T, nullptr);
    // Normalised magnitude 1 at a corner, 1.000008 just outside: accepted; 1.00002: refused.
    struct Case {
        double u, v;
        bool inside;
    } cases[] = {{1, 1, true}, {0, 0, true}, {1.000004, 0.5, true}, {0.5, -0.000004, true}, {1.00001, 0.5, false}, {0.5, -0.00001, false}, {NAN, 0.5, false}};
    for (const Case &c : cases) {
        *vorn_get_errno_ref() = 0;
        const vornUV r = bcheval(vornUV{c.u, c.v}, T);
        if (c.inside) {
            EXPECT_NEAR(r.u, c.u, 1e-12);
            EXPECT_EQ(*vorn_get_errno_ref(), 0);
        } else {
            EXPECT_EQ(r.u, HUGE_VAL);
            EXPECT_EQ(r.v, HUGE_VAL);
            EXPECT_EQ(*vorn_get_errno_ref(), VORN_ERR_CHEBY_RANGE);
        }
    }
    vorn_free_tseries(T);
    *vorn_get_errno_ref() = 0;
    // A node the function cannot convert fails the whole series; so do impossible dimensions.
    auto declines = [](vornUV p) { return p.u > 0.9 ? vornUV{HUGE_VAL, HUGE_VAL} : p; };
    EXPECT_EQ(mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-6, &resid, declines, 4, 4, 0), nullptr);
    EXPECT_EQ(mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-6, &resid, identity, 0, 4, 0), nullptr);
    vornUV *rows[1] = {nullptr};
    EXPECT_EQ(bch2bps(vornUV{0, 0}, vornUV{1, 1}, rows, 0, 1), 0);
}

// Every allocation of a series' construction may fail: null, nothing leaked (the leak checker of
// the sanitizer build sees the rest), and a later call works.
TEST(Approx, AllocationFailuresGiveNull) {
    vornUV resid;
    for (int power : {0, 1}) {
        const long n = vorn_test::count_allocations([&] {
            vorn_free_tseries(mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, cubic, 4, 4, power));
        });
        ASSERT_GT(n, 4);
        for (long k = 1; k <= n; ++k) {
            Tseries *T;
            {
                vorn_test::AllocationFailure fail(k);
                T = mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, cubic, 4, 4, power);
            }
            EXPECT_EQ(T, nullptr) << "allocation " << k << " of " << n;
            vorn_free_tseries(T);
        }
    }
    // The library's own entry points hold the node counts to the driver's bound, before allocating.
    const long big = vorn_test::count_allocations([&] {
        errno = 0;
        EXPECT_EQ(mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, cubic, 1000000, 1000000, 0), nullptr);
        EXPECT_EQ(errno, EINVAL);
        EXPECT_EQ(mk_cheby(vornUV{0, 0}, vornUV{1, 1}, 1e-12, &resid, cubic, 4, VORN_CHEBY_MAX_NODES + 1, 1), nullptr);
        EXPECT_EQ(bchgen(vornUV{0, 0}, vornUV{1, 1}, VORN_CHEBY_MAX_NODES + 1, 4, nullptr, cubic), 1);
    });
    EXPECT_EQ(big, 0);
    void **v;
    {
        vorn_test::AllocationFailure fail(3);
        v = vector2(4, 2, sizeof(double));
    }
    EXPECT_EQ(v, nullptr);
}

std::string printed(Tseries *T, const char *fmt) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *f = open_memstream(&buffer, &size);
    std::string format(fmt);
    p_series(T, f, &format[0]);
    fclose(f);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

TEST(Approx, PrintedRowsWrapAfterSixtyColumns) {
    double row0[] = {1.5, -2.25}, row1[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    PW_COEF cu[] = {{2, row0}, {0, nullptr}, {16, row1}};
    PW_COEF cv[] = {{1, row0}};
    Tseries T = {{0, 0}, {1, 1}, cu, cv, 2, 0, 1};
    // Each coefficient " %.3f" is 6 or 7 wide. The running width counts what stands before the next
    // coefficient: 4 ("2 16") + 9 * 6 = 58 still lets the tenth on the line, 58 + 7 = 65 sends the
    // eleventh to a new line behind a blank.
    EXPECT_EQ(printed(&T, "%.3f"),
              "u: 3\n"
              "0 2 1.500 -2.250\n"
              "2 16 1.000 2.000 3.000 4.000 5.000 6.000 7.000 8.000 9.000 10.000\n"
              "  11.000 12.000 13.000 14.000 15.000 16.000\n"
              "v: 1\n"
              "0 1 1.500\n");
    // Only the first 17 characters of the format are used.
    PW_COEF one[] = {{1, row0}};
    Tseries S = {{0, 0}, {1, 1}, one, one, 0, 0, 1};
    EXPECT_EQ(printed(&S, "%.3fXXXXXXXXXXXXXXXXXXXXXXXX"), "u: 1\n0 1 1.500XXXXXXXXXXXXX\nv: 1\n0 1 1.500XXXXXXXXXXXXX\n");
}

// The host driver prints the request back with the series, in degrees for a forward request; a range
// across the antimeridian covers the 20 degrees between its bounds.
TEST(Approx, HostDriver) {
    vorn_test::Object P(vorn_init_plus("+vorn=merc +R=1 +over"));
    ASSERT_TRUE(P);
    series_object = P.get();
    char request[] = "170,-170,10,20,-6,8,8";
    char arg0[] = "approx", arg1[] = "+vorn=merc", arg2[] = "-T";
    char *args[] = {arg0, arg1, arg2, request};
    testing::internal::CaptureStdout();
    gen_cheb(0, object_forward, request, P.get(), 4, args);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.find("#vorn_Chebyshev\n#    run-line:\n# approx -T 170,-170,10,20,-6,8,8\n# projection parameters\n"), 0u)
        << out;
    EXPECT_NE(out.find("\nF,0,-190,-170,10,20\n"), std::string::npos) << out;
    EXPECT_NE(out.find("\n#end_vorn_Chebyshev\n"), std::string::npos) << out;
    series_object = nullptr;
}

// A refused request is logged on the object's context and returned; nothing is written and the
// host goes on.
TEST(Approx, MalformedRequestsAreRefusedWithTheirReason) {
    vorn_test::Object P(vorn_init_plus("+vorn=merc +R=1"));
    ASSERT_TRUE(P);
    series_object = P.get();
    std::vector<std::string> log;
    vorn_ctx_set_debug(vorn_get_ctx(P.get()), LOG_LEVEL_ERROR);
    vorn_ctx_set_app_data(vorn_get_ctx(P.get()), &log);
    vorn_ctx_set_logger(vorn_get_ctx(P.get()), [](void *app, int, const char *msg) {
        static_cast<std::vector<std::string> *>(app)->push_back(msg);
    });
    struct Case {
        const char *request;
        int status;
        const char *message;
    } cases[] = {
        {"10,20,30", VORN_APPROX_BAD_REQUEST, "null or absent -T parameters"},
        {"10,10,30,40", VORN_APPROX_BAD_REQUEST, "approx. argument range error"},
        {"10,20,40,30", VORN_APPROX_BAD_REQUEST, "approx. argument range error"},
        {"10,20,30,40,-3,1,5", VORN_APPROX_BAD_REQUEST, "approx. work dimensions (1 5) too small"},
        {"0,10,0,10,-3,1000000,1000000", VORN_APPROX_BAD_REQUEST,
         "approx. work dimensions (1000000 1000000) too large: at most 256 nodes along each axis"},
        {"10,20,30,40,-3,257,2", VORN_APPROX_BAD_REQUEST,
         "approx. work dimensions (257 2) too large: at most 256 nodes along each axis"},
        // Counts beyond int stay beyond the limits instead of wrapping to 10 and -6.
        {"10,20,30,40,-3,4294967306,8", VORN_APPROX_BAD_REQUEST,
         "approx. work dimensions (2147483647 8) too large: at most 256 nodes along each axis"},
        {"10,20,30,40,-3,8,-4294967302", VORN_APPROX_BAD_REQUEST, "approx. work dimensions (8 -2147483648) too small"},
        // The pole is beyond Mercator's reach: a node there has no value.
        {"10,20,80,90.5,-3,4,4", VORN_APPROX_FAILED, "generation of approx failed"},
    };
    for (const Case &c : cases) {
        log.clear();
        std::string request(c.request);
        testing::internal::CaptureStdout();
        EXPECT_EQ(gen_cheb(0, object_forward, &request[0], P.get(), 0, nullptr), c.status) << c.request;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.request;
        ASSERT_EQ(log.size(), 1u) << c.request;
        EXPECT_EQ(log[0].compare(0, strlen(c.message), c.message), 0) << log[0];
    }
    series_object = nullptr;
}

}  // namespace

namespace {
// The host-style reporter writes its report and hands the status back instead of ending the process.
TEST(Approx, EmessReportsAndReturns) {
    char prog[] = "host", file[] = "in.txt", fmt[] = "bad value %d";
    emess_dat = EMESS{file, prog, 7};
    testing::internal::CaptureStderr();
    EXPECT_EQ(emess(16, fmt, 42), 16);
    const std::string err = testing::internal::GetCapturedStderr();
    emess_dat = EMESS{nullptr, nullptr, 0};
    EXPECT_NE(err.find("<host>: while processing file: in.txt, line 7\nbad value 42\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("terminated"), std::string::npos) << err;
}
}  // namespace
