// Conic projections: the ellipsoidal and spherical forms against high-precision references, the
// tangent limit, mirror symmetry, scale properties, the special factors, and the failure tables.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

class Conic : public vorn_test::ContextTest {};

struct RefPoint {
    double lon, lat;  // degrees from the central meridian
    double x, y;      // metres
};
struct RefSet {
    const char *def;
    double tol;  // metres
    std::vector<RefPoint> points;
};

// From tests/tools/conic_ref.py: each projection built from its defining property with the
// latitude functions by quadrature at 40 digits. The library's meridian arc is a five-term series
// (1e-11 of the radius, under 0.1 mm), its authalic function closed, so lcc and aea are held to
// 0.1 mm and the members built on the arc series to 1 mm.
const RefSet kReferences[] = {
    {"+vorn=lcc +R=6371000 +lat_1=30 +lat_2=60 +lat_0=40", 1e-4, {
                                                                     {0, 40, 0.0, 0.0},
                                                                     {-30, 10, -3687377.3482166448, -2759082.9395733421},
                                                                     {100, 70, 3130292.4340868757, 5573762.5931523509},
                                                                     {170, -50, 20043095.527787497, 18970664.551395522},
                                                                 }},
    {"+vorn=aea +R=6371000 +lat_1=30 +lat_2=60 +lat_0=40", 1e-4, {
                                                                     {0, 40, 0.0, 0.0},
                                                                     {-30, 10, -3570583.7442592584, -2606124.1527493158},
                                                                     {100, 70, 3349578.4697225546, 5615852.4951163055},
                                                                     {170, -50, 13188667.286755961, 13413258.071359258},
                                                                 }},
    {"+vorn=eqdc +R=6371000 +lat_1=30 +lat_2=60 +lat_0=40", 1e-4, {
                                                                      {0, 40, 0.0, 0.0},
                                                                      {-30, 10, -3620801.2612084028, -2665696.4798418293},
                                                                      {100, 70, 3235206.9597131105, 5597198.8621926252},
                                                                      {170, -50, 14706088.050387153, 14878764.426858755},
                                                                  }},
    {"+vorn=poly +R=6371000 +lat_0=40", 1e-4, {
                                                  {0, 40, 0.0, 0.0},
                                                  {-30, 10, -3280644.3377996798, -3186603.6425051494},
                                                  {70, 70, 2114716.5963354658, 4703356.1303130549},
                                              }},
    {"+vorn=bonne +R=6371000 +lat_1=40", 1e-4, {
                                                   {0, 40, 0.0, 0.0},
                                                   {-30, 10, -3235915.2328670133, -2845785.1630394124},
                                                   {100, 70, 3316973.5396641898, 4924675.096737637},
                                                   {170, -50, 11208244.426433405, -5977249.1288616457},
                                               }},
    {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39", 1e-4, {
                                                                       {0, 39, 0.0, 0.0},
                                                                       {-7.5, 33, -700103.68671242702, -634448.9803898364},
                                                                       {12, 45, 943414.6467135943, 726365.8340420004},
                                                                       {-45, 20, -4733522.3033140766, -935459.06003793144},
                                                                       {60, 60, 3341413.210697146, 3526016.4031903019},
                                                                       {150, -30, 17513555.187433879, 9230364.2995811966},
                                                                       {-179, 80, -2480035.2025078899, 8874629.4696689325},
                                                                       {3, -60, 939481.62148866997, -20618722.2900933},
                                                                   }},
    {"+vorn=lcc +ellps=GRS80 +lat_1=52 +k_0=0.9999", 1e-4, {
                                                               {0, 52, 0.0, 0.0},
                                                               {5, 47, 381339.44379395155, -543610.41447257577},
                                                               {-8, 58, -474786.50759203423, 695284.80397435851},
                                                               {100, 10, 9850107.6396356539, 3042855.4406974928},
                                                               {-170, -40, -15074989.796435041, 19531388.758701228},
                                                           }},
    {"+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23", 1e-4, {
                                                                           {0, 39, 0.0, 1774910.1136462052},
                                                                           {-7.5, 33, -695795.07631020714, 1130764.2438445627},
                                                                           {12, 45, 942409.10470819613, 2505299.665678144},
                                                                           {-45, 20, -4675603.262074224, 804037.1996199194},
                                                                           {60, 60, 3467787.9298523547, 5186320.3515956922},
                                                                           {150, -30, 14767552.174960235, 10041164.167974601},
                                                                           {-179, 80, -4082684.4706296516, 11249150.310662162},
                                                                           {3, -60, 516194.75219955514, -6417510.6351881454},
                                                                       }},
    {"+vorn=aea +ellps=WGS84 +lat_1=-20 +lat_2=-50 +lat_0=-35", 1e-4, {
                                                                          {0, -35, 0.0, 0.0},
                                                                          {30, -10, 3405057.72821715, 2282456.0982552296},
                                                                          {-120, -80, -4369701.5598004474, -7220442.0008614438},
                                                                          {170, 40, 16106089.726115988, -10308841.894491512},
                                                                      }},
    {"+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60", 1e-3, {
                                                              {0, 39, 0.0, 4318503.9848040069},
                                                              {-7.5, 33, -665295.14305876056, 3680200.4680897565},
                                                              {12, 45, 887291.56469972817, 5043576.7310050991},
                                                              {-45, 20, -4519242.32378605, 3354006.5499811344},
                                                              {60, 60, 3110285.9514069022, 7719148.781545421},
                                                              {150, -30, 15001420.6812839, 12912714.279447729},
                                                              {-179, 80, -2620963.7971322387, 12829141.533521919},
                                                              {3, -60, 606353.7429360755, -6644069.4685974841},
                                                          }},
    {"+vorn=poly +ellps=WGS84 +lat_0=30", 1e-3, {
                                                    {0, 30, 0.0, 0.0},
                                                    {10, 45, 786468.36466875509, 1713423.0439703357},
                                                    {-40, 10, -4374840.3230089398, -1948753.9085553852},
                                                    {60, -70, 1938912.3030759157, -12128328.042968302},
                                                    {5, 89, 9734.2713003322064, 6570583.4091087316},
                                                }},
    {"+vorn=bonne +ellps=WGS84 +lat_1=45", 1e-3, {
                                                     {0, 45, 0.0, 0.0},
                                                     {20, 60, 1105629.6054961834, 1800456.8510403376},
                                                     {-120, -30, -10416844.00193482, -3974556.0688193154},
                                                     {179, 5, 10446849.494110974, 9209326.2317987585},
                                                     {90, 89, 175030.76149310828, 4915689.0997039465},
                                                 }},
    {"+vorn=lcca +ellps=WGS84 +lat_0=40 +k_0=0.9998", 1e-3, {
                                                                {0, 40, 0.0, 0.0},
                                                                {4, 43, 326441.75398725264, 340601.68113970131},
                                                                {-6, 35, -549239.56019014325, -537033.63073143096},
                                                                {30, 70, 1360169.0403963679, 3722585.6493453167},
                                                            }},
    {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44", 1e-3, {
                                                               {0, 42, 0.0, 222030.49415586575},
                                                               {2, 40, 170773.38398413859, 1915.9460214213241},
                                                               {-3, 46, -232777.88952065831, 670731.23887325464},
                                                               {2.5, 38.5, 218318.86637664818, -163500.30717347009},
                                                           }},
    {"+vorn=imw_p +ellps=WGS84 +lat_1=-2 +lat_2=4", 1e-3, {
                                                              {-3, 0.0001, -333554.0144219167, 221024.94841450452},
                                                              {2, -0.0001, 222369.49390019043, 221002.82510650975},
                                                              {1, -1.5, 111235.28960781646, 55228.318125431262},
                                                              {-1, 3, -111083.77446981995, 552587.6045566246},
                                                          }},
};

TEST_F(Conic, FormsMatchHighPrecisionReferences) {
    for (const RefSet &s : kReferences) {
        SCOPED_TRACE(s.def);
        Obj P = make(s.def);
        ASSERT_TRUE(P) << err();
        for (const RefPoint &r : s.points) {
            SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
            const LP lp = {rad(r.lon), rad(r.lat)};
            const XY xy = vorn_fwd(lp, P.get());
            EXPECT_NEAR(xy.x, r.x, s.tol);
            EXPECT_NEAR(xy.y, r.y, s.tol);
            // The inverse from the reference point: the tolerance in metres as an angle.
            const LP back = vorn_inv(XY{r.x, r.y}, P.get());
            EXPECT_NEAR(back.phi, lp.phi, s.tol / 6e6 + 1e-11);
            EXPECT_NEAR(back.lam * cos(lp.phi), lp.lam * cos(lp.phi), s.tol / 6e6 + 1e-11);
        }
        EXPECT_EQ(err(), 0);
    }
}

// The textbook's worked examples on the Clarke 1866 figure, printed to 0.1 m (reproduced by
// tests/tools/conic_ref.py).
// Where a pole of an equal-area cone is an arc, the arc is the image's edge: its points invert to
// the pole, and a part in 1e9 beyond it (away from the apex) fails rather than being taken to
// the pole as well.
TEST_F(Conic, BeyondThePolesArcFails) {
    for (const char *def : {"+vorn=leac +ellps=GRS80 +lat_1=45", "+vorn=leac +R=6371000 +lat_1=45"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const XY apex = vorn_fwd(LP{0, M_HALFPI}, P.get());
        for (double lon : {-150.0, 0.0, 60.0}) {
            const XY arc = vorn_fwd(LP{rad(lon), -M_HALFPI}, P.get());
            LP lp = vorn_inv(arc, P.get());
            EXPECT_EQ(lp.phi, -M_HALFPI) << lon;
            const XY beyond{apex.x + (arc.x - apex.x) * (1 + 1e-9), apex.y + (arc.y - apex.y) * (1 + 1e-9)};
            lp = vorn_inv(beyond, P.get());
            EXPECT_EQ(lp.phi, HUGE_VAL) << lon;
            EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
        }
    }
}

// Within some 2 km of a pole's arc the authalic value lies within 1e-7 of the pole's, where
// Newton's step divides by the vanishing cosine: such points once inverted to the pole itself.
TEST_F(Conic, NextToThePolesArcPointsKeepTheirLatitude) {
    Obj P = make("+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96");
    ASSERT_TRUE(P);
    for (const double colat : {1e-3, 1e-4, 1e-5}) {
        for (const double lon : {-150.0, -96.0, 20.0}) {
            SCOPED_TRACE(std::to_string(colat) + " " + std::to_string(lon));
            const LP lp{rad(lon), -M_HALFPI + colat};
            const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
            EXPECT_NEAR(back.phi, lp.phi, 1e-9);
            EXPECT_NEAR(back.lam, lp.lam, 1e-9);
        }
    }
}

TEST_F(Conic, PublishedExamples) {
    const struct {
        const char *def;
        double x, y;
    } cases[] = {
        {"+vorn=lcc +a=6378206.4 +b=6356583.8 +lat_1=33 +lat_2=45 +lat_0=23 +lon_0=-96", 1894410.9, 1564649.5},
        {"+vorn=aea +a=6378206.4 +b=6356583.8 +lat_1=29.5 +lat_2=45.5 +lat_0=23 +lon_0=-96", 1885472.7, 1535925.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        const XY xy = vorn_fwd(LP{rad(-75), rad(35)}, P.get());
        EXPECT_NEAR(xy.x, c.x, 0.05);
        EXPECT_NEAR(xy.y, c.y, 0.05);
    }
}

// Equal standard parallels are the limit of a secant cone whose parallels close in on them.
TEST_F(Conic, TangentConeIsTheLimitOfSecantCones) {
    const struct {
        const char *tangent, *secant;
    } cases[] = {
        {"+vorn=lcc +ellps=WGS84 +lat_1=40", "+vorn=lcc +ellps=WGS84 +lat_1=39.9999 +lat_2=40.0001 +lat_0=40"},
        {"+vorn=lcc +R=6371000 +lat_1=-25", "+vorn=lcc +R=6371000 +lat_1=-25.0001 +lat_2=-24.9999 +lat_0=-25"},
        {"+vorn=aea +ellps=WGS84 +lat_1=40 +lat_2=40", "+vorn=aea +ellps=WGS84 +lat_1=39.9999 +lat_2=40.0001"},
        {"+vorn=aea +R=6371000 +lat_1=40 +lat_2=40", "+vorn=aea +R=6371000 +lat_1=39.9999 +lat_2=40.0001"},
        {"+vorn=eqdc +ellps=WGS84 +lat_1=40 +lat_2=40", "+vorn=eqdc +ellps=WGS84 +lat_1=39.9999 +lat_2=40.0001"},
        {"+vorn=eqdc +R=6371000 +lat_1=40 +lat_2=40", "+vorn=eqdc +R=6371000 +lat_1=39.9999 +lat_2=40.0001"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tangent);
        Obj T = make(c.tangent);
        Obj S = make(c.secant);
        ASSERT_TRUE(T && S) << err();
        // n differs from sin(lat_1) by the square of the half-gap (1e-12); the secant formula
        // loses digits to its difference quotient: a few parts in 1e11 of the radius.
        for (double lon : {-150.0, -20.0, 0.0, 90.0})
            for (double lat : {-60.0, 0.0, 40.0, 85.0}) {
                const XY a = vorn_fwd(LP{rad(lon), rad(lat)}, T.get());
                const XY b = vorn_fwd(LP{rad(lon), rad(lat)}, S.get());
                EXPECT_NEAR(a.x, b.x, 5e-3);
                EXPECT_NEAR(a.y, b.y, 5e-3);
            }
    }
}

// A definition with every latitude negated maps (lam, -phi) to (x, -y): the southern forms and
// their inverses, where the radii about the apex or centre are negative.
TEST_F(Conic, MirroredDefinitionsMirrorTheMap) {
    const struct {
        const char *north, *south;
        double tol;  // inverse, radians
    } cases[] = {
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +lat_0=39", "+vorn=lcc +ellps=WGS84 +lat_1=-33 +lat_2=-45 +lat_0=-39", 1e-10},
        {"+vorn=lcca +ellps=WGS84 +lat_0=40", "+vorn=lcca +ellps=WGS84 +lat_0=-40", 1e-11},
        {"+vorn=aea +ellps=WGS84 +lat_1=30 +lat_2=50", "+vorn=aea +ellps=WGS84 +lat_1=-30 +lat_2=-50", 1e-12},
        {"+vorn=leac +ellps=WGS84 +lat_1=30", "+vorn=leac +ellps=WGS84 +lat_1=-30 +south", 1e-12},
        {"+vorn=leac +R=1 +lat_1=30", "+vorn=leac +R=1 +lat_1=-30 +south", 1e-12},
        {"+vorn=eqdc +ellps=WGS84 +lat_1=30 +lat_2=50 +lat_0=10", "+vorn=eqdc +ellps=WGS84 +lat_1=-30 +lat_2=-50 +lat_0=-10", 1e-11},
        {"+vorn=bonne +ellps=WGS84 +lat_1=50", "+vorn=bonne +ellps=WGS84 +lat_1=-50", 1e-11},
        {"+vorn=bonne +R=1 +lat_1=50", "+vorn=bonne +R=1 +lat_1=-50", 1e-12},
        {"+vorn=poly +ellps=WGS84 +lat_0=20", "+vorn=poly +ellps=WGS84 +lat_0=-20", 1e-11},
        {"+vorn=euler +R=1 +lat_1=20 +lat_2=60", "+vorn=euler +R=1 +lat_1=-20 +lat_2=-60", 1e-12},
        {"+vorn=murd1 +R=1 +lat_1=20 +lat_2=60", "+vorn=murd1 +R=1 +lat_1=-20 +lat_2=-60", 1e-12},
        {"+vorn=murd2 +R=1 +lat_1=20 +lat_2=60", "+vorn=murd2 +R=1 +lat_1=-20 +lat_2=-60", 1e-12},
        {"+vorn=murd3 +R=1 +lat_1=20 +lat_2=60", "+vorn=murd3 +R=1 +lat_1=-20 +lat_2=-60", 1e-12},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60 +lat_0=30", "+vorn=pconic +R=1 +lat_1=-20 +lat_2=-60 +lat_0=-30", 1e-12},
        {"+vorn=tissot +R=1 +lat_1=20 +lat_2=60 +lat_0=30", "+vorn=tissot +R=1 +lat_1=-20 +lat_2=-60 +lat_0=-30", 1e-12},
        {"+vorn=vitk1 +R=1 +lat_1=20 +lat_2=60", "+vorn=vitk1 +R=1 +lat_1=-20 +lat_2=-60", 1e-12},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44", "+vorn=imw_p +ellps=WGS84 +lat_1=-40 +lat_2=-44", 1e-9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.south);
        Obj N = make(c.north);
        Obj S = make(c.south);
        ASSERT_TRUE(N && S) << err();
        // imw_p counts heights from the southern control parallel, which the mirror makes the
        // other one: its heights are compared from the sheet's middle.
        const bool imw = std::string(c.north).find("imw_p") != std::string::npos;
        const double yn = imw ? vorn_fwd(LP{0, rad(42)}, N.get()).y : 0.;
        const double ys = imw ? vorn_fwd(LP{0, -rad(42)}, S.get()).y : 0.;
        for (double lon : {-170.0, -60.0, 0.0, 25.0, 120.0})
            for (double lat : {-20.0, 10.0, 42.0, 75.0}) {
                const LP lp = imw ? LP{rad(lon / 60), rad(40 + lat / 20)} : LP{rad(lon), rad(lat)};
                const XY a = vorn_fwd(lp, N.get());
                const XY b = vorn_fwd(LP{lp.lam, -lp.phi}, S.get());
                ASSERT_TRUE(std::isfinite(a.x) && std::isfinite(b.x)) << lon << " " << lat << ": " << err();
                const double scale = std::max(1.0, std::fabs(a.x) + std::fabs(a.y));
                EXPECT_NEAR(b.x, a.x, 1e-13 * scale);
                EXPECT_NEAR(b.y - ys, -(a.y - yn), 1e-13 * scale);
                if (std::string(c.north).find("poly") != std::string::npos && std::fabs(lon) > 75) continue;
                const LP back = vorn_inv(b, S.get());
                EXPECT_NEAR(back.lam * cos(lp.phi), lp.lam * cos(lp.phi), c.tol) << lon << " " << lat;
                EXPECT_NEAR(back.phi, -lp.phi, c.tol) << lon << " " << lat;
            }
    }
}

enum Which { H,
             K,
             S };
struct ScaleCase {
    const char *def;
    double lon, lat;
    Which which;
    double expect;
};

// Scale properties that define the members, through the frame's scale factors (numerical
// derivatives, good to about 1e-10, or the projection's own special factors).
TEST_F(Conic, ScalePropertiesOfTheMembers) {
    const ScaleCase cases[] = {
        // Both standard parallels true to scale.
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45", 50, 33, K, 1},
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45", -120, 45, K, 1},
        {"+vorn=lcc +R=1 +lat_1=-10 +lat_2=-70", 10, -70, K, 1},
        {"+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5", 30, 29.5, K, 1},
        {"+vorn=aea +ellps=GRS80 +lat_1=29.5 +lat_2=45.5", -170, 45.5, K, 1},
        {"+vorn=aea +R=1 +lat_1=10 +lat_2=70", 60, 70, K, 1},
        {"+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60", 100, 20, K, 1},
        {"+vorn=eqdc +R=1 +lat_1=20 +lat_2=60", -30, 60, K, 1},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60", 45, 20, K, 1},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60", -100, 60, K, 1},
        // The scale factor lowers both parallels' scale alike.
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +k_0=0.9996", 5, 33, K, 0.9996},
        // Meridians true to scale.
        {"+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60", 100, -40, H, 1},
        {"+vorn=euler +R=1 +lat_1=20 +lat_2=60", 100, -40, H, 1},
        {"+vorn=murd1 +R=1 +lat_1=20 +lat_2=60", 100, 80, H, 1},
        {"+vorn=murd3 +R=1 +lat_1=20 +lat_2=60", -10, 5, H, 1},
        {"+vorn=vitk1 +R=1 +lat_1=20 +lat_2=60", 70, 50, H, 1},
        // Vitkovsky I is true to scale on the mean parallel, Murdoch I there at sin(d) / d of it,
        // Euler at cos^2(d / 2), with d the half-difference of the parallels (20 degrees).
        {"+vorn=vitk1 +R=1 +lat_1=20 +lat_2=60", 70, 40, K, 1},
        {"+vorn=murd1 +R=1 +lat_1=20 +lat_2=60", 70, 40, K, 0.97981553605101615},
        {"+vorn=euler +R=1 +lat_1=20 +lat_2=60", 70, 40, K, 0.96984631039295421},
        // Murdoch III and Vitkovsky I have equal scales on both parallels.
        {"+vorn=murd3 +R=1 +lat_1=20 +lat_2=60", 70, 20, K, 1.0426979145920625},
        {"+vorn=murd3 +R=1 +lat_1=20 +lat_2=60", 70, 60, K, 1.0426979145920625},
        // Every parallel of the polyconic and of Bonne is true to scale; Bonne keeps areas.
        {"+vorn=poly +ellps=WGS84 +lat_0=30", 40, 60, K, 1},
        {"+vorn=poly +R=1", -60, -25, K, 1},
        {"+vorn=bonne +ellps=WGS84 +lat_1=45", 120, -30, K, 1},
        {"+vorn=bonne +ellps=WGS84 +lat_1=45", 120, -30, S, 1},
        {"+vorn=bonne +R=1 +lat_1=90", -150, 20, S, 1},
        // Tissot's law keeps areas too.
        {"+vorn=tissot +R=1 +lat_1=20 +lat_2=60", 150, -60, S, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + " at " + std::to_string(c.lon) + " " + std::to_string(c.lat));
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        FACTORS f{};
        ASSERT_EQ(vorn_factors(LP{rad(c.lon), rad(c.lat)}, P.get(), 0, &f), 0) << err();
        const double got = c.which == H ? f.h : c.which == K ? f.k
                                                             : f.s;
        EXPECT_NEAR(got, c.expect, 1e-9);
    }
}

// lcc and eqdc give h and k (and lcc the convergence) in closed form: they agree with the
// numerical derivatives of their own forward.
TEST_F(Conic, SpecialFactorsAgreeWithTheDerivatives) {
    const char *defs[] = {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +k_0=0.9996", "+vorn=lcc +R=1 +lat_1=-40",
                          "+vorn=eqdc +ellps=WGS84 +lat_1=20 +lat_2=60", "+vorn=eqdc +R=1 +lat_1=-20 +lat_2=-60"};
    for (const char *def : defs) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        ASSERT_NE(P->spc, nullptr);
        const bool lcc = std::string(def).find("lcc") != std::string::npos;
        for (double lon : {-150.0, -10.0, 0.0, 60.0})
            for (double lat : {-70.0, -5.0, 30.0, 80.0}) {
                SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
                const LP lp = {rad(lon), rad(lat)};
                FACTORS own{};
                ASSERT_EQ(vorn_factors(lp, P.get(), 0, &own), 0);
                EXPECT_EQ(own.code, lcc ? VORN_FACTORS_HK | VORN_FACTORS_CONV : VORN_FACTORS_HK);
                auto *spc = P->spc;
                P->spc = nullptr;
                FACTORS num{};
                const int r = vorn_factors(lp, P.get(), 0, &num);
                P->spc = spc;
                ASSERT_EQ(r, 0);
                // The numerical step's error is relative, and largest where the scale grows
                // fastest (towards the far pole): 1e-8 of the scale.
                EXPECT_NEAR(own.h / num.h, 1.0, 1e-8);
                EXPECT_NEAR(own.k / num.k, 1.0, 1e-8);
                EXPECT_NEAR(own.conv, num.conv, 1e-9);
            }
    }
}

// The simple conics, rpoly and bipc are spheres whatever figure the definition gives.
TEST_F(Conic, SphericalMembersIgnoreTheEllipsoid) {
    const char *params[] = {"+vorn=euler +lat_1=20 +lat_2=60", "+vorn=murd1 +lat_1=20 +lat_2=60",
                            "+vorn=murd2 +lat_1=20 +lat_2=60", "+vorn=murd3 +lat_1=20 +lat_2=60",
                            "+vorn=pconic +lat_1=20 +lat_2=60", "+vorn=tissot +lat_1=20 +lat_2=60",
                            "+vorn=vitk1 +lat_1=20 +lat_2=60", "+vorn=rpoly +lat_ts=30",
                            "+vorn=bipc +lon_0=-90"};
    for (const char *p : params) {
        SCOPED_TRACE(p);
        Obj E = make(std::string(p) + " +ellps=WGS84");
        Obj R = make(std::string(p) + " +R=6378137");
        ASSERT_TRUE(E && R) << err();
        EXPECT_EQ(E->es, 0.0);
        for (const LP lp : {LP{rad(-100), rad(30)}, LP{rad(-60), rad(-20)}, LP{rad(-120), rad(55)}}) {
            const XY a = vorn_fwd(lp, E.get());
            const XY b = vorn_fwd(lp, R.get());
            ASSERT_TRUE(std::isfinite(a.x));
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
    }
}

// Closed forms of the special cases.
TEST_F(Conic, ClosedFormsOfSpecialCases) {
    // Werner: the radius about the pole is the colatitude, the arc along it lam cos(phi).
    Obj W = make("+vorn=bonne +R=1 +lat_1=90");
    ASSERT_TRUE(W);
    for (const LP lp : {LP{0.5, 0.3}, LP{-2.5, -1.0}, LP{3.0, 1.2}}) {
        const double rho = M_HALFPI - lp.phi, E = lp.lam * cos(lp.phi) / rho;
        const XY xy = vorn_fwd(lp, W.get());
        EXPECT_NEAR(xy.x, rho * sin(E), 1e-15);
        EXPECT_NEAR(xy.y, -rho * cos(E), 1e-15);
    }
    EXPECT_EQ(vorn_fwd(LP{1.0, M_HALFPI}, W.get()).x, 0.0);
    // The polyconic's equator is straight and true to scale, the origin parallel at y = 0.
    Obj Pe = make("+vorn=poly +ellps=WGS84 +lat_0=30");
    Obj Ps = make("+vorn=poly +R=1 +lat_0=30");
    ASSERT_TRUE(Pe && Ps);
    XY xy = vorn_fwd(LP{1.5, 0.0}, Pe.get());
    EXPECT_NEAR(xy.x, 1.5 * 6378137.0, 1e-6);
    EXPECT_NEAR(xy.y, -6378137.0 * 0.5205459522020901879, 1e-4);  // WGS84 arc to 30, geomath_ref.py
    xy = vorn_fwd(LP{1.5, 0.0}, Ps.get());
    EXPECT_NEAR(xy.x, 1.5, 1e-15);
    EXPECT_NEAR(xy.y, -rad(30), 1e-15);
    // Rectangular polyconic without a true-scale parallel: the equator true to scale.
    Obj R = make("+vorn=rpoly +R=1 +lat_0=10");
    ASSERT_TRUE(R);
    xy = vorn_fwd(LP{2.0, 0.0}, R.get());
    EXPECT_NEAR(xy.x, 2.0, 1e-15);
    EXPECT_NEAR(xy.y, -rad(10), 1e-15);
    EXPECT_EQ(R->inv, nullptr);
    EXPECT_EQ(vorn_inv(xy, R.get()).lam, HUGE_VAL);
}

// lcc: the pole on the apex side maps onto the apex and back; the other pole is not on the map.
// Other cones: the apex inverts to a pole only where a pole maps onto it.
TEST_F(Conic, ApexAndPoles) {
    for (const char *def : {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45 +k_0=0.9", "+vorn=lcc +R=1 +lat_1=-40"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const double pole = std::string(def).find("-40") != std::string::npos ? -M_HALFPI : M_HALFPI;
        const XY apex = vorn_fwd(LP{0.7, pole}, P.get());
        EXPECT_EQ(err(), 0);
        EXPECT_EQ(apex.x, 0.0);
        const XY origin = vorn_fwd(LP{0.0, P->phi0}, P.get());
        EXPECT_NEAR(origin.y, 0.0, 1e-9);
        const LP back = vorn_inv(apex, P.get());
        EXPECT_EQ(back.phi, pole);
        EXPECT_EQ(back.lam, 0.0);
        EXPECT_EQ(vorn_fwd(LP{0.7, -pole}, P.get()).x, HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
    }
    // Lambert's equal-area cone has its apex on the pole; for other equal-area and equidistant
    // cones the apex lies beyond the pole's image and has no latitude. With n = 1/2 (a cone
    // tangent at 30 degrees) half a turn of longitude lies along the apex's height.
    Obj L = make("+vorn=leac +ellps=GRS80 +lat_1=45");
    ASSERT_TRUE(L);
    const XY apex = vorn_fwd(LP{1.0, M_HALFPI}, L.get());
    EXPECT_EQ(vorn_inv(apex, L.get()).phi, M_HALFPI);
    EXPECT_EQ(err(), 0);
    for (const char *def : {"+vorn=aea +R=1 +lat_1=30 +lat_2=30", "+vorn=eqdc +R=1 +lat_1=30 +lat_2=30"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        const double y = vorn_fwd(LP{M_PI, 0.0}, P.get()).y;
        EXPECT_EQ(vorn_inv(XY{0.0, y}, P.get()).phi, HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
}

struct PointFailure {
    const char *def;
    bool inverse;
    double u, v;  // degrees (forward) or units of the radius (inverse)
    int code;
};

// Points off the map fail with a code, never a NaN or a folded position.
TEST_F(Conic, PointFailures) {
    const PointFailure cases[] = {
        // Beyond the pole's image (radius outside the annulus) or in the wedge the cone leaves open.
        {"+vorn=aea +ellps=WGS84 +lat_1=30 +lat_2=50", true, 0, 2.0, VORN_ERR_INVALID_XY},
        {"+vorn=aea +R=1 +lat_1=30 +lat_2=50", true, 0, 2.0, VORN_ERR_INVALID_XY},
        {"+vorn=aea +R=1 +lat_1=30 +lat_2=50", true, -0.1, -3.0, VORN_ERR_INVALID_XY},
        {"+vorn=eqdc +ellps=WGS84 +lat_1=30 +lat_2=50", true, 0, 2.0, VORN_ERR_INVALID_XY},
        {"+vorn=lcc +R=1 +lat_1=30 +lat_2=50", true, -0.1, 3.0, VORN_ERR_INVALID_XY},
        {"+vorn=euler +R=1 +lat_1=20 +lat_2=60", true, 0, 2.0, VORN_ERR_INVALID_XY},
        {"+vorn=tissot +R=1 +lat_1=20 +lat_2=60", true, 0, 2.5, VORN_ERR_INVALID_XY},
        {"+vorn=bonne +R=1 +lat_1=45", true, 0, 3.0, VORN_ERR_INVALID_XY},
        {"+vorn=bonne +R=1 +lat_1=45", true, -0.5, -3.0, VORN_ERR_TOLERANCE},
        {"+vorn=poly +R=1", true, 0.3, 2.5, VORN_ERR_INVALID_XY},
        // On the equator past the antimeridian (once wrapped onto the other side).
        {"+vorn=poly +R=1", true, 3.2, 0, VORN_ERR_INVALID_XY},
        {"+vorn=poly +ellps=WGS84", true, -3.2, 0, VORN_ERR_INVALID_XY},
        // The bipolar cones' formulas beyond the image: across the join the abscissa's sign picks
        // the other cone, and further out the point is one the forward refuses (both once given).
        {"+vorn=bipc +ellps=WGS84 +lon_0=-90", true, -0.07801318348897841, 1.23737990770121, VORN_ERR_INVALID_XY},
        {"+vorn=bipc +R=1 +ns +lon_0=-90", true, 1.0341135053212815, 1.0082845200767365, VORN_ERR_INVALID_XY},
        {"+vorn=bipc +ellps=WGS84 +lon_0=-90", true, -0.07995969096860348, 1.2903944442313962, VORN_ERR_INVALID_XY},
        // So far from the apex that the latitude rounds to the far pole, which the forward refuses.
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45", true, 0, -4e7, VORN_ERR_INVALID_XY},
        {"+vorn=lcc +R=1 +lat_1=-30 +lat_2=-60", true, 3e7, 3e7, VORN_ERR_INVALID_XY},
        // Coordinates that are not numbers the frame lets through.
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45", true, -HUGE_VAL, 0, VORN_ERR_INVALID_XY},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44", true, 0, -HUGE_VAL, VORN_ERR_INVALID_XY},
        {"+vorn=bipc +R=1", true, -HUGE_VAL, -HUGE_VAL, VORN_ERR_INVALID_XY},
        // Forward: the far pole of a cone, beyond a quarter circle from the perspective centre or
        // the mean parallel of Murdoch II, outside the bipolar cones, far outside the IMW sheet.
        {"+vorn=lcc +ellps=WGS84 +lat_1=33 +lat_2=45", false, 10, -90, VORN_ERR_TOLERANCE},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60", false, 10, -55, VORN_ERR_TOLERANCE},
        {"+vorn=murd2 +R=1 +lat_1=20 +lat_2=60", false, 10, -50, VORN_ERR_TOLERANCE},
        {"+vorn=bipc +R=1 +lon_0=-90", false, 30, -50, VORN_ERR_TOLERANCE},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44", false, 170, -80, VORN_ERR_TOLERANCE},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.def) + (c.inverse ? " inverse " : " forward ") + std::to_string(c.u) + " " +
                     std::to_string(c.v));
        Obj P = make(c.def);
        ASSERT_TRUE(P) << err();
        if (c.inverse) {
            const LP lp = vorn_inv(XY{c.u * P->a, c.v * P->a}, P.get());
            EXPECT_EQ(lp.lam, HUGE_VAL);
            EXPECT_EQ(lp.phi, HUGE_VAL);
        } else {
            const XY xy = vorn_fwd(LP{rad(c.u), rad(c.v)}, P.get());
            EXPECT_EQ(xy.x, HUGE_VAL);
            EXPECT_EQ(xy.y, HUGE_VAL);
        }
        EXPECT_EQ(err(), c.code);
    }
}

struct SetupFailure {
    const char *def;
    int code;
};

TEST_F(Conic, SetupFailures) {
    const SetupFailure cases[] = {
        {"+vorn=lcc +ellps=WGS84 +lat_1=30 +lat_2=-30", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=lcc +R=1 +lat_1=90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=lcc +R=1 +lat_1=40 +lat_2=-90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=aea +ellps=WGS84 +lat_1=30 +lat_2=-30", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=aea +ellps=WGS84", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=aea +R=1 +lat_1=100 +lat_2=30", VORN_ERR_LAT1_OVER_90},
        {"+vorn=leac +ellps=WGS84 +lat_1=-90", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=leac +ellps=WGS84 +lat_1=90 +south", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=eqdc +R=1 +lat_1=10 +lat_2=-10", VORN_ERR_CONIC_LAT_OPPOSITE},
        {"+vorn=eqdc +R=1 +lat_1=10 +lat_2=95", VORN_ERR_LAT1_OVER_90},
        {"+vorn=bonne +ellps=WGS84", VORN_ERR_LAT1_ZERO},
        {"+vorn=bonne +R=1 +lat_1=0.000000001", VORN_ERR_LAT1_ZERO},
        {"+vorn=euler +R=1 +lat_1=20", VORN_ERR_LAT1_LAT2_MISSING},
        {"+vorn=murd1 +R=1 +lat_2=20", VORN_ERR_LAT1_LAT2_MISSING},
        {"+vorn=murd2 +R=1 +lat_1=20 +lat_2=20", VORN_ERR_LAT1_LAT2_ABS_EQUAL},
        {"+vorn=murd3 +R=1 +lat_1=20 +lat_2=-20", VORN_ERR_LAT1_LAT2_ABS_EQUAL},
        {"+vorn=tissot +R=1 +lat_1=-20 +lat_2=20", VORN_ERR_LAT1_LAT2_ABS_EQUAL},
        {"+vorn=vitk1 +R=1", VORN_ERR_LAT1_LAT2_MISSING},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60 +lat_0=-51", VORN_ERR_LAT0_HALF_PI_FROM_MEAN},
        {"+vorn=pconic +R=1 +lat_1=20 +lat_2=60 +lat_0=-49", 0},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40", VORN_ERR_LAT1_LAT2_MISSING},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=-40", VORN_ERR_LAT1_LAT2_ABS_EQUAL},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=40", VORN_ERR_LAT1_LAT2_ABS_EQUAL},
        // The alternative Lambert form needs its origin, off the equator: positive codes.
        {"+vorn=lcca +ellps=WGS84", 50},
        {"+vorn=lcca +ellps=WGS84 +lat_0=0", 51},
        {"+vorn=lcca +ellps=WGS84 +lat_0=0.5", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

// imw_p: the control meridian by the mean latitude, the central meridian and the equator.
TEST_F(Conic, ImwPolyconicControlMeridianAndAxes) {
    // 2 degrees up to a mean latitude of 60, 4 up to 76, 8 beyond.
    const struct {
        const char *def, *explicit_def;
        double lat;  // the mean latitude, where the point is taken
    } meridians[] = {
        {"+vorn=imw_p +ellps=WGS84 +lat_1=55 +lat_2=64.9", "+vorn=imw_p +ellps=WGS84 +lat_1=55 +lat_2=64.9 +lon_1=2", 59.95},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=64 +lat_2=60.1", "+vorn=imw_p +ellps=WGS84 +lat_1=64 +lat_2=60.1 +lon_1=4", 62.05},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=72 +lat_2=80", "+vorn=imw_p +ellps=WGS84 +lat_1=72 +lat_2=80 +lon_1=4", 76},
        {"+vorn=imw_p +ellps=WGS84 +lat_1=-80 +lat_2=-72.1", "+vorn=imw_p +ellps=WGS84 +lat_1=-80 +lat_2=-72.1 +lon_1=8", -76.05},
    };
    for (const auto &m : meridians) {
        SCOPED_TRACE(m.def);
        Obj P = make(m.def);
        Obj Q = make(m.explicit_def);
        ASSERT_TRUE(P && Q);
        const LP lp = {rad(3), rad(m.lat)};
        const XY a = vorn_fwd(lp, P.get());
        const XY b = vorn_fwd(lp, Q.get());
        ASSERT_TRUE(std::isfinite(a.x));
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
    }
    for (const char *def : {"+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44", "+vorn=imw_p +ellps=WGS84 +lat_1=-4 +lat_2=0",
                            "+vorn=imw_p +ellps=WGS84 +lat_1=-2 +lat_2=4"}) {
        SCOPED_TRACE(def);
        Obj P = make(def);
        ASSERT_TRUE(P);
        // On the central meridian the inverse finds longitude 0, not 0 / 0.
        const double lat = std::string(def).find("40") != std::string::npos ? 42.0 : -1.0;
        const XY cm = vorn_fwd(LP{0.0, rad(lat)}, P.get());
        EXPECT_EQ(cm.x, 0.0);
        const LP back = vorn_inv(cm, P.get());
        EXPECT_EQ(back.lam, 0.0);
        EXPECT_NEAR(back.phi, rad(lat), 1e-12);
        // The equator joins its neighbours: a nanoradian moves a point by a few centimetres at
        // most, never to another line.
        const XY e0 = vorn_fwd(LP{rad(2), 0.0}, P.get());
        const XY e1 = vorn_fwd(LP{rad(2), 1e-9}, P.get());
        EXPECT_NEAR(e0.x, e1.x, 0.01);
        EXPECT_NEAR(e0.y, e1.y, 0.01);
        EXPECT_EQ(err(), 0);
    }
}

TEST(Registry, ConicDescriptionTexts) {
    vorn_test::expect_description_texts({
        {"lcc", "Lambert Conformal Conic\n\tConic, Sph&Ell\n\tlat_1= and lat_2= or lat_0"},
        {"lcca", "Lambert Conformal Conic Alternative\n\tConic, Sph&Ell\n\tlat_0="},
        {"aea", "Albers Equal Area\n\tConic Sph&Ell\n\tlat_1= lat_2="},
        {"leac", "Lambert Equal Area Conic\n\tConic, Sph&Ell\n\tlat_1= south"},
        {"eqdc", "Equidistant Conic\n\tConic, Sph&Ell\n\tlat_1= lat_2="},
        {"poly", "Polyconic (American)\n\tConic, Sph&Ell"},
        {"bonne", "Bonne (Werner lat_1=90)\n\tConic Sph&Ell\n\tlat_1="},
        {"euler", "Euler\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"murd1", "Murdoch I\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"murd2", "Murdoch II\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"murd3", "Murdoch III\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"pconic", "Perspective Conic\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"tissot", "Tissot\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"vitk1", "Vitkovsky I\n\tConic, Sph\n\tlat_1= and lat_2="},
        {"imw_p", "International Map of the World Polyconic\n\tMod. Polyconic, Ell\n\tlat_1= and lat_2= [lon_1=]"},
        {"bipc", "Bipolar conic of western hemisphere\n\tConic Sph."},
        {"rpoly", "Rectangular Polyconic\n\tConic, Sph., no inv.\n\tlat_ts="},
    });
}

}  // namespace
