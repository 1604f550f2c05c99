// Tabulated and interrupted world maps: Robinson's bands and the fitted polynomials against
// high-precision references, Goode's pieces and lobes against the sinusoidal and Mollweide maps
// they are cut from, and every failure of the family.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>

#include "vorn4/definitions.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/allocation_faults.h"
#include "support/hostile_input.h"
#include "support/objects.h"

namespace {

using Obj = vorn_test::Object;

double rad(double deg) { return deg * DEG_TO_RAD; }

class WorldMaps : public vorn_test::ContextTest {
protected:
    Obj unit(const std::string &id) { return make("+vorn=" + id + " +R=1"); }
};

const char *const kMaps[] = {"robin", "natearth", "natearth2", "patterson", "goode", "igh"};

// Robinson: the cubic of each 5-degree band with its single-precision table values, evaluated at
// 40 digits by tests/tools/pseudocyl_ref.py ({lam, phi degrees, x, y}; 90 degrees is the end of the
// last band).
TEST_F(WorldMaps, RobinsonFollowsItsBands) {
    const struct {
        double lam, lat, x, y;
    } rows[] = {
        {1.0, 2.5, 0.848361709516683790105, 0.0419212994179540718967},
        {1.0, 42.5, 0.771746644525881714571, 0.712026766907438946674},
        {1.0, 87.5, 0.467438485033648709077, 1.3385706559404469715},
        {1.0, 90, 0.4516781524529586477, 1.35230007266613897627},
        {1.0, -61.25, 0.669693887835092385608, -1.01250663888203614214},
    };
    Obj P = unit("robin");
    ASSERT_TRUE(P);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lat);
        const XY xy = vorn_fwd(LP{r.lam, rad(r.lat)}, P.get());
        EXPECT_NEAR(xy.x, r.x, 1e-15);
        EXPECT_NEAR(xy.y, r.y, 1e-15);
        // The inverse takes its target relative to the band's node in single precision; the pole's
        // ordinate has a rule of its own, below.
        if (r.lat == 90) continue;
        const LP lp = vorn_inv(XY{r.x, r.y}, P.get());
        EXPECT_NEAR(lp.phi, rad(r.lat), 3e-9);
        EXPECT_NEAR(lp.lam, r.lam, 3e-9);
    }
    // The pole line is where the forward puts it, the last band's cubics at the band's end (a
    // little above the node ordinate 1, at 1.0000000536): its points invert to the pole with
    // their own longitude, and a step above it is off the map.
    for (double s : {1.0, -1.0}) {
        const XY pole = vorn_fwd(LP{0.5, s * M_HALFPI}, P.get());
        LP lp = vorn_inv(pole, P.get());
        EXPECT_EQ(lp.phi, s * M_HALFPI);
        EXPECT_NEAR(lp.lam, 0.5, 1e-15);
        lp = vorn_inv(XY{pole.x, pole.y * (1 + 1e-7)}, P.get());
        EXPECT_EQ(lp.phi, HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
    }
    // Between the last node's ordinate 1 and the pole line lie the last band's highest latitudes
    // (the single-precision target costs more there, where the ordinate hardly changes).
    for (double lat : {89.99, 89.999, 89.9999, 89.99999}) {
        const XY xy = vorn_fwd(LP{0.5, rad(lat)}, P.get());
        const LP lp = vorn_inv(xy, P.get());
        EXPECT_NEAR(lp.phi, rad(lat), 1e-8) << lat;
        EXPECT_NEAR(lp.lam, 0.5, 3e-9) << lat;
    }
    vorn_ctx_set_errno(ctx.get(), 0);
    EXPECT_EQ(err(), 0);
}

// The fitted polynomials' inverses against their latitudes found by root finding at 40 digits
// (tests/tools/pseudocyl_ref.py), and their ordinate limits.
TEST_F(WorldMaps, PolynomialInversesFindTheirLatitudes) {
    const struct {
        const char *id;
        double y, phi;
    } rows[] = {
        {"natearth", 0.5, 0.494870330179713786214},
        {"natearth", 1.0, 0.999151794639762616094},
        {"natearth", 1.4, 1.49968611262779553132},
        {"natearth2", 0.5, 0.49419200580426838113},
        {"natearth2", 1.0, 0.999059972443455823105},
        {"natearth2", 1.4, 1.49244185909839566728},
        {"patterson", 0.5, 0.487324360424619692355},
        {"patterson", 1.0, 0.907361723326087994692},
        {"patterson", 1.4, 1.20053384088659742741},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::string(r.id) + " " + std::to_string(r.y));
        Obj P = unit(r.id);
        ASSERT_TRUE(P);
        for (double s : {1.0, -1.0}) {
            const LP lp = vorn_inv(XY{0.0, s * r.y}, P.get());
            EXPECT_NEAR(lp.phi, s * r.phi, 1e-14);
            const XY xy = vorn_fwd(LP{1.0, s * r.phi}, P.get());
            EXPECT_NEAR(xy.y, s * r.y, 1e-15);
        }
    }
    // Beyond the poles' lines an ordinate has no latitude: it fails (-15) rather than coming back
    // as the pole, whose forward is elsewhere. The poles' lines, from the forwards: natearth's at
    // 1.4223905067, natearth2's at 1.4242291688, patterson's at 1.7908571833.
    const struct {
        const char *id;
        double y;
    } beyond[] = {
        {"natearth", 1.4224},
        {"natearth", 1.5},
        {"natearth", 1e300},
        {"natearth2", 1.4243},
        {"natearth2", 1.7},
        {"patterson", 1.791},
        {"patterson", 2.0},
        {"patterson", 3.0},
        {"patterson", 1e300},
    };
    for (const auto &b : beyond) {
        SCOPED_TRACE(std::string(b.id) + " " + std::to_string(b.y));
        Obj P = unit(b.id);
        for (double s : {1.0, -1.0}) {
            const LP lp = vorn_inv(XY{0.5, s * b.y}, P.get());
            EXPECT_EQ(lp.phi, HUGE_VAL);
            EXPECT_EQ(err(), VORN_ERR_INVALID_XY);
        }
    }
}

// goode is the sinusoidal up to its latitude and the Mollweide, moved by 0.0528, beyond it: the
// published shift leaves a step of 3.5e-6 where they meet (the exact gap, 0.0528035268249510576,
// from tests/tools/pseudocyl_ref.py).
TEST_F(WorldMaps, GoodeIsSinusoidalThenMollweide) {
    Obj G = unit("goode"), S = unit("sinu"), M = unit("moll");
    ASSERT_TRUE(G && S && M);
    const double lim = 0.7109307819790236;
    for (double s : {1.0, -1.0})
        for (double lam : {-3.0, 0.4, 2.0}) {
            for (double phi : {0.0, 0.3, lim}) {
                const XY g = vorn_fwd(LP{lam, s * phi}, G.get()), e = vorn_fwd(LP{lam, s * phi}, S.get());
                EXPECT_EQ(g.x, e.x);
                EXPECT_EQ(g.y, e.y);
            }
            for (double phi : {lim + 1e-12, 1.0, M_HALFPI}) {
                const XY g = vorn_fwd(LP{lam, s * phi}, G.get()), e = vorn_fwd(LP{lam, s * phi}, M.get());
                EXPECT_EQ(g.x, e.x);
                EXPECT_DOUBLE_EQ(g.y, e.y - s * 0.0528);
            }
        }
    const double step = vorn_fwd(LP{0.0, lim + 1e-12}, G.get()).y - vorn_fwd(LP{0.0, lim}, G.get()).y;
    EXPECT_NEAR(step, 0.0528035268249510576 - 0.0528, 1e-11);
    // Its sinusoidal piece lets longitudes run over as the object does.
    Obj O = make("+vorn=goode +R=1 +over");
    const LP lp = vorn_inv(vorn_fwd(LP{4.0, 0.3}, O.get()), O.get());
    EXPECT_NEAR(lp.lam, 4.0, 1e-14);
    EXPECT_EQ(err(), 0);
}

// Each igh lobe is its sinusoidal or Mollweide piece about the lobe's own meridian, moved there;
// so the map keeps their area. The Mollweide lobes' shift dy0 meets the sinusoidal ones at the
// Goode latitude (-0.0528035273684127992 from tests/tools/pseudocyl_ref.py; the library's comes
// from a Mollweide loop stopped at 1e-7, good to some 1e-15).
TEST_F(WorldMaps, InterruptedGoodeIsMadeOfMovedLobes) {
    Obj I = unit("igh"), S = unit("sinu"), M = unit("moll");
    ASSERT_TRUE(I && S && M);
    const double dy0 = -0.0528035273684127992;
    const struct {
        double lon, lat, lon0;
        bool moll;
    } rows[] = {
        {-120, 60, -100, true},
        {-40, 50, -100, true},
        {-39.9, 50, 30, true},
        {100, 80, 30, true},
        {-170, 20, -100, false},
        {150, 10, 30, false},
        {-140, -30, -160, false},
        {-60, -5, -60, false},
        {45, -40, 20, false},
        {170, -20, 140, false},
        {-110, -70, -160, true},
        {-30, -50, -60, true},
        {0, -80, 20, true},
        {120, -45, 140, true},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(std::to_string(r.lon) + " " + std::to_string(r.lat));
        const LP lp = {rad(r.lon), rad(r.lat)};
        const XY xy = vorn_fwd(lp, I.get());
        const XY piece = vorn_fwd(LP{lp.lam - rad(r.lon0), lp.phi}, (r.moll ? M : S).get());
        EXPECT_NEAR(xy.x, piece.x + rad(r.lon0), 1e-15);
        EXPECT_NEAR(xy.y, piece.y + (r.moll ? (r.lat > 0 ? dy0 : -dy0) : 0.0), 3e-15);
        const LP back = vorn_inv(xy, I.get());
        EXPECT_NEAR(back.lam, lp.lam, 1e-12);
        EXPECT_NEAR(back.phi, lp.phi, 1e-12);
    }
    // Both poles come back (the southern limit is the mirror of the northern one).
    for (double s : {1.0, -1.0}) {
        const LP back = vorn_inv(vorn_fwd(LP{0.5, s * M_HALFPI}, I.get()), I.get());
        EXPECT_NEAR(back.phi, s * M_HALFPI, 3e-8);
    }
    EXPECT_EQ(err(), 0);
}

struct PointCase {
    const char *id;
    bool inverse;
    double u, v;  // lam, phi or x, y (unit sphere)
    int code;
};

TEST_F(WorldMaps, PointFailures) {
    const PointCase cases[] = {
        {"robin", true, 0.1, 1.36, VORN_ERR_TOLERANCE},  // beyond the poles' ordinate
        {"robin", true, 3.0, 0.0, VORN_ERR_INVALID_XY},  // beyond the antimeridian
        {"natearth", true, 3.0, 0.0, VORN_ERR_INVALID_XY},
        {"patterson", true, 3.3, 0.0, VORN_ERR_INVALID_XY},
        {"goode", true, 0.0, 1.5, VORN_ERR_ASIN_ACOS_RANGE},  // beyond the Mollweide pole
        {"igh", true, 0.1, 1.4, VORN_ERR_INVALID_XY},         // above the map
        {"igh", true, 0.1, -1.4, VORN_ERR_INVALID_XY},
        {"igh", true, rad(-40) + 0.02, 1.2, VORN_ERR_INVALID_XY},  // in the gap between lobes 1 and 2
        {"igh", true, rad(-100), -1.0, VORN_ERR_INVALID_XY},       // in the southern gap at -100
        // In the northern gap, on lobe 1's side of the cut at -40 degrees: its inverse gives a
        // longitude below -40, which the forward puts in lobe 0 (once taken as lobe 1's point).
        {"igh", true, 0.4953701, 1.3610183, VORN_ERR_INVALID_XY},
        {"igh", true, 0.43841, 1.35756, VORN_ERR_INVALID_XY},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.u) + " " + std::to_string(c.v));
        Obj P = unit(c.id);
        ASSERT_TRUE(P);
        const LP lp = vorn_inv(XY{c.u, c.v}, P.get());
        EXPECT_EQ(lp.lam, HUGE_VAL);
        EXPECT_EQ(err(), c.code);
    }
}

// NaN would send a table search or an unbounded iteration astray: the tabulated maps refuse it
// with -20 in both directions. Through the frame every outcome is a value or a failure with a code.
TEST_F(WorldMaps, UnboundedInputsEndWithAValueOrACode) {
    for (const char *id : {"robin", "natearth", "natearth2", "patterson"}) {
        SCOPED_TRACE(id);
        Obj P = unit(id);
        EXPECT_EQ(P->fwd(LP{NAN, 0.5}, P.get()).x, HUGE_VAL);
        EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
        vorn_ctx_set_errno(ctx.get(), 0);
        for (XY xy : {XY{NAN, 0.5}, XY{0.5, NAN}}) {
            EXPECT_EQ(P->inv(xy, P.get()).lam, HUGE_VAL);
            EXPECT_EQ(err(), VORN_ERR_TOLERANCE);
            vorn_ctx_set_errno(ctx.get(), 0);
        }
    }
    const std::vector<XY> square = vorn_test::every_pair({-HUGE_VAL, -1e300, -3.0, 0.0, 1e-300, 1.2, 1e300});
    for (const char *id : kMaps) {
        SCOPED_TRACE(id);
        Obj P = unit(id);
        vorn_test::expect_value_or_code(ctx.get(), P.get(), {}, square);
    }
}

// goode and igh own their inner objects: a failed allocation anywhere in their set-up fails the
// object with ENOMEM and leaves nothing behind (the sanitizer build checks the leaks).
TEST_F(WorldMaps, FailedInnerSetUpFailsTheMap) {
    for (const char *id : {"goode", "igh"}) {
        SCOPED_TRACE(id);
        const std::string def = std::string("+vorn=") + id + " +R=1 +no_defs";
        const long n = vorn_test::sweep_allocation_failures([&] { return make(def); },
                                                            [&](long at, bool fired, Obj P) {
                                                                EXPECT_EQ(P == nullptr, fired) << at;
                                                                EXPECT_EQ(err(), fired ? ENOMEM : 0) << at;
                                                            });
        EXPECT_GT(n, 3);
    }
}

TEST(Registry, WorldMapDescriptionTexts) {
    vorn_test::expect_description_texts({
        {"robin", "Robinson\n\tPCyl., Sph."},
        {"natearth", "Natural Earth\n\tPCyl., Sph."},
        {"natearth2", "Natural Earth 2\n\tPCyl., Sph."},
        {"patterson", "Patterson Cylindrical\n\tCyl."},
        {"goode", "Goode Homolosine\n\tPCyl, Sph."},
        {"igh", "Interrupted Goode Homolosine\n\tPCyl, Sph."},
    });
}

}  // namespace
