// Transverse Mercator family against an exact ellipsoidal mapping, closed forms on the sphere,
// zone rules, and every failure of the family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

struct ExactPoint {
    int tag;  // distance from the central meridian (km) or longitude (degrees)
    LP lp;
    XY xy;
};

// Exact transverse Mercator on WGS84, k0 = 1, from tests/tools/tmerc_ref.py.
// Points at given distances from the central meridian: {lam, phi} radians, {x, y} metres.
const ExactPoint kFar[] = {
    {100, {0.0266912290845770177759, -0.944516659191374129318}, {100000.0, -6000000.0}},
    {100, {0.0156779127962628059467, 0.0}, {100000.0, 0.0}},
    {100, {0.0169730504724011687268, 0.394355019850875368199}, {100000.0, 2500000.0}},
    {100, {0.0221853034056720428575, 0.787639158503114739497}, {100000.0, 5000000.0}},
    {100, {0.0409845509356626491509, 1.17934743744613846318}, {100000.0, 7500000.0}},
    {100, {0.0998833540854638122468, 1.41344475824561628641}, {100000.0, 9000000.0}},
    {1000, {0.261895737934973791643, -0.928085350214749189713}, {1000000.0, -6000000.0}},
    {1000, {0.156142872879444013526, 0.0}, {1000000.0, 0.0}},
    {1000, {0.168809420284700004266, 0.389323830783404528166}, {1000000.0, 2500000.0}},
    {1000, {0.219204566666711565714, 0.775611527214019459952}, {1000000.0, 5000000.0}},
    {1000, {0.390576571798675824754, 1.15125093628572459588}, {1000000.0, 7500000.0}},
    {1000, {0.788493797178544355973, 1.35045479528493427636}, {1000000.0, 9000000.0}},
    {3000, {0.693077998796808172019, -0.81588457604841943935}, {3000000.0, -6000000.0}},
    {3000, {0.453805288671641564301, 0.0}, {3000000.0, 0.0}},
    {3000, {0.485841111092203787305, 0.352405428817790505981}, {3000000.0, 2500000.0}},
    {3000, {0.604163664926039184526, 0.690524010134919985545}, {3000000.0, 5000000.0}},
    {3000, {0.905955061790732812711, 0.981176930027508757658}, {3000000.0, 7500000.0}},
    {3000, {1.26040517692993171034, 1.09340823288314952384}, {3000000.0, 9000000.0}},
};
// Points at given longitudes from the central meridian (degrees in the first column).
const ExactPoint kByLongitude[] = {
    {1, {0.0174532925199432957692, 0.0}, {111325.180963786698889, 0.0}},
    {1, {0.0174532925199432957692, 0.261799387799149436539}, {107555.249776219263639, 1659232.53401068851107}},
    {1, {0.0174532925199432957692, 0.523598775598298873077}, {96488.7480662159803825, 3320534.43653132745317}},
    {1, {0.0174532925199432957692, 0.785398163397448309616}, {78846.8416533722814689, 4985430.94072558730956}},
    {1, {0.0174532925199432957692, 1.04719755119659774615}, {55798.5861860842192985, 6654494.53324696571409}},
    {1, {0.0174532925199432957692, 1.30899693899574718269}, {28900.7350931616866076, 8327181.20705841522798}},
    {1, {0.0174532925199432957692, -0.698131700797731830769}, {85394.6196906473396698, -4430008.06786023505996}},
    {3, {0.0523598775598298873077, 0.0}, {334112.201800180525839, 0.0}},
    {3, {0.0523598775598298873077, 0.261799387799149436539}, {322780.073817848196057, 1661178.15814143083275}},
    {3, {0.0523598775598298873077, 0.523598775598298873077}, {289525.463421833438268, 3323905.46657139244012}},
    {3, {0.0523598775598298873077, 0.785398163397448309616}, {236540.642358151241647, 4989325.23479283246931}},
    {3, {0.0523598775598298873077, 1.04719755119659774615}, {167361.765830783476488, 6657868.63108699890791}},
    {3, {0.0523598775598298873077, 1.30899693899574718269}, {86671.7069547340984071, 8329129.89898523290244}},
    {3, {0.0523598775598298873077, -0.698131700797731830769}, {256202.128821806391764, -4433842.59393609215579}},
    {6, {0.104719755119659774615, 0.0}, {669149.348266778739304, 0.0}},
    {6, {0.104719755119659774615, 0.261799387799149436539}, {646333.391124773028969, 1667771.8810629397826}},
    {6, {0.104719755119659774615, 0.523598775598298873077}, {579450.43372710164191, 3335318.49878953722673}},
    {6, {0.104719755119659774615, 0.785398163397448309616}, {473081.023678624308654, 5002492.00226234423738}},
    {6, {0.104719755119659774615, 1.04719755119659774615}, {334493.465278396224168, 6669261.27665755251625}},
    {6, {0.104719755119659774615, 1.30899693899574718269}, {173137.520932932144034, 8335703.23377207101071}},
    {6, {0.104719755119659774615, -0.698131700797731830769}, {512526.634403887190221, -4446813.36564186424894}},
    {10, {0.174532925199432957692, 0.0}, {1118928.89572253735317, 0.0}},
    {10, {0.174532925199432957692, 0.261799387799149436539}, {1080293.14113093335516, 1683571.198933190727}},
    {10, {0.174532925199432957692, 0.523598775598298873077}, {967326.6228914206924, 3362593.78981658222586}},
    {10, {0.174532925199432957692, 0.785398163397448309616}, {788456.442806881110171, 5033847.16111448626832}},
    {10, {0.174532925199432957692, 1.04719755119659774615}, {556573.889130921409852, 6696296.86925635322328}},
    {10, {0.174532925199432957692, 1.30899693899574718269}, {287748.836901597751164, 8351262.80893598859912}},
    {10, {0.174532925199432957692, -0.698131700797731830769}, {854684.716133672032813, -4477739.64528550943326}},
};

using Obj = vorn_test::Object;

const double kA = 6378137.0;
// WGS84 meridian arcs (a = 1), from tests/tools/geomath_ref.py.
const double kArc30 = 0.5205459522020901879, kArc60 = 1.04326276144437031334;
const double kQuadrant = 1.56816414092590403934;

double rad(double deg) { return deg * DEG_TO_RAD; }

class Tmerc : public vorn_test::ContextTest {};

// Largest forward and inverse error, metres, per tag of a table, for an object whose central
// meridian is lon0 and whose exact coordinates are k0 * table + (x0, y0).
struct Errors {
    std::map<int, double> fwd, inv;
};

Errors measure(VORN P, const ExactPoint *pts, size_t n, double lon0, double k0, double x0, double y0) {
    Errors e;
    for (size_t i = 0; i < n; ++i) {
        const ExactPoint &p = pts[i];
        const XY xy = vorn_fwd(LP{p.lp.lam + lon0, p.lp.phi}, P);
        const double fx = xy.x - (k0 * p.xy.x + x0), fy = xy.y - (k0 * p.xy.y + y0);
        double &f = e.fwd[p.tag];
        f = std::fmax(f, std::hypot(fx, fy));
        const LP lp = vorn_inv(XY{k0 * p.xy.x + x0, k0 * p.xy.y + y0}, P);
        const double dl = (lp.lam - lon0 - p.lp.lam) * cos(p.lp.phi), dp = lp.phi - p.lp.phi;
        double &b = e.inv[p.tag];
        b = std::fmax(b, kA * std::hypot(dl, dp));
    }
    return e;
}

void report(const char *what, const Errors &e) {
    for (const auto &kv : e.fwd)
        std::printf("[ measured ] %s at %d: forward %.2f nm, inverse %.2f nm\n", what, kv.first, kv.second * 1e9,
                    e.inv.at(kv.first) * 1e9);
}

TEST_F(Tmerc, ExtendedSeriesMatchesExactMapping) {
    Obj P = make("+vorn=etmerc +ellps=WGS84");
    ASSERT_TRUE(P);
    const Errors e = measure(P.get(), kFar, std::size(kFar), 0.0, 1.0, 0.0, 0.0);
    report("etmerc km", e);
    const std::map<int, double> limit_nm = {{100, 5}, {1000, 5}, {3000, 10}};
    for (const auto &kv : limit_nm) {
        EXPECT_LT(e.fwd.at(kv.first) * 1e9, kv.second) << kv.first << " km";
        EXPECT_LT(e.inv.at(kv.first) * 1e9, kv.second) << kv.first << " km";
    }
    const Errors l = measure(P.get(), kByLongitude, std::size(kByLongitude), 0.0, 1.0, 0.0, 0.0);
    report("etmerc deg", l);
    for (const auto &kv : l.fwd) EXPECT_LT(kv.second * 1e9, 5) << kv.first << " deg";
    EXPECT_EQ(err(), 0);
}

TEST_F(Tmerc, UtmMatchesExactMappingInBothHemispheres) {
    for (const char *def : {"+vorn=utm +zone=31 +ellps=WGS84", "+vorn=utm +zone=31 +south +ellps=WGS84"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const double y0 = std::string(def).find("south") != std::string::npos ? 10000000.0 : 0.0;
        const Errors e = measure(P.get(), kFar, std::size(kFar), rad(3), 0.9996, 500000.0, y0);
        report(y0 ? "utm south km" : "utm km", e);
        const std::map<int, double> limit_nm = {{100, 5}, {1000, 5}, {3000, 10}};
        for (const auto &kv : limit_nm) {
            EXPECT_LT(e.fwd.at(kv.first) * 1e9, kv.second) << kv.first << " km";
            EXPECT_LT(e.inv.at(kv.first) * 1e9, kv.second) << kv.first << " km";
        }
    }
    // The usual check point: the equator at 0 degrees in zone 31, 3 degrees west of its meridian.
    Obj P = make("+vorn=utm +zone=31 +ellps=WGS84");
    const XY xy = vorn_fwd(LP{0.0, 0.0}, P.get());
    EXPECT_NEAR(xy.x, 500000.0 - 0.9996 * 334112.201800180525839, 1e-8);
    EXPECT_NEAR(xy.y, 0.0, 1e-8);
}

TEST_F(Tmerc, SeriesAccuracyFallsOffWithLongitude) {
    Obj P = make("+vorn=tmerc +ellps=WGS84");
    ASSERT_TRUE(P);
    const Errors e = measure(P.get(), kByLongitude, std::size(kByLongitude), 0.0, 1.0, 0.0, 0.0);
    report("tmerc deg", e);
    // Measured worst case over latitudes, with head room. Up to 3 degrees the meridian arc
    // series dominates (4 micrometres at high latitudes); the truncation in the longitude
    // brings 0.8 mm at 6 degrees and 4 cm at 10.
    const std::map<int, double> limit_m = {{1, 1e-5}, {3, 3e-5}, {6, 2e-3}, {10, 0.1}};
    for (const auto &kv : limit_m) {
        EXPECT_LT(e.fwd.at(kv.first), kv.second) << kv.first << " deg";
        EXPECT_LT(e.inv.at(kv.first), kv.second) << kv.first << " deg";
    }
}

// The longitude series' inverse and forward part by centimetres some ten degrees out on the
// equator and a few towards the poles, where the inverse series in the easting diverges (it
// once gave a point whose forward lies 488 km from the input): there the inverse gives the point
// whose forward is the input, or fails.
TEST_F(Tmerc, EllipsoidalInverseIsTheForwardsInverseFarOut) {
    Obj P = make("+vorn=tmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996 +lat_0=45");
    ASSERT_TRUE(P);
    const XY inside[] = {{1180135.7, -4982950.4}, {2655305.4, -4982950.4}, {9736119.6, -4982950.4}, {565705.8, 1483096.8}, {417549.0, 3267440.3}, {488383.2, 4667060.2}};
    for (const XY &xy : inside) {
        SCOPED_TRACE(std::to_string(xy.x) + " " + std::to_string(xy.y));
        const LP lp = vorn_inv(xy, P.get());
        ASSERT_EQ(err(), 0);
        const XY back = vorn_fwd(lp, P.get());
        EXPECT_NEAR(back.x, xy.x, 1e-4);
        EXPECT_NEAR(back.y, xy.y, 1e-4);
    }
    const LP lp = vorn_inv(XY{8.3e6, 0}, P.get());
    EXPECT_EQ(lp.lam, HUGE_VAL);
    EXPECT_NE(err(), 0);
}

TEST_F(Tmerc, EllipsoidalCentralMeridianAndPoles) {
    Obj P = make("+vorn=tmerc +ellps=WGS84 +lat_0=30 +k_0=0.9996 +lon_0=10");
    ASSERT_TRUE(P);
    XY xy = vorn_fwd(LP{rad(10), rad(60)}, P.get());
    EXPECT_EQ(xy.x, 0.0);
    EXPECT_NEAR(xy.y, 0.9996 * kA * (kArc60 - kArc30), 2e-4);
    // The poles are the ends of the central meridian's arc; beyond either pole along it there is
    // no point (such northings were once taken to the pole).
    const XY top = vorn_fwd(LP{rad(10), M_HALFPI}, P.get()), bottom = vorn_fwd(LP{rad(10), -M_HALFPI}, P.get());
    LP lp = vorn_inv(top, P.get());
    EXPECT_EQ(lp.phi, M_HALFPI);
    lp = vorn_inv(bottom, P.get());
    EXPECT_EQ(lp.phi, -M_HALFPI);
    EXPECT_EQ(err(), 0);
    const double north = 0.9996 * kA * (kQuadrant - kArc30 + 0.01);
    const double south = 0.9996 * kA * (-kQuadrant - kArc30 - 0.01);
    for (const XY off : {XY{1000.0, north}, XY{1000.0, south}, XY{0.0, 1e9}, XY{0.0, -1e9}}) {
        lp = vorn_inv(off, P.get());
        EXPECT_EQ(lp.phi, HUGE_VAL) << off.y;
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
}

// Closed form of the spherical transverse Mercator: x = k0 atanh(cos phi sin lam),
// y = k0 (atan2(tan phi, cos lam) - phi0).
TEST_F(Tmerc, SphereMatchesClosedFormWithAnyOriginLatitude) {
    for (double lat0 : {0.0, 30.0, -45.0}) {
        SCOPED_TRACE(lat0);
        Obj P = make("+vorn=tmerc +R=6371000 +k_0=0.9996 +lat_0=" + std::to_string(lat0));
        ASSERT_TRUE(P);
        const double R = 6371000.0 * 0.9996;
        for (double lon = -80; lon <= 80; lon += 20)
            for (double lat = -80; lat <= 80; lat += 10) {
                const LP lp = {rad(lon), rad(lat)};
                const XY xy = vorn_fwd(lp, P.get());
                EXPECT_NEAR(xy.x, R * atanh(cos(lp.phi) * sin(lp.lam)), 1e-6);
                EXPECT_NEAR(xy.y, R * (atan2(tan(lp.phi), cos(lp.lam)) - rad(lat0)), 1e-6);
                // Between the equator and the origin latitude y and phi have opposite signs; the
                // latitude must still come back on its own side of the equator.
                const LP back = vorn_inv(xy, P.get());
                EXPECT_NEAR(back.phi, lp.phi, 1e-12) << lon << " " << lat;
                EXPECT_NEAR(back.lam, lp.lam, 1e-12) << lon << " " << lat;
            }
        EXPECT_EQ(err(), 0);
    }
}

struct PointFailure {
    const char *def;
    double lon, lat;  // degrees
    int code;
};

TEST_F(Tmerc, ForwardFailures) {
    const PointFailure cases[] = {
        {"+vorn=tmerc +ellps=WGS84", 90.5, 10, VORN_ERR_LATLON_LIMITS},
        {"+vorn=tmerc +ellps=WGS84", -91, 10, VORN_ERR_LATLON_LIMITS},
        {"+vorn=tmerc +R=1", 90.0001, 0, VORN_ERR_LATLON_LIMITS},
        {"+vorn=tmerc +R=1", 90, 0, VORN_ERR_TOLERANCE},
        {"+vorn=tmerc +R=1", -90, 0, VORN_ERR_TOLERANCE},
        {"+vorn=tmerc +R=1", 90, 0.0000001, VORN_ERR_TOLERANCE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.lon));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const XY xy = vorn_fwd(LP{rad(c.lon), rad(c.lat)}, P.get());
        EXPECT_EQ(xy.x, HUGE_VAL);
        EXPECT_EQ(xy.y, HUGE_VAL);
        EXPECT_EQ(err(), c.code);
    }
    // On the boundary of the series' domain the point is still mapped.
    Obj P = make("+vorn=tmerc +ellps=WGS84");
    vorn_fwd(LP{M_HALFPI, 0.5}, P.get());
    EXPECT_EQ(err(), 0);
}

TEST_F(Tmerc, EllipsoidalInverseReportsNonConvergence) {
    // The frame refuses NaN itself, so the projection's own inverse is driven directly.
    Obj P = make("+vorn=tmerc +ellps=WGS84");
    vorn_ctx_set_errno(P->ctx, 0);
    P->inv(XY{0.0, NAN}, P.get());
    EXPECT_EQ(err(), VORN_ERR_INV_MLFN_DIVERGED);
}

struct ZoneCase {
    const char *def;
    int code;
    double lon0;  // degrees, expected central meridian
};

TEST_F(Tmerc, UtmZoneAndFixedParameters) {
    const ZoneCase cases[] = {
        {"+vorn=utm +ellps=WGS84 +lon_0=3", 0, 3},
        {"+vorn=utm +ellps=WGS84 +lon_0=2.999", 0, 3},
        {"+vorn=utm +ellps=WGS84 +lon_0=-180", 0, -177},
        {"+vorn=utm +ellps=WGS84 +lon_0=180", 0, 177},
        {"+vorn=utm +ellps=WGS84 +lon_0=-3.5", 0, -3},
        {"+vorn=utm +ellps=WGS84", 0, 3},
        {"+vorn=utm +ellps=WGS84 +lon_0=0", 0, 3},
        {"+vorn=utm +ellps=WGS84 +lon_0=6", 0, 9},
        {"+vorn=utm +ellps=WGS84 +lon_0=-6", 0, -3},
        {"+vorn=utm +ellps=WGS84 +lon_0=5.9999", 0, 3},
        {"+vorn=utm +ellps=WGS84 +zone=60", 0, 177},
        {"+vorn=utm +ellps=WGS84 +zone=1", 0, -177},
        {"+vorn=utm +ellps=WGS84 +zone=32 +lon_0=100", 0, 9},
        {"+vorn=utm +ellps=WGS84 +zone=0", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=61", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=-5", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=north", VORN_ERR_UTM_ZONE, 0},
        // Only a whole number names a zone: these once read as zones 32, 32 and 1.
        {"+vorn=utm +ellps=WGS84 +zone=32abc", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=32.7", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=1e400", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=+32", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=", VORN_ERR_UTM_ZONE, 0},
        {"+vorn=utm +ellps=WGS84 +zone=07", 0, -141},
        {"+vorn=utm +R=6371000 +zone=32", VORN_ERR_ELLIPSOID_REQUIRED, 0},
        {"+vorn=etmerc +R=6371000", VORN_ERR_ELLIPSOID_REQUIRED, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(err(), c.code);
        ASSERT_EQ(P != nullptr, c.code == 0);
        if (!P) continue;
        EXPECT_NEAR(P->lam0, rad(c.lon0), 1e-15);
        EXPECT_EQ(P->k0, 0.9996);
        EXPECT_EQ(P->phi0, 0.0);
    }
    // The false origin is fixed; x_0 and y_0 of the definition do not count.
    Obj S = make("+vorn=utm +zone=32 +south +ellps=WGS84 +x_0=1 +y_0=2 +lat_0=10 +k_0=3");
    ASSERT_TRUE(S);
    const XY xy = vorn_fwd(LP{rad(9), 0.0}, S.get());
    EXPECT_NEAR(xy.x, 500000.0, 1e-9);
    EXPECT_NEAR(xy.y, 10000000.0, 1e-9);
}

TEST_F(Tmerc, ExtendedSeriesDomainLimit) {
    Obj P = make("+vorn=etmerc +ellps=WGS84");
    ASSERT_TRUE(P);
    // Normalised easting grows like the isometric latitude of the longitude on the equator and
    // passes 2.623395162778 near 80 degrees.
    XY xy = vorn_fwd(LP{rad(79), 0.0}, P.get());
    ASSERT_NE(xy.x, HUGE_VAL);
    // 8700 km out the series is far from its best, but it still inverts to a few metres.
    LP lp = vorn_inv(xy, P.get());
    EXPECT_NEAR(lp.lam, rad(79), 2e-6);
    EXPECT_NEAR(lp.phi, 0.0, 2e-6);
    xy = vorn_fwd(LP{rad(82), 0.0}, P.get());
    EXPECT_EQ(xy.x, HUGE_VAL);
    EXPECT_EQ(xy.y, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_LATLON_LIMITS);  // a failed point says why
    // The inverse's test is on x / Qn, Qn being about 0.9983 here.
    lp = vorn_inv(XY{2.6 * kA, 0.0}, P.get());
    EXPECT_NE(lp.lam, HUGE_VAL);
    lp = P->inv(XY{-2.63, 1000.0 / kA}, P.get());
    EXPECT_EQ(lp.lam, HUGE_VAL);
    EXPECT_EQ(lp.phi, HUGE_VAL);
    // The frame keeps the projection's refusal a HUGE_VAL pair rather than wrapping it into a NaN.
    lp = vorn_inv(XY{-2.63 * kA, 1000.0}, P.get());
    EXPECT_EQ(lp.phi, HUGE_VAL);
    EXPECT_EQ(lp.lam, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
}

// Far from the central meridian the inverse series and the forward's part by centimetres (a
// metre at 2.2); the inverse's point there is the one whose forward gives the coordinates back.
// On the far pole's line (the image of the equator's point opposite the central meridian) a
// northing within the series' rounding beyond it stays on its own side, not the fold's other.
TEST_F(Tmerc, ExtendedSeriesInverseMatchesItsForwardFarOut) {
    const struct {
        const char *def;
        double ce, cn;  // units of the radius
    } cases[] = {
        {"+vorn=etmerc +ellps=WGS84", 2.0, 0},
        {"+vorn=etmerc +ellps=WGS84", 2.2, 0.5},
        {"+vorn=etmerc +ellps=WGS84", -2.6, -1.3},
        {"+vorn=etmerc +ellps=GRS80 +lon_0=10 +lat_0=20", 1.2, 1.9},
        {"+vorn=utm +zone=32 +ellps=WGS84", 1.5, -0.2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.ce) + " " + std::to_string(c.cn));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const XY xy{c.ce * kA + P->x0, c.cn * kA + P->y0};
        const XY back = vorn_fwd(vorn_inv(xy, P.get()), P.get());
        EXPECT_NEAR(back.x, xy.x, 1e-6);
        EXPECT_NEAR(back.y, xy.y, 1e-6);
    }
    Obj P = make("+vorn=utm +zone=32 +ellps=WGS84");
    ASSERT_TRUE(P);
    const double pole = vorn_fwd(LP{rad(9 - 180), 0.0}, P.get()).y;
    for (double side : {-1.0, 1.0}) {
        const XY xy{500000.0 + 1e5, side * (pole + 0.004)};
        const XY back = vorn_fwd(vorn_inv(xy, P.get()), P.get());
        EXPECT_NEAR(back.x, xy.x, 0.01);
        EXPECT_NEAR(back.y, xy.y, 0.01);
    }
}

TEST_F(Tmerc, ExtendedSeriesOriginLatitude) {
    Obj P = make("+vorn=etmerc +ellps=WGS84 +lat_0=30 +k_0=0.5");
    ASSERT_TRUE(P);
    XY xy = vorn_fwd(LP{0.0, rad(30)}, P.get());
    EXPECT_NEAR(xy.x, 0.0, 1e-9);
    EXPECT_NEAR(xy.y, 0.0, 2e-9);
    xy = vorn_fwd(LP{0.0, rad(60)}, P.get());
    EXPECT_NEAR(xy.y, 0.5 * kA * (kArc60 - kArc30), 2e-9);
}

TEST_F(Tmerc, GaussSchreiberOnTheSphereIsTransverseMercator) {
    // Also about the south pole, where the isometric latitude of the origin is infinite.
    for (const std::string lat0 : {"20", "-90"}) {
        SCOPED_TRACE(lat0);
        Obj G = make("+vorn=gstmerc +R=6371000 +k_0=0.9 +lat_0=" + lat0);
        Obj T = make("+vorn=tmerc +R=6371000 +k_0=0.9 +lat_0=" + lat0);
        ASSERT_TRUE(G && T);
        for (double lon = -60; lon <= 60; lon += 15)
            for (double lat = -70; lat <= 70; lat += 14) {
                const LP lp = {rad(lon), rad(lat)};
                const XY g = vorn_fwd(lp, G.get()), t = vorn_fwd(lp, T.get());
                EXPECT_NEAR(g.x, t.x, 1e-6);
                EXPECT_NEAR(g.y, t.y, 1e-6);
            }
    }
}

TEST_F(Tmerc, GaussSchreiberAboutEitherPoleIsMirrored) {
    Obj N = make("+vorn=gstmerc +ellps=intl +lat_0=90");
    Obj S = make("+vorn=gstmerc +ellps=intl +lat_0=-90");
    ASSERT_TRUE(N && S);
    for (double lon : {-120.0, -10.0, 0.0, 35.0})
        for (double lat : {-80.0, -30.0, 0.0, 45.0, 89.0}) {
            SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
            const XY n = vorn_fwd(LP{rad(lon), rad(-lat)}, N.get());
            const LP lp = {rad(lon), rad(lat)};
            const XY s = vorn_fwd(lp, S.get());
            EXPECT_NEAR(s.x, n.x, 1e-6);
            EXPECT_NEAR(s.y, -n.y, 1e-6);
            const LP back = vorn_inv(s, S.get());
            EXPECT_NEAR(back.lam, lp.lam, 1e-11);
            EXPECT_NEAR(back.phi, lp.phi, 1e-11);
        }
    EXPECT_EQ(err(), 0);
}

TEST_F(Tmerc, GaussSchreiberOnTheEllipsoid) {
    Obj P = make("+vorn=gstmerc +ellps=intl +lat_0=-21.116666667 +lon_0=55.53333333 +k_0=1 +x_0=160000 +y_0=50000");
    ASSERT_TRUE(P);
    // The origin is the false origin, and the scale there is k_0.
    const LP o = {rad(55.53333333), rad(-21.116666667)};
    XY xy = vorn_fwd(o, P.get());
    EXPECT_NEAR(xy.x, 160000.0, 1e-6);
    EXPECT_NEAR(xy.y, 50000.0, 1e-6);
    const double a = 6378388.0, es = 1 - (1 - 1 / 297.0) * (1 - 1 / 297.0), s = sin(o.phi);
    const double h = 1e-7;
    xy = vorn_fwd(LP{o.lam + h, o.phi}, P.get());
    EXPECT_NEAR((xy.x - 160000.0) / (h * a * cos(o.phi) / sqrt(1 - es * s * s)), 1.0, 1e-7);
    // Round trips everywhere, also more than 90 degrees of longitude away from the meridian.
    for (double dlon : {-150.0, -100.0, -5.0, 0.0, 0.3, 3.0, 40.0, 120.0})
        for (double lat : {-85.0, -40.0, -21.0, 0.0, 33.0, 80.0}) {
            SCOPED_TRACE(std::to_string(dlon) + " " + std::to_string(lat));
            const LP lp = {o.lam + rad(dlon), rad(lat)};
            const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
            EXPECT_NEAR(back.lam, lp.lam, 1e-11);
            EXPECT_NEAR(back.phi, lp.phi, 1e-11);
        }
    EXPECT_EQ(err(), 0);
}

// An inverse given a point outside the projection's image fails it instead of folding it onto a
// wrong place (these once gave longitude -14.30, latitude 18.41 and latitude 54.28); points of the
// image next to those limits still come back.
TEST_F(Tmerc, InversesOutsideTheImageFail) {
    struct Case {
        const char *def;
        double x, y;  // metres
    } outside[] = {
        {"+vorn=tmerc +ellps=WGS84", 2e7, 0},
        {"+vorn=tmerc +ellps=WGS84", -2e7, 1e6},
        {"+vorn=tmerc +R=6371000", 0, 1.1e7},
        {"+vorn=utm +zone=32 +ellps=WGS84", 500000, 1e10},
        {"+vorn=utm +zone=32 +ellps=WGS84 +south", 500000, -3e7},
        {"+vorn=gstmerc +ellps=intl", 0, 1e15},
        {"+vorn=gstmerc +ellps=intl", 2.78e8, 2e5},  // where the forward cannot give the easting back
    };
    for (const Case &c : outside) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.x) + " " + std::to_string(c.y));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(XY{c.x, c.y}, P.get());
        EXPECT_TRUE(lp.lam == HUGE_VAL && lp.phi == HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
    struct Inside {
        const char *def;
        double lon, lat, tol;  // degrees; radians
    } inside[] = {
        {"+vorn=tmerc +R=6371000", 89.9, 0.5, 1e-12},
        {"+vorn=tmerc +R=6371000", 30, 89.99, 1e-12},
        {"+vorn=utm +zone=32 +ellps=WGS84", 9 - 179, 10, 1e-9},  // beyond the pole, far meridian
        {"+vorn=gstmerc +ellps=intl", 170, 30, 1e-9},
    };
    for (const Inside &c : inside) {
        SCOPED_TRACE(std::string(c.def) + " " + std::to_string(c.lon) + " " + std::to_string(c.lat));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const LP lp = {rad(c.lon), rad(c.lat)};
        const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
        EXPECT_EQ(err(), 0);
        EXPECT_NEAR(back.lam, lp.lam, c.tol);
        EXPECT_NEAR(back.phi, lp.phi, c.tol);
    }
}

TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"tmerc", "Transverse Mercator\n\tCyl, Sph&Ell"},
        {"etmerc", "Extended Transverse Mercator\n\tCyl, Sph\n\tlat_ts=(0)\nlat_0=(0)"},
        {"utm", "Universal Transverse Mercator (UTM)\n\tCyl, Sph\n\tzone= south"},
        {"gstmerc", "Gauss-Schreiber Transverse Mercator (aka Gauss-Laborde Reunion)\n\tCyl, Sph&Ell\n\tlat_0= lon_0= k_0="},
    });
}

}  // namespace
