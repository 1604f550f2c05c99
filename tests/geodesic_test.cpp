// Geodesic problems, lines and polygons, against closed forms and against
// high-precision values from tests/tools/geodesic_ref.py (quadrature of the
// auxiliary-sphere integrals, inverse by root finding on the azimuth).
#include "vorn4/geodesic.h"
#include "geodesic/vorn_atan2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace {

constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

// Accuracy goals: 15 nm in any length, 0.1 m^2 in any area.
constexpr double kLenTol = 15e-9;
constexpr double kAreaTol = 0.1;
// An angle on the ground: 15 nm of arc at the earth's radius, in degrees.
constexpr double kAngTol = kLenTol / kA / kDeg;

// Error of s against a reference split as hi + lo; s - hi is exact for s near hi.
double ErrHiLo(double s, double hi, double lo) { return (s - hi) - lo; }

// Difference of two angles in degrees, reduced to [-180, 180].
double AngErr(double x, double y) { return std::remainder(x - y, 360.0); }

class Wgs84 : public ::testing::Test {
protected:
    void SetUp() override { geod_init(&g, kA, kF); }
    geod_geodesic g;
};

struct InverseRef {
    double lat1, lon1, lat2, lon2;
    double s12hi, s12lo, azi1, azi2, m12, M12, M21, a12;
};

// geodesic_ref.py, "WGS84 inverse".
const InverseRef kInverse[] = {
    {40.0, -75.0, 40.000009, -74.999988, 1.431323750696097, 4.7128273992697314e-17, 45.71938402530797, 45.71939173876, 1.431323750696085, 0.9999999999999748, 0.9999999999999748, 1.2883200575450681e-05},
    {40.0, -75.0, 40.008, -74.99, 1232.1376570409284, -8.977215716520413e-15, 43.865961090754865, 43.8723895016613, 1232.137649368203, 0.9999999813184972, 0.9999999813185086, 0.011090344099540473},
    {40.64, -73.78, 51.47, -0.46, 5554747.7396556735, 3.917481620914793e-10, 51.3817515698618, 107.97914901347949, 4879605.647690391, 0.6443709562665203, 0.6446824662146389, 49.96830590609427},
    {-33.9, 18.4, 35.7, 139.7, 14731555.666119035, 6.855115017773817e-10, 70.40346351642815, 74.31898209622327, 4673089.054729114, -0.677868882528053, -0.6774904825431203, 132.72174043039527},
    {-30.0, 0.0, 29.9, 179.8, 19989832.827609528, 1.4240997462834661e-09, 161.8905247363272, 18.09073724573928, 57277.376893018074, -0.9956576725042569, -1.0043210545406838, 179.8949713881555},
    {-30.0, 0.0, 30.0, 179.5, 19980861.908890963, -1.1675335727533035e-09, 107.03786960052761, 72.96213039947239, 4336.846837643342, -0.998661301508943, -1.001338698491057, 180.0},
    {0.0, 0.0, 0.5, 179.5, 19936288.578965314, 1.2784188683050816e-09, 25.671872868291796, 154.3270854699417, 115892.37647240954, -0.9999534394571247, -0.9998706251164126, 179.44709778088753},
    {0.0, 0.0, 0.0, 179.7, 19995624.889961265, 1.5863923168652253e-09, 29.828768395683475, 150.17123160431652, 50549.076582675276, -1.0, -1.0, 180.0},
    {-10.0, 0.0, 9.99, 179.98, 20002789.076262023, -1.8357665826316644e-09, 178.10241907050806, 1.8975229202165644, 66152.12313876697, -0.9982009641346881, -1.0017971698423331, 179.9900260484581},
    {85.0, 0.0, 80.0, 179.0, 1675224.4530987642, -1.5142517174855598e-11, 0.6709111738020104, 179.66324318996743, 1656156.4236915484, 0.9659315920959088, 0.9659281274976879, 15.049181332300511},
    {89.9, 10.0, -89.9, 10.3, 19981592.739497513, -1.7866167644277545e-09, 179.8499983892571, 179.8499983892571, 22338.467909730516, -0.9999754775880645, -0.9999754775880645, 179.79932787111693},
    {-45.0, 20.0, 45.0, 120.0, 13987562.026987921, -4.1011069835116906e-10, 59.47485702118316, 59.47485702118316, 5148092.346764685, -0.5864711514255683, -0.5864711514255683, 125.99093506275517},
    {1e-10, 0.0, -1e-10, 90.0, 10018754.171394622, -4.1507396337755846e-10, 90.00000000009913, 90.00000000009913, 6356663.562029597, -0.005284275340853734, -0.005284275340853734, 90.30276808388788},
    {12.0, 0.0, 12.0, 0.2, 21780.529739402446, 1.3172583832516802e-12, 89.97920881058936, 90.02079118941064, 21780.487147029056, 0.9999941334268836, 0.9999941334268836, 0.1962876310608223},
};

struct DirectRef {
    double lat1, azi1, s12;
    double lat2, lon12, azi2, m12, M12, M21, S12, a12;
};

// geodesic_ref.py, "WGS84 direct" (lon1 = 0).
const DirectRef kDirect[] = {
    {40.0, 45.0, 1000000.0, 46.02452804561814, 9.13364027866622, 51.24627648456359, 995906.2015028968, 0.9877257623218515, 0.9877315214667983, 4414485688366.136, 8.999288942963508},
    {-30.0, 170.0, 19900000.0, 29.083240591329005, 179.72523736845818, 9.909273011770665, 152534.39826851687, -0.9953348051418158, -1.0042356105858556, -113365376135715.78, 179.07083713416327},
    {0.0, 30.0, 15000000.0, 37.85908011408863, 153.20402818795878, 140.7655469311522, 4533427.380375366, -0.7070329091329248, -0.7019449518168922, 78334965070499.31, 134.99401457325752},
    {89.0, 10.0, 500000.0, 86.50393945249739, 167.15809402230036, 177.15130907498946, 499491.4589068399, 0.9969493893642657, 0.9969493425570843, 118414035114516.02, 4.491591491809096},
    {-60.0, 135.0, 20000000.0, 60.00181339703815, 179.78986871034158, 45.00313589920591, 8149.05385497063, -0.9967688078875548, -1.003231602877616, -63710422064650.625, 180.0025689003787},
    {20.0, -100.0, 3000000.0, 13.314264451046409, -27.29479033441409, -107.97689853668639, 2889996.1515779807, 0.8908277842212884, 0.8907962496601679, -5627994676760.486, 27.03232689563837},
    {0.0, 0.001, 10000000.0, 89.98237256107242, 3.2411997695979062, 3.241205184829837, 6378126.355113554, 0.0003081980328584608, 0.005568299096516321, 2295437491508.1074, 89.98234155318343},
    {50.0, 90.0, 12000000.0, -13.770995601648568, 101.63441646476261, 138.47173500570054, 6055109.327848044, -0.3066652651167276, -0.31074152341334127, 34253606173791.395, 108.0706448762242},
};

// geodesic_ref.py, "Meridian arcs on WGS84": distance from the equator to lat, as hi + lo.
struct ArcRef {
    double lat, hi, lo;
};
const ArcRef kArc[] = {
    {10.0, 1105854.8332343723, -1.0031174313186765e-10},
    {45.0, 4984944.377977744, -2.3252149033547805e-10},
    {80.0, 8885139.871936873, 5.132580153325137e-10},
    {90.0, 10001965.729312724, -6.896278263143325e-10},
};

// geodesic_ref.py, "WGS84 whole-ellipsoid area".
constexpr double kArea0Hi = 510065621724088.5, kArea0Lo = 0.009373118007232098;

// An azimuth error is judged by how far it moves the far end: |d alpha| m12 within 15 nm.
double AziTol(double m12) { return std::fmax(1e-13, kLenTol / std::fabs(m12) / kDeg); }

// Error of v in units of the last place of the exact value ref (long double, 64-bit mantissa, so
// its own error is below a thousandth of a double's ulp).
double UlpErr(double v, long double ref) {
    if (std::isnan(v) || std::isnan(double(ref))) return std::isnan(v) && std::isnan(double(ref)) ? 0 : 1e300;
    long double a = fabsl(ref);
    int e = a == 0 ? -1074 : ilogbl(a);
    return double(fabsl(static_cast<long double>(v) - ref) / ldexpl(1.0L, e - 52 < -1074 ? -1074 : e - 52));
}

TEST(Atan2, SignsZerosInfinitiesAndNaN) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    const double den = std::numeric_limits<double>::denorm_min(), big = std::numeric_limits<double>::max();
    // atan2(y, x) for y, x in {+-0, +-inf}, with closed forms at the octants: the IEEE table.
    const struct { double y, x, want; } cases[] = {
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},
        {0.0, -0.0, kPi},
        {-0.0, -0.0, -kPi},
        {0.0, 1, 0.0},
        {-0.0, 5, -0.0},
        {0.0, -2, kPi},
        {-0.0, -den, -kPi},
        {3, 0.0, kPi / 2},
        {-den, -0.0, -kPi / 2},
        {inf, 1, kPi / 2},
        {-inf, -big, -kPi / 2},
        {inf, inf, kPi / 4},
        {-inf, inf, -kPi / 4},
        {inf, -inf, 2.356194490192345},
        {-inf, -inf, -2.356194490192345},
        {1, inf, 0.0},
        {-big, inf, -0.0},
        {den, -inf, kPi},
        {-1, -inf, -kPi},
        {1, 1, kPi / 4},
        {-big, big, -kPi / 4},
        {den, -den, 2.356194490192345},
        {-7, 0, -kPi / 2},
    };
    for (const auto &c : cases) {
        double v = vorn_geod::atan2x(c.y, c.x);
        EXPECT_EQ(std::memcmp(&v, &c.want, sizeof v), 0) << c.y << ", " << c.x << ": " << v;
    }
    for (double y : {nan, 1.0, -0.0, inf})
        for (double x : {nan, 1.0, -0.0, -inf})
            if (std::isnan(x) || std::isnan(y)) {
                EXPECT_TRUE(std::isnan(vorn_geod::atan2x(y, x))) << y << ", " << x;
            }
}

// Within 1 ulp everywhere: random bit patterns (subnormals and the extremes included), angles of a
// circle, ratios across 65 binades, ratios next to the table's breakpoints k/256 +- 1/512, at 1/16
// and at 2^-27, and subnormal or huge pairs. VORN_ATAN2_SAMPLES sets the number (10^8 for a proof
// run; the default keeps the suite fast).
TEST(Atan2, WithinOneUlpOfLongDoubleReference) {
    const char *env = std::getenv("VORN_ATAN2_SAMPLES");
    const long n = env ? std::atol(env) : 1000000;
    std::mt19937_64 rng(20261221);
    auto unit = [&] { return 1 + std::ldexp(double(rng() >> 12), -52); };  // [1, 2)
    double worst[5] = {0, 0, 0, 0, 0};
    for (long i = 0; i < n; ++i) {
        const int kind = int(i % 5);
        double y, x;
        if (kind == 0 || kind == 4) {
            uint64_t a = rng(), b = rng();
            if (kind == 4) {  // subnormal or huge: short or full-length bit patterns
                a >>= (rng() & 1) ? 12 : 1;
                b >>= rng() % 4;
            }
            std::memcpy(&y, &a, sizeof y);
            std::memcpy(&x, &b, sizeof x);
            if (!std::isfinite(y) || !std::isfinite(x)) continue;
            if ((rng() & 1) && kind == 4) std::swap(x, y);
        } else if (kind == 1) {
            double th = std::ldexp(double(rng() >> 11), -53) * 7 - 3.5;
            y = std::sin(th);
            x = std::cos(th);
        } else if (kind == 2) {
            int e = int(rng() % 2000) - 1000, d = int(rng() % 131) - 65;
            x = std::ldexp(unit(), e);
            y = std::ldexp(unit(), e + d);
        } else {
            double t;
            switch (rng() % 4) {
            case 0: t = std::ldexp(unit(), -27 - int(rng() % 2)); break;
            case 1: t = (1 / 16.0) * (1 + std::ldexp(double(int64_t(rng() >> 40) - (int64_t(1) << 23)), -60)); break;
            default: {
                int k = 16 + int(rng() % 241);
                t = k / 256.0 + ((rng() & 1) ? 1 : -1) / 512.0 * (1 - std::ldexp(double(rng() >> 40), -30));
            }
            }
            x = std::ldexp(unit(), int(rng() % 200) - 100);
            y = t * x;
            if (rng() & 1) std::swap(x, y);
        }
        if (rng() & 1) x = -x;
        if (rng() & 1) y = -y;
        double err = UlpErr(vorn_geod::atan2x(y, x), atan2l(static_cast<long double>(y), static_cast<long double>(x)));
        if (err > worst[kind]) worst[kind] = err;
        if (err > 1) ADD_FAILURE() << std::hexfloat << "atan2(" << y << ", " << x << ") off by " << err << " ulp";
    }
    std::printf(
        "atan2 over %ld pairs, worst ulp by kind (bits, circle, binades, breakpoints, extremes):"
        " %.4f %.4f %.4f %.4f %.4f\n",
        n, worst[0], worst[1], worst[2], worst[3], worst[4]);
}

TEST_F(Wgs84, InverseMatchesHighPrecisionReference) {
    double worst = 0;
    for (const InverseRef &c : kInverse) {
        SCOPED_TRACE(::testing::Message() << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " " << c.lon2);
        double s12, azi1, azi2, m12, M12, M21, S12;
        double a12 = geod_geninverse(&g, c.lat1, c.lon1, c.lat2, c.lon2, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
        double e = ErrHiLo(s12, c.s12hi, c.s12lo);
        worst = std::fmax(worst, std::fabs(e));
        EXPECT_LE(std::fabs(e), kLenTol);
        EXPECT_NEAR(AngErr(azi1, c.azi1), 0, AziTol(c.m12));
        EXPECT_NEAR(AngErr(azi2, c.azi2), 0, AziTol(c.m12));
        EXPECT_NEAR(m12, c.m12, kLenTol);
        EXPECT_NEAR(M12, c.M12, 1e-14);
        EXPECT_NEAR(M21, c.M21, 1e-14);
        EXPECT_NEAR(a12, c.a12, kAngTol);
        // geod_inverse gives the same distance and azimuths.
        double t12, t1, t2;
        geod_inverse(&g, c.lat1, c.lon1, c.lat2, c.lon2, &t12, &t1, &t2);
        EXPECT_EQ(t12, s12);
        EXPECT_EQ(t1, azi1);
        EXPECT_EQ(t2, azi2);

        // Reciprocity: the reversed problem has the same length, ends exchanged and turned by 180,
        // the scales exchanged and the area negated. On the cut locus (a12 = 180: opposite
        // latitudes, or the equator beyond (1 - f) 180) two mirror-image lines are shortest and
        // the reversed problem may take the other one.
        double s21, b1, b2, m21, N12, N21, S21;
        geod_geninverse(&g, c.lat2, c.lon2, c.lat1, c.lon1, &s21, &b1, &b2, &m21, &N12, &N21, &S21);
        EXPECT_LE(std::fabs(ErrHiLo(s21, c.s12hi, c.s12lo)), kLenTol);
        EXPECT_NEAR(m21, m12, kLenTol);
        if (c.a12 == 180) continue;
        EXPECT_NEAR(AngErr(b1, azi2 + 180), 0, AziTol(c.m12));
        EXPECT_NEAR(AngErr(b2, azi1 + 180), 0, AziTol(c.m12));
        EXPECT_NEAR(N12, M21, 1e-14);
        EXPECT_NEAR(N21, M12, 1e-14);
        EXPECT_NEAR(S21, -S12, kAreaTol);
    }
    std::printf("WGS84 inverse: worst distance error %.3g nm\n", worst * 1e9);
    RecordProperty("worst_inverse_error_nm", std::to_string(worst * 1e9));
}

TEST_F(Wgs84, DirectMatchesHighPrecisionReference) {
    double worst = 0, worstS = 0;
    for (const DirectRef &c : kDirect) {
        SCOPED_TRACE(::testing::Message() << c.lat1 << " " << c.azi1 << " " << c.s12);
        double lat2, lon2, azi2, s12, m12, M12, M21, S12;
        double a12 = geod_gendirect(&g, c.lat1, 0, c.azi1, GEOD_NOFLAGS, c.s12, &lat2, &lon2, &azi2, &s12, &m12,
                                    &M12, &M21, &S12);
        // Position errors as ground distances.
        double dlat = AngErr(lat2, c.lat2) * kDeg * kA;
        double dlon = AngErr(lon2, c.lon12) * kDeg * kA * std::cos(c.lat2 * kDeg);
        worst = std::fmax(worst, std::hypot(dlat, dlon));
        EXPECT_LE(std::hypot(dlat, dlon), kLenTol);
        // Azimuth and area at point 2 grow ill-conditioned towards a pole (meridian convergence,
        // tan(lat2) per unit of displacement): their tolerances carry that factor.
        const double cond = 1 + std::fabs(std::tan(c.lat2 * kDeg));
        EXPECT_NEAR(AngErr(azi2, c.azi2), 0, kAngTol * cond);
        EXPECT_EQ(s12, c.s12);
        EXPECT_NEAR(m12, c.m12, kLenTol);
        EXPECT_NEAR(M12, c.M12, 1e-14);
        EXPECT_NEAR(M21, c.M21, 1e-14);
        EXPECT_NEAR(S12, c.S12, kAreaTol * cond);
        if (cond < 3) worstS = std::fmax(worstS, std::fabs(S12 - c.S12));
        EXPECT_NEAR(a12, c.a12, kAngTol);

        // Arc mode with the reference arc reaches the same point and reports the distance.
        double lat3, lon3, s13;
        geod_gendirect(&g, c.lat1, 0, c.azi1, GEOD_ARCMODE, c.a12, &lat3, &lon3, nullptr, &s13, nullptr, nullptr,
                       nullptr, nullptr);
        EXPECT_NEAR(s13, c.s12, kLenTol);
        EXPECT_NEAR(AngErr(lat3, c.lat2), 0, kAngTol);

        // A line gives the same point as the one-shot problem.
        geod_geodesicline l;
        geod_lineinit(&l, &g, c.lat1, 0, c.azi1, 0);
        double lat4, lon4, azi4;
        geod_position(&l, c.s12, &lat4, &lon4, &azi4);
        EXPECT_EQ(lat4, lat2);
        EXPECT_EQ(lon4, lon2);
        EXPECT_EQ(azi4, azi2);
    }
    std::printf("WGS84 direct: worst position error %.3g nm, worst S12 error below 70 degrees %.3g m^2\n", worst * 1e9,
                worstS);
}

struct FigureRef {
    double a, f, lat1, lon1, lat2, lon2, s12hi, s12lo, azi1, azi2;
};

// geodesic_ref.py, "Figures other than WGS84".
const FigureRef kFigures[] = {
    {6378137.0, -0.0033528106647474805, 30.0, 0.0, -29.9, 179.7, 20016225.194563244, 9.783365547631456e-11, 82.12762298260104, 98.28046761937676},
    {6378137.0, -0.0033528106647474805, 10.0, 0.0, 40.0, 100.0, 10142572.008634634, -9.147447696367279e-10, 48.93575141693178, 103.94313299754506},
    {6378137.0, 0.006666666666666667, -20.0, 0.0, 20.1, 179.6, 19952980.520692628, -1.8621557554053596e-09, 18.850603100623683, 161.13707872449186},
    {6378137.0, -0.006666666666666667, 0.0, 0.0, 0.0, 179.8, 20015244.44463059, 2.914581096181749e-10, 90.0, 90.0},
    {6400000.0, 0.0, 30.0, 0.0, -30.0, 179.0, 20009457.323841617, 1.6750502294957167e-09, 90.2500047597378, 90.2500047597378},
    {6378137.0, -0.0033528106647474805, -25.0, 0.0, 24.999999999999996, 180.0, 20043541.452021882, -1.2427489345055086e-10, 89.88447335748522, 89.8844733574844},
};

// Prolate (astroid start with f < 0), strongly oblate and spherical figures; the last case has
// latitudes an ulp from opposite, which rounding turns into |beta2| > |beta1|.
TEST(Figures, InverseMatchesHighPrecisionReference) {
    for (const FigureRef &c : kFigures) {
        SCOPED_TRACE(::testing::Message() << "f " << c.f << ": " << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " "
                                          << c.lon2);
        geod_geodesic g;
        geod_init(&g, c.a, c.f);
        double s12, azi1, azi2;
        geod_inverse(&g, c.lat1, c.lon1, c.lat2, c.lon2, &s12, &azi1, &azi2);
        EXPECT_LE(std::fabs(ErrHiLo(s12, c.s12hi, c.s12lo)), kLenTol);
        EXPECT_NEAR(AngErr(azi1, c.azi1), 0, 1e-10);
        EXPECT_NEAR(AngErr(azi2, c.azi2), 0, 1e-10);
        // And the direct problem takes the line back to point 2.
        double lat2, lon2;
        geod_direct(&g, c.lat1, c.lon1, azi1, s12, &lat2, &lon2, nullptr);
        EXPECT_NEAR(lat2, c.lat2, 1e-11);
        EXPECT_NEAR(AngErr(lon2, c.lon2), 0, 1e-11);
    }
}

// The inverse solves the direct problem's own longitude equation: from point 1 along azi1 for the
// arc a12 it returns, the direct problem in arc mode (no distance series to invert) lands on point
// 2 to rounding. Over figures from prolate to strongly oblate, half the pairs with lambda12 within
// 30 degrees of 180; for f = 0.3 the start there sometimes keeps the plain spherical estimate.
TEST(Figures, InverseLandsOnPointTwoInArcMode) {
    const double flattenings[] = {-0.3, -1 / 150.0, 0, 1 / 298.257223563, 0.1, 0.3};
    uint64_t state = 0x2545F4914F6CDD1Dull;
    auto uniform = [&state](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state >> 11) * 0x1p-53;
    };
    for (double f : flattenings) {
        SCOPED_TRACE(::testing::Message() << "f " << f);
        geod_geodesic g;
        geod_init(&g, kA, f);
        for (int i = 0; i < 2000; ++i) {
            double lat1 = uniform(-90, 90), lat2 = uniform(-90, 90);
            double lon2 = i % 2 ? 180 - uniform(0, 30) : uniform(-180, 180);
            double azi1, lat3, lon3;
            double a12 = geod_geninverse(&g, lat1, 0, lat2, lon2, nullptr, &azi1, nullptr, nullptr, nullptr, nullptr,
                                         nullptr);
            geod_gendirect(&g, lat1, 0, azi1, GEOD_ARCMODE, a12, &lat3, &lon3, nullptr, nullptr, nullptr, nullptr,
                           nullptr, nullptr);
            ASSERT_NEAR(lat3, lat2, 1e-12) << lat1 << " " << lat2 << " " << lon2;
            ASSERT_NEAR(AngErr(lon3, lon2) * std::cos(lat2 * kDeg), 0, 1e-12) << lat1 << " " << lat2 << " " << lon2;
        }
    }
}

// Closed forms on a sphere of radius a: central angle, azimuths, m12 = a sin(sigma),
// M12 = M21 = cos(sigma), and S12 = a^2 E with E the spherical excess of the quadrilateral,
// tan(E/2) = tan(dlambda/2) sin((phi1 + phi2)/2) / cos((phi2 - phi1)/2). The forms below avoid
// cancellation for short lines, so plain doubles suffice.
TEST(Sphere, MatchesSphericalTrigonometry) {
    const double a = 6371000;
    geod_geodesic g;
    geod_init(&g, a, 0);
    EXPECT_EQ(g.c2, a * a);
    // The last case is nearly antipodal with opposite latitudes whose reduced-latitude sines differ in
    // the last bit (sin 45 and cos 45 are rounded apart).
    const double cases[][4] = {{0, 0, 10, 10}, {-40, 30, 65, -120}, {89, 0, -89, 179}, {30, 0, -30, 179.5}, {5, 5, 5.001, 5.002}, {-70, 170, -10, -175}, {-45, 0, 45, 179.999999}};
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c[0] << " " << c[1] << " -> " << c[2] << " " << c[3]);
        const double p1 = c[0] * kDeg, p2 = c[2] * kDeg, dl = std::remainder(c[3] - c[1], 360.0) * kDeg;
        const double h2 = 2 * std::sin(dl / 2) * std::sin(dl / 2);  // 1 - cos(dl)
        const double x1 = std::sin(p2 - p1) + std::sin(p1) * std::cos(p2) * h2;
        const double x2 = std::sin(p2 - p1) - std::sin(p2) * std::cos(p1) * h2;
        const double z = std::cos(p2 - p1) - std::cos(p1) * std::cos(p2) * h2;
        const double sig = std::atan2(std::hypot(x1, std::cos(p2) * std::sin(dl)), z);
        const double al1 = std::atan2(std::cos(p2) * std::sin(dl), x1);
        const double al2 = std::atan2(std::cos(p1) * std::sin(dl), x2);
        const double E = 2 * std::atan2(std::sin(dl / 2) * std::sin((p1 + p2) / 2),
                                        std::cos(dl / 2) * std::cos((p2 - p1) / 2));
        double s12, azi1, azi2, m12, M12, M21, S12;
        double a12 = geod_geninverse(&g, c[0], c[1], c[2], c[3], &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
        EXPECT_NEAR(s12, a * sig, kLenTol);
        EXPECT_NEAR(a12, sig / kDeg, 1e-13);
        EXPECT_NEAR(AngErr(azi1, al1 / kDeg), 0, AziTol(a * std::sin(sig)));
        EXPECT_NEAR(AngErr(azi2, al2 / kDeg), 0, AziTol(a * std::sin(sig)));
        EXPECT_NEAR(m12, a * std::sin(sig), kLenTol);
        EXPECT_NEAR(M12, std::cos(sig), 1e-15);
        EXPECT_NEAR(M21, std::cos(sig), 1e-15);
        EXPECT_NEAR(S12, a * a * E, kAreaTol);

        // Direct: the classic formulas for the end point.
        double lat2, lon2, bzi2;
        geod_direct(&g, c[0], c[1], azi1, s12, &lat2, &lon2, &bzi2);
        EXPECT_NEAR(lat2, c[2], 1e-12);
        EXPECT_NEAR(AngErr(lon2, c[3]), 0, 1e-11);
        EXPECT_NEAR(AngErr(bzi2, azi2), 0, 1e-11);
    }
}

// Meridians: distances from the meridian arc (quadrature in geodetic latitude).
TEST_F(Wgs84, MeridiansMatchMeridianArcs) {
    auto arc = [](int i) { return kArc[i].hi + kArc[i].lo; };
    struct {
        double lat1, lon1, lat2, lon2, expect, azi1, azi2;
    } cases[] = {
        {10, 7, 45, 7, arc(1) - arc(0), 0, 0},
        {-80, -20, 10, -20, arc(2) + arc(0), 0, 0},
        {80, 0, 45, 180, 2 * arc(3) - arc(2) - arc(1), 0, 180},  // over the North Pole
        {90, 0, -45, 30, arc(3) + arc(1), 150, 180},             // from the pole: its azimuth counts from lon1
        {-90, 0, 90, 0, 2 * arc(3), 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.lat1 << " " << c.lon1 << " -> " << c.lat2 << " " << c.lon2);
        double s12, azi1, azi2;
        geod_inverse(&g, c.lat1, c.lon1, c.lat2, c.lon2, &s12, &azi1, &azi2);
        EXPECT_NEAR(s12, c.expect, kLenTol);
        EXPECT_NEAR(AngErr(azi1, c.azi1), 0, 1e-12);
        EXPECT_NEAR(AngErr(azi2, c.azi2), 0, 1e-12);
    }
    // A quarter meridian by the direct problem ends exactly at the pole.
    double lat2;
    geod_direct(&g, 0, 0, 0, arc(3), &lat2, nullptr, nullptr);
    EXPECT_NEAR(lat2, 90, 1e-13);
}

// The equator up to (1 - f) 180 degrees of longitude: s12 = a lambda, m12 = b sin(lambda / f1).
TEST_F(Wgs84, EquatorialLines) {
    for (double lon : {0.5, 45.0, 120.0, 179.0, 179.39}) {
        SCOPED_TRACE(lon);
        double s12, azi1, azi2, m12, M12, M21, S12;
        geod_geninverse(&g, 0, 10, 0, 10 + lon, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
        const double lam = lon * kDeg;
        EXPECT_NEAR(s12, kA * lam, kLenTol);
        EXPECT_EQ(azi1, 90);
        EXPECT_EQ(azi2, 90);
        EXPECT_NEAR(m12, kA * (1 - kF) * std::sin(lam / (1 - kF)), kLenTol);
        EXPECT_NEAR(M12, std::cos(lam / (1 - kF)), 1e-15);
        EXPECT_EQ(S12, 0);
        // Westward: azimuths -90.
        geod_inverse(&g, 0, 10 + lon, 0, 10, &s12, &azi1, &azi2);
        EXPECT_EQ(azi1, -90);
        EXPECT_NEAR(s12, kA * lam, kLenTol);
    }
    // Just beyond (1 - f) 180 the shortest line leaves the equator.
    double azi1;
    geod_inverse(&g, 0, 0, 0, 179.5, nullptr, &azi1, nullptr);
    EXPECT_LT(azi1, 89);
    // Direct along the equator: exactly on it (sin 90 = 1, cos 90 = 0 exactly).
    double lat2, lon2, azi2;
    geod_direct(&g, 0, 0, 90, 1e7, &lat2, &lon2, &azi2);
    EXPECT_EQ(lat2, 0);
    EXPECT_EQ(azi2, 90);
    EXPECT_NEAR(lon2, 1e7 / kA / kDeg, kAngTol);
}

// Pseudo-random pairs: the direct problem undoes the inverse, and swapping the ends mirrors
// every output.
TEST_F(Wgs84, RoundTripAndReciprocityOverManyLines) {
    uint64_t state = 0x9E3779B97F4A7C15ull;
    auto uniform = [&state](double lo, double hi) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(state >> 11) * 0x1p-53;
    };
    double worst = 0;
    for (int i = 0; i < 3000; ++i) {
        double lat1 = uniform(-90, 90), lat2 = uniform(-90, 90), lon1 = uniform(-180, 180);
        // A third of the cases nearly antipodal.
        double lon2 = i % 3 == 0 ? lon1 + 180 - uniform(0, 1) : uniform(-180, 180);
        if (i % 3 == 0) lat2 = -lat1 + uniform(-0.5, 0.5);
        lat2 = std::fmax(-90, std::fmin(90, lat2));
        double s12, azi1, azi2, m12, M12, M21, S12;
        geod_geninverse(&g, lat1, lon1, lat2, lon2, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
        double lat3, lon3;
        geod_direct(&g, lat1, lon1, azi1, s12, &lat3, &lon3, nullptr);
        double miss;
        geod_inverse(&g, lat2, lon2, lat3, lon3, &miss, nullptr, nullptr);
        worst = std::fmax(worst, miss);
        ASSERT_LT(miss, kLenTol) << lat1 << " " << lon1 << " " << lat2 << " " << lon2;
        double s21, b1, b2, m21, N12, N21, S21;
        geod_geninverse(&g, lat2, lon2, lat1, lon1, &s21, &b1, &b2, &m21, &N12, &N21, &S21);
        ASSERT_NEAR(s21, s12, kLenTol);
        ASSERT_NEAR(m21, m12, kLenTol);
        ASSERT_NEAR(N12, M21, 1e-13);
        ASSERT_NEAR(S21, -S12, kAreaTol);
    }
    std::printf("round trip over 3000 lines: worst miss %.3g nm\n", worst * 1e9);
}

TEST_F(Wgs84, CoincidentAndNearlyCoincidentPoints) {
    double s12, azi1, azi2, m12, M12, M21, S12;
    double a12 = geod_geninverse(&g, 30, 40, 30, 40, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
    EXPECT_EQ(s12, 0);
    EXPECT_FALSE(std::signbit(s12));
    EXPECT_EQ(a12, 0);
    EXPECT_EQ(m12, 0);
    EXPECT_EQ(M12, 1);
    EXPECT_EQ(M21, 1);
    EXPECT_EQ(S12, 0);
    // A longitude difference of 1e-20 degrees is rounded away.
    geod_inverse(&g, 30, 40, 30, 40 + 1e-20, &s12, nullptr, nullptr);
    EXPECT_EQ(s12, 0);
    // Longitude differences are reduced exactly: 179 -> -179 is a 2 degree step.
    double t12, t1, t2;
    geod_inverse(&g, 10, 179, 20, -179, &s12, &azi1, &azi2);
    geod_inverse(&g, 10, 0, 20, 2, &t12, &t1, &t2);
    EXPECT_EQ(s12, t12);
    EXPECT_EQ(azi1, t1);
    EXPECT_EQ(azi2, t2);
    // A zero distance returns the start.
    double lat2, lon2;
    geod_direct(&g, -33, 151, 77, 0, &lat2, &lon2, &azi2);
    EXPECT_NEAR(lat2, -33, 1e-14);
    EXPECT_NEAR(lon2, 151, 1e-13);
    EXPECT_NEAR(azi2, 77, 1e-13);
}

TEST_F(Wgs84, PolesAndDueSouth) {
    // At the pole every longitude names the same point.
    double s1, s2;
    geod_inverse(&g, 90, 0, 45, 60, &s1, nullptr, nullptr);
    geod_inverse(&g, 90, 137, 45, 60, &s2, nullptr, nullptr);
    EXPECT_NEAR(s1, s2, kLenTol);
    geod_inverse(&g, 90, 0, 90, 90, &s1, nullptr, nullptr);
    EXPECT_NEAR(s1, 0, kLenTol);
    // Due south (azimuth -180: sine +0, cosine -1) keeps the longitude exactly.
    double lat2, lon2, azi2;
    geod_direct(&g, 10, 20, -180, 1e6, &lat2, &lon2, &azi2);
    EXPECT_EQ(lon2, 20);
    EXPECT_EQ(std::fabs(azi2), 180);
    EXPECT_LT(lat2, 10);
}

// A latitude that is NaN or beyond a pole gives NaN in every output of every function, whatever the
// other arguments; (0, 0, NaN, 5) once gave 556597 m, (0, 0, 91, 0) and (0, 0, -inf, 0) gave 0.
TEST_F(Wgs84, BadLatitudeGivesNaNEverywhere) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    auto all_nan = [](std::initializer_list<double> v) {
        for (double x : v)
            if (!std::isnan(x)) return false;
        return true;
    };
    for (double bad : {nan, 91.0, -inf, inf, 90.0000001, -90.5}) {
        SCOPED_TRACE(bad);
        for (double other : {0.0, 5.0, -89.0, 90.0}) {
            double s12, azi1, azi2, m12, M12, M21, S12;
            double a12 = geod_geninverse(&g, 0, 0, bad, other, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
            EXPECT_TRUE(all_nan({a12, s12, azi1, azi2, m12, M12, M21, S12})) << other;
            a12 = geod_geninverse(&g, bad, other, other, 0, &s12, &azi1, &azi2, &m12, &M12, &M21, &S12);
            EXPECT_TRUE(all_nan({a12, s12, azi1, azi2, m12, M12, M21, S12})) << other;

            double lat2, lon2;
            a12 = geod_gendirect(&g, bad, other, 30, GEOD_NOFLAGS, 1e6, &lat2, &lon2, &azi2, &s12, &m12, &M12, &M21,
                                 &S12);
            EXPECT_TRUE(all_nan({lat2, lon2, azi2, m12, M12, M21, S12})) << other;

            geod_geodesicline l;
            geod_inverseline(&l, &g, other, 0, bad, 10, GEOD_ALL);
            geod_genposition(&l, GEOD_NOFLAGS, 1e5, &lat2, &lon2, &azi2, &s12, &m12, &M12, &M21, &S12);
            EXPECT_TRUE(all_nan({lat2, lon2, azi2, m12, M12, M21, S12})) << other;
            geod_lineinit(&l, &g, bad, other, 30, GEOD_ALL);
            geod_genposition(&l, GEOD_NOFLAGS, 1e5, &lat2, &lon2, &azi2, &s12, &m12, &M12, &M21, &S12);
            EXPECT_TRUE(all_nan({lat2, lon2, azi2, m12, M12, M21, S12})) << other;

            // A polygon that takes such a point, or starts from it, has no perimeter or area.
            for (int order = 0; order < 2; ++order) {
                geod_polygon p;
                geod_polygon_init(&p, 0);
                geod_polygon_addpoint(&g, &p, order ? bad : 10, 0);
                geod_polygon_addpoint(&g, &p, order ? 10 : bad, other);
                geod_polygon_addpoint(&g, &p, 20, 20);
                double A, P;
                geod_polygon_compute(&g, &p, 0, 1, &A, &P);
                EXPECT_TRUE(all_nan({A, P})) << order;
            }
            geod_polygon p;
            geod_polygon_init(&p, 0);
            geod_polygon_addpoint(&g, &p, 10, 0);
            geod_polygon_addpoint(&g, &p, 20, 20);
            double A, P;
            geod_polygon_testpoint(&g, &p, bad, other, 0, 1, &A, &P);
            EXPECT_TRUE(all_nan({A, P}));
        }
    }
    // NaN in other arguments propagates without hanging the iteration.
    double s12, azi1, lat2, lon2;
    geod_inverse(&g, 10, nan, 20, 30, &s12, &azi1, nullptr);
    EXPECT_TRUE(std::isnan(s12));
    geod_direct(&g, 10, 20, inf, 1e6, &lat2, &lon2, nullptr);
    EXPECT_TRUE(std::isnan(lat2));
    // The poles themselves are points.
    geod_inverse(&g, 90, 0, -90, 0, &s12, &azi1, nullptr);
    EXPECT_NEAR(s12, 2 * 10001965.729, 1e-3);
}

TEST_F(Wgs84, LinesAndPointThree) {
    double s12, azi1, azi2;
    double a12 = geod_geninverse(&g, -20, 30, 40, 100, &s12, &azi1, &azi2, nullptr, nullptr, nullptr, nullptr);
    geod_geodesicline l;
    geod_inverseline(&l, &g, -20, 30, 40, 100, 0);
    EXPECT_EQ(l.a13, a12);
    EXPECT_NEAR(l.s13, s12, kLenTol);
    EXPECT_EQ(l.azi1, azi1);
    double lat2, lon2, bzi2;
    geod_position(&l, l.s13, &lat2, &lon2, &bzi2);
    EXPECT_NEAR(lat2, 40, kAngTol);
    EXPECT_NEAR(lon2, 100, kAngTol);
    EXPECT_NEAR(bzi2, azi2, 1e-12);

    // Point 3 by distance and by arc.
    geod_directline(&l, &g, 10, 0, 60, 5e6, 0);
    EXPECT_EQ(l.s13, 5e6);
    double a = geod_genposition(&l, GEOD_NOFLAGS, 5e6, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                nullptr, nullptr);
    EXPECT_EQ(l.a13, a);
    // Without the distance output in its caps the line cannot tell the distance of an arc.
    geod_gensetdistance(&l, GEOD_ARCMODE, 30);
    EXPECT_EQ(l.a13, 30);
    EXPECT_TRUE(std::isnan(l.s13));
    geod_directline(&l, &g, 10, 0, 60, 5e6, GEOD_ALL);
    geod_gensetdistance(&l, GEOD_ARCMODE, 30);
    EXPECT_EQ(l.a13, 30);
    double s30;
    geod_genposition(&l, GEOD_ARCMODE, 30, nullptr, nullptr, nullptr, &s30, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(l.s13, s30);
    geod_gendirectline(&l, &g, 10, 0, 60, GEOD_ARCMODE, 30, GEOD_ALL);
    EXPECT_EQ(l.a13, 30);
    EXPECT_EQ(l.s13, s30);
    geod_setdistance(&l, 1e6);
    EXPECT_EQ(l.s13, 1e6);

    // A line without the distance-input capability cannot place a point by distance: NaN, nothing written.
    geod_lineinit(&l, &g, 10, 0, 60, GEOD_LATITUDE | GEOD_LONGITUDE);
    double lat = -1, lon = -1;
    EXPECT_TRUE(std::isnan(geod_genposition(&l, GEOD_NOFLAGS, 1e6, &lat, &lon, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr)));
    EXPECT_EQ(lat, -1);
    EXPECT_EQ(lon, -1);
    // ... but can by arc; outputs outside its capabilities stay unwritten, and its s13 stays NaN.
    double m12 = -1, S12 = -1;
    geod_genposition(&l, GEOD_ARCMODE, 10, &lat, &lon, nullptr, nullptr, &m12, nullptr, nullptr, &S12);
    EXPECT_NE(lat, -1);
    EXPECT_NE(lon, -1);
    EXPECT_EQ(m12, -1);
    EXPECT_EQ(S12, -1);
    // Setting point 3 by arc on such a line leaves no stale distance behind.
    geod_setdistance(&l, 1e6);
    EXPECT_EQ(l.s13, 1e6);
    EXPECT_TRUE(std::isnan(l.a13));
    geod_gensetdistance(&l, GEOD_ARCMODE, 10);
    EXPECT_EQ(l.a13, 10);
    EXPECT_TRUE(std::isnan(l.s13));

    // A bare output bit brings its series: the distance bit alone works like GEOD_DISTANCE.
    geod_geodesicline full;
    geod_lineinit(&full, &g, 10, 0, 60, GEOD_DISTANCE);
    geod_lineinit(&l, &g, 10, 0, 60, 1U << 10);
    EXPECT_EQ(l.caps, full.caps);
    double s1, s2;
    geod_genposition(&full, GEOD_ARCMODE, 50, nullptr, nullptr, nullptr, &s1, nullptr, nullptr, nullptr, nullptr);
    geod_genposition(&l, GEOD_ARCMODE, 50, nullptr, nullptr, nullptr, &s2, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(s1, s2);
}

// The direct problem asked for point 2 and its azimuth only takes a shorter path than the one
// through a line record; both must give the same bits (the line path is the one asked for s12 too).
TEST(Figures, DirectPointAgreesWithTheLinePathBitForBit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double figs[] = {kF, 0, 0.1, -0.1, 1 / 3.0, -1 / 3.0};
    const struct { double lat1, lon1, azi1, s12; } lines[] = {
        {40, -75, 30, 5.5e6},
        {-90, 10, 0, 1e6},
        {90, 200, 180, 2e7},
        {0, 0, 90, 3e7},
        {0, -540, 0, 1e-9},
        {-30.5, 179.9, -135, -4e6},
        {1e-20, 0, 45, 1.5e7},
        {89.9999, 0, 90, 1e5},
        {12, 34, 720.5, 7e6},
        {-45, 1e10, 44, 0},
        {nan, 0, 10, 1e6},
        {10, nan, 10, 1e6},
        {10, 0, nan, 1e6},
        {10, 0, 10, nan},
        {91, 0, 10, 1e6},
        {-60, 3, 270, 2.5e7},
    };
    auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    for (double f : figs) {
        geod_geodesic g;
        geod_init(&g, 6.4e6, f);
        for (const auto &l : lines) {
            double lat2, lon2, azi2, lat2r, lon2r, azi2r, s12r, dlat, dlon, dazi;
            double a12 = geod_gendirect(&g, l.lat1, l.lon1, l.azi1, 0, l.s12, &lat2, &lon2, &azi2, nullptr, nullptr,
                                        nullptr, nullptr, nullptr);
            double a12r = geod_gendirect(&g, l.lat1, l.lon1, l.azi1, 0, l.s12, &lat2r, &lon2r, &azi2r, &s12r, nullptr,
                                         nullptr, nullptr, nullptr);
            geod_direct(&g, l.lat1, l.lon1, l.azi1, l.s12, &dlat, &dlon, &dazi);
            EXPECT_TRUE(same(lat2, lat2r) && same(lon2, lon2r) && same(azi2, azi2r) && same(a12, a12r))
                << "f " << f << " line " << l.lat1 << " " << l.lon1 << " " << l.azi1 << " " << l.s12;
            EXPECT_TRUE(same(dlat, lat2r) && same(dlon, lon2r) && same(dazi, azi2r));
        }
    }
}

TEST_F(Wgs84, LongUnrollFollowsTheLine) {
    // Twice round the equator and 10 degrees more.
    const double s = 2 * 2 * kPi * kA + 10 * kDeg * kA;
    geod_geodesicline l;
    geod_lineinit(&l, &g, 0, 5, 90, GEOD_ALL);
    double lon2;
    geod_genposition(&l, GEOD_LONG_UNROLL, s, nullptr, &lon2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(lon2, 5 + 720 + 10, 1e-9);
    geod_genposition(&l, GEOD_NOFLAGS, s, nullptr, &lon2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NEAR(lon2, 15, 1e-9);
    // Westward, over the pole region: unrolled longitudes keep decreasing.
    geod_lineinit(&l, &g, 40, 170, -80, 0);
    double prev = 170;
    for (double d = 2e6; d <= 8e7; d += 2e6) {
        geod_genposition(&l, GEOD_LONG_UNROLL, d, nullptr, &lon2, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        EXPECT_LT(lon2, prev);
        prev = lon2;
        double wrapped;
        geod_genposition(&l, GEOD_NOFLAGS, d, nullptr, &wrapped, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr);
        EXPECT_GE(wrapped, -180);
        EXPECT_LT(wrapped, 180);
        EXPECT_NEAR(AngErr(wrapped, lon2), 0, 1e-9);
    }
    EXPECT_LT(prev, -360);
}

// The module constants need no set-up, so first calls from many threads agree bit for bit.
TEST(Geodesic, ConcurrentFirstUseAgrees) {
    geod_geodesic g0;
    geod_init(&g0, kA, kF);
    double want;
    geod_inverse(&g0, -30, 0, 29.9, 179.8, &want, nullptr, nullptr);
    std::vector<double> got(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&got, t] {
            geod_geodesic g;
            geod_init(&g, kA, kF);
            geod_inverse(&g, -30, 0, 29.9, 179.8, &got[t], nullptr, nullptr);
        });
    for (auto &th : threads) th.join();
    for (double v : got) EXPECT_EQ(v, want);
}

// ---- polygons ----

class Polygon : public Wgs84 {
protected:
    double area0() const { return kArea0Hi + kArea0Lo; }
    double Area(std::vector<std::pair<double, double>> pts, int reverse = 0, int sign = 1, double *perim = nullptr) {
        geod_polygon p;
        geod_polygon_init(&p, 0);
        for (auto &v : pts) geod_polygon_addpoint(&g, &p, v.first, v.second);
        double A, P;
        geod_polygon_compute(&g, &p, reverse, sign, &A, &P);
        if (perim) *perim = P;
        return A;
    }
};

TEST_F(Polygon, ClosedFormAreas) {
    // Octant: the equator and two meridians 90 degrees apart.
    EXPECT_NEAR(Area({{0, 0}, {0, 90}, {90, 0}}), area0() / 8, kAreaTol);
    // Lune sector of 30 degrees between the equator and the pole.
    EXPECT_NEAR(Area({{0, 10}, {0, 40}, {90, 0}}), area0() / 2 * 30 / 360, kAreaTol);
    // The cap bounded by the equator: a loop round it encircles the pole once.
    EXPECT_NEAR(Area({{0, 0}, {0, 90}, {0, 180}, {0, 270}}), area0() / 2, kAreaTol);
    EXPECT_NEAR(Area({{0, 0}, {0, 90}, {0, 180}, {0, 270}}, 0, 0), area0() / 2, kAreaTol);
    // Octant through the South Pole, entered counter-clockwise.
    EXPECT_NEAR(Area({{0, 0}, {-90, 0}, {0, 90}}), area0() / 8, kAreaTol);
    // The polygon computing area0 itself from the ellipsoid: 4 pi c2.
    EXPECT_NEAR(4 * kPi * g.c2, area0(), kAreaTol);
}

struct NgonRef {
    double lat;
    int n;
    double area, perimeter;
};
// geodesic_ref.py, "Regular n-gons around the North Pole".
const NgonRef kNgons[] = {
    {80.0, 4, 2507270031169.892, 6301599.963614222},
    {60.0, 360, 34414438640619.33, 20087809.341573745},
    {-45.0, 7, -68895043957098.08, 27891292.464693107},
};

TEST_F(Polygon, MatchesHighPrecisionReference) {
    double worst = 0;
    for (const NgonRef &c : kNgons) {
        SCOPED_TRACE(::testing::Message() << c.n << "-gon at " << c.lat);
        std::vector<std::pair<double, double>> pts;
        for (int i = 0; i < c.n; ++i) pts.push_back({c.lat, 360.0 * i / c.n});
        double P;
        double A = Area(pts, 0, 1, &P);
        EXPECT_NEAR(A, c.area, kAreaTol);
        EXPECT_NEAR(P, c.perimeter, c.n * kLenTol);
        worst = std::fmax(worst, std::fabs(A - c.area));
    }
    // geodesic_ref.py, "WGS84 triangle".
    double P;
    double A = Area({{0.5, 0.5}, {1, 10}, {20, 5}}, 0, 1, &P);
    EXPECT_NEAR(A, 1137749623656.8691, kAreaTol);
    EXPECT_NEAR(P, 5442196.232386973, 3 * kLenTol);
    worst = std::fmax(worst, std::fabs(A - 1137749623656.8691));
    // geod_polygonarea is the same computation.
    const double lats[] = {0.5, 1, 20}, lons[] = {0.5, 10, 5};
    double B, Q;
    geod_polygonarea(&g, lats, lons, 3, &B, &Q);
    EXPECT_EQ(B, A);
    EXPECT_EQ(Q, P);
    std::printf("polygon areas: worst error %.3g m^2\n", worst);
}

TEST_F(Polygon, OrientationReverseAndSign) {
    std::vector<std::pair<double, double>> ccw = {{0.5, 0.5}, {1, 10}, {20, 5}};
    std::vector<std::pair<double, double>> cw = {{0.5, 0.5}, {20, 5}, {1, 10}};
    const double A = Area(ccw);
    ASSERT_GT(A, 0);
    EXPECT_NEAR(Area(ccw, 1, 1), -A, kAreaTol);
    EXPECT_NEAR(Area(cw, 0, 1), -A, kAreaTol);
    EXPECT_NEAR(Area(cw, 1, 1), A, kAreaTol);
    // Without sign a clockwise polygon reports the rest of the ellipsoid.
    EXPECT_NEAR(Area(cw, 0, 0), area0() - A, 1);
    EXPECT_NEAR(Area(ccw, 0, 0), A, kAreaTol);
}

TEST_F(Polygon, PolylineTestsAndEdges) {
    geod_polygon p;
    geod_polygon_init(&p, 1);
    geod_polygon_addpoint(&g, &p, 0, 0);
    geod_polygon_addpoint(&g, &p, 0, 10);
    geod_polygon_addpoint(&g, &p, 10, 10);
    double A = -1, P;
    EXPECT_EQ(geod_polygon_compute(&g, &p, 0, 1, &A, &P), 3u);
    EXPECT_EQ(A, -1);  // a polyline reports no area
    double s1, s2;
    geod_inverse(&g, 0, 0, 0, 10, &s1, nullptr, nullptr);
    geod_inverse(&g, 0, 10, 10, 10, &s2, nullptr, nullptr);
    EXPECT_NEAR(P, s1 + s2, kLenTol);
    EXPECT_EQ(geod_polygon_testpoint(&g, &p, 10, 0, 0, 1, &A, &P), 4u);
    EXPECT_EQ(A, -1);
    geod_polygon_clear(&p);
    EXPECT_EQ(p.polyline, 1);
    EXPECT_EQ(geod_polygon_testpoint(&g, &p, 10, 0, 0, 1, &A, &P), 1u);
    EXPECT_EQ(A, -1);  // not even for the first point
    EXPECT_EQ(P, 0);

    // The test functions agree with adding and computing, and leave the polygon alone.
    geod_polygon q;
    geod_polygon_init(&q, 0);
    geod_polygon_addpoint(&g, &q, 0, 0);
    geod_polygon_addpoint(&g, &q, 0, 20);
    geod_polygon_addpoint(&g, &q, 30, 20);
    double At, Pt, Ae, Pe;
    EXPECT_EQ(geod_polygon_testpoint(&g, &q, 30, 0, 0, 1, &At, &Pt), 4u);
    double azi, s;
    geod_inverse(&g, 30, 20, 30, 0, &s, &azi, nullptr);
    EXPECT_EQ(geod_polygon_testedge(&g, &q, azi, s, 0, 1, &Ae, &Pe), 4u);
    EXPECT_EQ(q.num, 3u);
    geod_polygon_addpoint(&g, &q, 30, 0);
    double Ac, Pc;
    EXPECT_EQ(geod_polygon_compute(&g, &q, 0, 1, &Ac, &Pc), 4u);
    EXPECT_NEAR(At, Ac, kAreaTol);
    EXPECT_NEAR(Pt, Pc, kLenTol);
    EXPECT_NEAR(Ae, Ac, 1);  // the edge end matches the vertex to the direct problem's accuracy
    EXPECT_NEAR(Pe, Pc, 1e-6);

    // Edges: an empty polygon ignores them and tests them as NaN.
    geod_polygon e;
    geod_polygon_init(&e, 0);
    geod_polygon_addedge(&g, &e, 30, 1000);
    EXPECT_EQ(e.num, 0u);
    EXPECT_EQ(geod_polygon_testedge(&g, &e, 30, 1000, 0, 1, &A, &P), 0u);
    EXPECT_TRUE(std::isnan(A));
    EXPECT_TRUE(std::isnan(P));
    EXPECT_EQ(geod_polygon_testpoint(&g, &e, 1, 2, 0, 1, &A, &P), 1u);
    EXPECT_EQ(A, 0);
    EXPECT_EQ(P, 0);
    EXPECT_EQ(geod_polygon_compute(&g, &e, 0, 1, &A, &P), 0u);
    EXPECT_EQ(A, 0);

    // A square built from edges equals the one built from points.
    geod_polygon_addpoint(&g, &e, 0, 0);
    geod_polygon_addedge(&g, &e, 90, 1e5);
    geod_polygon_addedge(&g, &e, 0, 1e5);
    geod_polygon_addedge(&g, &e, -90, 1e5);
    double lats[4] = {0}, lons[4] = {0};
    lats[1] = 0;
    geod_direct(&g, 0, 0, 90, 1e5, &lats[1], &lons[1], nullptr);
    geod_direct(&g, lats[1], lons[1], 0, 1e5, &lats[2], &lons[2], nullptr);
    geod_direct(&g, lats[2], lons[2], -90, 1e5, &lats[3], &lons[3], nullptr);
    geod_polygon_compute(&g, &e, 0, 1, &Ae, &Pe);
    geod_polygonarea(&g, lats, lons, 4, &Ac, &Pc);
    EXPECT_NEAR(Ae, Ac, kAreaTol);
    EXPECT_NEAR(Pe, Pc, kLenTol);

    geod_polygon_clear(&e);
    EXPECT_EQ(e.num, 0u);
    EXPECT_TRUE(std::isnan(e.lat0));
    EXPECT_EQ(e.polyline, 0);
}

TEST_F(Polygon, EncirclingThePoleByEdges) {
    // An edge once round the equator counts one crossing through its unrolled longitude.
    geod_polygon p;
    geod_polygon_init(&p, 0);
    geod_polygon_addpoint(&g, &p, 0, 10);
    geod_polygon_addedge(&g, &p, 90, 2 * kPi * kA);
    EXPECT_EQ(std::abs(p.crossings), 1);
    EXPECT_NEAR(p.lon, 370, 1e-9);

    // The 4-gon round the pole at 80 degrees, walked by edges, has the reference area.
    double azi, s, azi2;
    geod_inverse(&g, 80, 0, 80, 90, &s, &azi, &azi2);
    geod_polygon q;
    geod_polygon_init(&q, 0);
    geod_polygon_addpoint(&g, &q, 80, 0);
    // Turning the figure about the axis keeps azimuths: every side starts with the same one.
    for (int i = 0; i < 3; ++i) geod_polygon_addedge(&g, &q, azi, s);
    double A, P;
    geod_polygon_testedge(&g, &q, azi, s, 0, 1, &A, &P);
    EXPECT_NEAR(A, kNgons[0].area, 1);
    EXPECT_NEAR(P, kNgons[0].perimeter, 1e-6);
    geod_polygon_compute(&g, &q, 0, 1, &A, &P);
    EXPECT_NEAR(A, kNgons[0].area, 1);
}

}  // namespace
