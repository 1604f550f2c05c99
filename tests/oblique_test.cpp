// Oblique projections and national grids against high-precision references of their geometric
// definitions, closed forms on the sphere, the rotations of ob_tran, and every failure.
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

struct GridPoint {
    double lon, lat;  // degrees
    double x, y;      // metres
};

class Oblique : public vorn_test::ContextTest {
protected:
    // Forward to within tol_m of the reference, and the reference back to its point within tol_m
    // on the ground (latitude and longitude scaled by the radius a).
    void expect_grid(const char *def, const GridPoint *rows, size_t n, double tol_m, double sx = 1, double sy = 1) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P) << err();
        for (size_t i = 0; i < n; ++i) {
            const GridPoint &r = rows[i];
            SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
            const XY xy = vorn_fwd(LP{rad(r.lon), rad(r.lat)}, P.get());
            EXPECT_NEAR(xy.x, sx * r.x, tol_m);
            EXPECT_NEAR(xy.y, sy * r.y, tol_m);
            const LP lp = vorn_inv(XY{sx * r.x, sy * r.y}, P.get());
            EXPECT_NEAR(remainder(lp.lam - rad(r.lon), M_TWOPI) * cos(rad(r.lat)) * P->a, 0.0, tol_m);
            EXPECT_NEAR((lp.phi - rad(r.lat)) * P->a, 0.0, tol_m);
            EXPECT_EQ(err(), 0);
        }
    }
};

// From tests/tools/oblique_ref.py: Gauss's conformal sphere, rotation and Mercator at 40 digits.
const GridPoint kSwiss[] = {
    {6.1, 46.2, 496614.707233, 117250.907192},
    {7.439583333333333, 46.95240555555556, 600000.000000, 200000.000000},
    {8.73, 47.5, 697212.862615, 261673.093465},
    {9.9, 46.5, 788819.707955, 152676.072727},
    {10.45, 46.6, 830582.772286, 165255.408586},
    {7.0, 45.9, 565885.713119, 83117.132844},
};

TEST_F(Oblique, SwissGridMatchesReference) {
    // The reference is good to a micrometre; the library to rounding, well inside a millimetre.
    expect_grid(
        "+vorn=somerc +ellps=bessel +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 "
        "+x_0=600000 +y_0=200000",
        kSwiss, std::size(kSwiss), 2e-6);
}

// Westing Y and southing X of the grid, from tests/tools/oblique_ref.py.
const GridPoint kKrovak[] = {
    {12.1, 50.2, 904966.759711, 1005557.797834},
    {14.42, 50.08, 743101.013895, 1043898.660357},
    {16.6, 49.2, 598786.141107, 1160206.215912},
    {18.3, 49.8, 469812.705403, 1105667.951506},
    {17.1, 48.15, 574341.827533, 1280152.023099},
    {21.25, 48.7, 263621.937246, 1241855.426078},
    {22.5, 49.1, 170346.049081, 1200945.095245},
};

TEST_F(Oblique, KrovakMatchesReferenceWhateverTheNamedFigure) {
    // Without "czech" both axes are negated; the figure named is replaced by Bessel's.
    expect_grid("+vorn=krovak +ellps=bessel", kKrovak, std::size(kKrovak), 2e-6, -1, -1);
    expect_grid("+vorn=krovak +ellps=WGS84 +k_0=0.5", kKrovak, std::size(kKrovak), 2e-6, -1, -1);
    expect_grid("+vorn=krovak +R=6371000 +czech", kKrovak, std::size(kKrovak), 2e-6);
    // The same origin and scale given explicitly.
    expect_grid("+vorn=krovak +ellps=bessel +lat_0=49.5 +lon_0=24.83333333333333 +k=0.9999 +czech", kKrovak, std::size(kKrovak), 2e-6);
}

struct OmercPoint {
    double lon, lat;
    double x, y;    // alpha alone
    double xg, yg;  // with gamma given
};

// Hotine's construction at 40 digits, tests/tools/oblique_ref.py (Everest, Sabah and Sarawak).
const OmercPoint kBorneo[] = {
    {109.7, 1.5, 725.461519, 167763.854357, 1620.245075, 165853.687053},
    {113.0, 3.2, 368242.210108, 354653.537563, 368529.281225, 353933.652424},
    {115.0, 4.0, 590476.870000, 442857.650000, 590476.870000, 442857.650000},
    {116.1, 5.98, 712281.440635, 661852.799081, 711570.952763, 662246.464365},
    {118.1, 5.8, 933755.367574, 642631.073591, 933106.021280, 643742.722525},
    {119.2, 4.3, 1056682.298688, 477445.176770, 1056567.738013, 478956.147214},
    {111.0, 2.0, 145534.287363, 222571.003546, 146250.659021, 221129.929746},
};
const GridPoint kAlaska[] = {
    {-141.0, 60.0, -408482.459441, 356456.177413},
    {-136.0, 58.5, -136027.220629, 169383.171981},
    {-133.6666666666667, 57.0, 0.0, 0.0},
    {-131.0, 55.3, 169343.025646, -185989.377168},
    {-130.0, 56.0, 228663.968967, -105257.072202},
};

TEST_F(Oblique, ObliqueMercatorMatchesReference) {
    const std::string borneo =
        "+vorn=omerc +ellps=evrstSS +lat_0=4 +lonc=115 +alpha=53.31582047222222 +k=0.99984 +x_0=590476.87 "
        "+y_0=442857.65";
    GridPoint alpha_only[std::size(kBorneo)], with_gamma[std::size(kBorneo)];
    for (size_t i = 0; i < std::size(kBorneo); ++i) {
        const OmercPoint &r = kBorneo[i];
        alpha_only[i] = {r.lon, r.lat, r.x, r.y};
        with_gamma[i] = {r.lon, r.lat, r.xg, r.yg};
    }
    // The inverse stops vorn_phi2 at a step of 1e-10 rad, e^2 times that on the ground: 5 micrometres.
    expect_grid(borneo.c_str(), alpha_only, std::size(alpha_only), 1e-5);
    expect_grid((borneo + " +gamma=53.13010236111111").c_str(), with_gamma, std::size(with_gamma), 1e-5);
    expect_grid("+vorn=omerc +ellps=clrk66 +lat_0=57 +lonc=-133.6666666666667 +alpha=323.1301023611111 +k=0.9999",
                kAlaska, std::size(kAlaska), 1e-5);
}

// IOGP Guidance Note 7-2's variant B formulas at 40 digits, tests/tools/oblique_ref.py, for the
// Hungarian grid (HD72 / EOV), whose central line runs at azimuth 90 degrees.
const GridPoint kHungary[] = {
    {16.2, 47.0, 433410.765620, 187895.450085},
    {17.9, 46.3, 561509.432941, 106785.739764},
    {18.5, 48.0, 609061.133383, 295268.901341},
    {19.04857177777778, 47.14439372222222, 650000.000000, 200000.000000},
    {19.04857, 46.2, 649999.862775, 95019.233820},  // within a metre of the centre's meridian
    {19.048572, 48.4, 650000.016458, 339607.563002},
    {20.3, 46.2, 746592.373863, 95792.628480},
    {21.6, 47.5, 842190.709551, 242669.971741},
    {22.8, 48.3, 928257.830992, 335165.612428},
};

TEST_F(Oblique, ObliqueMercatorAtAzimuth90MatchesPublishedFormulas) {
    // At alpha = 90 degrees the longitude of the natural origin is the asin of 1: it must come out
    // to the last bits, or the centre moves by decimetres; and u must stay exact along the centre's
    // meridian, where cos B (lam - lam0) vanishes. The same grid as a Swiss oblique Mercator is the
    // same mapping.
    const std::string eov = "+ellps=GRS67 +lat_0=47.14439372222222 +k=0.99993 +x_0=650000 +y_0=200000";
    expect_grid(("+vorn=omerc +lonc=19.04857177777778 +alpha=90 +gamma=90 " + eov).c_str(), kHungary,
                std::size(kHungary), 1e-5);
    expect_grid(("+vorn=somerc +lon_0=19.04857177777778 " + eov).c_str(), kHungary, std::size(kHungary), 1e-5);
}

// Meridian and prime-vertical radii of curvature (a = 1).
double meridian_radius(double es, double phi) { return (1 - es) / pow(1 - es * sin(phi) * sin(phi), 1.5); }
double normal_radius(double es, double phi) { return 1 / sqrt(1 - es * sin(phi) * sin(phi)); }

TEST_F(Oblique, ObliqueMercatorCentralLineAtTheCentre) {
    // At the centre the central line runs at azimuth alpha with scale k0; without gamma the grid's
    // north there is true north, so a short step along alpha has grid bearing alpha.
    const struct {
        const char *def;
        double lat0, lonc, alpha, k0;
    } cases[] = {
        {"+vorn=omerc +ellps=WGS84 +lat_0=45 +lonc=10 +alpha=30 +k=0.9996", 45, 10, 30, 0.9996},
        {"+vorn=omerc +ellps=GRS80 +lat_0=-35 +lonc=150 +alpha=-70 +k=1", -35, 150, -70, 1},
        {"+vorn=omerc +ellps=clrk66 +lat_0=57 +lonc=-133.66666666666667 +alpha=323.1301023611111 +k=0.9999", 57,
         -133.66666666666667, 323.1301023611111, 0.9999},
        {"+vorn=omerc +R=6371000 +lat_0=20 +lonc=-40 +alpha=80", 20, -40, 80, 1},
        {"+vorn=omerc +ellps=GRS67 +lat_0=47.14439372222222 +lonc=19.04857177777778 +alpha=90 +k=0.99993", 47.14439372222222,
         19.04857177777778, 90, 0.99993},
        {"+vorn=omerc +ellps=WGS84 +lat_0=-30 +lonc=25 +alpha=-90", -30, 25, -90, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        const double phi = rad(c.lat0), lam = rad(c.lonc), az = rad(c.alpha);
        const XY o = vorn_fwd(LP{lam, phi}, P.get());
        EXPECT_NEAR(o.x, 0.0, 1e-6);
        EXPECT_NEAR(o.y, 0.0, 1e-6);
        const double ds = 1e-6;  // radians of arc, 6 m
        const double dphi = ds * cos(az) / meridian_radius(P->es, phi);
        const double dlam = ds * sin(az) / (normal_radius(P->es, phi) * cos(phi));
        const XY a = vorn_fwd(LP{lam - dlam, phi - dphi}, P.get());
        const XY b = vorn_fwd(LP{lam + dlam, phi + dphi}, P.get());
        const double bearing = atan2(b.x - a.x, b.y - a.y);
        EXPECT_NEAR(remainder(bearing - az, M_TWOPI), 0.0, 1e-8);
        EXPECT_NEAR(hypot(b.x - a.x, b.y - a.y) / (2 * ds * P->a), c.k0, 1e-9);
        EXPECT_EQ(err(), 0);
    }
}

TEST_F(Oblique, ObliqueMercatorOffsetsAndFrames) {
    const std::string base = "+vorn=omerc +ellps=WGS84 +lat_0=45 +lonc=10 +alpha=30";
    Obj P = make(base);
    Obj U = make(base + " +no_uoff");
    Obj N = make(base + " +no_off");
    Obj R = make(base + " +no_rot");
    ASSERT_TRUE(P && U && N && R);
    const LP centre = {rad(10), rad(45)};
    const XY at = vorn_fwd(centre, P.get()), au = vorn_fwd(centre, U.get()), an = vorn_fwd(centre, N.get());
    // Either key drops u_0: the centre then lies on the central line's u axis, turned by alpha.
    EXPECT_EQ(au.x, an.x);
    EXPECT_EQ(au.y, an.y);
    const double u0 = hypot(au.x - at.x, au.y - at.y);
    EXPECT_GT(u0, 1e5);
    EXPECT_NEAR(atan2(au.x - at.x, au.y - at.y), rad(30), 1e-12);
    // Without rotation the output is (u, v), and u_0 is not subtracted: v = 0 on the central line.
    const XY r = vorn_fwd(centre, R.get());
    EXPECT_NEAR(r.x, u0, 1e-6);
    EXPECT_NEAR(r.y, 0.0, 1e-6);
    const LP back = vorn_inv(r, R.get());
    EXPECT_NEAR(back.lam, centre.lam, 1e-12);
    EXPECT_NEAR(back.phi, centre.phi, 1e-12);

    // Two-point form: both points lie on the central line, v = 0.
    Obj T = make("+vorn=omerc +ellps=WGS84 +no_rot +lat_0=40 +lon_1=-100 +lat_1=35 +lon_2=-80 +lat_2=45");
    ASSERT_TRUE(T);
    for (const LP lp : {LP{rad(-100), rad(35)}, LP{rad(-80), rad(45)}}) EXPECT_NEAR(vorn_fwd(lp, T.get()).y, 0.0, 1e-6);
    // Longitudes more than 180 degrees apart are taken the short way round, across the antimeridian.
    Obj W = make("+vorn=omerc +ellps=WGS84 +no_rot +lat_0=40 +lon_1=170 +lat_1=35 +lon_2=-170 +lat_2=45");
    ASSERT_TRUE(W);
    Obj E = make("+vorn=omerc +ellps=WGS84 +no_rot +lat_0=40 +lon_1=-10 +lat_1=35 +lon_2=10 +lat_2=45");
    ASSERT_TRUE(E);
    EXPECT_NEAR(remainder(W->lam0 - E->lam0 - M_PI, M_TWOPI), 0.0, 1e-12);
    for (const LP lp : {LP{rad(170), rad(35)}, LP{rad(-170), rad(45)}}) EXPECT_NEAR(vorn_fwd(lp, W.get()).y, 0.0, 1e-6);

    // At a pole v is the pole's and u follows the latitude; the point comes back to the pole.
    for (const double phi : {M_HALFPI, -M_HALFPI}) {
        const XY xy = vorn_fwd(LP{0.3, phi}, P.get());
        ASSERT_TRUE(std::isfinite(xy.x)) << err();
        EXPECT_NEAR(vorn_inv(xy, P.get()).phi, phi, 1e-9);
    }
    EXPECT_EQ(err(), 0);
}

// The grid's defining polynomials at 40 digits (tests/tools/oblique_ref.py).
const GridPoint kNZ[] = {
    {166.5, -46.0, 2006835.735825, 5447789.113746},
    {168.3, -46.4, 2148481.491741, 5412945.593877},
    {170.5, -45.9, 2315861.472202, 5475852.724375},
    {172.6, -43.5, 2477671.242548, 5745380.155661},
    {174.8, -41.3, 2660739.633250, 5988279.997099},
    {174.76, -36.85, 2667368.262927, 6482219.908298},
    {173.0, -35.2, 2510822.277554, 6667133.818603},
    {178.0, -37.7, 2950947.708640, 6377114.432802},
};

TEST_F(Oblique, NewZealandGridMatchesItsPolynomials) {
    // The inverse's latitude series is a fit of the forward's: 0.3 mm over the country.
    expect_grid("+vorn=nzmg +ellps=intl", kNZ, std::size(kNZ), 5e-4);
    // Figure, origin and false origin are the grid's own, whatever the definition says.
    for (const char *def : {"+vorn=nzmg +ellps=intl", "+vorn=nzmg +R=1 +lon_0=10 +lat_0=20 +x_0=5 +y_0=7 +units=m"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const XY xy = vorn_fwd(LP{rad(173), rad(-41)}, P.get());
        EXPECT_EQ(xy.x, 2510000.0);
        EXPECT_EQ(xy.y, 6023150.0);
        const XY far = vorn_fwd(LP{rad(178.0), rad(-37.7)}, P.get());
        EXPECT_NEAR(far.x, 2950947.708640, 1e-6);
    }
}

TEST_F(Oblique, LabordeOnTheSphereIsTheTransverseMercatorSeries) {
    // With azimuth 0 the correction vanishes; on the sphere the conformal sphere is the sphere
    // itself, and the series agree with the spherical transverse Mercator to its sixth order.
    const double R = 6371000;
    Obj P = make("+vorn=labrd +R=6371000 +lat_0=-20 +azi=0");
    ASSERT_TRUE(P);
    for (double lon : {-1.0, -0.3, 0.0, 0.5, 1.0})
        for (double lat : {-30.0, -21.0, -20.0, -10.0}) {
            const double l = rad(lon), p = rad(lat);
            const XY xy = vorn_fwd(LP{l, p}, P.get());
            EXPECT_NEAR(xy.x, R * atanh(cos(p) * sin(l)), 1e-4);
            EXPECT_NEAR(xy.y, R * (atan2(tan(p), cos(l)) - rad(-20)), 1e-4);
        }
    // The correction turns the grid by twice the azimuth, so azimuths half a turn apart agree,
    // and the origin stays put.
    Obj A = make("+vorn=labrd +ellps=intl +lat_0=-18.9 +lon_0=46.4372291 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000");
    Obj B = make("+vorn=labrd +ellps=intl +lat_0=-18.9 +lon_0=46.4372291 +azi=198.9 +k_0=0.9995 +x_0=400000 +y_0=800000");
    ASSERT_TRUE(A && B);
    const XY o = vorn_fwd(LP{rad(46.4372291), rad(-18.9)}, A.get());
    EXPECT_NEAR(o.x, 400000, 1e-6);
    EXPECT_NEAR(o.y, 800000, 1e-6);
    const XY a = vorn_fwd(LP{rad(49), rad(-14)}, A.get()), b = vorn_fwd(LP{rad(49), rad(-14)}, B.get());
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_EQ(err(), 0);
}

// Great-circle distance on the unit sphere, by the haversine.
double arc(double lam1, double phi1, double lam2, double phi2) {
    const double s = sin((phi2 - phi1) / 2), t = sin((lam2 - lam1) / 2);
    return 2 * asin(sqrt(s * s + cos(phi1) * cos(phi2) * t * t));
}

TEST_F(Oblique, TwoPointEquidistantKeepsBothDistances) {
    const struct {
        const char *def;
        double lon1, lat1, lon2, lat2;
    } cases[] = {
        {"+vorn=tpeqd +R=1 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20", -10, 40, 20, 50},
        {"+vorn=tpeqd +R=1 +lat_1=-10 +lon_1=170 +lat_2=10 +lon_2=-170", 170, -10, -170, 10},
        {"+vorn=tpeqd +R=1 +lat_1=0 +lon_1=0 +lat_2=0 +lon_2=90", 0, 0, 90, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const double l1 = rad(c.lon1), p1 = rad(c.lat1), l2 = rad(c.lon2), p2 = rad(c.lat2);
        const double z0 = arc(l1, p1, l2, p2);
        // The control points sit on the x axis, half their distance either side of the origin.
        XY xy = vorn_fwd(LP{l1, p1}, P.get());
        EXPECT_NEAR(xy.x, -z0 / 2, 1e-12);
        EXPECT_NEAR(xy.y, 0.0, 1e-15);
        xy = vorn_fwd(LP{l2, p2}, P.get());
        EXPECT_NEAR(xy.x, z0 / 2, 1e-12);
        EXPECT_NEAR(xy.y, 0.0, 1e-15);
        for (double lon = -150; lon <= 150; lon += 37.5)
            for (double lat = -75; lat <= 75; lat += 25) {
                const double l = rad(lon), p = rad(lat);
                xy = vorn_fwd(LP{l, p}, P.get());
                EXPECT_NEAR(hypot(xy.x + z0 / 2, xy.y), arc(l, p, l1, p1), 1e-12);
                EXPECT_NEAR(hypot(xy.x - z0 / 2, xy.y), arc(l, p, l2, p2), 1e-12);
                // Left of the great circle run from the first point to the second is y > 0.
                const double side = (cos(p1) * cos(p2) * sin(l2 - l1)) * sin(p) -
                                    cos(p) * (cos(p1) * sin(p2) * sin(l - l1) - sin(p1) * cos(p2) * sin(l - l2));
                if (fabs(side) > 1e-6) {
                    EXPECT_EQ(xy.y > 0, side > 0);
                }
            }
    }
    EXPECT_EQ(err(), 0);
}

// At its control points, next to them and on and beside the great circle through them, where the
// distance formulas of double precision cancel, against the definition at 50 digits
// (tests/tools/tpeqd_ref.py): both ways within a few 1e-16 of the unit sphere (nanometres on the
// earth, where the square-root form lost 9.5 cm at the controls).
TEST_F(Oblique, TwoPointEquidistantAtAndNearItsControls) {
    const double rows[][4] = {
        {-10.0, 40.0, -0.20283507075055699, 0.0},
        {20.0, 50.0, 0.20283507075055699, 0.0},
        {-10.000006510381848, 40.00000699932599, -0.20283507075055543, 1.5000000003061571e-7},
        {-9.9999934896194862, 39.999993000673648, -0.20283507075055545, -1.5000000000893234e-7},
        {19.999999978535808, 50.000000055609817, 0.20283507075055701, 1.0000000504824447e-9},
        {-9.9999997528935669, 40.000000134878327, -0.20283506669385556, 1.2453358174431153e-17},
        {-10.00000179628913, 40.000001130108565, -0.20283507886395978, 2.9999999978669134e-8},
        {3.6570886933521614, 45.985107909308724, 3.052456507155531e-18, 1.0809980020981874e-17},
        {-2.1281322395118512, 43.78860170013192, -0.081134028300222521, 9.9419973768965713e-8},
        {9.8842132238980085, 47.866715709535598, 0.081134028300113924, -1.9883994752256753e-6},
        {34.540657686117271, 51.351102735535342, 0.36510312735100136, 1.0157026874220506e-7},
        {-23.253047639742842, 31.111579055553229, -0.44623715565122383, -1.0271328992755967e-7},
        {-20.153406501940264, 64.868731687815753, 4.1550032760479505e-17, 0.39721044829539448},
    };
    Obj P = make("+vorn=tpeqd +R=1 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20");
    ASSERT_TRUE(P);
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r[0]) + " " + std::to_string(r[1]));
        const XY xy = vorn_fwd(LP{rad(r[0]), rad(r[1])}, P.get());
        EXPECT_NEAR(xy.x, r[2], 5e-16);
        EXPECT_NEAR(xy.y, r[3], 5e-16);
        const LP lp = vorn_inv(XY{r[2], r[3]}, P.get());
        EXPECT_NEAR(lp.lam, rad(r[0]), 1e-15);
        EXPECT_NEAR(lp.phi, rad(r[1]), 1e-15);
    }
    EXPECT_EQ(err(), 0);
}

TEST_F(Oblique, GeneralObliqueReproducesItsInnerProjection) {
    // With the new pole at the old one the rotation is the identity (to rounding, 1e-9 of R).
    const double R = 6371000;
    const struct {
        const char *rotated, *plain;
    } same[] = {
        {"+vorn=ob_tran +o_vorn=eqc +o_lat_p=90 +o_lon_p=0 +R=6371000 +lat_ts=30", "+vorn=eqc +R=6371000 +lat_ts=30"},
        {"+vorn=ob_tran +o_vorn=merc +o_lat_p=90 +o_lon_p=0 +ellps=WGS84", "+vorn=merc +a=6378137 +b=6378137"},
        {"+vorn=ob_tran +o_vorn=tmerc +o_lat_p=90 +o_lon_p=0 +R=6371000 +k_0=0.9996",
         "+vorn=tmerc +R=6371000 +k_0=0.9996"},
        {"+vorn=ob_tran +o_vorn=cea +o_lat_p=90 +o_lon_p=0 +R=6371000 +lon_0=20", "+vorn=cea +R=6371000 +lon_0=20"},
    };
    for (const auto &c : same) {
        SCOPED_TRACE(c.rotated);
        Obj P = make(c.rotated), Q = make(c.plain);
        ASSERT_TRUE(P && Q) << err();
        EXPECT_EQ(P->es, 0.0);
        for (double lon = -80; lon <= 80; lon += 20)
            for (double lat = -80; lat <= 80; lat += 20) {
                const LP lp = {rad(lon), rad(lat)};
                const XY a = vorn_fwd(lp, P.get()), b = vorn_fwd(lp, Q.get());
                EXPECT_NEAR(a.x, b.x, 1e-9 * R);
                EXPECT_NEAR(a.y, b.y, 1e-9 * R);
                const LP back = vorn_inv(a, P.get());
                EXPECT_NEAR(back.lam, lp.lam, 1e-12);
                EXPECT_NEAR(back.phi, lp.phi, 1e-12);
            }
    }
    // Over an inner projection without an inverse there is none either.
    Obj N = make("+vorn=ob_tran +o_vorn=boggs +o_lat_p=40 +R=6371000");
    ASSERT_TRUE(N) << err();
    EXPECT_EQ(N->inv, nullptr);
    const XY nb = vorn_fwd(LP{0.3, 0.2}, N.get());
    EXPECT_TRUE(std::isfinite(nb.x) && std::isfinite(nb.y));
    EXPECT_EQ(vorn_inv(nb, N.get()).lam, HUGE_VAL);
    // With the new pole on the equator the transverse pair gives a Mercator about the meridian
    // 90 degrees away: the spherical transverse Mercator there, with its axes turned.
    Obj T = make("+vorn=ob_tran +o_vorn=merc +o_lat_p=0 +o_lon_p=-90 +R=6371000");
    Obj M = make("+vorn=tmerc +R=6371000 +lon_0=90");
    ASSERT_TRUE(T && M);
    for (double lon = 30; lon <= 150; lon += 20)
        for (double lat = -70; lat <= 70; lat += 20) {
            const LP lp = {rad(lon), rad(lat)};
            const XY a = vorn_fwd(lp, T.get()), b = vorn_fwd(lp, M.get());
            EXPECT_NEAR(a.x, -b.y, 1e-9 * R);
            EXPECT_NEAR(a.y, b.x, 1e-9 * R);
        }
    EXPECT_EQ(err(), 0);
}

TEST_F(Oblique, GeneralObliquePoleForms) {
    // The sphere is turned about the axis through lon_0 +- 90 degrees, so the new pole lies on the
    // meridian half a turn from lon_0: points a quarter circle from it map to the inner equator,
    // the pole itself to the inner pole. o_lon_p then turns the sphere about its new pole.
    Obj P = make("+vorn=ob_tran +o_vorn=eqc +o_lat_p=30 +o_lon_p=0 +lon_0=-40 +R=1");
    Obj S = make("+vorn=ob_tran +o_vorn=eqc +o_lat_p=30 +o_lon_p=60 +lon_0=-40 +R=1");
    ASSERT_TRUE(P && S);
    const double plam = rad(140), pphi = rad(30);
    EXPECT_NEAR(vorn_fwd(LP{plam, pphi}, P.get()).y, M_HALFPI, 1e-7);
    for (const LP on : {LP{rad(50), 0.0}, LP{rad(-130), 0.0}, LP{rad(140), rad(-60)}, LP{rad(-40), rad(60)}}) {
        ASSERT_NEAR(arc(on.lam, on.phi, plam, pphi), M_HALFPI, 1e-12);
        EXPECT_NEAR(vorn_fwd(on, P.get()).y, 0.0, 1e-12);
        const double dx = vorn_fwd(on, S.get()).x - vorn_fwd(on, P.get()).x;
        EXPECT_NEAR(remainder(dx - rad(60), M_TWOPI), 0.0, 1e-12);
    }
    // A central point on the equator heading east keeps the pole; the turn about it is the central
    // longitude less atan2(-cos 90, -0) = -90 degrees.
    Obj C = make("+vorn=ob_tran +o_vorn=eqc +o_alpha=90 +o_lon_c=10 +o_lat_c=0 +R=1");
    ASSERT_TRUE(C);
    XY xy = vorn_fwd(LP{rad(20), rad(35)}, C.get());
    EXPECT_NEAR(xy.x, rad(20 + 10 - 90), 1e-12);
    EXPECT_NEAR(xy.y, rad(35), 1e-12);
    // Two points on the great circle of the meridians 90 W and 90 E: the transverse pair, with
    // that circle as the new equator.
    Obj T = make("+vorn=ob_tran +o_vorn=eqc +o_lon_1=-90 +o_lat_1=30 +o_lon_2=90 +o_lat_2=60 +R=1");
    ASSERT_TRUE(T);
    for (const LP on : {LP{rad(-90), rad(30)}, LP{rad(90), rad(60)}, LP{rad(90), rad(-10)}})
        EXPECT_NEAR(vorn_fwd(on, T.get()).y, 0.0, 1e-12);
    EXPECT_NEAR(fabs(vorn_fwd(LP{0.0, 0.0}, T.get()).y), M_HALFPI, 1e-12);
    EXPECT_EQ(err(), 0);
}

// The point a great-circle distance d (radians) from (lam, phi) along azimuth az, on the sphere.
LP destination(double lam, double phi, double az, double d) {
    const double p2 = asin(sin(phi) * cos(d) + cos(phi) * sin(d) * cos(az));
    return LP{lam + atan2(sin(az) * sin(d) * cos(phi), cos(d) - sin(phi) * sin(p2)), p2};
}

TEST_F(Oblique, CrossTrackFrameOnTheSphere) {
    // On a sphere the local sphere is the sphere: along the heading x is the distance run, across
    // it (to the left) y is the distance off, and the height is kept.
    const double R = 6371000;
    const struct {
        const char *def;
        double lon, lat, hdg;
    } cases[] = {
        {"+vorn=sch +R=6371000 +plat_0=30 +plon_0=-120 +phdg_0=45", -120, 30, 45},
        {"+vorn=sch +R=6371000 +plat_0=-60 +plon_0=10 +phdg_0=-170", 10, -60, -170},
        {"+vorn=sch +R=6371000 +plat_0=0 +plon_0=0 +phdg_0=0", 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        EXPECT_EQ(P->fwd, nullptr);
        EXPECT_EQ(P->inv, nullptr);
        const double lam = rad(c.lon), phi = rad(c.lat), az = rad(c.hdg);
        for (const double d : {0.0, 0.01, 0.3, -0.7})
            for (const double h : {0.0, 250.0, -40.0}) {
                const LP along = destination(lam, phi, az, d);
                XYZ r = vorn_fwd3d(LPZ{along.lam, along.phi, h}, P.get());
                EXPECT_NEAR(r.x, R * d, 1e-6);
                EXPECT_NEAR(r.y, 0.0, 1e-6);
                EXPECT_NEAR(r.z, h, 1e-6);
                const LP off = destination(lam, phi, az - M_HALFPI, d);
                r = vorn_fwd3d(LPZ{off.lam, off.phi, h}, P.get());
                EXPECT_NEAR(r.x, 0.0, 1e-6);
                EXPECT_NEAR(r.y, R * d, 1e-6);
                EXPECT_NEAR(r.z, h, 1e-6);
                const LPZ back = vorn_inv3d(r, P.get());
                EXPECT_NEAR(remainder(back.lam - off.lam, M_TWOPI), 0.0, 1e-12);
                EXPECT_NEAR(back.phi, off.phi, 1e-12);
                EXPECT_NEAR(back.z, h, 1e-6);
            }
        EXPECT_EQ(err(), 0);
    }
}

TEST_F(Oblique, CrossTrackFrameOnTheEllipsoid) {
    // The reference point at its height is the origin; the local sphere osculates along the
    // heading, so a short step of ds metres that way runs ds along track to second order.
    for (const double hdg : {0.0, 30.0, 90.0, -135.0}) {
        const std::string def = "+vorn=sch +ellps=WGS84 +plat_0=45 +plon_0=7 +h_0=300 +phdg_0=" + std::to_string(hdg);
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P) << err();
        const double phi = rad(45), lam = rad(7), az = rad(hdg);
        XYZ r = vorn_fwd3d(LPZ{lam, phi, 300}, P.get());
        EXPECT_NEAR(r.x, 0.0, 1e-8);
        EXPECT_NEAR(r.y, 0.0, 1e-8);
        EXPECT_NEAR(r.z, 0.0, 1e-8);
        // On the surface itself the step's length is the distance run.
        Obj S = make("+vorn=sch +ellps=WGS84 +plat_0=45 +plon_0=7 +phdg_0=" + std::to_string(hdg));
        ASSERT_TRUE(S);
        const double ds = 10.0 / P->a;
        const LP step = {lam + ds * sin(az) / (normal_radius(P->es, phi) * cos(phi)),
                         phi + ds * cos(az) / meridian_radius(P->es, phi)};
        r = vorn_fwd3d(LPZ{step.lam, step.phi, 0}, S.get());
        EXPECT_NEAR(r.x, 10.0, 1e-5);
        EXPECT_NEAR(r.y, 0.0, 1e-5);
        EXPECT_NEAR(r.z, 0.0, 1e-4);
        // A height that is no number is no point.
        for (const double h : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
            r = vorn_fwd3d(LPZ{lam, phi, h}, P.get());
            EXPECT_EQ(r.x, HUGE_VAL);
            EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
        }
        // The two-coordinate calls have nothing to give, and say nothing.
        EXPECT_EQ(vorn_fwd(LP{lam, phi}, P.get()).x, HUGE_VAL);
        EXPECT_EQ(err(), 0);
        EXPECT_EQ(vorn_inv(XY{0, 0}, P.get()).lam, HUGE_VAL);
        EXPECT_EQ(err(), 0);
    }
}

struct SetupCase {
    const char *def;
    int code;  // 0: accepted
};

TEST_F(Oblique, SetupFailures) {
    const SetupCase cases[] = {
        // Two-point oblique Mercator.
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=40 +lon_2=-80 +lat_2=40", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=0 +lon_2=-80 +lat_2=45", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=90 +lon_2=-80 +lat_2=45", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=35 +lon_2=-80 +lat_2=-90", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=90 +lon_1=-100 +lat_1=35 +lon_2=-80 +lat_2=45", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=35 +lon_2=-80 +lat_2=45", 0},
        // Central-point oblique Mercator.
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lonc=0 +alpha=0", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lonc=0 +alpha=180", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lonc=0 +alpha=-180", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=-90 +lonc=0 +alpha=30", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lonc=0 +gamma=0", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=omerc +ellps=WGS84 +lat_0=40 +lonc=0 +alpha=90", 0},
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=90", 0},
        // A gamma steeper than any central line at lat_0 allows has no azimuth.
        {"+vorn=omerc +R=1 +lat_0=60 +lonc=0 +gamma=40", VORN_ERR_ASIN_ACOS_RANGE},
        {"+vorn=omerc +R=1 +lat_0=60 +lonc=0 +gamma=29", 0},
        // Two-point equidistant.
        {"+vorn=tpeqd +R=1 +lat_1=10 +lon_1=20 +lat_2=10 +lon_2=20", VORN_ERR_NO_CONTROL_DISTANCE},
        {"+vorn=tpeqd +R=1", VORN_ERR_NO_CONTROL_DISTANCE},
        {"+vorn=tpeqd +R=1 +lat_1=90 +lon_1=20 +lat_2=90 +lon_2=-50", VORN_ERR_NO_CONTROL_DISTANCE},
        {"+vorn=tpeqd +R=1 +lat_1=90 +lon_1=20 +lat_2=-90 +lon_2=20", 0},
        // General oblique transformation.
        {"+vorn=ob_tran +R=1 +o_lat_p=10", VORN_ERR_NOT_ROTATED},
        {"+vorn=ob_tran +R=1 +o_vorn=nosuch +o_lat_p=10", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=ob_tran +R=1 +o_vorn=ob_tran +o_lat_p=10", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +lat_ts=90 +o_lat_p=10", VORN_ERR_LAT_TS_OVER_90},
        {"+vorn=ob_tran +R=1 +o_vorn=utm +o_lat_p=10", VORN_ERR_ELLIPSOID_REQUIRED},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_alpha=30 +o_lon_c=0 +o_lat_c=90", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_alpha=30 +o_lon_c=0 +o_lat_c=-90", VORN_ERR_LAT0_ALPHA_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_lon_1=0 +o_lat_1=20 +o_lon_2=40 +o_lat_2=20", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_lon_1=0 +o_lat_1=0 +o_lon_2=40 +o_lat_2=20", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_lon_1=0 +o_lat_1=-90 +o_lon_2=40 +o_lat_2=20", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_lon_1=0 +o_lat_1=10 +o_lon_2=40 +o_lat_2=90", VORN_ERR_LAT1_LAT2_BAD},
        // No pole at all reads as two points at 0, 0.
        {"+vorn=ob_tran +R=1 +o_vorn=merc", VORN_ERR_LAT1_LAT2_BAD},
        {"+vorn=ob_tran +R=1 +o_vorn=merc +o_lat_p=10", 0},
        // Cross-track frame.
        {"+vorn=sch +ellps=WGS84 +plon_0=7 +phdg_0=10", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=sch +ellps=WGS84 +plat_0=45 +phdg_0=10", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=sch +ellps=WGS84 +plat_0=45 +plon_0=7", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=sch +ellps=WGS84 +plat_0=45 +plon_0=7 +phdg_0=10 +h_0=-7e6", VORN_ERR_ROTATED_NOT_FOUND},
        {"+vorn=sch +ellps=WGS84 +plat_0=95 +plon_0=7 +phdg_0=10", VORN_ERR_LATLON_LIMITS},
        {"+vorn=sch +ellps=WGS84 +plat_0=90 +plon_0=7 +phdg_0=10", 0},
        {"+vorn=sch +ellps=WGS84 +plat_0=45 +plon_0=7 +phdg_0=10 +h_0=-1000", 0},
        // sch has no two-coordinate forward, so it cannot be turned.
        {"+vorn=ob_tran +R=1 +o_vorn=sch +plat_0=45 +plon_0=7 +phdg_0=10 +o_lat_p=10", VORN_ERR_ROTATED_NOT_FOUND},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

TEST_F(Oblique, PointFailures) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char *def;
        bool forward;
        double a, b;  // lon, lat in degrees, or x, y in metres
        int code;
    } cases[] = {
        // The poles of the central great circle lie at infinity.
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=30", true, -90, 30, VORN_ERR_TOLERANCE},
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=30", true, 90, -30, VORN_ERR_TOLERANCE},
        // A central line along the equator puts the geographic poles at infinity.
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=90", true, 0, 90, VORN_ERR_TOLERANCE},
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=30", false, 1e300, 1e300, VORN_ERR_INVALID_XY},
        {"+vorn=omerc +R=1 +lat_0=0 +lonc=0 +alpha=30", false, -inf, 0, VORN_ERR_INVALID_XY},
        // The gap between the ends of the developed cone, straight across from the grid.
        {"+vorn=krovak +ellps=bessel", false, -1, 1e6, VORN_ERR_INVALID_XY},
        {"+vorn=krovak +ellps=bessel +czech", false, 1, -1e6, VORN_ERR_INVALID_XY},
        {"+vorn=krovak +ellps=bessel", false, -inf, -inf, VORN_ERR_INVALID_XY},
        // Next to the cone's far pole, where the forward cannot give the radius back (such points
        // once inverted to a point whose image lay 1.6e14 m away).
        {"+vorn=krovak +ellps=bessel +czech", false, 9.7e14, -7e7, VORN_ERR_INVALID_XY},
        {"+vorn=krovak +ellps=bessel", false, 4.9e14, 8.4e14, VORN_ERR_INVALID_XY},
        // So near the oblique pole that the forward cannot give the northing back (such points
        // once inverted to the pole, whose image lies 37 radii out).
        {"+vorn=somerc +ellps=bessel +lat_0=46.95 +lon_0=7.44", false, 2.8e10, 1.0e9, VORN_ERR_INVALID_XY},
        {"+vorn=somerc +R=1 +lat_0=-30", false, 0, -15, VORN_ERR_INVALID_XY},
        // Newton on the grid's polynomial does not come back from so far in 20 steps.
        {"+vorn=nzmg +ellps=intl", false, 1e12, 1e12, VORN_ERR_TOLERANCE},
        // Farther than half the globe from a control point, or than the sphere allows from both.
        {"+vorn=tpeqd +R=1 +lat_1=0 +lon_1=-10 +lat_2=0 +lon_2=10", false, 0, 3.5, VORN_ERR_INVALID_XY},
        {"+vorn=tpeqd +R=1 +lat_1=0 +lon_1=-10 +lat_2=0 +lon_2=10", false, 3.2, 0, VORN_ERR_INVALID_XY},
        {"+vorn=tpeqd +R=1 +lat_1=0 +lon_1=-80 +lat_2=0 +lon_2=80", false, 0, 1.5, VORN_ERR_INVALID_XY},
        // The inner projection's own failures come through with its code.
        {"+vorn=ob_tran +o_vorn=merc +o_lat_p=90 +R=1", true, 0, 90, VORN_ERR_TOLERANCE},
        {"+vorn=ob_tran +o_vorn=tmerc +o_lat_p=90 +R=1", true, 90, 0, VORN_ERR_TOLERANCE},
        {"+vorn=ob_tran +o_vorn=cea +o_lat_p=40 +R=1", false, 0, 2, VORN_ERR_TOLERANCE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + (c.forward ? " forward " : " inverse ") + std::to_string(c.a) + " " +
                     std::to_string(c.b));
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        if (c.forward) {
            const XY xy = vorn_fwd(LP{rad(c.a), rad(c.b)}, P.get());
            EXPECT_EQ(xy.x, HUGE_VAL);
            EXPECT_EQ(xy.y, HUGE_VAL);
        } else {
            const LP lp = vorn_inv(XY{c.a, c.b}, P.get());
            EXPECT_EQ(lp.lam, HUGE_VAL);
            EXPECT_EQ(lp.phi, HUGE_VAL);
        }
        EXPECT_EQ(err(), c.code);
    }
}

TEST_F(Oblique, HostileInputGivesAPointOrACode) {
    // Every id, at the edges of its input: a finite result without a code, or a failure with one.
    const char *defs[] = {
        "+vorn=omerc +ellps=WGS84 +lat_0=4 +lonc=115 +alpha=53.3",
        "+vorn=omerc +ellps=WGS84 +lat_0=40 +lon_1=-100 +lat_1=35 +lon_2=-80 +lat_2=45",
        "+vorn=somerc +ellps=bessel +lat_0=46.95 +lon_0=7.44",
        "+vorn=krovak +ellps=bessel",
        "+vorn=nzmg +ellps=intl",
        "+vorn=labrd +ellps=intl +lon_0=46.44 +lat_0=-18.9 +azi=18.9",
        "+vorn=ob_tran +o_vorn=merc +o_lat_p=40 +R=1",
        "+vorn=tpeqd +R=1 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20",
    };
    for (const char *def : defs) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P) << err();
        vorn_test::expect_value_or_code(ctx.get(), P.get(), vorn_test::edge_lps(), vorn_test::edge_xys());
    }
}

TEST(Registry, DescriptionTexts) {
    vorn_test::expect_description_texts({
        {"omerc", "Oblique Mercator\n\tCyl, Sph&Ell no_rot\n\talpha= [gamma=] [no_off] lonc= or\n\t lon_1= lat_1= lon_2= lat_2="},
        {"somerc", "Swiss. Obl. Mercator\n\tCyl, Ell\n\tFor CH1903"},
        {"krovak", "Krovak\n\tPCyl., Ellps."},
        {"nzmg", "New Zealand Map Grid\n\tfixed Earth"},
        {"labrd", "Laborde\n\tCyl, Sph\n\tSpecial for Madagascar"},
        {"ob_tran",
         "General Oblique Transformation\n\tMisc Sph\n\to_vorn= plus parameters for projection\n\to_lat_p= o_lon_p= "
         "(new pole) or\n\to_alpha= o_lon_c= o_lat_c= or\n\to_lon_1= o_lat_1= o_lon_2= o_lat_2="},
        {"tpeqd", "Two Point Equidistant\n\tMisc Sph\n\tlat_1= lon_1= lat_2= lon_2="},
        {"sch", "Spherical Cross-track Height\n\tMisc\n\tplat_0 = ,plon_0 = , phdg_0 = ,[h_0 = ]"},
    });
}

}  // namespace
