// Space oblique Mercator of the LANDSAT and MISR orbits against the exact mapping (the track's
// integrals, which the library's five-term series approximates), orbit rules and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/hostile_input.h"
#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

class Satellite : public vorn_test::ContextTest {};

// One point on the ground and its expected image. The longitude is absolute, not counted from the
// central meridian that the path gives, so the test passes it to vorn_fwd as it stands. The metres
// belong to the ellipsoid or sphere named in def, so a changed size or path needs new x and y.
struct TrackPoint {
    const char *def;
    double lon, lat;  // degrees
    double x, y;      // metres
};

// The exact space oblique Mercator at 40 digits, from tests/tools/oblique_ref.py.
const TrackPoint kExact[] = {
    {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 87.6, 0.0, 40035691.501641, -2830042.102237},
    {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 80.0, 30.0, 43623809.949793, -1916508.520450},
    {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 95.0, -40.0, 35249243.319851, -2439120.675698},
    {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 70.6, 60.0, 46978216.933819, -700115.597995},
    {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 100.0, 10.0, 41270166.981079, -4506975.168232},
    {"+vorn=lsat +R=6371000 +lsat=2 +path=251", -17.2, 0.0, 19519200.029329, 5815225.321581},
    {"+vorn=lsat +R=6371000 +lsat=2 +path=251", -25.0, 45.0, 14336379.648942, 2630839.788078},
    {"+vorn=lsat +R=6371000 +lsat=2 +path=251", -5.0, -20.0, 23428683.752410, 7945947.098868},
    {"+vorn=misrsom +ellps=WGS84 +path=1", 127.8, 0.0, 40035135.442327, -2832168.556793},
    {"+vorn=misrsom +ellps=WGS84 +path=1", 120.0, 35.0, 3930721.397833, 462374.405182},
    {"+vorn=misrsom +ellps=WGS84 +path=1", 135.0, -50.0, 34212952.085277, -1948481.682602},
};

// Each direction starts from the table and not from the other's result: the inverse gets the exact
// x and y, so a forward and an inverse that were wrong in the same way could not cancel out.
TEST_F(Satellite, SeriesFollowTheExactTrack) {
    // The series stop at 4 lam' and 3 lam': the script's first omitted coefficients are 2e-9 of a
    // (A6) and up to 1.7e-8 of a (C5 for the older orbit), 1.3 cm and 11 cm; Simpson's rule over
    // 9-degree steps and the 1e-7 stopping step of both iterations add less. So 15 cm either way.
    for (const auto &r : kExact) {
        SCOPED_TRACE(std::string(r.def) + " " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        Obj P = make(r.def);
        ASSERT_TRUE(P) << err();
        const XY xy = vorn_fwd(LP{rad(r.lon), rad(r.lat)}, P.get());
        EXPECT_NEAR(xy.x, r.x, 0.15);
        EXPECT_NEAR(xy.y, r.y, 0.15);
        const LP lp = vorn_inv(XY{r.x, r.y}, P.get());
        // An angle error becomes metres on the ground before it meets the tolerance. The remainder
        // folds the difference into half a turn either way, so a longitude that is one full turn
        // off counts as equal. The cosine shrinks it with the parallel: at latitude 60 an error of
        // 1e-8 radians is 1e-8 * 0.5 * 6378137, about 3 cm.
        EXPECT_NEAR(remainder(lp.lam - rad(r.lon), M_TWOPI) * cos(rad(r.lat)) * P->a, 0.0, 0.15);
        EXPECT_NEAR((lp.phi - rad(r.lat)) * P->a, 0.0, 0.15);
        EXPECT_EQ(err(), 0);
    }
}

// The path alone fixes lam0: three of the rows also give a lon_0, which must leave no trace in the
// result. The second half checks the same rule through the images of two neighbouring paths.
TEST_F(Satellite, PathSetsTheCentralMeridian) {
    // Expected values are a start longitude less path times the spacing, in radians. The spacing
    // is a full turn over the number of paths: 2 pi / 251 = 0.0250326 for satellites 1 to 3, and 2
    // pi / 233 = 0.0269665 for 4, 5 and misrsom.
    const struct {
        const char *def;
        double lam0;
    } cases[] = {
        {"+vorn=lsat +R=1 +lsat=1 +path=1", 2.2492058070450924 - 0.025032610785576042},
        {"+vorn=lsat +R=1 +lsat=3 +path=251 +lon_0=10", 2.2492058070450924 - 0.025032610785576042 * 251},
        {"+vorn=lsat +R=1 +lsat=4 +path=100", 2.2567107228286685 - 0.026966460545835135 * 100},
        {"+vorn=lsat +ellps=WGS84 +lsat=5 +path=233 +lon_0=-50", 2.2567107228286685 - 0.026966460545835135 * 233},
        {"+vorn=misrsom +ellps=WGS84 +path=17 +lon_0=3", 2.25680846126678 - 0.026966460545835135 * 17},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        // Compared without a tolerance, and lam0 is not brought back into -pi..pi: path 251 takes
        // off a whole turn, 2.2492 - 6.2832 = -4.0340, and that is the value expected.
        EXPECT_EQ(P->lam0, c.lam0);
    }
    // Paths are 360/233 degrees apart: the next path's image is this one's, moved west by that.
    Obj A = make("+vorn=misrsom +ellps=WGS84 +path=40"), B = make("+vorn=misrsom +ellps=WGS84 +path=41");
    ASSERT_TRUE(A && B);
    // About 1.545 degrees. B's lam0 lies this far west of A's, so A->lam0 + rad(lon - step) is B's
    // own meridian plus lon. Both calls then see the same offset from their central meridian and
    // must give the same x and y.
    const double step = 360.0 / 233;
    for (double lon : {-10.0, 0.0, 12.0})
        for (double lat : {-60.0, 0.0, 45.0}) {
            const XY a = vorn_fwd(LP{A->lam0 + rad(lon), rad(lat)}, A.get());
            const XY b = vorn_fwd(LP{A->lam0 + rad(lon - step), rad(lat)}, B.get());
            EXPECT_NEAR(a.x, b.x, 1e-6);
            EXPECT_NEAR(a.y, b.y, 1e-6);
        }
}

// Pins both ends of each range: satellites 1 to 5, paths 1 to 251 for satellite 3 and 1 to 233 for
// satellite 5 and misrsom. A parameter left out gives the same code as one out of range.
TEST_F(Satellite, SetupFailures) {
    const struct {
        const char *def;
        int code;
    } cases[] = {
        {"+vorn=lsat +R=1 +lsat=0 +path=1", VORN_ERR_LSAT_RANGE},
        {"+vorn=lsat +R=1 +lsat=6 +path=1", VORN_ERR_LSAT_RANGE},
        {"+vorn=lsat +R=1 +path=1", VORN_ERR_LSAT_RANGE},
        {"+vorn=lsat +R=1 +lsat=-1 +path=1", VORN_ERR_LSAT_RANGE},
        {"+vorn=lsat +R=1 +lsat=3 +path=252", VORN_ERR_PATH_RANGE},
        {"+vorn=lsat +R=1 +lsat=3 +path=251", 0},
        {"+vorn=lsat +R=1 +lsat=1 +path=0", VORN_ERR_PATH_RANGE},
        {"+vorn=lsat +R=1 +lsat=2", VORN_ERR_PATH_RANGE},
        {"+vorn=lsat +R=1 +lsat=4 +path=234", VORN_ERR_PATH_RANGE},
        {"+vorn=lsat +R=1 +lsat=5 +path=233", 0},
        {"+vorn=lsat +R=1 +lsat=5 +path=1", 0},
        {"+vorn=misrsom +R=1 +path=0", VORN_ERR_PATH_RANGE},
        {"+vorn=misrsom +R=1 +path=234", VORN_ERR_PATH_RANGE},
        {"+vorn=misrsom +R=1", VORN_ERR_PATH_RANGE},
        {"+vorn=misrsom +R=1 +path=233", 0},
        {"+vorn=misrsom +R=1 +path=1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        // Code 0 stands for success, so an object must exist exactly when no code is expected.
        // Good rows follow failing ones, as path 251 follows 252, so a code from the row before
        // must not remain either.
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

// The forward keeps one revolution of the track; next to its ends the revolution before or after
// passes the same ground points again. A point of that other pass, or of revolutions further on,
// fails (such points were given as the ground point, whose forward lies a revolution away); the
// forward's own image next to the ends comes back.
TEST_F(Satellite, OtherRevolutionsAreOffTheMap) {
    const struct {
        const char *def;
        double x, y;  // metres
    } off[] = {
        {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 50955280.873205796, -2629107.6807347867},
        {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 50719082.541732959, 146370.36828199448},
        {"+vorn=lsat +R=6371000 +lsat=2 +path=251", 56414713.53117685, 5118478.9914302407},
        {"+vorn=misrsom +ellps=WGS84 +path=1", 40739679.17488198, -1602014.1919506812},
        {"+vorn=misrsom +ellps=WGS84 +path=1", 40269808.696930647, -1602014.1919506812},
    };
    for (const auto &c : off) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.x));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(XY{c.x, c.y}, P.get());
        EXPECT_EQ(lp.lam, HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
    Obj M = make("+vorn=misrsom +ellps=WGS84 +path=1");
    ASSERT_TRUE(M);
    for (double lon : {110.8, 110.9, 144.8}) {
        const XY xy = vorn_fwd(LP{lon * DEG_TO_RAD, 0}, M.get());
        const LP lp = vorn_inv(xy, M.get());
        EXPECT_NEAR(lp.lam, lon * DEG_TO_RAD, 2e-8) << lon;
        EXPECT_NEAR(lp.phi, 0, 2e-8) << lon;
    }
}

TEST_F(Satellite, HostileInputGivesAPointOrACode) {
    for (const char *def : {"+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", "+vorn=lsat +R=1 +lsat=1 +path=100",
                            "+vorn=misrsom +ellps=WGS84 +path=1"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P) << err();
        vorn_test::expect_value_or_code(ctx.get(), P.get(), vorn_test::edge_lps(), vorn_test::edge_xys());
    }
}

// The parameters named in the texts are the ones SetupFailures shows to be required: lsat= and
// path= for the first, path= alone for the second.
TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"lsat", "Space oblique for LANDSAT\n\tCyl, Sph&Ell\n\tlsat= path="},
        {"misrsom", "Space oblique for MISR\n\tCyl, Sph&Ell\n\tpath="},
    });
}

}  // namespace
