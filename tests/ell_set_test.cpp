// Earth figure from a parameter list, called directly.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

using List = vorn_test::ParamList;

struct EllSet : ::testing::Test {
    vornCtx ctx = vorn_ctx_alloc();
    ~EllSet() override { vorn_ctx_free(ctx); }
};

TEST_F(EllSet, NamedEllipsoidLeavesTheListAsItWas) {
    const std::vector<std::string> cases[] = {
        {"ellps=WGS84"},
        {"ellps=WGS84", "rf=0"},
        {"ellps=GRS80", "R_lat_a=91"},
        {"ellps=nosuch"},
        {"ellps=clrk66", "R_A"},
    };
    for (const auto &tokens : cases) {
        List l(tokens);
        double a = -1, es = -1;
        vorn_ell_set(ctx, l.head, &a, &es);
        EXPECT_EQ(l.texts(), tokens) << tokens[0];
    }
}

TEST_F(EllSet, ResultsAndCodes) {
    struct Case {
        std::vector<std::string> tokens;
        int result, code;
        double a, es;
    } cases[] = {
        // R alone decides: nothing else is looked at, not even a broken ellipsoid name.
        {{"R=7", "ellps=nosuch", "R_A"}, 0, 0, 7, 0},
        {{"ellps=WGS84"}, 0, 0, 6378137, 0.0066943799901413169961},
        {{"ellps=nosuch"}, 1, VORN_ERR_UNKNOWN_ELLIPSE_PARAM, 0, 0},
        // The semi-minor axis of the spherical replacement is the given one only when it gave
        // the shape: here es = 0.19 (b = 1.8) and R_a is (2 + 1.8) / 2.
        {{"a=2", "es=0.19", "b=1", "R_a"}, 0, 0, 1.9, 0},
        {{"a=2", "b=1", "R_a"}, 0, 0, 1.5, 0},
        {{"a=2", "b=1", "R_g"}, 0, 0, sqrt(2.0), 0},
        {{"a=2", "b=1", "R_h"}, 0, 0, 4.0 / 3, 0},
        // es wins over e, rf, f and b; e over rf.
        {{"a=1", "b=0.5", "f=0.5", "rf=4", "e=0.5", "es=0.1"}, 0, 0, 1, 0.1},
        {{"a=1", "b=0.5", "rf=4", "e=0.5"}, 0, 0, 1, 0.25},
        {{"a=1", "b=0.5", "rf=4"}, 0, 0, 1, (2 - 0.25) / 4},
        {{"a=1", "b=0.5", "f=0.5"}, 0, 0, 1, 0.75},
        // A zero 1/f fails even when a spherical replacement was asked for.
        {{"a=1", "rf=0", "R_A"}, 1, VORN_ERR_RF_ZERO, 1, 0},
        {{"ellps=WGS84", "R_lat_g=90"}, 0, 0, 6378137 * sqrt(1 - 0.0066943799901413169961) / (1 - 0.0066943799901413169961), 0},
        {{"ellps=WGS84", "R_lat_a=90.0001"}, 1, VORN_ERR_R_LAT_OVER_90, 0, 0},
        {{"a=1", "es=nan"}, 1, VORN_ERR_UNPARSEABLE, 0, 0},  // named as what it is, not as negative
        {{"a=nan", "es=0"}, 1, VORN_ERR_NO_MAJOR_AXIS, 0, 0},
        // Shapes that are no ellipsoid: f = 2 would pass for a sphere, f = 1.5 and |b| for valid
        // eccentricities, rf = nan for a negative one.
        {{"a=1", "rf=0.5"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=1", "rf=0.7"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=1", "rf=1"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=1", "f=1.5"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=6378137", "b=-6000000"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=6378137", "b=0"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=1", "e=1.5"}, 1, VORN_ERR_ECCENTRICITY_ONE, 0, 0},
        {{"a=1", "rf=nan"}, 1, VORN_ERR_UNPARSEABLE, 0, 0},
        {{"a=1", "rf=inf"}, 1, VORN_ERR_UNPARSEABLE, 0, 0},
        {{"a=abc", "rf=300"}, 1, VORN_ERR_NO_MAJOR_AXIS, 0, 0},
        // Valid limits stay valid: rf just above 1, f = 0, a prolate b is the negative-es case.
        {{"a=1", "rf=1.0001"}, 0, 0, 1, (2 - 1 / 1.0001) / 1.0001},
        {{"a=1", "f=0"}, 0, 0, 1, 0},
        {{"a=1", "b=2"}, 1, VORN_ERR_ES_NEGATIVE, 0, 0},
        {{"b=1"}, 1, VORN_ERR_NO_MAJOR_AXIS, 0, 0},
        {{}, 1, VORN_ERR_NO_MAJOR_AXIS, 0, 0},
    };
    for (const auto &c : cases) {
        List l(c.tokens);
        double a = -1, es = -1;
        vorn_ctx_set_errno(ctx, -5);  // cleared first
        const std::string what = c.tokens.empty() ? "(empty)" : c.tokens[0] + " " + (c.tokens.size() > 1 ? c.tokens[1] : "");
        EXPECT_EQ(vorn_ell_set(ctx, l.head, &a, &es), c.result) << what;
        EXPECT_EQ(vorn_ctx_get_errno(ctx), c.code) << what;
        if (c.result == 0) {
            EXPECT_NEAR(a, c.a, 1e-15 * c.a) << what;
            EXPECT_NEAR(es, c.es, 3e-16) << what;
        }
    }
}

}  // namespace
