// Azimuthal projections: references on the ellipsoid, the one closed form of every spherical
// azimuthal, the tilted picture plane, the fixed modified stereographics, set-up and point failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

constexpr double kR = 6371000.0;
constexpr double kA = 6378137.0;

double rad(double deg) { return deg * DEG_TO_RAD; }
LP lp_deg(double lon, double lat) { return LP{rad(lon), rad(lat)}; }

class Azimuthal : public vorn_test::ContextTest {};

struct MapRef {
    const char *def;
    double lon, lat;  // degrees
    double x, y;      // metres
};

// From tests/tools/azimuthal_ref.py: each projection's geometric definition at 40 digits. The
// first stere and laea rows are the manual's worked examples (-1540033.6, -560526.4 and
// -965932.1, -1056814.9), which the script reproduces.
const MapRef kEllipsoidRefs[] = {
    {"+vorn=stere +ellps=intl +lat_0=-90 +lat_ts=-71 +lon_0=-100", 150.0, -75.0, -1540033.6105286754, -560526.3940019474},
    {"+vorn=stere +ellps=intl +lat_0=-90 +lat_ts=-71 +lon_0=-100", -100.0, -71.0, 0.0, 2082868.5699125458},
    {"+vorn=stere +ellps=intl +lat_0=-90 +lat_ts=-71 +lon_0=-100", 0.0, -60.0, 3282659.706553372, -578821.4747498917},
    {"+vorn=ups +ellps=WGS84", 45.0, 85.0, 392767.68810688186, -392767.68810688186},
    {"+vorn=ups +ellps=WGS84", -120.0, 60.0, -2949579.2235031216, 1702940.3586856548},
    {"+vorn=ups +ellps=WGS84", 0.0, 90.0, 0.0, 0.0},
    {"+vorn=ups +south +ellps=WGS84", 45.0, -85.0, 392767.68810688186, 392767.68810688186},
    {"+vorn=ups +south +ellps=WGS84", 170.0, -70.0, 389386.8970084474, -2208322.829801361},
    {"+vorn=stere +ellps=intl +lat_0=52 +lon_0=5 +k_0=0.9999", 5.0, 52.0, 0.0, 0.0},
    {"+vorn=stere +ellps=intl +lat_0=52 +lon_0=5 +k_0=0.9999", 10.0, 60.0, 280289.85765892017, 902480.1287110494},
    {"+vorn=stere +ellps=intl +lat_0=52 +lon_0=5 +k_0=0.9999", -20.0, 30.0, -2486105.816223732, -2104861.5151107176},
    {"+vorn=stere +ellps=intl +lat_0=52 +lon_0=5 +k_0=0.9999", 60.0, 70.0, 1928748.656050698, 2911090.030332418},
    // The equatorial aspect scales as the oblique one does at phi0 = 0.
    {"+vorn=stere +ellps=WGS84 +lon_0=10", 40.0, 20.0, 3305809.1880891956, 2390324.8068768117},
    {"+vorn=stere +ellps=WGS84 +lon_0=10", -60.0, -70.0, -3689929.8500516815, -10716480.937182141},
    {"+vorn=stere +ellps=WGS84 +lon_0=10", 10.0, 45.0, 0.0, 5258757.463286846},
    {"+vorn=laea +ellps=clrk66 +lat_0=40 +lon_0=-100", -110.0, 30.0, -965932.1104157356, -1056814.9264628843},
    {"+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", -10.0, 35.0, -1822462.0003990524, -1644428.233977333},
    {"+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", 40.0, 75.0, 850102.586618664, 2739246.0713040777},
    {"+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", 10.0, 53.0, 0.0, 111274.35811297121},
    {"+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", -30.0, 60.0, -2098956.3884946294, 1507066.9064792532},
    {"+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10", 60.0, 30.0, 4543528.535985065, -893744.9048514033},
    {"+vorn=laea +ellps=WGS84", 30.0, 40.0, 2682713.2888067923, 4471994.059037819},
    {"+vorn=laea +ellps=WGS84", -120.0, -10.0, -10799870.082767094, -2184185.9163810853},
    {"+vorn=laea +ellps=WGS84", 0.0, 89.0, 0.0, 8920656.975413568},
    {"+vorn=laea +ellps=WGS84 +lat_0=90", 30.0, 40.0, 2698866.7230341597, -4674574.287152085},
    {"+vorn=laea +ellps=WGS84 +lat_0=90", -135.0, 80.0, -788713.3037299623, 788713.3037299623},
    {"+vorn=laea +ellps=WGS84 +lat_0=90", 90.0, -60.0, 12304634.270751067, 0.0},
    {"+vorn=laea +ellps=WGS84 +lat_0=-90 +lon_0=20", 30.0, -40.0, 937306.5764416037, 5315729.746381384},
    {"+vorn=laea +ellps=WGS84 +lat_0=-90 +lon_0=20", -135.0, -80.0, -471392.2342461371, -1010903.9086153039},
    {"+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079", 3.3, 50.8, -147151.96444489202, -148761.00713974},
    {"+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079", 7.2, 53.5, 120248.19215211988, 151038.03322473945},
    {"+vorn=sterea +ellps=bessel +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k_0=0.9999079", 5.38763888888889, 52.15616055555555, 0.0, 0.0},
    {"+vorn=sterea +ellps=intl +lat_0=46 +lon_0=25 +k_0=0.99975", 20.5, 43.7, -362721.5070065602, -245521.9509400443},
    {"+vorn=sterea +ellps=intl +lat_0=46 +lon_0=25 +k_0=0.99975", 29.7, 48.2, 349319.4672496107, 255060.4991913566},
    {"+vorn=geos +h=35785831 +ellps=WGS84", 20.0, 40.0, 1593038.6517826326, 3865749.280846726},
    {"+vorn=geos +h=35785831 +ellps=WGS84", -60.0, -50.0, -3165700.3876162325, -4300748.06761796},
    {"+vorn=geos +h=35785831 +ellps=WGS84", 70.0, 10.0, 5241280.8513020575, 973178.2537171638},
    {"+vorn=geos +h=35785831 +ellps=WGS84 +sweep=x +lon_0=-75", -55.0, 40.0, 1583746.7714962512, 3869552.9606044637},
    {"+vorn=geos +h=35785831 +ellps=WGS84 +sweep=x +lon_0=-75", -130.0, -50.0, -2995650.1912485734, -4349927.799113031},
};

// Forward to 1e-7 m (the goal is 0.1 mm); inverse to 1e-11 rad (0.06 mm), laea too: its authalic
// series alone held the latitude to 3e-10 rad, the Newton step on q after it to rounding.
TEST_F(Azimuthal, EllipsoidMatchesGeometricReferences) {
    for (const auto &r : kEllipsoidRefs) {
        SCOPED_TRACE(std::string(r.def) + " at " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        Obj P = make(r.def);
        ASSERT_TRUE(P) << err();
        const XY xy = vorn_fwd(lp_deg(r.lon, r.lat), P.get());
        EXPECT_NEAR(xy.x - P->x0, r.x, 1e-7);
        EXPECT_NEAR(xy.y - P->y0, r.y, 1e-7);
        const LP back = vorn_inv(XY{r.x + P->x0, r.y + P->y0}, P.get());
        const double tol = 1e-11;
        EXPECT_NEAR(back.phi, rad(r.lat), tol);
        if (fabs(r.lat) != 90) {
            EXPECT_NEAR(remainder(back.lam - rad(r.lon), M_TWOPI) * cos(rad(r.lat)), 0.0, tol);
        }
        EXPECT_EQ(err(), 0);
    }
}

struct GeodesicRef {
    double lat0, lon0, x, y, lon, lat;  // origin (degrees), distance times sine and cosine of the azimuth (m), point (degrees)
};

// From tests/tools/azimuthal_ref.py: the direct problem by quadrature of the exact integrals,
// then the distance and azimuth of the point rounded to doubles by the inverse problem.
const GeodesicRef kGeodesicRefs[] = {
    {40.0, -100.0, 500000.0000000001, 866025.4037844386, -93.36119852451712, 47.61775983859514},
    {40.0, -100.0, -3535533.905932739, -3535533.9059327375, -130.02215906360868, 3.996727289333704},
    {40.0, -100.0, 11954336.377100946, -1045868.9129718982, 0.7913910871725195, -15.290716169231331},
    {40.0, -100.0, 331595.722308382, -18997106.207971435, 79.75330825527318, -49.03281191592974},
    {0.0, 0.0, 2598076.211353316, 1500000.0, 23.76669499016895, 13.180500382717078},
    {0.0, 0.0, -2604722.665003955, 14772116.295183122, -170.04804430546534, 44.29659761957211},
    {0.0, 0.0, 19500000.0, 4.0307126141614775e-36, 175.17148040330667, 0.0},
};

// On the ellipsoid a point's image is its geodesic distance along its azimuth from the origin,
// to the geodesic accuracy of 15 nm both ways.
TEST_F(Azimuthal, EllipsoidalEquidistantFollowsGeodesics) {
    for (const auto &r : kGeodesicRefs) {
        SCOPED_TRACE(r.y);
        Obj P = make("+vorn=aeqd +ellps=WGS84 +lat_0=" + std::to_string(r.lat0) + " +lon_0=" + std::to_string(r.lon0));
        ASSERT_TRUE(P);
        // Toward the antipode the solver's azimuth keeps a few ulps (1e-15 rad): 19 nm at 19000 km.
        const double tol = 15e-9 + hypot(r.x, r.y) * 1e-15;
        const XY xy = vorn_fwd(lp_deg(r.lon, r.lat), P.get());
        EXPECT_NEAR(xy.x, r.x, tol);
        EXPECT_NEAR(xy.y, r.y, tol);
        const LP back = vorn_inv(XY{r.x, r.y}, P.get());
        EXPECT_NEAR(back.phi, rad(r.lat), 15e-9 / kA);
        EXPECT_NEAR(remainder(back.lam - rad(r.lon), M_TWOPI) * cos(rad(r.lat)), 0.0, 15e-9 / kA);
        EXPECT_EQ(err(), 0);
    }
    // The origin is the centre, without a geodesic.
    Obj P = make("+vorn=aeqd +ellps=WGS84 +lat_0=40 +lon_0=-100");
    const XY xy = vorn_fwd(lp_deg(-100, 40), P.get());
    EXPECT_EQ(xy.x, 0.0);
    EXPECT_EQ(xy.y, 0.0);
}

// The Guam form is the geodesic equidistant to second order in the distance from the origin: the
// two part by the cube of the distance, under 5 mm at 11 km.
TEST_F(Azimuthal, GuamSeriesFollowsTheGeodesicFormNearItsOrigin) {
    const std::string origin = " +ellps=clrk66 +lat_0=13.47246635277778 +lon_0=144.7487507055556";
    Obj G = make("+vorn=aeqd +guam" + origin);
    Obj A = make("+vorn=aeqd" + origin);
    ASSERT_TRUE(G && A);
    double gap[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const double d = 0.1 * (k + 1);
        for (int i = 0; i < 16; ++i) {
            const double t = i * M_PI / 8;
            const LP lp = lp_deg(144.7487507055556 + d * cos(t), 13.47246635277778 + d * sin(t));
            const XY g = vorn_fwd(lp, G.get()), a = vorn_fwd(lp, A.get());
            gap[k] = std::max(gap[k], hypot(g.x - a.x, g.y - a.y));
        }
    }
    EXPECT_LT(gap[0], 5e-3);
    EXPECT_NEAR(gap[1] / gap[0], 8.0, 0.8);
}

// Every azimuthal on the sphere places a point at azimuth Az and angular distance c from the
// origin at rho(c) (sin Az, cos Az); c and Az come from spherical trigonometry.
TEST_F(Azimuthal, SphereFollowsTheRadialLaw) {
    const double P3 = 1 + 3000000.0 / kR;  // nsper's viewing distance in radii
    const struct {
        const char *id;
        std::function<double(double)> rho;  // of the angular distance, unit radius
        double reach;                       // largest angular distance sampled, degrees
    } laws[] = {
        {"stere", [](double c) { return 2 * tan(c / 2); }, 150},
        {"laea", [](double c) { return 2 * sin(c / 2); }, 170},
        {"aeqd", [](double c) { return c; }, 175},
        {"ortho", [](double c) { return sin(c); }, 89},
        {"gnom", [](double c) { return tan(c); }, 80},
        {"nsper", [=](double c) { return (P3 - 1) * sin(c) / (P3 - cos(c)); }, 45},
    };
    for (const auto &law : laws)
        for (double lat0 : {90.0, -90.0, 0.0, 35.0, -62.0}) {
            const std::string def = std::string("+vorn=") + law.id + " +R=6371000 +h=3000000 +lon_0=20 +lat_0=" +
                                    std::to_string(lat0);
            SCOPED_TRACE(def);
            Obj P = make(def);
            ASSERT_TRUE(P) << err();
            const double p0 = rad(lat0);
            for (double lon = -180; lon < 180; lon += 25)
                for (double lat = -85; lat <= 85; lat += 17) {
                    const double lam = rad(lon - 20), phi = rad(lat);
                    const double cz = sin(p0) * sin(phi) + cos(p0) * cos(phi) * cos(lam);
                    const double sx = cos(phi) * sin(lam), sy = cos(p0) * sin(phi) - sin(p0) * cos(phi) * cos(lam);
                    const double c = atan2(hypot(sx, sy), cz);
                    if (c > rad(law.reach)) continue;
                    const double az = atan2(sx, sy);
                    const XY xy = vorn_fwd(lp_deg(lon, lat), P.get());
                    ASSERT_EQ(err(), 0) << lon << " " << lat;
                    EXPECT_NEAR(xy.x, kR * law.rho(c) * sin(az), 1e-11 * kR * (1 + law.rho(c))) << lon << " " << lat;
                    EXPECT_NEAR(xy.y, kR * law.rho(c) * cos(az), 1e-11 * kR * (1 + law.rho(c))) << lon << " " << lat;
                    const LP back = vorn_inv(xy, P.get());
                    EXPECT_NEAR(back.phi, phi, 1e-11);
                    EXPECT_NEAR(remainder(back.lam - rad(lon), M_TWOPI) * cos(phi), 0.0, 1e-11);
                }
        }
}

// Next to the gnomonic's horizon the inverse keeps the angular distance: its cosine taken as the
// root of 1 - sin^2 once lost all digits there (points 136758 radii from where they belong).
TEST_F(Azimuthal, GnomonicInverseNextToTheHorizon) {
    Obj P = make("+vorn=gnom +R=1 +lat_0=35 +lon_0=20");
    ASSERT_TRUE(P);
    const double p0 = rad(35);
    for (double c : {rad(89.9), rad(89.999), M_HALFPI - 1e-7})
        for (double az : {0.3, 2.0, -2.7}) {
            SCOPED_TRACE(std::to_string(c) + " " + std::to_string(az));
            const LP lp = vorn_inv(XY{tan(c) * sin(az), tan(c) * cos(az)}, P.get());
            ASSERT_EQ(err(), 0);
            const double lam = lp.lam - rad(20), phi = lp.phi;
            const double cz = sin(p0) * sin(phi) + cos(p0) * cos(phi) * cos(lam);
            const double sx = cos(phi) * sin(lam), sy = cos(p0) * sin(phi) - sin(p0) * cos(phi) * cos(lam);
            EXPECT_NEAR(atan2(hypot(sx, sy), cz), c, 1e-12);
            EXPECT_NEAR(remainder(atan2(sx, sy) - az, M_TWOPI), 0.0, 1e-12);
        }
}

// The tilted picture plane turns about the point where the view axis meets it: a point of the
// near-sided picture (x, y), on the ray (x, y, -d) from the viewer, lands where that ray meets the
// turned plane.
TEST_F(Azimuthal, TiltedPerspectiveIsThePlaneTurned) {
    const double h = 5500000.0, d = h / kR;
    Obj N = make("+vorn=nsper +R=6371000 +lat_0=40 +lon_0=-100 +h=5500000");
    ASSERT_TRUE(N);
    for (const double tilt : {0.0, 30.0, -45.0})
        for (const double azi : {0.0, 20.0, -130.0}) {
            const std::string def = "+vorn=tpers +R=6371000 +lat_0=40 +lon_0=-100 +h=5500000 +tilt=" +
                                    std::to_string(tilt) + " +azi=" + std::to_string(azi);
            SCOPED_TRACE(def);
            Obj T = make(def);
            ASSERT_TRUE(T);
            const double w = rad(tilt), g = rad(azi);
            for (const LP lp : {lp_deg(-100, 40), lp_deg(-90, 45), lp_deg(-115, 30), lp_deg(-95, 60)}) {
                const XY n = vorn_fwd(lp, N.get());
                // The picture turned by the azimuth, then the ray met by the plane of normal
                // (0, -sin w, cos w) through (0, 0, -d).
                const double xr = (n.x * cos(g) - n.y * sin(g)) / kR, yr = (n.y * cos(g) + n.x * sin(g)) / kR;
                const double t = d * cos(w) / (d * cos(w) + yr * sin(w));
                const double X = t * xr, Y = t * yr * cos(w) + (1 - t) * d * sin(w);
                const XY xy = vorn_fwd(lp, T.get());
                EXPECT_NEAR(xy.x, kR * X, 1e-6);
                EXPECT_NEAR(xy.y, kR * Y, 1e-6);
                const LP back = vorn_inv(xy, T.get());
                EXPECT_NEAR(back.phi, lp.phi, 1e-12);
                EXPECT_NEAR(back.lam, lp.lam, 1e-12);
            }
        }
}

// Finite differences of a forward map on the ellipsoid: the scale along the meridian h, along the
// parallel k, and the cosine of the angle between the images of meridian and parallel.
struct Scales {
    double h, k, cos_theta;
};
Scales scales_at(VORN P, double lon, double lat, double es) {
    const double d = 1e-6, l = rad(lon), p = rad(lat);
    const XY pe = vorn_fwd(LP{l + d, p}, P), pw = vorn_fwd(LP{l - d, p}, P);
    const XY pn = vorn_fwd(LP{l, p + d}, P), ps = vorn_fwd(LP{l, p - d}, P);
    const double xl = (pe.x - pw.x) / (2 * d), yl = (pe.y - pw.y) / (2 * d);
    const double xp = (pn.x - ps.x) / (2 * d), yp = (pn.y - ps.y) / (2 * d);
    const double w = 1 - es * sin(p) * sin(p);
    const double M = P->a * (1 - es) / (w * sqrt(w)), N = P->a / sqrt(w);
    const double h = hypot(xp, yp) / M, k = hypot(xl, yl) / (N * cos(p));
    return {h, k, (xl * xp + yl * yp) / (hypot(xl, yl) * hypot(xp, yp))};
}

// Roussilhe's series stands for a conformal map with scale k0 at the origin: equal scales and
// right angles to the series' order close to the origin, and the mirror image across the central
// meridian.
TEST_F(Azimuthal, RoussilheIsConformalNearItsOrigin) {
    Obj P = make("+vorn=rouss +ellps=clrk80 +lat_0=49.5 +lon_0=5 +k_0=0.99987742");
    ASSERT_TRUE(P);
    const double es = P->es;
    const Scales s0 = scales_at(P.get(), 5, 49.5, es);
    EXPECT_NEAR(s0.h, 0.99987742, 1e-9);
    EXPECT_NEAR(s0.k, 0.99987742, 1e-9);
    for (const auto &pt : {std::pair<double, double>{6.5, 50.5}, {3, 48}, {5, 51.5}, {7, 49.5}}) {
        SCOPED_TRACE(pt.first);
        const Scales s = scales_at(P.get(), pt.first, pt.second, es);
        EXPECT_NEAR(s.h / s.k, 1.0, 3e-7);
        EXPECT_NEAR(s.cos_theta, 0.0, 3e-7);
        const XY a = vorn_fwd(lp_deg(pt.first, pt.second), P.get());
        const XY b = vorn_fwd(lp_deg(10 - pt.first, pt.second), P.get());
        EXPECT_NEAR(a.x, -b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

// The modified stereographics: the fixed origin goes to the centre and back, the scale there is
// the polynomial's first coefficient, and a polynomial in odd powers with real coefficients keeps
// the mirror symmetry across the central meridian.
TEST_F(Azimuthal, ModifiedStereographicsAboutTheirOrigins) {
    const struct {
        const char *def;
        double lon0, lat0, a, c0;
        bool mirror;
    } cases[] = {
        {"+vorn=mil_os +R=6371000", 20, 18, kR, 0.9245, true},
        {"+vorn=lee_os +R=6371000", -165, -10, kR, 0.721316, false},
        {"+vorn=gs48 +R=6371000", -96, 39, 6370997, 0.98879, true},
        {"+vorn=alsk +R=6371000", -152, 64, 6370997, 0.9972523, false},
        {"+vorn=alsk +ellps=clrk66", -152, 64, 6378206.4, 0.9945303, false},
        {"+vorn=gs50 +R=6371000", -120, 45, 6370997, 0.984299, false},
        {"+vorn=gs50 +ellps=clrk66", -120, 45, 6378206.4, 0.9827497, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        EXPECT_EQ(P->a, c.a);
        XY xy = vorn_fwd(lp_deg(c.lon0, c.lat0), P.get());
        EXPECT_NEAR(xy.x, 0.0, 1e-8);
        EXPECT_NEAR(xy.y, 0.0, 1e-8);
        const LP o = vorn_inv(XY{0, 0}, P.get());
        EXPECT_NEAR(o.lam, rad(c.lon0), 1e-15);
        EXPECT_NEAR(o.phi, rad(c.lat0), 1e-15);
        // One microradian north of the origin: a stereographic of unit scale (on the sphere; on the
        // ellipsoid the conformal latitude runs faster by dchi/dphi) times the first coefficient.
        const double d = 1e-6, p0 = rad(c.lat0);
        const double es = P->es, s = sin(p0);
        const double chi0 = 2 * atan(tan(M_FORTPI + p0 / 2) * pow((1 - P->e * s) / (1 + P->e * s), P->e / 2)) - M_HALFPI;
        const double dchi = (1 - es) * cos(chi0) / ((1 - es * s * s) * cos(p0));
        xy = vorn_fwd(LP{rad(c.lon0), p0 + d}, P.get());
        EXPECT_NEAR(xy.y / (c.a * d * dchi), c.c0, 1e-5);
        EXPECT_EQ(err(), 0);
        if (c.mirror) {
            const XY e = vorn_fwd(lp_deg(c.lon0 + 12, c.lat0 + 7), P.get());
            const XY w = vorn_fwd(lp_deg(c.lon0 - 12, c.lat0 + 7), P.get());
            EXPECT_NEAR(e.x, -w.x, 1e-6);
            EXPECT_NEAR(e.y, w.y, 1e-6);
        }
    }
}

// The map of the 48 states is centred on 39 N, 96 W: points across the country against the
// method's definition (tests/tools/modster_ref.py), on its own sphere whatever radius is named.
TEST_F(Azimuthal, Gs48AcrossTheStates) {
    const double rows[][4] = {
        {-96, 39, 0.0, 0.0},
        {-77, 39, 1615687.3837296933, 169203.94025195155},
        {-122.4, 37.8, -2274352.1136555284, 198451.97941232844},
        {-80.2, 25.8, 1590337.6591505752, -1328385.18800489},
        {-69, 47, 2016303.7136275524, 1196910.8623248603},
        {-124.5, 48.4, -2074047.1229411945, 1381973.5296191862},
        {-97.5, 26, -151505.63370381843, -1438395.2923771488},
    };
    Obj P = make("+vorn=gs48 +R=6371000");
    ASSERT_TRUE(P);
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r[0]) + " " + std::to_string(r[1]));
        const XY xy = vorn_fwd(lp_deg(r[0], r[1]), P.get());
        EXPECT_NEAR(xy.x, r[2], 1e-6);
        EXPECT_NEAR(xy.y, r[3], 1e-6);
        const LP lp = vorn_inv(XY{r[2], r[3]}, P.get());
        EXPECT_NEAR(lp.lam, rad(r[0]), 1e-12);
        EXPECT_NEAR(lp.phi, rad(r[1]), 1e-12);
    }
    EXPECT_EQ(err(), 0);
}

// ups fixes its scale, false origin and central meridian whatever the definition says; polar
// stere takes k_0 only when its true scale is at the pole.
TEST_F(Azimuthal, PolarStereographicScale) {
    Obj U = make("+vorn=ups +ellps=WGS84 +south +k_0=1 +x_0=7 +y_0=9 +lon_0=30");
    ASSERT_TRUE(U);
    EXPECT_EQ(U->k0, 0.994);
    EXPECT_EQ(U->lam0, 0.0);
    EXPECT_EQ(U->phi0, -M_HALFPI);
    XY xy = vorn_fwd(lp_deg(0, -90), U.get());
    EXPECT_EQ(xy.x, 2000000.0);
    EXPECT_EQ(xy.y, 2000000.0);
    LP lp = vorn_inv(XY{2000000.0, 2000000.0}, U.get());
    EXPECT_EQ(lp.phi, -M_HALFPI);
    EXPECT_EQ(lp.lam, 0.0);

    const double e = sqrt(0.0066943799901413165);
    const double at_pole = 2 * 0.9 / sqrt(pow(1 + e, 1 + e) * pow(1 - e, 1 - e));
    Obj S = make("+vorn=stere +ellps=WGS84 +lat_0=90 +k_0=0.9");
    Obj T = make("+vorn=stere +ellps=WGS84 +lat_0=90 +lat_ts=70 +k_0=0.9");
    Obj T1 = make("+vorn=stere +ellps=WGS84 +lat_0=90 +lat_ts=70");
    ASSERT_TRUE(S && T && T1);
    const double ts = tan(M_FORTPI - rad(80) / 2) / pow((1 - e * sin(rad(80))) / (1 + e * sin(rad(80))), e / 2);
    xy = vorn_fwd(lp_deg(90, 80), S.get());
    EXPECT_NEAR(xy.x, kA * at_pole * ts, 1e-7);
    EXPECT_EQ(vorn_fwd(lp_deg(90, 80), T.get()).x, vorn_fwd(lp_deg(90, 80), T1.get()).x);
    EXPECT_EQ(err(), 0);
}

// The centre of each aspect inverts to the origin itself.
TEST_F(Azimuthal, CentreInvertsToTheOrigin) {
    for (const char *def : {"+vorn=laea +ellps=WGS84 +lat_0=90", "+vorn=laea +ellps=WGS84 +lat_0=-90",
                            "+vorn=laea +ellps=WGS84 +lat_0=0", "+vorn=laea +ellps=WGS84 +lat_0=33",
                            "+vorn=stere +ellps=WGS84 +lat_0=90", "+vorn=stere +ellps=WGS84 +lat_0=-90",
                            "+vorn=stere +ellps=WGS84 +lat_0=33", "+vorn=aeqd +ellps=WGS84 +lat_0=33",
                            "+vorn=aeqd +ellps=WGS84 +lat_0=-90", "+vorn=aeqd +R=1 +lat_0=33",
                            "+vorn=ortho +R=1 +lat_0=33", "+vorn=gnom +R=1 +lat_0=-33",
                            "+vorn=nsper +R=1 +h=1 +lat_0=33", "+vorn=sterea +ellps=WGS84 +lat_0=33",
                            "+vorn=geos +ellps=WGS84 +h=35785831", "+vorn=rouss +ellps=WGS84 +lat_0=33"}) {
        SCOPED_TRACE(def);
        Obj P = make(std::string(def) + " +lon_0=12");
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(XY{0, 0}, P.get());
        EXPECT_EQ(err(), 0);
        EXPECT_NEAR(lp.phi, P->phi0, 1e-14);
        if (fabs(P->phi0) != M_HALFPI) {
            EXPECT_NEAR(lp.lam, rad(12), 1e-14);
        }
    }
}

// A point 90 degrees round from the origin's meridian can leave the inverse's denominator at
// exactly 0 (these do with this libm): its longitude is still the right angle, not the centre's 0.
TEST_F(Azimuthal, InverseAtRightAnglesToTheMeridian) {
    const struct {
        const char *def;
        double lat;
    } cases[] = {
        {"+vorn=aeqd +R=1 +lat_0=30", -88.98},
        {"+vorn=aeqd +R=1 +lat_0=45", -88.94},
        {"+vorn=laea +R=1 +lat_0=30", -88.98},
        {"+vorn=laea +R=1 +lat_0=52", -88.9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(vorn_fwd(lp_deg(90, c.lat), P.get()), P.get());
        EXPECT_NEAR(lp.lam, M_HALFPI, 1e-10);
        EXPECT_NEAR(lp.phi, rad(c.lat), 1e-12);
    }
}

struct SetupFailure {
    const char *def;
    int code;  // 0: accepted
};

TEST_F(Azimuthal, SetUpFailures) {
    const SetupFailure cases[] = {
        {"+vorn=ups +R=6371000", VORN_ERR_ELLIPSOID_REQUIRED},
        {"+vorn=ups +ellps=WGS84 +south", 0},
        {"+vorn=nsper +R=6371000", VORN_ERR_H_NONPOSITIVE},
        {"+vorn=nsper +R=6371000 +h=-1", VORN_ERR_H_NONPOSITIVE},
        {"+vorn=tpers +R=6371000 +h=0 +tilt=10", VORN_ERR_H_NONPOSITIVE},
        {"+vorn=tpers +R=6371000 +h=1000 +tilt=10", 0},
        {"+vorn=geos +ellps=WGS84", VORN_ERR_H_NONPOSITIVE},
        {"+vorn=geos +ellps=WGS84 +h=35785831 +lat_0=1", VORN_ERR_UNKNOWN_PRIME_MERIDIAN},
        {"+vorn=geos +ellps=WGS84 +h=35785831 +sweep=z", VORN_ERR_SWEEP_AXIS},
        {"+vorn=geos +ellps=WGS84 +h=35785831 +sweep=xy", VORN_ERR_SWEEP_AXIS},
        {"+vorn=geos +ellps=WGS84 +h=35785831 +sweep=", VORN_ERR_SWEEP_AXIS},
        {"+vorn=geos +ellps=WGS84 +h=35785831 +sweep=y", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

struct PointFailure {
    const char *def;
    bool inverse;
    double u, v;  // forward: lon, lat (degrees); inverse: x, y (units of the radius)
    int code;     // 0: converts
};

// Points outside each projection's domain fail with their code instead of giving infinities,
// NaN or a point folded onto another's image.
TEST_F(Azimuthal, PointFailures) {
    const PointFailure cases[] = {
        {"+vorn=stere +R=1 +lat_0=-90", false, 0, 90, VORN_ERR_TOLERANCE},
        {"+vorn=stere +R=1 +lat_0=-90", false, 0, -90, 0},
        {"+vorn=stere +R=1 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=stere +ellps=WGS84 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=stere +ellps=WGS84", false, 180, 0, VORN_ERR_TOLERANCE},
        {"+vorn=stere +ellps=WGS84 +lat_0=90", false, 0, -90, VORN_ERR_TOLERANCE},
        {"+vorn=stere +ellps=WGS84 +lat_0=90", false, 0, -89, 0},
        {"+vorn=laea +R=1 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=laea +R=1 +lat_0=90", false, 0, -90, VORN_ERR_TOLERANCE},
        {"+vorn=laea +ellps=WGS84 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=laea +ellps=WGS84 +lat_0=-90", false, 0, 90, VORN_ERR_TOLERANCE},
        {"+vorn=laea +R=1", true, 2.0001, 0, VORN_ERR_TOLERANCE},
        {"+vorn=laea +R=1", true, 1.9999, 0, 0},
        {"+vorn=laea +ellps=WGS84 +lat_0=40", true, 0, 2.01, VORN_ERR_TOLERANCE},
        {"+vorn=laea +ellps=WGS84 +lat_0=90", true, 0, 2.01, VORN_ERR_ASIN_ACOS_RANGE},
        {"+vorn=aeqd +R=1 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=aeqd +R=1 +lat_0=90", false, 0, -90, VORN_ERR_TOLERANCE},
        {"+vorn=aeqd +R=1 +lat_0=40", true, 0, M_PI + 5e-11, 0},
        {"+vorn=aeqd +R=1 +lat_0=40", true, 0, M_PI + 2e-10, VORN_ERR_TOLERANCE},
        {"+vorn=aeqd +ellps=WGS84 +lat_0=40", true, 0, 3.2, VORN_ERR_TOLERANCE},
        {"+vorn=aeqd +ellps=WGS84 +lat_0=-90", true, 3.2, 0, VORN_ERR_TOLERANCE},
        // The ring between the cut locus and pole-to-pole distance: the geodesic of that length
        // ends at a point the forward reaches by a shorter one (once given as that point).
        {"+vorn=aeqd +ellps=WGS84 +lat_0=40 +lon_0=-100", true, 3.0674182301261657, 0.6468270154536374, VORN_ERR_INVALID_XY},
        {"+vorn=aeqd +ellps=WGS84", true, 3.133004754694518, 0.11503292470059345, VORN_ERR_INVALID_XY},
        // Next to the antipode the sphere's forward keeps its digits (it refused within 1e-7).
        {"+vorn=aeqd +R=1 +lat_0=40", false, 179.9999, -40, 0},
        {"+vorn=aeqd +R=1 +lat_0=90", false, 0, -89.99999999, 0},
        // As for laea, sphere and ellipsoid (both refused within some 90 m of the antipode).
        {"+vorn=laea +R=1 +lat_0=40", false, 179.9999, -40, 0},
        {"+vorn=laea +ellps=WGS84", false, 179.9999, 0, 0},
        {"+vorn=laea +ellps=GRS80 +lat_0=52", false, -179.9999, -52, 0},
        {"+vorn=laea +R=1", false, 180, 0, VORN_ERR_TOLERANCE},
        {"+vorn=laea +ellps=WGS84 +lat_0=40", false, 180, -40, VORN_ERR_TOLERANCE},
        {"+vorn=aeqd +ellps=WGS84 +lat_0=40", true, 0, 3.1, 0},
        {"+vorn=ortho +R=1 +lat_0=40", false, -100, 10, VORN_ERR_TOLERANCE},
        {"+vorn=ortho +R=1", false, 90, 0, 0},
        {"+vorn=ortho +R=1 +lat_0=90", false, 0, -1, VORN_ERR_TOLERANCE},
        {"+vorn=ortho +R=1", true, 1 + 2e-10, 0, VORN_ERR_TOLERANCE},
        {"+vorn=ortho +R=1", true, 1 + 5e-11, 0, 0},
        // Far out the stereographic's inverse rounds to the antipode, which its forward refuses.
        {"+vorn=stere +R=1 +lat_0=40", true, 3e5, 0, VORN_ERR_INVALID_XY},
        {"+vorn=stere +ellps=intl +lat_0=52", true, 0, -3e5, VORN_ERR_INVALID_XY},
        {"+vorn=stere +ellps=WGS84", true, -3e5, 1, VORN_ERR_INVALID_XY},
        {"+vorn=stere +R=1", true, 1e4, 0, 0},
        {"+vorn=sterea +ellps=bessel +lat_0=52 +lon_0=5", true, 3e5, 1, VORN_ERR_INVALID_XY},
        {"+vorn=gnom +R=1 +lat_0=40", false, 0, -50, VORN_ERR_TOLERANCE},
        {"+vorn=gnom +R=1 +lat_0=90", false, 0, 0, VORN_ERR_TOLERANCE},
        {"+vorn=nsper +R=1 +h=1", false, 61, 0, VORN_ERR_TOLERANCE},
        {"+vorn=nsper +R=1 +h=1", false, 59, 0, 0},
        {"+vorn=nsper +R=1 +h=1", true, 0.58, 0, VORN_ERR_TOLERANCE},
        {"+vorn=geos +ellps=WGS84 +h=35785831", false, 85, 0, VORN_ERR_TOLERANCE},
        {"+vorn=geos +R=6378137 +h=35785831", false, 85, 0, VORN_ERR_TOLERANCE},
        {"+vorn=geos +R=6378137 +h=35785831", false, 180, 0, VORN_ERR_TOLERANCE},
        {"+vorn=geos +R=6378137 +h=35785831", false, 80, 0, 0},
        {"+vorn=geos +ellps=WGS84 +h=35785831", true, 1.0, 0, VORN_ERR_TOLERANCE},
        {"+vorn=tpers +R=1 +h=1 +tilt=90", true, 0, 1, VORN_ERR_TOLERANCE},
        {"+vorn=sterea +R=1 +lat_0=-30 +lon_0=25", false, -155, 30, VORN_ERR_TOLERANCE},
        {"+vorn=mil_os +R=1", false, -160, -18, VORN_ERR_TOLERANCE},
        {"+vorn=gs50 +ellps=clrk66", true, -HUGE_VAL, 0, VORN_ERR_INVALID_XY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + (c.inverse ? " inverse " : " forward ") + std::to_string(c.u) + " " +
                     std::to_string(c.v));
        Obj P = make(c.def);
        ASSERT_TRUE(P);
        double r1, r2;
        if (c.inverse) {
            const LP lp = vorn_inv(XY{c.u * P->a, c.v * P->a}, P.get());
            r1 = lp.lam, r2 = lp.phi;
        } else {
            const XY xy = vorn_fwd(lp_deg(c.u, c.v), P.get());
            r1 = xy.x, r2 = xy.y;
        }
        EXPECT_EQ(err(), c.code);
        if (c.code) {
            EXPECT_EQ(r1, HUGE_VAL);
            EXPECT_EQ(r2, HUGE_VAL);
        } else {
            EXPECT_TRUE(std::isfinite(r1) && std::isfinite(r2));
        }
    }
}

TEST(Registry, AzimuthalDescriptionTexts) {
    vorn_test::expect_description_texts({
        {"stere", "Stereographic\n\tAzi, Sph&Ell\n\tlat_ts="},
        {"ups", "Universal Polar Stereographic\n\tAzi, Sph&Ell\n\tsouth"},
        {"sterea", "Oblique Stereographic Alternative\n\tAzimuthal, Sph&Ell"},
        {"rouss", "Roussilhe Stereographic\n\tAzi., Ellps."},
        {"laea", "Lambert Azimuthal Equal Area\n\tAzi, Sph&Ell"},
        {"aeqd", "Azimuthal Equidistant\n\tAzi, Sph&Ell\n\tlat_0 guam"},
        {"ortho", "Orthographic\n\tAzi, Sph."},
        {"gnom", "Gnomonic\n\tAzi, Sph."},
        {"nsper", "Near-sided perspective\n\tAzi, Sph\n\th="},
        {"tpers", "Tilted perspective\n\tAzi, Sph\n\ttilt= azi= h="},
        {"geos", "Geostationary Satellite View\n\tAzi, Sph&Ell\n\th="},
        {"mil_os", "Miller Oblated Stereographic\n\tAzi(mod)"},
        {"lee_os", "Lee Oblated Stereographic\n\tAzi(mod)"},
        {"gs48", "Mod. Stereographic of 48 U.S.\n\tAzi(mod)"},
        {"alsk", "Mod. Stereographic of Alaska\n\tAzi(mod)"},
        {"gs50", "Mod. Stereographic of 50 U.S.\n\tAzi(mod)"},
    });
}

}  // namespace
