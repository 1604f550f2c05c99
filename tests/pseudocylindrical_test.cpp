// Pseudocylindrical projections: values against independent high-precision solutions, closed
// forms, symmetry, equal area, round trips, and every set-up and point failure of the family.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/hostile_input.h"
#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

class Pseudocyl : public vorn_test::ContextTest {
protected:
    // An object on the unit sphere from the id and its own parameters.
    Obj unit(const std::string &id_and_params) { return make("+vorn=" + id_and_params + " +R=1"); }
};

// Every member on the sphere, with parameters where it has them.
const char *const kMembers[] = {"eck1",
                                "eck2",
                                "eck3",
                                "putp1",
                                "wag6",
                                "kav7",
                                "eck4",
                                "eck5",
                                "moll",
                                "wag4",
                                "wag5",
                                "gn_sinu +m=2 +n=3",
                                "gn_sinu +m=0 +n=0.8",
                                "sinu",
                                "eck6",
                                "mbtfps",
                                "putp2",
                                "putp3",
                                "putp3p",
                                "putp4p",
                                "weren",
                                "putp5",
                                "putp5p",
                                "putp6",
                                "putp6p",
                                "kav5",
                                "qua_aut",
                                "fouc",
                                "mbt_s",
                                "wag2",
                                "wag3 +lat_ts=30",
                                "urmfps +n=0.5",
                                "wag1",
                                "urm5 +n=0.9 +q=0.5 +alpha=20",
                                "mbt_fps",
                                "mbtfpp",
                                "mbtfpq",
                                "fahey",
                                "fouc_s +n=0.4",
                                "fouc_s +n=0",
                                "hatano",
                                "loxim +lat_1=40",
                                "nell",
                                "nell_h",
                                "crast",
                                "collg",
                                "denoy",
                                "boggs",
                                "gins8"};

struct Reference {
    const char *member;
    double lam, phi, x, y;  // radians; unit sphere
};

// Auxiliary angles solved by bracketed root finding at 40 digits, from tests/tools/pseudocyl_ref.py.
const Reference kSolved[] = {{"moll", 2.0, 0.3, 1.75052746974392386846, 0.331296040548376668864},
                             {"moll", 2.0, 0.9, 1.33796956775977987454, 0.946434218435175863545},
                             {"moll", 2.0, 1.4, 0.578687025629594699758, 1.33919005300056219901},
                             {"moll", 2.0, -0.9, 1.33796956775977987454, -0.946434218435175863545},
                             {"wag4", 2.0, 0.3, 1.68369708204895184957, 0.345214455735205092701},
                             {"wag4", 2.0, 0.9, 1.35062191572763416363, 0.97488692334811272133},
                             {"wag4", 2.0, 1.4, 0.922521128642133185817, 1.32316870274195026922},
                             {"wag4", 2.0, -0.9, 1.35062191572763416363, -0.97488692334811272133},
                             {"wag5", 2.0, 0.3, 1.77322248399202850085, 0.369952586671748070942},
                             {"wag5", 2.0, 0.9, 1.40566905802130154329, 1.04778116599791749738},
                             {"wag5", 2.0, 1.4, 0.902198842035891779066, 1.4330054751189944522},
                             {"wag5", 2.0, -0.9, 1.40566905802130154329, -1.04778116599791749738},
                             {"eck4", 2.0, 0.3, 1.65867198993977972996, 0.352033412851985545708},
                             {"eck4", 2.0, 0.9, 1.41625349371181491525, 0.976185588223087231979},
                             {"eck4", 2.0, 1.4, 1.0235945437801236933, 1.29631824546327606873},
                             {"eck4", 2.0, -0.9, 1.41625349371181491525, -0.976185588223087231979},
                             {"eck6", 2.0, 0.3, 1.69962922599175869126, 0.339196756343018605651},
                             {"eck6", 2.0, 0.9, 1.26979850483727219001, 0.983987211838535738378},
                             {"eck6", 2.0, 1.4, 0.91441617161268917973, 1.35308457098335794794},
                             {"eck6", 2.0, -0.9, 1.26979850483727219001, -0.983987211838535738378},
                             {"mbtfps", 2.0, 0.3, 1.75623878992636885251, 0.327005620606705551347},
                             {"mbtfps", 2.0, 0.9, 1.21261960597207739901, 0.968071064208079875117},
                             {"mbtfps", 2.0, 1.4, 0.671541833848577652144, 1.39440929006065445547},
                             {"mbtfps", 2.0, -0.9, 1.21261960597207739901, -0.968071064208079875117},
                             {"gn_sinu +m=2 +n=3", 2.0, 0.3, 1.97081858762757175128, 0.29696879407975033884},
                             {"gn_sinu +m=2 +n=3", 2.0, 0.9, 1.7919754435173856667, 0.812117561925206014774},
                             {"gn_sinu +m=2 +n=3", 2.0, 1.4, 1.66760618971136377183, 1.04556948366580943761},
                             {"gn_sinu +m=2 +n=3", 2.0, -0.9, 1.7919754435173856667, -0.812117561925206014774},
                             {"putp2", 2.0, 0.3, 1.83049375900507188893, 0.315473045303904507178},
                             {"putp2", 2.0, 0.9, 1.30829675452497413971, 0.918400443379124071992},
                             {"putp2", 2.0, 1.4, 0.426814683053094938394, 1.35824547841842940718},
                             {"putp2", 2.0, -0.9, 1.30829675452497413971, -0.918400443379124071992},
                             {"putp6", 2.0, 0.3, 1.92394469565532417661, 0.296669612539747097728},
                             {"putp6", 2.0, 0.9, 1.21442332181844637951, 0.901650092031848991358},
                             {"putp6", 2.0, 1.4, 0.330018158490085665733, 1.41649959474581901881},
                             {"putp6", 2.0, -0.9, 1.21442332181844637951, -0.901650092031848991358},
                             {"putp6p", 2.0, 0.3, 1.69792992042248573438, 0.338183410819781921346},
                             {"putp6p", 2.0, 0.9, 1.25425071571612787572, 0.989052434097028780535},
                             {"putp6p", 2.0, 1.4, 0.917296831410873218702, 1.36037643477178645667},
                             {"putp6p", 2.0, -0.9, 1.25425071571612787572, -0.989052434097028780535},
                             {"mbt_fps", 2.0, 0.3, 1.74801863757945840869, 0.334033862337257315413},
                             {"mbt_fps", 2.0, 0.9, 1.45323213048617153486, 0.929861401254729856487},
                             {"mbt_fps", 2.0, 1.4, 0.734752518948747041031, 1.27085662262869003481},
                             {"mbt_fps", 2.0, -0.9, 1.45323213048617153486, -0.929861401254729856487},
                             {"mbtfpq", 2.0, 0.3, 1.82003881063871875912, 0.318344278792557831564},
                             {"mbtfpq", 2.0, 0.9, 1.37763486236043216849, 0.912606800683810881386},
                             {"mbtfpq", 2.0, 1.4, 0.733763045837231031395, 1.28287151477351281678},
                             {"mbtfpq", 2.0, -0.9, 1.37763486236043216849, -0.912606800683810881386},
                             {"hatano", 2.0, 0.3, 1.66599185055974426009, 0.349996505455784594601},
                             {"hatano", 2.0, 0.9, 1.4154846242959205504, 0.973938098084564062595},
                             {"hatano", 2.0, 1.4, 1.1601712198308535684, 1.2854041902991897965},
                             {"hatano", 2.0, -0.9, 1.47330709800940061285, -0.963164343310847693215},
                             {"nell", 2.0, 0.3, 1.95601091979509963513, 0.297709335472875494924},
                             {"nell", 2.0, 0.9, 1.67543834416368677261, 0.829237353997092962255},
                             {"nell", 2.0, 1.4, 1.46594996080383562438, 1.08608838747222795335},
                             {"nell", 2.0, -0.9, 1.67543834416368677261, -0.829237353997092962255},
                             {"boggs", 2.0, 0.3, 1.82961976742721678534, 0.31521242600620995453},
                             {"boggs", 2.0, 0.9, 1.29063476177493936769, 0.921943069606867660427},
                             {"boggs", 2.0, 1.4, 0.428875476736303428972, 1.36770498536371071159},
                             {"boggs", 2.0, -0.9, 1.29063476177493936769, -0.921943069606867660427}};

// The members whose auxiliary angle comes from an iteration, against the solved relations. The
// loops stop once a step is below 1e-7 or 1e-10, but converge quadratically, so the last step leaves
// an error near its square.
TEST_F(Pseudocyl, IteratedMembersMatchHighPrecisionSolutions) {
    for (const Reference &r : kSolved) {
        SCOPED_TRACE(std::string(r.member) + " " + std::to_string(r.phi));
        Obj P = unit(r.member);
        ASSERT_TRUE(P) << err();
        const XY xy = vorn_fwd(LP{r.lam, r.phi}, P.get());
        EXPECT_NEAR(xy.x, r.x, 1e-13);
        EXPECT_NEAR(xy.y, r.y, 1e-13);
        EXPECT_EQ(err(), 0);
        if (!P->inv) continue;
        const LP lp = vorn_inv(XY{r.x, r.y}, P.get());
        EXPECT_NEAR(lp.lam, r.lam, 1e-12);
        EXPECT_NEAR(lp.phi, r.phi, 1e-12);
        EXPECT_EQ(err(), 0);
    }
}

// Mollweide near its poles, where t + sin t = pi sin phi has a triple root at t = pi: the loop on t
// stalled short of it (or, from 89.2 degrees, gave up and put the point on the pole, x = 0), while
// the solution in u = pi - t, taken above |phi| = 1.32, keeps every digit (tests/tools/pseudocyl_ref.py,
// the double nearest pi/2 being the pole). {lam, phi, x, y}, radians, unit sphere.
const double kMollPolar[][4] = {{2.0, 1.35, 0.683271346168369856539, 1.30844084527823013259},
                                {2.0, 1.4, 0.578687025629594760551, 1.33919005300056218281},
                                {2.0, 1.45, 0.461408102536391637142, 1.36699457108361139509},
                                {2.0, 1.55, 0.143723350190536844547, 1.40970141984771614125},
                                {2.0, 1.562, 0.081020975865379910501, 1.41278121057756245771},
                                {2.0, 1.569, 0.0281016472257312576173, 1.41404132603975874191},
                                {2.0, 1.5706, 0.00642398711420158117339, 1.41420456231167157442},
                                {2.0, 1.57079, 0.000650540982660727281299, 1.41421347007683439083},
                                {2.0, 1.5707963, 0.0000170289114077765422568, 1.41421356230985261986},
                                {2.0, 1.5707963267948966, 0.0, 1.4142135623730950488}};

TEST_F(Pseudocyl, MollweideKeepsItsDigitsNearThePoles) {
    Obj P = unit("moll");
    ASSERT_TRUE(P) << err();
    for (const auto &r : kMollPolar) {
        for (const double sign : {1., -1.}) {
            SCOPED_TRACE(sign * r[1]);
            const XY xy = vorn_fwd(LP{r[0], sign * r[1]}, P.get());
            EXPECT_NEAR(xy.x, r[2], 4e-16 * r[2]);
            EXPECT_NEAR(xy.y, sign * r[3], 4e-16 * r[3]);
            EXPECT_EQ(err(), 0);
        }
    }
}

// The shape angles give moll and wag4 their constants (tests/tools/pseudocyl_ref.py prints them):
// the Mollweide ellipse reaches y = sqrt 2 at the poles and x = 2 sqrt 2 at the antimeridian.
TEST_F(Pseudocyl, MollweideReachesItsEllipse) {
    Obj P = unit("moll");
    ASSERT_TRUE(P);
    XY xy = vorn_fwd(LP{0.3, M_HALFPI}, P.get());
    EXPECT_NEAR(xy.x, 0.0, 1e-16);
    EXPECT_EQ(xy.y, 1.4142135623730951);
    xy = vorn_fwd(LP{-0.3, -M_HALFPI}, P.get());
    EXPECT_EQ(xy.y, -1.4142135623730951);
    xy = vorn_fwd(LP{M_PI, 0.0}, P.get());
    EXPECT_NEAR(xy.x, 2 * M_SQRT2, 1e-15);
    EXPECT_EQ(xy.y, 0.0);
    // Eckert IV's loop also gives up at the poles and takes the pole line, half the equator.
    Obj E = unit("eck4");
    ASSERT_TRUE(E);
    xy = vorn_fwd(LP{2.0, M_HALFPI}, E.get());
    EXPECT_EQ(xy.y, 1.3265004281770023);
    EXPECT_EQ(xy.x, 0.4222382003157712 * 2.0);
    EXPECT_EQ(err(), 0);
}

// WGS84 sinusoidal: y is the meridian arc and x the parallel's radius times the longitude (a = 1),
// from tests/tools/pseudocyl_ref.py (the arc by quadrature).
TEST_F(Pseudocyl, EllipsoidalSinusoidalIsTheMeridianArc) {
    const struct {
        double lat, x, y;
    } rows[] = {{30, 0.866751002572198703693, 0.5205459522020901879},
                {60, 0.501259942664127038056, 1.04326276144437031334},
                {89, 0.017511099927100177639, 1.55065215193692499266}};
    Obj P = make("+vorn=sinu +a=1 +rf=298.257223563");
    ASSERT_TRUE(P);
    EXPECT_NE(P->es, 0.0);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lat);
        for (double sign : {1.0, -1.0}) {
            const XY xy = vorn_fwd(LP{sign, sign * rad(r.lat)}, P.get());
            // The arc's series is truncated after es^4: 1e-11 at worst.
            EXPECT_NEAR(xy.x, sign * r.x, 1e-15);
            EXPECT_NEAR(xy.y, sign * r.y, 2e-11);
            const LP lp = vorn_inv(xy, P.get());
            EXPECT_NEAR(lp.lam, sign, 1e-12);
            EXPECT_NEAR(lp.phi, sign * rad(r.lat), 1e-12);
        }
    }
    EXPECT_EQ(err(), 0);
}

struct ClosedForm {
    const char *member;
    std::function<XY(double lam, double phi)> expect;
};

// Members with a textbook closed form, and the limits of the blended families, on the unit sphere.
TEST_F(Pseudocyl, SphereMatchesClosedForms) {
    const double sp = std::sqrt(M_PI);
    const ClosedForm cases[] = {
        {"sinu",
         [](double l, double p) {
             return XY{l * cos(p), p};
         }},
        {"gn_sinu +m=0 +n=1",
         [](double l, double p) {
             return XY{l * cos(p), p};
         }},
        {"fouc_s +n=1",
         [](double l, double p) {
             return XY{l * cos(p), p};
         }},
        // With n = 0 the Foucaut sinusoidal is Lambert's equal-area cylindrical.
        {"fouc_s +n=0",
         [](double l, double p) {
             return XY{l, sin(p)};
         }},
        {"qua_aut",
         [](double l, double p) {
             return XY{l * cos(p) / cos(p / 2), 2 * sin(p / 2)};
         }},
        {"fouc",
         [](double l, double p) {
             return XY{l * cos(p) * cos(p / 2) * cos(p / 2), 2 * tan(p / 2)};
         }},
        {"collg",
         [=](double l, double p) {
             return XY{2 / sp * l * sqrt(1 - sin(p)), sp * (1 - sqrt(1 - sin(p)))};
         }},
        {"crast",
         [](double l, double p) {
             return XY{sqrt(3 / M_PI) * l * (2 * cos(2 * p / 3) - 1), sqrt(3 * M_PI) * sin(p / 3)};
         }},
        {"eck1",
         [](double l, double p) {
             const double k = 2 * sqrt(2 / (3 * M_PI));
             return XY{k * l * (1 - fabs(p) / M_PI), k * p};
         }},
        {"eck2",
         [](double l, double p) {
             const double r = sqrt(4 - 3 * sin(fabs(p)));
             return XY{2 * l * r / sqrt(6 * M_PI), std::copysign(sqrt(2 * M_PI / 3) * (2 - r), p)};
         }},
        {"eck3",
         [](double l, double p) {
             const double k = sqrt(M_PI * (4 + M_PI));
             return XY{2 * l * (1 + sqrt(1 - 4 * p * p / (M_PI * M_PI))) / k, 4 * p / k};
         }},
        {"eck5",
         [](double l, double p) {
             return XY{l * (1 + cos(p)) / sqrt(2 + M_PI), 2 * p / sqrt(2 + M_PI)};
         }},
        {"kav7",
         [](double l, double p) {
             return XY{sqrt(3.) / 2 * l * sqrt(1 - 3 * p * p / (M_PI * M_PI)), p};
         }},
        {"nell_h",
         [](double l, double p) {
             return XY{l * (1 + cos(p)) / 2, 2 * (p - tan(p / 2))};
         }},
        {"wag3 +lat_ts=0",
         [](double l, double p) {
             return XY{l * cos(2 * p / 3), p};
         }},
        {"loxim +lat_1=0",
         [](double l, double p) {
             return XY{p == 0 ? l : l * p / log(tan(M_FORTPI + p / 2)), p};
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        Obj P = unit(c.member);
        ASSERT_TRUE(P) << err();
        EXPECT_EQ(P->es, 0.0);
        for (double lon = -180; lon <= 180; lon += 45)
            for (double lat = -80; lat <= 80; lat += 20) {
                const XY xy = vorn_fwd(LP{rad(lon), rad(lat)}, P.get());
                const XY ex = c.expect(rad(lon), rad(lat));
                // kav7's constant is sqrt(3)/2 to 13 digits.
                EXPECT_NEAR(xy.x, ex.x, std::string(c.member) == "kav7" ? 3e-13 : 1e-14);
                EXPECT_NEAR(xy.y, ex.y, 1e-14);
            }
        EXPECT_EQ(err(), 0);
    }
}

// Every member is symmetric about its central meridian, and all but Hatano's, Collignon's
// triangle and the loximuthal off the equator about the equator too.
TEST_F(Pseudocyl, SymmetricAboutMeridianAndEquator) {
    for (const char *m : kMembers) {
        SCOPED_TRACE(m);
        Obj P = unit(m);
        ASSERT_TRUE(P) << err();
        const std::string id(m);
        const bool equator = id != "hatano" && id != "collg" && id.rfind("loxim", 0) != 0;
        for (double lam : {0.4, 1.7, 3.1})
            for (double phi : {0.2, 0.8, 1.3}) {
                const XY a = vorn_fwd(LP{lam, phi}, P.get());
                const XY b = vorn_fwd(LP{-lam, phi}, P.get());
                EXPECT_DOUBLE_EQ(b.x, -a.x);
                EXPECT_DOUBLE_EQ(b.y, a.y);
                if (!equator) continue;
                const XY c = vorn_fwd(LP{lam, -phi}, P.get());
                EXPECT_DOUBLE_EQ(c.x, a.x);
                EXPECT_DOUBLE_EQ(c.y, -a.y);
            }
    }
    // Hatano's map is drawn with other constants south of the equator.
    Obj H = unit("hatano");
    const XY n = vorn_fwd(LP{1.0, 0.9}, H.get()), s = vorn_fwd(LP{1.0, -0.9}, H.get());
    EXPECT_GT(fabs(n.y + s.y), 1e-3);
}

// Jacobian determinant x_lam y_phi - x_phi y_lam of the unit-earth forward at lp, by sixth-order
// central differences. The step, 0.002 rad, keeps the truncation below 1e-13 up to 80 degrees,
// where the auxiliary angles curve fast, and the rounding of the samples over the step near 3e-13.
double jacobian(VORN P, LP lp) {
    const double h = 0.002;
    auto diff = [&](double dl, double dp) {
        auto at = [&](double k) { return P->fwd(LP{lp.lam + k * dl, lp.phi + k * dp}, P); };
        XY d{0, 0};
        const double w[3] = {45, -9, 1};
        for (int k = 1; k <= 3; ++k) {
            const XY a = at(k), b = at(-k);
            d.x += w[k - 1] * (a.x - b.x);
            d.y += w[k - 1] * (a.y - b.y);
        }
        return XY{d.x / (60 * h), d.y / (60 * h)};
    };
    const XY dl = diff(h, 0), dp = diff(0, h);
    return dl.x * dp.y - dp.x * dl.y;
}

struct EqualArea {
    const char *member;
    double to_one;     // how far the constant area scale may be from 1: the precision of the published constants
    double uniform;    // how far the scale may vary over the map
    double scale = 1;  // the constant area scale
};

// Equal-area members: the area scale, Jacobian over cos(phi), is one constant over the map to
// 1e-12, and that constant is 1 to the precision of each member's published constants (Werenskiold
// I is Putnins P4' enlarged, by the ratio of their constants: its own scale). Boggs's
// six-digit constants make its map equal-area to 1e-7 only.
TEST_F(Pseudocyl, EqualAreaMembersKeepArea) {
    const EqualArea cases[] = {
        {"moll", 1e-12, 1e-12},
        {"wag4", 1e-12, 1e-12},
        {"eck2", 1e-12, 1e-12},
        {"eck4", 1e-8, 1e-12},
        {"eck6", 1e-12, 1e-12},
        {"mbtfps", 1e-12, 1e-12},
        {"sinu", 1e-12, 1e-12},
        {"gn_sinu +m=2 +n=3", 1e-12, 1e-12},
        {"gn_sinu +m=0 +n=0.8", 1e-12, 1e-12},
        {"putp2", 1e-5, 1e-12},
        {"putp4p", 1e-8, 1e-12},
        {"weren", 1e-8, 1e-12, 4.442882938 / (3.883251825 * 0.874038744)},
        {"putp6", 1e-4, 1e-12},
        {"putp6p", 1e-4, 1e-12},
        {"qua_aut", 1e-12, 1e-12},
        {"fouc", 1e-12, 1e-12},
        {"kav5", 1e-5, 1e-12},
        {"mbt_s", 1e-5, 1e-12},
        {"urmfps +n=0.5", 1e-10, 1e-12},
        {"wag1", 1e-10, 1e-12},
        {"mbt_fps", 1e-4, 1e-12},
        {"mbtfpp", 1e-12, 1e-12},
        {"mbtfpq", 1e-12, 1e-12},
        {"fouc_s +n=0.4", 1e-12, 1e-12},
        {"nell", 1e-12, 1e-12},
        {"nell_h", 1e-12, 1e-12},
        {"crast", 1e-12, 1e-12},
        {"collg", 1e-12, 1e-12},
        {"boggs", 1e-4, 2e-7},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.member);
        Obj P = unit(c.member);
        ASSERT_TRUE(P) << err();
        const double s0 = jacobian(P.get(), LP{0.3, 0.2}) / cos(0.2);
        EXPECT_NEAR(s0, c.scale, c.to_one);
        for (double lam : {-2.9, -1.1, 0.7, 2.5})
            for (double phi : {-1.3, -0.7, -0.1, 0.5, 1.1, 1.4})
                EXPECT_NEAR(jacobian(P.get(), LP{lam, phi}) / cos(phi) / s0, 1.0, c.uniform) << lam << " " << phi;
    }
    // Hatano's hemispheres each keep their own constant.
    Obj H = unit("hatano");
    for (double sign : {1.0, -1.0}) {
        const double s0 = jacobian(H.get(), LP{0.3, sign * 0.2}) / cos(0.2);
        EXPECT_NEAR(s0, 1.0, 1e-4);
        for (double phi : {0.4, 0.9, 1.4})
            EXPECT_NEAR(jacobian(H.get(), LP{1.5, sign * phi}) / cos(phi) / s0, 1.0, 1e-12);
    }
    // On the ellipsoid the sinusoidal keeps the ellipsoid's area element M N cos(phi).
    Obj E = make("+vorn=sinu +a=1 +rf=298.257223563");
    ASSERT_TRUE(E);
    for (double phi : {-1.2, 0.1, 0.6, 1.3}) {
        const double w = 1 - E->es * sin(phi) * sin(phi);
        const double element = E->one_es / (w * w) * cos(phi);
        EXPECT_NEAR(jacobian(E.get(), LP{1.0, phi}) / element, 1.0, 1e-12) << phi;
    }
}

// Every invertible member brings its points back to 1e-9 of the unit radius away from the poles,
// where arcsine inverses lose half their digits. putp4p and weren's inverse constant matches its
// forward one to nine digits only, which the arcsine enlarges to 5e-9 near 85 degrees.
TEST_F(Pseudocyl, RoundTripsAwayFromThePoles) {
    double worst = 0;
    for (const char *m : kMembers) {
        SCOPED_TRACE(m);
        Obj P = unit(m);
        ASSERT_TRUE(P) << err();
        if (!P->inv) continue;
        const std::string id(m);
        const double tol = id == "putp4p" || id == "weren" ? 1e-8 : 1e-9;
        for (double lon = -179; lon <= 179; lon += 7.9)
            for (double lat = -85; lat <= 85; lat += 4.25) {
                const LP lp = {rad(lon), rad(lat)};
                const LP back = vorn_inv(vorn_fwd(lp, P.get()), P.get());
                ASSERT_EQ(err(), 0) << lon << " " << lat;
                const double e = std::max(fabs(back.lam - lp.lam) * cos(lp.phi), fabs(back.phi - lp.phi));
                EXPECT_LE(e, tol) << lon << " " << lat;
                if (tol == 1e-9) worst = std::max(worst, e);
            }
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2e", worst);
    RecordProperty("worst_round_trip", text);
}

struct SetupCase {
    const char *def;
    int code;  // 0: accepted
};

TEST_F(Pseudocyl, SetupFailures) {
    const SetupCase cases[] = {
        {"+vorn=gn_sinu +R=1 +n=2", -99},
        {"+vorn=gn_sinu +R=1 +m=1", -99},
        {"+vorn=gn_sinu +R=1", -99},
        {"+vorn=gn_sinu +R=1 +m=1 +n=0", -99},   // no finite scale
        {"+vorn=gn_sinu +R=1 +m=-1 +n=2", -99},  // no finite scale
        {"+vorn=gn_sinu +R=1 +m=0.5 +n=2", 0},
        {"+vorn=fouc_s +R=1 +n=-0.1", -99},
        {"+vorn=fouc_s +R=1 +n=1.1", -99},
        {"+vorn=fouc_s +R=1 +n=nan", -99},
        {"+vorn=fouc_s +R=1", 0},
        {"+vorn=fouc_s +R=1 +n=1", 0},
        {"+vorn=urmfps +R=1", VORN_ERR_N_RANGE},
        {"+vorn=urmfps +R=1 +n=0", VORN_ERR_N_RANGE},
        {"+vorn=urmfps +R=1 +n=1.5", VORN_ERR_N_RANGE},
        {"+vorn=urmfps +R=1 +n=-0.5", VORN_ERR_N_RANGE},
        {"+vorn=urmfps +R=1 +n=nan", VORN_ERR_N_RANGE},
        {"+vorn=urmfps +R=1 +n=1", 0},
        {"+vorn=urm5 +R=1 +q=0.5 +alpha=20", VORN_ERR_N_RANGE},  // n = 0: no finite scale
        {"+vorn=urm5 +R=1 +n=1 +alpha=90", VORN_ERR_N_RANGE},    // n sin(alpha) = 1
        {"+vorn=urm5 +R=1 +n=0.8 +q=0 +alpha=0", 0},
        {"+vorn=loxim +R=1 +lat_1=90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=loxim +R=1 +lat_1=-90", VORN_ERR_LAT1_OVER_90},
        {"+vorn=loxim +R=1 +lat_1=100", VORN_ERR_LAT1_OVER_90},
        {"+vorn=loxim +R=1 +lat_1=89.9", 0},
        {"+vorn=loxim +R=1", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P = make(c.def);
        EXPECT_EQ(P != nullptr, c.code == 0);
        EXPECT_EQ(err(), c.code);
    }
}

struct PointCase {
    const char *member;
    bool inverse;
    double u, v;  // lam, phi or x, y (unit sphere)
    int code;
};

// Per-point failures, each with its code: inverses of points beyond the map, and the general
// series when its equation has no root.
TEST_F(Pseudocyl, PointFailures) {
    const PointCase cases[] = {
        {"eck2", true, 0.1, 3.0, VORN_ERR_TOLERANCE},
        {"mbtfpp", true, 0.1, 3.5, VORN_ERR_TOLERANCE},
        {"mbtfpq", true, 0.1, 1.9, VORN_ERR_TOLERANCE},
        {"hatano", true, 0.1, 1.8, VORN_ERR_TOLERANCE},
        {"hatano", true, 0.1, -1.95, VORN_ERR_TOLERANCE},
        {"collg", true, 0.1, -0.8, VORN_ERR_TOLERANCE},
        {"eck4", true, 0.1, 1.4, VORN_ERR_ASIN_ACOS_RANGE},
        {"putp2", true, 0.1, 1.8, VORN_ERR_ASIN_ACOS_RANGE},
        {"moll", true, 0.0, 1.5, VORN_ERR_ASIN_ACOS_RANGE},
        {"moll", true, 2.9, 0.0, VORN_ERR_INVALID_XY},  // beyond the ellipse
        {"crast", true, 0.1, 3.1, VORN_ERR_INVALID_XY},
        {"fahey", true, 0.1, 1.9, VORN_ERR_INVALID_XY},
        {"loxim +lat_1=40", true, 0.1, 1.0, VORN_ERR_INVALID_XY},
        {"eck1", true, 0.1, 1.5, VORN_ERR_INVALID_XY},  // beyond the pole line
        {"eck1", true, 3.0, 0.0, VORN_ERR_INVALID_XY},  // beyond the antimeridian
        {"sinu", true, 3.0, 1.0, VORN_ERR_INVALID_XY},
        {"gn_sinu +m=0.01 +n=5", false, 0.1, 1.0, VORN_ERR_TOLERANCE},  // m t + sin t = 5 sin phi has no root
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.member) + (c.inverse ? " inverse " : " forward ") + std::to_string(c.v));
        Obj P = unit(c.member);
        ASSERT_TRUE(P) << err();
        if (c.inverse) {
            const LP lp = vorn_inv(XY{c.u, c.v}, P.get());
            EXPECT_EQ(lp.lam, HUGE_VAL);
            EXPECT_EQ(lp.phi, HUGE_VAL);
        } else {
            const XY xy = vorn_fwd(LP{c.u, c.v}, P.get());
            EXPECT_EQ(xy.x, HUGE_VAL);
        }
        EXPECT_EQ(err(), c.code);
    }
    // The sinusoidal on the ellipsoid beyond its pole.
    Obj E = make("+vorn=sinu +a=1 +rf=298.257223563");
    EXPECT_EQ(vorn_inv(XY{0.1, 1.6}, E.get()).phi, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
}

// The map's own edge and pole lines invert, to the antimeridian and the poles; a step beyond them,
// or far beyond, fails with -15 (-19 or -20 where an arcsine's argument or a loop tells first).
// The flat-polar members' inverses once gave points beyond their pole lines, where the longitude's
// divisor changes sign, collg's above its apex, nell_h's the pole for every ordinate beyond it.
TEST_F(Pseudocyl, EdgesInvertAndBeyondThemFails) {
    const auto refused = [](int code) {
        return code == VORN_ERR_INVALID_XY || code == VORN_ERR_TOLERANCE || code == VORN_ERR_ASIN_ACOS_RANGE;
    };
    for (const char *m : kMembers) {
        SCOPED_TRACE(m);
        Obj P = unit(m);
        ASSERT_TRUE(P) << err();
        if (!P->inv) continue;
        for (double s : {1.0, -1.0}) {
            // The equator's end and a point a part in 1e9 beyond it.
            const XY end = vorn_fwd(LP{s * M_PI, 0.0}, P.get());
            LP lp = vorn_inv(end, P.get());
            EXPECT_NEAR(fabs(lp.lam), M_PI, 1e-9) << "x " << end.x;
            lp = vorn_inv(XY{end.x * (1 + 1e-9), end.y}, P.get());
            EXPECT_EQ(lp.lam, HUGE_VAL);
            EXPECT_TRUE(refused(err())) << err();
            // The pole line (or point) at a third of its half-length, and a step above it.
            const XY top = vorn_fwd(LP{M_PI / 3, s * M_HALFPI}, P.get());
            lp = vorn_inv(top, P.get());
            // putp4p's and weren's inverse constant has 9 digits, which their arcsine at the pole
            // makes 3e-5; gn_sinu's forward loop stops at 1e-7.
            EXPECT_NEAR(lp.phi, s * M_HALFPI, 5e-5) << "y " << top.y;
            for (const XY off : {XY{top.x, top.y + s * 1e-9 * (1 + fabs(top.y))}, XY{0.5, s * 2 * fabs(top.y)},
                                 XY{3 * end.x, s * 1.5 * fabs(top.y)}, XY{1e6, s * 1e6}}) {
                lp = vorn_inv(off, P.get());
                EXPECT_EQ(lp.lam, HUGE_VAL) << off.x << " " << off.y << " gives " << lp.lam << " " << lp.phi;
                EXPECT_TRUE(refused(err())) << err();
            }
        }
    }
}

// Points on the edges of the map come back; over-long longitudes are kept when the object allows.
TEST_F(Pseudocyl, EdgesOfTheMap) {
    // Nell-Hammer on its pole line (y = -2 (pi/2 - 1)) is the pole, with longitude 2x; beyond it
    // there is no point.
    Obj N = unit("nell_h");
    LP lp = vorn_inv(XY{0.5, -2 * (M_HALFPI - 1)}, N.get());
    EXPECT_EQ(lp.phi, -M_HALFPI);
    EXPECT_EQ(lp.lam, 1.0);
    lp = vorn_inv(XY{0.5, -3.0}, N.get());
    EXPECT_EQ(lp.phi, HUGE_VAL);
    EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    // The loximuthal on its central parallel takes its own branch.
    Obj L = unit("loxim +lat_1=40");
    XY xy = vorn_fwd(LP{1.0, rad(40)}, L.get());
    EXPECT_EQ(xy.y, 0.0);
    EXPECT_DOUBLE_EQ(xy.x, cos(rad(40)));
    lp = vorn_inv(xy, L.get());
    EXPECT_DOUBLE_EQ(lp.lam, 1.0);
    // Where the pole is a point every longitude reaches it.
    for (const char *m : {"putp1", "putp6", "sinu", "collg"}) {
        SCOPED_TRACE(m);
        Obj P = unit(m);
        lp = vorn_inv(vorn_fwd(LP{2.0, M_HALFPI}, P.get()), P.get());
        EXPECT_NEAR(lp.phi, M_HALFPI, 3e-8);
        EXPECT_TRUE(std::isfinite(lp.lam));
    }
    // The antimeridian's own points belong to the map; with +over the longitude runs on.
    Obj M = unit("moll");
    lp = vorn_inv(vorn_fwd(LP{M_PI, 0.5}, M.get()), M.get());
    EXPECT_NEAR(fabs(lp.lam), M_PI, 1e-12);
    Obj S = make("+vorn=sinu +R=1 +over");
    lp = vorn_inv(vorn_fwd(LP{4.0, 0.5}, S.get()), S.get());
    EXPECT_NEAR(lp.lam, 4.0, 1e-14);
    EXPECT_EQ(err(), 0);
}

// No input hangs or crashes: through the frame every outcome is a value or a failure with a code,
// and NaN handed to the point functions directly ends too.
TEST_F(Pseudocyl, UnboundedInputsEndWithAValueOrACode) {
    const std::vector<XY> square = vorn_test::every_pair({-HUGE_VAL, -1e300, -3.0, 0.0, 1e-300, 2.5, 1e300});
    for (const char *m : kMembers) {
        SCOPED_TRACE(m);
        Obj P = unit(m);
        ASSERT_TRUE(P);
        // Without an inverse the frame declines every point, without a code.
        if (P->inv) vorn_test::expect_value_or_code(ctx.get(), P.get(), {}, square);
        P->fwd(LP{NAN, NAN}, P.get());
        if (P->inv) P->inv(XY{NAN, NAN}, P.get());
    }
}

TEST(Registry, PseudocylindricalDescriptionTexts) {
    vorn_test::expect_description_texts({
        {"eck1", "Eckert I\n\tPCyl., Sph."},
        {"eck2", "Eckert II\n\tPCyl. Sph."},
        {"eck3", "Eckert III\n\tPCyl, Sph."},
        {"putp1", "Putnins P1\n\tPCyl, Sph."},
        {"wag6", "Wagner VI\n\tPCyl, Sph."},
        {"kav7", "Kavraisky VII\n\tPCyl, Sph."},
        {"eck4", "Eckert IV\n\tPCyl, Sph."},
        {"eck5", "Eckert V\n\tPCyl, Sph."},
        {"moll", "Mollweide\n\tPCyl., Sph."},
        {"wag4", "Wagner IV\n\tPCyl., Sph."},
        {"wag5", "Wagner V\n\tPCyl., Sph."},
        {"gn_sinu", "General Sinusoidal Series\n\tPCyl, Sph.\n\tm= n="},
        {"sinu", "Sinusoidal (Sanson-Flamsteed)\n\tPCyl, Sph&Ell"},
        {"eck6", "Eckert VI\n\tPCyl, Sph."},
        {"mbtfps", "McBryde-Thomas Flat-Polar Sinusoidal\n\tPCyl, Sph."},
        {"putp2", "Putnins P2\n\tPCyl., Sph."},
        {"putp3", "Putnins P3\n\tPCyl., Sph."},
        {"putp3p", "Putnins P3'\n\tPCyl., Sph."},
        {"putp4p", "Putnins P4'\n\tPCyl., Sph."},
        {"weren", "Werenskiold I\n\tPCyl., Sph."},
        {"putp5", "Putnins P5\n\tPCyl., Sph."},
        {"putp5p", "Putnins P5'\n\tPCyl., Sph."},
        {"putp6", "Putnins P6\n\tPCyl., Sph."},
        {"putp6p", "Putnins P6'\n\tPCyl., Sph."},
        {"kav5", "Kavraisky V\n\tPCyl., Sph."},
        {"qua_aut", "Quartic Authalic\n\tPCyl., Sph."},
        {"fouc", "Foucaut\n\tPCyl., Sph."},
        {"mbt_s", "McBryde-Thomas Flat-Polar Sine (No. 1)\n\tPCyl., Sph."},
        {"wag2", "Wagner II\n\tPCyl., Sph."},
        {"wag3", "Wagner III\n\tPCyl., Sph.\n\tlat_ts="},
        {"urmfps", "Urmaev Flat-Polar Sinusoidal\n\tPCyl, Sph.\n\tn="},
        {"wag1", "Wagner I (Kavraisky VI)\n\tPCyl, Sph."},
        {"urm5", "Urmaev V\n\tPCyl., Sph., no inv.\n\tn= q= alpha="},
        {"mbt_fps", "McBryde-Thomas Flat-Pole Sine (No. 2)\n\tCyl., Sph."},
        {"mbtfpp", "McBride-Thomas Flat-Polar Parabolic\n\tCyl., Sph."},
        {"mbtfpq", "McBryde-Thomas Flat-Polar Quartic\n\tCyl., Sph."},
        {"fahey", "Fahey\n\tPcyl, Sph."},
        {"fouc_s", "Foucaut Sinusoidal\n\tPCyl., Sph."},
        {"hatano", "Hatano Asymmetrical Equal Area\n\tPCyl, Sph."},
        {"loxim", "Loximuthal\n\tPCyl Sph"},
        {"nell", "Nell\n\tPCyl., Sph."},
        {"nell_h", "Nell-Hammer\n\tPCyl., Sph."},
        {"crast", "Craster Parabolic (Putnins P4)\n\tPCyl., Sph."},
        {"collg", "Collignon\n\tPCyl, Sph."},
        {"denoy", "Denoyer Semi-Elliptical\n\tPCyl., no inv., Sph."},
        {"boggs", "Boggs Eumorphic\n\tPCyl., no inv., Sph."},
        {"gins8", "Ginsburg VIII (TsNIIGAiK)\n\tPCyl, Sph., no inv."},
    });
}

}  // namespace
