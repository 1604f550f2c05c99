// Normal-aspect cylindricals: closed forms on the sphere and ellipsoid, round trips, set-up checks.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

const double kR = 6371000.0;
const double kA = 6378137.0;
const double kF = 1 / 298.257223563;
const double kEs = kF * (2 - kF);
const double kE = std::sqrt(kEs);

// WGS84 authalic q and meridian arc (a = 1), from tests/tools/geomath_ref.py.
const double kQ30 = 0.994415552854551707668, kQ60 = 1.72624064062582154752, kQ90 = 1.99553108750283679138;
const double kArc30 = 0.5205459522020901879, kArc60 = 1.04326276144437031334;

double rad(double deg) { return deg * DEG_TO_RAD; }
LP lp_deg(double lon, double lat) { return LP{rad(lon), rad(lat)}; }

class Cylindrical : public vorn_test::ContextTest {};

struct ClosedForm {
    const char *def;
    std::function<XY(double lam, double phi)> expect;  // metres
};

// Each spherical projection against its textbook formula, then back.
TEST_F(Cylindrical, SphereMatchesClosedFormsAndInverts) {
    const double k30 = cos(rad(30));
    const ClosedForm cases[] = {
        {"+vorn=merc +R=6371000", [](double l, double p) { return XY{kR * l, kR * log(tan(M_FORTPI + p / 2))}; }},
        {"+vorn=merc +R=6371000 +lat_ts=30",
         [=](double l, double p) { return XY{kR * k30 * l, kR * k30 * log(tan(M_FORTPI + p / 2))}; }},
        {"+vorn=merc +R=6371000 +k_0=0.5", [](double l, double p) { return XY{kR * .5 * l, kR * .5 * asinh(tan(p))}; }},
        {"+vorn=cea +R=6371000", [](double l, double p) { return XY{kR * l, kR * sin(p)}; }},
        {"+vorn=cea +R=6371000 +lat_ts=30", [=](double l, double p) { return XY{kR * k30 * l, kR * sin(p) / k30}; }},
        {"+vorn=eqc +R=6371000", [](double l, double p) { return XY{kR * l, kR * p}; }},
        {"+vorn=eqc +R=6371000 +lat_ts=30 +lat_0=10",
         [=](double l, double p) { return XY{kR * k30 * l, kR * (p - rad(10))}; }},
        {"+vorn=cass +R=6371000", [](double l, double p) { return XY{kR * asin(cos(p) * sin(l)), kR * atan2(tan(p), cos(l))}; }},
        {"+vorn=cass +R=6371000 +lat_0=40",
         [](double l, double p) { return XY{kR * asin(cos(p) * sin(l)), kR * (atan2(tan(p), cos(l)) - rad(40))}; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        EXPECT_EQ(P->es, 0.0);
        for (double lon = -170; lon <= 170; lon += 34)
            for (double lat = -80; lat <= 80; lat += 20) {
                if (std::string(c.def).find("cass") != std::string::npos && fabs(lon) > 85) continue;
                const LP lp = lp_deg(lon, lat);
                const XY xy = vorn_fwd(lp, P.get());
                const XY ex = c.expect(lp.lam, lp.phi);
                EXPECT_NEAR(xy.x, ex.x, 1e-8 * kR);
                EXPECT_NEAR(xy.y, ex.y, 1e-8 * kR);
                const LP back = vorn_inv(xy, P.get());
                EXPECT_NEAR(back.lam, lp.lam, 1e-12);
                EXPECT_NEAR(back.phi, lp.phi, 1e-12);
            }
        EXPECT_EQ(err(), 0);
    }
}

TEST_F(Cylindrical, EllipsoidalMercatorIsIsometricLatitude) {
    for (const char *def : {"+vorn=merc +ellps=WGS84", "+vorn=merc +ellps=WGS84 +lat_ts=45"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const bool ts = std::string(def).find("lat_ts") != std::string::npos;
        // The true-scale parallel: 1 radian of longitude is the parallel's radius N cos(phi).
        const double s = sin(rad(45));
        const double k0 = ts ? cos(rad(45)) / sqrt(1 - kEs * s * s) : 1.0;
        for (double lat : {-85.0, -45.0, 0.0, 12.5, 60.0, 89.0}) {
            const double phi = rad(lat);
            const XY xy = vorn_fwd(LP{1.0, phi}, P.get());
            EXPECT_NEAR(xy.x, kA * k0, 1e-6);
            EXPECT_NEAR(xy.y, kA * k0 * (asinh(tan(phi)) - kE * atanh(kE * sin(phi))), 1e-6);
            const LP back = vorn_inv(xy, P.get());
            EXPECT_NEAR(back.phi, phi, 1e-12);
            EXPECT_NEAR(back.lam, 1.0, 1e-15);
        }
        EXPECT_EQ(err(), 0);
    }
}

// Isometric latitude on WGS84 (a = 1) at whole degrees, from tests/tools/geomath_ref.py.
TEST_F(Cylindrical, EllipsoidalMercatorToTheLastBits) {
    Obj P = make("+vorn=merc +a=1 +rf=298.257223563");
    ASSERT_TRUE(P);
    const struct { double lat, psi; } cases[] = {
        {-60, -1.31115066178427172813},
        {10, 0.174263284537824198185},
        {30, 0.545957085181553518088},
        {45, 0.876634653434598924554},
        {60, 1.31115066178427172813},
        {80, 2.42963905286507942199},
        {89, 4.73464040830057599876},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lat);
        const double phi = rad(c.lat);
        // The rounding of phi itself moves psi by up to half an ulp over cos(phi).
        EXPECT_NEAR(vorn_fwd(LP{0.0, phi}, P.get()).y, c.psi, 4e-16 / cos(phi));
        EXPECT_NEAR(vorn_inv(XY{0.0, c.psi}, P.get()).phi, phi, 4e-16);
    }
    EXPECT_EQ(err(), 0);
}

TEST_F(Cylindrical, EllipsoidalEqualAreaFollowsTheAuthalicFunction) {
    Obj P = make("+vorn=cea +ellps=WGS84 +lat_ts=30");
    ASSERT_TRUE(P);
    const double s = sin(rad(30));
    const double k0 = cos(rad(30)) / sqrt(1 - kEs * s * s);
    const struct {
        double lat, q;
    } rows[] = {{30, kQ30}, {-60, -kQ60}, {60, kQ60}, {90, kQ90}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lat);
        const XY xy = vorn_fwd(LP{0.5, rad(r.lat)}, P.get());
        EXPECT_NEAR(xy.x, kA * k0 * 0.5, 1e-6);
        EXPECT_NEAR(xy.y, kA * r.q / (2 * k0), 1e-6);
        // The authalic series is good to 3e-10 rad (2 mm). At the pole y is flat in the latitude:
        // one rounding of y moves the arcsine by sqrt(2 eps), 2e-8 rad.
        const LP back = vorn_inv(xy, P.get());
        EXPECT_NEAR(back.phi, rad(r.lat), r.lat == 90 ? 3e-8 : 3e-10);
        EXPECT_NEAR(back.lam, 0.5, 1e-15);
    }
    EXPECT_EQ(err(), 0);
    // Beyond the pole there is no latitude: a failed point, not NaN.
    const LP lp = vorn_inv(XY{0.0, kA * kQ90 / (2 * k0) * 1.001}, P.get());
    EXPECT_EQ(lp.phi, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_ASIN_ACOS_RANGE);
}

TEST_F(Cylindrical, CassiniOnTheEllipsoid) {
    Obj P = make("+vorn=cass +ellps=WGS84 +lat_0=30");
    ASSERT_TRUE(P);
    // The central meridian is true to scale from the origin.
    XY xy = vorn_fwd(LP{0.0, rad(60)}, P.get());
    EXPECT_EQ(xy.x, 0.0);
    EXPECT_NEAR(xy.y, kA * (kArc60 - kArc30), 1e-4);
    // The forward and inverse series are truncated differently, so a round trip is only as good
    // as the series: 0.3 mm at 1 degree from the central meridian, 6 cm at 3 degrees.
    for (double lon : {-3.0, -0.5, 1.0, 3.0})
        for (double lat : {-50.0, 0.0, 30.0, 75.0}) {
            SCOPED_TRACE(lon);
            const double tol = (fabs(lon) <= 1 ? 3e-4 : 6e-2) / kA;
            const LP lp = lp_deg(lon, lat);
            const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
            EXPECT_NEAR(back.lam * cos(lp.phi), lp.lam * cos(lp.phi), tol);
            EXPECT_NEAR(back.phi, lp.phi, tol);
        }
    // The distance across from the meridian is close to the geodesic distance along the
    // perpendicular: for a short offset it is the parallel radius times the longitude.
    xy = vorn_fwd(LP{1e-4, rad(45)}, P.get());
    const double s = sin(rad(45));
    EXPECT_NEAR(xy.x, kA * cos(rad(45)) / sqrt(1 - kEs * s * s) * 1e-4, 1e-6);
    EXPECT_EQ(err(), 0);
}

// The ellipsoidal series on a figure of negligible flattening must approach the exact spherical
// Cassini: what remains is the series' own truncation (terms in A^6 and A^7), bounded per case
// from the exact series of the sphere; a wrong sign on the A^5 term would be 0.67 m off at 5
// degrees and 21 m at 10.
TEST_F(Cylindrical, CassiniSeriesApproachesTheSphere) {
    Obj P = make("+vorn=cass +a=6371000 +rf=1e12");
    ASSERT_TRUE(P);
    ASSERT_NE(P->es, 0.0);
    const struct {
        double lon, lat, tol_x, tol_y;  // degrees, metres
    } cases[] = {
        {5, 45, 1e-3, 3e-3},
        {10, 45, 0.03, 0.15},
        {3, -60, 1e-4, 1e-3},
        {-8, 20, 0.02, 1.0},
        {10, 70, 0.02, 0.4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
        const double l = rad(c.lon), p = rad(c.lat);
        const XY xy = vorn_fwd(LP{l, p}, P.get());
        EXPECT_NEAR(xy.x, kR * asin(cos(p) * sin(l)), c.tol_x);
        EXPECT_NEAR(xy.y, kR * atan2(tan(p), cos(l)), c.tol_y);
    }
    EXPECT_EQ(err(), 0);
}

// The worked example of IOGP Guidance Note 7-2 (Trinidad 1903 / Trinidad Grid, in Clarke's
// links): 10 N, 62 W gives E = 66644.94, N = 82536.22 links.
TEST_F(Cylindrical, CassiniGuidanceNoteExample) {
    Obj P = make("+vorn=cass +a=31706587.88 +rf=294.2606764 +lat_0=10d26'30 +lon_0=-61d20 +x_0=430000 +y_0=325000");
    ASSERT_TRUE(P);
    const XY xy = vorn_fwd(lp_deg(-62, 10), P.get());
    EXPECT_NEAR(xy.x, 66644.94, 0.006);
    EXPECT_NEAR(xy.y, 82536.22, 0.006);
    const LP lp = vorn_inv(XY{66644.94, 82536.22}, P.get());
    EXPECT_NEAR(lp.lam / DEG_TO_RAD, -62, 1e-7);  // the example's 0.005 links
    EXPECT_NEAR(lp.phi / DEG_TO_RAD, 10, 1e-7);
    EXPECT_EQ(err(), 0);
}

struct SetupCase {
    const char *def;
    int code;  // 0: accepted
};

TEST_F(Cylindrical, TrueScaleLatitudeLimits) {
    const SetupCase cases[] = {
        {"+vorn=merc +ellps=WGS84 +lat_ts=90", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=merc +R=1 +lat_ts=-90", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=merc +ellps=WGS84 +lat_ts=89.9", 0},
        // A pole as true-scale parallel once gave y = 7.7e22 (cea) and x = 0 everywhere (eqc).
        {"+vorn=cea +ellps=WGS84 +lat_ts=90", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=cea +ellps=WGS84 +lat_ts=89.9", 0},
        {"+vorn=cea +R=1 +lat_ts=91", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=eqc +R=1 +lat_ts=90", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=eqc +R=1 +lat_ts=89.9", 0},
        {"+vorn=eqc +R=1 +lat_ts=-91", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=eqc +R=1 +lat_ts=180", VORN_ERR_LAT_TS_OVER_90},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

TEST_F(Cylindrical, TrueScaleLatitudeReplacesScaleFactor) {
    Obj P = make("+vorn=merc +ellps=WGS84 +lat_ts=0 +k_0=2");
    ASSERT_TRUE(P);
    EXPECT_EQ(P->k0, 1.0);
    Obj Q = make("+vorn=cea +R=1 +lat_ts=60 +k_0=2");
    ASSERT_TRUE(Q);
    EXPECT_NEAR(Q->k0, 0.5, 1e-15);
}

TEST_F(Cylindrical, MercatorAtThePoles) {
    for (const char *def : {"+vorn=merc +ellps=WGS84", "+vorn=merc +R=6371000"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        for (double phi : {M_HALFPI, -M_HALFPI, M_HALFPI - 5e-11}) {
            const XY xy = vorn_fwd(LP{0.1, phi}, P.get());
            EXPECT_EQ(xy.x, HUGE_VAL);
            EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
        }
        const XY xy = vorn_fwd(LP{0.1, M_HALFPI - 1e-9}, P.get());
        EXPECT_EQ(err(), 0);
        EXPECT_GT(xy.y, 20 * 6e6);
        EXPECT_TRUE(std::isfinite(xy.y));
    }
}

TEST_F(Cylindrical, SphericalEqualAreaInverseNearThePole) {
    Obj P = make("+vorn=cea +R=1");
    ASSERT_TRUE(P);
    LP lp = vorn_inv(XY{0.2, 1 + 5e-11}, P.get());
    EXPECT_EQ(err(), 0);
    EXPECT_EQ(lp.phi, M_HALFPI);
    lp = vorn_inv(XY{0.2, -1 - 5e-11}, P.get());
    EXPECT_EQ(lp.phi, -M_HALFPI);
    lp = vorn_inv(XY{0.2, 1 + 1e-9}, P.get());
    EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
    EXPECT_EQ(lp.phi, HUGE_VAL);
}

TEST_F(Cylindrical, EquidistantIgnoresTheEllipsoid) {
    Obj P = make("+vorn=eqc +ellps=WGS84 +lat_0=20");
    ASSERT_TRUE(P);
    EXPECT_EQ(P->es, 0.0);
    const XY xy = vorn_fwd(LP{0.3, 0.5}, P.get());
    EXPECT_NEAR(xy.x, kA * 0.3, 1e-8);
    EXPECT_NEAR(xy.y, kA * (0.5 - rad(20)), 1e-8);
}

// The ellipsoidal series' inverse and forward part by centimetres some 15 degrees out (0.11 km at
// 27): there the inverse gives the point whose forward is the input.
TEST_F(Cylindrical, EllipsoidalCassiniInverseIsTheForwardsInverseFarOut) {
    Obj P = make("+vorn=cass +ellps=WGS84 +lat_0=10");
    ASSERT_TRUE(P);
    for (const XY &xy : {XY{1664966.8, -1044723.1}, XY{3052439.2, -993780.0}, XY{-800000, 7000000}}) {
        SCOPED_TRACE(std::to_string(xy.x) + " " + std::to_string(xy.y));
        const LP lp = vorn_inv(xy, P.get());
        ASSERT_EQ(err(), 0);
        const XY back = vorn_fwd(lp, P.get());
        EXPECT_NEAR(back.x, xy.x, 1e-4);
        EXPECT_NEAR(back.y, xy.y, 1e-4);
    }
}

// Inverses of points outside the image: a latitude beyond a pole, an easting beyond a quarter of
// the equator, a northing beyond the far meridian. These once gave latitudes of 8998231191, 179.96
// and 179.66 degrees and, for latlong, the latitude 100 that its forward rejects.
TEST_F(Cylindrical, InversesOutsideTheImageFail) {
    struct Case {
        const char *def;
        double x, y;
        int code;
    } cases[] = {
        {"+vorn=cass +ellps=WGS84", 0, 1e15, VORN_ERR_LATLON_LIMITS},
        {"+vorn=cass +ellps=WGS84", 0, 2e7, VORN_ERR_LATLON_LIMITS},
        {"+vorn=cass +ellps=WGS84", 1.1e7, 0, VORN_ERR_INVALID_XY},
        {"+vorn=cass +ellps=WGS84", 1e308, -1e30, VORN_ERR_INVALID_XY},
        {"+vorn=cass +R=6371000", 1.1e7, 0, VORN_ERR_INVALID_XY},
        {"+vorn=cass +R=6371000", 0, 2.1e7, VORN_ERR_INVALID_XY},
        {"+vorn=eqc +R=6371000", 0, 2e7, VORN_ERR_LATLON_LIMITS},
        {"+vorn=merc +ellps=WGS84", -HUGE_VAL, 0, VORN_ERR_INVALID_XY},
        // Northings past the forward's pole cap (1e-10 rad): they once inverted to the pole.
        {"+vorn=merc +ellps=WGS84", 1e10, 24 * kA, VORN_ERR_INVALID_XY},
        {"+vorn=merc +R=6371000", 0, -1.6e8, VORN_ERR_INVALID_XY},
        {"+vorn=latlong +ellps=WGS84", 0, rad(100), VORN_ERR_LATLON_LIMITS},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(XY{c.x, c.y}, P.get());
        EXPECT_TRUE(lp.lam == HUGE_VAL && lp.phi == HUGE_VAL);
        EXPECT_EQ(err(), c.code);
    }
    // The spherical Cassini's image reaches the far meridian: such a point still comes back.
    Obj P = make("+vorn=cass +R=6371000");
    const LP lp = lp_deg(120, 40);
    const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
    EXPECT_NEAR(back.lam, lp.lam, 1e-12);
    EXPECT_NEAR(back.phi, lp.phi, 1e-12);
}

TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"merc", "Mercator\n\tCyl, Sph&Ell\n\tlat_ts="},
        {"cea", "Equal Area Cylindrical\n\tCyl, Sph&Ell\n\tlat_ts="},
        {"eqc", "Equidistant Cylindrical (Plate Caree)\n\tCyl, Sph\n\tlat_ts=[, lat_0=0]"},
        {"cass", "Cassini\n\tCyl, Sph&Ell"},
    });
}

}  // namespace
