// Initialisation: definition text splitting, the build sequence, its failures and precedence.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/allocation_faults.h"
#include "support/objects.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every test starts and ends with an empty init cache.
class InitTest : public vorn_test::ResourceDirTest {
protected:
    void SetUp() override {
        // The cache is emptied before the base fixture runs, so a section left behind by an
        // earlier test in the process cannot answer a lookup meant for this test's own files.
        vorn_clear_initcache();
        ResourceDirTest::SetUp();
    }
    void TearDown() override {
        // The base teardown runs first, mirroring the order in SetUp, and the cache is emptied
        // last so that nothing read during this test reaches the next one.
        ResourceDirTest::TearDown();
        vorn_clear_initcache();
    }
};

using Obj = vorn_test::Object;

// Gives the parameter list as plain strings in list order. Tests compare the whole vector, so an
// extra, missing or reordered token fails them as much as a wrong value does.
std::vector<std::string> tokens(VORN P) { return vorn_test::tokens_of(P->params); }

// Finds the first list entry whose whole text matches, such as "lat_0=20" and not just the key
// "lat_0". This tells two entries with the same key apart. Callers read the result without a null
// check, so a test that names an absent token crashes instead of reporting a failed expectation.
const paralist *node(VORN P, const char *text) {
    for (paralist *t = P->params; t; t = t->next)
        if (strcmp(t->param, text) == 0) return t;
    return nullptr;
}

// Radians per degree, pi / 180. Angles are written in degrees in definition text but held in
// radians in the object.
constexpr double D2R = 0.017453292519943295;

// Each text carries its own figure with R=1, so the build succeeds with no defaults file and adds
// no ellipsoid token to the list being compared. A blank ends a token only when a '+' follows it,
// which is why "title=My map" and "title=a  b" keep their inner blanks while blanks at the end of
// a token are dropped.
TEST_F(InitTest, SplitsDefinitionTextIntoTokens) {
    struct Case {
        const char *text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"+vorn=latlong +R=1", {"vorn=latlong", "R=1"}},
        {"+title=My map +vorn=latlong +R=1", {"title=My map", "vorn=latlong", "R=1"}},
        {"+vorn=latlong +title=a  b +R=1", {"vorn=latlong", "title=a  b", "R=1"}},
        {"+vorn=latlong   +R=1   ", {"vorn=latlong", "R=1"}},
        {"  lead text +vorn=latlong +R=1", {"vorn=latlong", "R=1"}},
        {"\t+vorn=latlong\t+R=1\n", {"vorn=latlong", "R=1"}},
        {"+vorn=latlong\n\n+R=1", {"vorn=latlong", "R=1"}},
        // A '+' that does not start a token belongs to it.
        {"+vorn=latlong +x=1+2 +R=1", {"vorn=latlong", "x=1+2", "R=1"}},
        {"++vorn=latlong +R=1", {"vorn=latlong", "R=1"}},
        // A blank right after the '+' ends the token there: the text up to the next token is lost.
        {"+ vorn=merc +vorn=latlong +R=1", {"", "vorn=latlong", "R=1"}},
        {"+vorn=latlong + +R=1", {"vorn=latlong", "", "R=1"}},
        // Carriage return is an ordinary character, so it keeps the blank before it in the value.
        {"+vorn=latlong +R=1 \r", {"vorn=latlong", "R=1 \r"}},
    };
    for (const auto &c : cases) {
        Obj P(make(c.text));
        // ASSERT stops here because the next line reads through the object. The context's code is
        // printed to show which stage of the build refused the text.
        ASSERT_TRUE(P) << c.text << ": " << ctx->last_errno;
        EXPECT_EQ(tokens(P.get()), c.tokens) << c.text;
    }
}

TEST_F(InitTest, SplittingLeavesTheTextAlone) {
    const char text[] = "+vorn=latlong   +R=1  +title=x y ";
    // sizeof counts the terminating zero, so both the copy and the later comparison cover it too.
    // A splitter that wrote zeros between tokens, or moved the end of the text, would be caught.
    char copy[sizeof text];
    memcpy(copy, text, sizeof text);
    Obj P(vorn_init_plus_ctx(ctx, copy));
    ASSERT_TRUE(P);
    EXPECT_EQ(memcmp(copy, text, sizeof text), 0);
}

TEST_F(InitTest, AtMost199Tokens) {
    std::string text = "+vorn=latlong +R=1";
    // Adds p2 to p198, which is 197 tokens. With vorn and R already in the text that makes exactly
    // 199, the largest count accepted.
    for (int i = 2; i < 199; ++i) text += " +p" + std::to_string(i) + "=1";
    {
        // The inner scope releases this large object before the failing case is built.
        Obj P(make(text));
        ASSERT_TRUE(P) << ctx->last_errno;
        EXPECT_EQ(tokens(P.get()).size(), 199u);
    }
    *vorn_get_errno_ref() = 0;
    // One token more, the 200th, turns the same text into a failure of the whole definition; the
    // surplus is not cut off silently.
    Obj Q(make(text + " +p199=1"));
    EXPECT_FALSE(Q);
    // The code must appear both in the context and in the library's global errno. The global was
    // zeroed above, so the value seen there comes from this call.
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_UNPARSEABLE);
    EXPECT_EQ(*vorn_get_errno_ref(), VORN_ERR_UNPARSEABLE);

    // An argument vector has no such limit.
    std::vector<std::string> words = {"vorn=latlong", "R=1"};
    for (int i = 0; i < 500; ++i) words.push_back("q" + std::to_string(i));
    // The pointers refer to the strings' own storage. Words must therefore not grow or change
    // after this point, because a reallocation could leave argv pointing at freed memory.
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(&w[0]);
    Obj R(vorn_init_ctx(ctx, static_cast<int>(argv.size()), argv.data()));
    ASSERT_TRUE(R);
    // The two leading words plus q0 to q499 give 502 entries, well past the limit that applies to
    // a single text.
    EXPECT_EQ(tokens(R.get()).size(), 502u);
}

TEST_F(InitTest, ArgumentVectorTokensWithAndWithoutPlus) {
    // Marked and unmarked words are mixed on purpose: the leading '+' is optional in an argument
    // vector, and the stored token lacks it either way.
    char t1[] = "+vorn=latlong", t2[] = "ellps=GRS80", t3[] = "+lon_0=10";
    char *argv[] = {t1, t2, t3};
    Obj P(vorn_init_ctx(ctx, 3, argv));
    ASSERT_TRUE(P);
    EXPECT_EQ(tokens(P.get()), (std::vector<std::string>{"vorn=latlong", "ellps=GRS80", "lon_0=10"}));
    EXPECT_DOUBLE_EQ(P->lam0, 10 * D2R);
    // The '+' is skipped when the token is stored and not removed from the caller's word, so the
    // same argv can be used again just below.
    EXPECT_STREQ(t1, "+vorn=latlong");

    // The variant without a context argument attaches the object to the default context, not to
    // the fixture's.
    Obj D(vorn_init(3, argv));
    ASSERT_TRUE(D);
    EXPECT_EQ(D->ctx, vorn_get_default_ctx());
}

TEST_F(InitTest, DefaultsOfEveryKey) {
    // Only the projection and an ellipsoid are given, so each value checked below, apart from the
    // figure, is what the build sets when a key is absent.
    Obj P(make("+vorn=merc +ellps=WGS84"));
    ASSERT_TRUE(P);
    EXPECT_EQ(P->ctx, ctx);
    // Naming an ellipsoid does not imply a datum, not even with WGS84; it takes a datum, a shift
    // or grids to set one.
    EXPECT_EQ(P->datum_type, DATUM_UNKNOWN);
    EXPECT_EQ(P->geoc, 0);
    EXPECT_EQ(P->over, 0);
    EXPECT_EQ(P->has_geoid_vgrids, 0);
    EXPECT_EQ(P->is_long_wrap_set, 0);
    EXPECT_EQ(P->long_wrap_center, 0.0);
    EXPECT_STREQ(P->axis, "enu");
    EXPECT_EQ(P->lam0, 0.0);
    EXPECT_EQ(P->phi0, 0.0);
    EXPECT_EQ(P->x0, 0.0);
    EXPECT_EQ(P->y0, 0.0);
    // Scale and unit factors default to 1 and not 0, since they are multipliers.
    EXPECT_EQ(P->k0, 1.0);
    EXPECT_EQ(P->to_meter, 1.0);
    EXPECT_EQ(P->fr_meter, 1.0);
    EXPECT_EQ(P->vto_meter, 1.0);
    EXPECT_EQ(P->vfr_meter, 1.0);
    EXPECT_EQ(P->from_greenwich, 0.0);
    EXPECT_EQ(P->is_latlong, 0);
    EXPECT_EQ(P->is_geocent, 0);
    EXPECT_EQ(P->gridlist, nullptr);
    EXPECT_EQ(P->vgridlist_geoid, nullptr);
    EXPECT_EQ(P->catalog_name, nullptr);
    // Derived figure values.
    EXPECT_EQ(P->a, 6378137.0);
    // The figure as defined is kept beside the working one. They agree here because nothing has
    // replaced the ellipsoid.
    EXPECT_EQ(P->a_orig, P->a);
    EXPECT_EQ(P->es_orig, P->es);
    EXPECT_DOUBLE_EQ(P->e, sqrt(P->es));
    EXPECT_DOUBLE_EQ(P->ra, 1 / 6378137.0);
    EXPECT_DOUBLE_EQ(P->one_es, 1 - P->es);
    EXPECT_DOUBLE_EQ(P->rone_es, 1 / (1 - P->es));
    EXPECT_EQ(vorn_ctx_get_errno(ctx), 0);
}

// One field is checked per row. Some rows fix which of two rival keys wins whatever their order in
// the text: k_0 beats k, units beats to_meter, and vunits beats vto_meter. With "+to_meter=5
// +units=km" the factor is 1000 although to_meter comes first.
TEST_F(InitTest, EveryKeyIsHonoured) {
    struct Case {
        const char *text;
        // A pointer to member lets one table cover different fields of the object. It can only
        // name fields of type double, so flags and strings are tested separately.
        double VORNconsts::*field;
        double expected;
    } cases[] = {
        {"+vorn=merc +ellps=WGS84 +lon_0=10d30", &VORNconsts::lam0, 10.5 * D2R},
        {"+vorn=merc +ellps=WGS84 +lat_0=-45", &VORNconsts::phi0, -45 * D2R},
        {"+vorn=merc +ellps=WGS84 +x_0=500000", &VORNconsts::x0, 500000},
        {"+vorn=merc +ellps=WGS84 +y_0=-100.5", &VORNconsts::y0, -100.5},
        {"+vorn=merc +ellps=WGS84 +k_0=0.9996", &VORNconsts::k0, 0.9996},
        {"+vorn=merc +ellps=WGS84 +k=2", &VORNconsts::k0, 2},
        {"+vorn=merc +ellps=WGS84 +k=2 +k_0=3", &VORNconsts::k0, 3},
        {"+vorn=merc +ellps=WGS84 +lon_wrap=180", &VORNconsts::long_wrap_center, M_PI},
        {"+vorn=merc +ellps=WGS84 +units=us-ft", &VORNconsts::to_meter, 0.304800609601219},
        {"+vorn=merc +ellps=WGS84 +units=us-ft", &VORNconsts::fr_meter, 1 / 0.304800609601219},
        {"+vorn=merc +ellps=WGS84 +units=dm", &VORNconsts::to_meter, 0.1},
        {"+vorn=merc +ellps=WGS84 +units=us-in", &VORNconsts::to_meter, 1 / 39.37},
        {"+vorn=merc +ellps=WGS84 +to_meter=1/3", &VORNconsts::to_meter, 1.0 / 3},
        {"+vorn=merc +ellps=WGS84 +to_meter=0.3048", &VORNconsts::to_meter, 0.3048},
        {"+vorn=merc +ellps=WGS84 +to_meter=5 +units=km", &VORNconsts::to_meter, 1000},
        // Vertical units follow the horizontal ones unless given.
        {"+vorn=merc +ellps=WGS84 +units=ft", &VORNconsts::vto_meter, 0.3048},
        {"+vorn=merc +ellps=WGS84 +units=ft", &VORNconsts::vfr_meter, 1 / 0.3048},
        {"+vorn=merc +ellps=WGS84 +units=ft +vunits=m", &VORNconsts::vto_meter, 1},
        {"+vorn=merc +ellps=WGS84 +vto_meter=1/2", &VORNconsts::vto_meter, 0.5},
        {"+vorn=merc +ellps=WGS84 +vto_meter=1/2", &VORNconsts::to_meter, 1},
        {"+vorn=merc +ellps=WGS84 +vunits=us-ft +vto_meter=2", &VORNconsts::vto_meter, 0.304800609601219},
        // Prime meridians: table ids, angles, zero.
        {"+vorn=merc +ellps=WGS84 +pm=paris", &VORNconsts::from_greenwich, 0.040792344331976635885},
        {"+vorn=merc +ellps=WGS84 +pm=lisbon", &VORNconsts::from_greenwich, -0.15938182862188002673},
        {"+vorn=merc +ellps=WGS84 +pm=ferro", &VORNconsts::from_greenwich, -0.30834150118566489192},
        {"+vorn=merc +ellps=WGS84 +pm=7.5", &VORNconsts::from_greenwich, 7.5 * D2R},
        {"+vorn=merc +ellps=WGS84 +pm=10d30'W", &VORNconsts::from_greenwich, -10.5 * D2R},
        {"+vorn=merc +ellps=WGS84 +pm=0", &VORNconsts::from_greenwich, 0},
        {"+vorn=merc +ellps=WGS84 +pm=0.0", &VORNconsts::from_greenwich, 0},
    };
    for (const auto &c : cases) {
        Obj P(make(c.text));
        ASSERT_TRUE(P) << c.text << ": " << ctx->last_errno;
        // The tolerance scales with the expected value, so 500000 and 0.1 are held to the same
        // relative precision. For an expected 0 it becomes 0, and the "pm=0" rows must match
        // exactly.
        EXPECT_NEAR(P.get()->*c.field, c.expected, fabs(c.expected) * 1e-15) << c.text;
    }
}

TEST_F(InitTest, FlagsAxisAndGrids) {
    // No egm.gtx is written by this test, yet the build succeeds: initialisation only notes that
    // geoid grids were asked for.
    Obj P(make("+vorn=merc +ellps=WGS84 +geoc +over +geoidgrids=egm.gtx +lon_wrap=90 +axis=neu"));
    ASSERT_TRUE(P);
    EXPECT_EQ(P->geoc, 1);
    EXPECT_EQ(P->over, 1);
    EXPECT_EQ(P->has_geoid_vgrids, 1);
    // The used mark shows that the build really looked this token up. The flag checked above is
    // set from the key's presence, without loading a grid.
    EXPECT_TRUE(node(P.get(), "geoidgrids=egm.gtx")->used);
    EXPECT_EQ(P->is_long_wrap_set, 1);
    // lon_wrap is given in degrees and stored in radians, so 90 becomes pi / 2. The separate
    // is_long_wrap_set flag is needed because a centre of 0 is also a valid setting.
    EXPECT_DOUBLE_EQ(P->long_wrap_center, M_HALFPI);
    EXPECT_STREQ(P->axis, "neu");

    // geoc means nothing on a sphere and is then not even read.
    Obj S(make("+vorn=merc +a=6378137 +b=6378137 +geoc"));
    ASSERT_TRUE(S);
    EXPECT_EQ(S->es, 0.0);
    EXPECT_EQ(S->geoc, 0);
    EXPECT_FALSE(node(S.get(), "geoc")->used);

    // Repeated or conflicting letters are left to the transformation.
    Obj A(make("+vorn=merc +ellps=WGS84 +axis=eed"));
    ASSERT_TRUE(A);
    EXPECT_STREQ(A->axis, "eed");
    // Both F and f read as false. A flag with such a value is the same as an absent one, and it is
    // not an error.
    Obj F(make("+vorn=merc +ellps=WGS84 +over=F +geoc=f"));
    ASSERT_TRUE(F);
    EXPECT_EQ(F->over, 0);
    EXPECT_EQ(F->geoc, 0);
}

// The kind follows from the values, not from how many were written. Seven values whose last four
// are zero are still a three-parameter shift, and a zero shift counts as WGS84 only if the
// ellipsoid matches too: GRS80 is close enough, intl is not.
TEST_F(InitTest, DatumKinds) {
    struct Case {
        const char *text;
        int type;
        // With seven parameters the rotations are turned from arc seconds into radians and the
        // scale from parts per million into a factor: 1 becomes 4.848e-06 and -20 becomes 1 -
        // 20e-6 = 0.99998. With three parameters the last slot stays 0 and not 1, so it must not
        // be used as a factor there.
        double params[7];
    } cases[] = {
        {"+vorn=latlong +datum=WGS84", DATUM_WGS84, {0, 0, 0, 0, 0, 0, 0}},
        // |es - 0.00669437999| is about 3.3e-11 for GRS80.
        {"+vorn=latlong +ellps=GRS80 +towgs84=0,0,0", DATUM_WGS84, {0, 0, 0, 0, 0, 0, 0}},
        {"+vorn=latlong +ellps=intl +towgs84=0,0,0", DATUM_3PARAM, {0, 0, 0, 0, 0, 0, 0}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3", DATUM_3PARAM, {1, 2, 3, 0, 0, 0, 0}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3,0,0,0,0", DATUM_3PARAM, {1, 2, 3, 0, 0, 0, 0}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3,0,0,0,1", DATUM_7PARAM, {1, 2, 3, 0, 0, 0, 1.000001}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3,1,-2,3,-20",
         DATUM_7PARAM,
         {1, 2, 3, 4.84813681109536e-06, -2 * 4.84813681109536e-06, 3 * 4.84813681109536e-06, 1 - 20e-6}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=5", DATUM_3PARAM, {5, 0, 0, 0, 0, 0, 0}},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3,0,0,0,0,9,9", DATUM_3PARAM, {1, 2, 3, 0, 0, 0, 0}},
        {"+vorn=latlong +datum=potsdam",
         DATUM_7PARAM,
         {598.1, 73.7, 418.2, 0.202 * 4.84813681109536e-06, 0.045 * 4.84813681109536e-06,
          -2.455 * 4.84813681109536e-06, 1.0000067}},
        {"+vorn=latlong +ellps=WGS84 +nadgrids=@null", DATUM_GRIDSHIFT, {0, 0, 0, 0, 0, 0, 0}},
        // Grids win over a shift given beside them.
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3 +nadgrids=@null", DATUM_GRIDSHIFT, {0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto &c : cases) {
        Obj P(make(c.text));
        ASSERT_TRUE(P) << c.text;
        EXPECT_EQ(P->datum_type, c.type) << c.text;
        // Zero entries are compared exactly because the tolerance is relative. This also proves
        // that slots not given in the text were cleared.
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(P->datum_params[i], c.params[i], 1e-15 * fabs(c.params[i])) << c.text;
    }

    // A named datum is expanded into ordinary tokens, here an ellipsoid and a grid list, which are
    // appended after the definition's own. The rest of the build then reads them like keys the
    // user had typed.
    Obj N(make("+vorn=latlong +datum=NAD27"));
    ASSERT_TRUE(N);
    EXPECT_EQ(N->datum_type, DATUM_GRIDSHIFT);
    // The semi-major axis of clrk66, which reaches the object only through the token the datum
    // added.
    EXPECT_EQ(N->a, 6378206.4);
    EXPECT_EQ(tokens(N.get()), (std::vector<std::string>{"vorn=latlong", "datum=NAD27", "ellps=clrk66",
                                                         "nadgrids=@conus,@alaska,@ntv2_0.gsb,@ntv1_can.dat"}));

    // A catalogue selects the grid shift kind even without nadgrids. The test creates no
    // grids.csv, so the name is only stored at this stage.
    Obj C(make("+vorn=latlong +ellps=WGS84 +catalog=grids.csv +date=2010-05-15"));
    ASSERT_TRUE(C);
    EXPECT_EQ(C->datum_type, DATUM_GRIDSHIFT);
    EXPECT_STREQ(C->catalog_name, "grids.csv");
    // The date becomes a fractional year made of twelve months of 31 days: for 15 May that is (4 *
    // 31 + 14) / 372 = 138 / 372 = 0.37097. It is not the true day of the year divided by 365.
    EXPECT_DOUBLE_EQ(C->datum_date, 2010.3709677419354839);
}

TEST_F(InitTest, EarthFigures) {
    // Different shape keys must arrive at the same es. For example, a=2 with b=1 gives 1 - 1/4 =
    // 0.75, and e=0.1 gives 0.1^2 = 0.01. The flags starting with R_ swap the ellipsoid for a
    // sphere derived from it, so es drops to 0: R_a takes the mean of the semi-axes, (6378137 +
    // 6356752.3142) / 2 = 6367444.6571.
    struct Case {
        const char *text;
        double a, es;
    } cases[] = {
        {"+vorn=latlong +ellps=WGS84", 6378137, 0.0066943799901413169961},
        {"+vorn=latlong +ellps=GRS80", 6378137, 0.0066943800229007876254},
        {"+vorn=latlong +ellps=clrk66", 6378206.4, 0.0067686579972910991438},
        {"+vorn=latlong +ellps=APL4.9", 6378137, (2 - 1 / 298.25) / 298.25},
        {"+vorn=latlong +ellps=sphere", 6370997, 0},
        {"+vorn=latlong +R=6371000 +ellps=WGS84", 6371000, 0},
        {"+vorn=latlong +ellps=WGS84 +a=6000000", 6000000, 0.0066943799901413169961},
        {"+vorn=latlong +a=6378137 +rf=298.257223563", 6378137, 0.0066943799901413169961},
        {"+vorn=latlong +a=6378137 +f=0.0033528106647474805", 6378137, 0.0066943799901413169961},
        {"+vorn=latlong +a=2 +es=0.01", 2, 0.01},
        {"+vorn=latlong +a=2 +e=0.1", 2, 0.01},
        {"+vorn=latlong +a=2 +b=1", 2, 0.75},
        {"+vorn=latlong +a=2", 2, 0},
        {"+vorn=latlong +ellps=WGS84 +R_A", 6371007.1810824296036, 0},
        {"+vorn=latlong +ellps=WGS84 +R_V", 6371000.7903962081354, 0},
        {"+vorn=latlong +ellps=WGS84 +R_a", 6367444.6571225897488, 0},
        {"+vorn=latlong +ellps=WGS84 +R_g", 6367435.6797161921881, 0},
        {"+vorn=latlong +ellps=WGS84 +R_h", 6367426.7023224517969, 0},
        {"+vorn=latlong +ellps=WGS84 +R_lat_a=45", 6378110.0528703484571, 0},
        {"+vorn=latlong +ellps=WGS84 +R_lat_g=45", 6378101.0302010182056, 0},
        // Only a true flag replaces the figure; the first true one wins.
        {"+vorn=latlong +ellps=WGS84 +R_A=F", 6378137, 0.0066943799901413169961},
        {"+vorn=latlong +ellps=WGS84 +R_V +R_A", 6371007.1810824296036, 0},
    };
    // In the "+R_V +R_A" row, "first" means the order in which the build tests the flags, not the
    // order in the text: R_V is written first, yet the expected radius is that of R_A.
    for (const auto &c : cases) {
        Obj P(make(c.text));
        ASSERT_TRUE(P) << c.text << ": " << ctx->last_errno;
        // For an axis near 6.4 million this allows about 1.3e-9, roughly one step between
        // neighbouring doubles at that size.
        EXPECT_NEAR(P->a, c.a, c.a * 2e-16) << c.text;
        EXPECT_NEAR(P->es, c.es, 3e-16) << c.text;  // 1 - b^2/a^2 cancels to about 1 ulp of 1
        // The named ellipsoid's temporary nodes are gone again: one node per token.
        const size_t plus = static_cast<size_t>(std::count(c.text, c.text + strlen(c.text), '+'));
        EXPECT_EQ(tokens(P.get()).size(), plus) << c.text;
    }
}

TEST_F(InitTest, EveryFailureHasItsCode) {
    // The file holds a single section, so the rows can tell a missing file (ENOENT) from a missing
    // section in a file that exists ("4327").
    write("test.init", "<4326> vorn=latlong ellps=WGS84\n<>\n");
    // Ids are matched with regard to case and to the last character: "LatLong", "wgs84", "M" and
    // "Paris" are unknown, and so is "latlong" with a carriage return attached. A refused value
    // does not fall back to its rival key either: "+k_0=-1 +k=1" fails although k alone would do.
    struct Case {
        const char *text;
        int code;
    } cases[] = {
        {"", VORN_ERR_NO_ARGUMENTS},
        {"   ", VORN_ERR_NO_ARGUMENTS},
        {"vorn=merc", VORN_ERR_NO_ARGUMENTS},
        {"+init=test.init +vorn=latlong", VORN_ERR_INIT_NO_COLON},
        {"+init=absent.init:4326", ENOENT},
        {"+init=test.init:4327", VORN_ERR_NO_INIT_OPTIONS},
        {"+R=1", VORN_ERR_NOT_NAMED},
        {"+ vorn=latlong +R=1", VORN_ERR_NOT_NAMED},
        {"+vorn=nosuch +R=1", VORN_ERR_UNKNOWN_ID},
        {"+vorn=LatLong +R=1", VORN_ERR_UNKNOWN_ID},
        {"+vorn=latlong\r +R=1", VORN_ERR_UNKNOWN_ID},
        {"+vorn=latlong+R=1", VORN_ERR_UNKNOWN_ID},
        {"+vorn=latlong +datum=nosuch", VORN_ERR_UNKNOWN_ELLIPSE_PARAM},
        {"+vorn=latlong +datum=wgs84", VORN_ERR_UNKNOWN_ELLIPSE_PARAM},
        {"+vorn=latlong +ellps=nosuch", VORN_ERR_UNKNOWN_ELLIPSE_PARAM},
        {"+vorn=latlong +a=1 +rf=0", VORN_ERR_RF_ZERO},
        {"+vorn=latlong +ellps=WGS84 +R_lat_a=91", VORN_ERR_R_LAT_OVER_90},
        {"+vorn=latlong +ellps=WGS84 +R_lat_g=-90.5", VORN_ERR_R_LAT_OVER_90},
        {"+vorn=latlong +a=1 +es=-0.1", VORN_ERR_ES_NEGATIVE},
        {"+vorn=latlong +a=1 +b=2", VORN_ERR_ES_NEGATIVE},
        {"+vorn=latlong", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +es=0.1", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +b=6356752", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +R=0", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +a=-5", VORN_ERR_NO_MAJOR_AXIS},
        // An axis or scale that overflowed to infinity is no more usable than a missing one.
        {"+vorn=latlong +a=1e400", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +R=inf", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=latlong +R=1 +k_0=1e400", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=latlong +a=1 +es=1", VORN_ERR_ECCENTRICITY_ONE},
        {"+vorn=latlong +R=1 +axis=en", VORN_ERR_AXIS},
        {"+vorn=latlong +R=1 +axis=enx", VORN_ERR_AXIS},
        {"+vorn=latlong +R=1 +axis=enuu", VORN_ERR_AXIS},
        {"+vorn=latlong +R=1 +axis", VORN_ERR_AXIS},
        {"+vorn=latlong +R=1 +k_0=0", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=latlong +R=1 +k=-1", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=latlong +R=1 +k_0=-1 +k=1", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=latlong +R=1 +units=furlong", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +units=M", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +vunits=furlong", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +to_meter=0", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +to_meter=1/0", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +vto_meter=abc", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +pm=xyz", VORN_ERR_UNKNOWN_PRIME_MERIDIAN},
        {"+vorn=latlong +R=1 +pm=Paris", VORN_ERR_UNKNOWN_PRIME_MERIDIAN},
        {"+vorn=latlong +R=1 +pm=10x", VORN_ERR_UNKNOWN_PRIME_MERIDIAN},
        {"+vorn=latlong +R=1 +pm=30'15d", VORN_ERR_UNKNOWN_PRIME_MERIDIAN},
        // Projection set-up failures keep the projection's code.
        {"+vorn=utm +zone=0 +ellps=WGS84", VORN_ERR_UTM_ZONE},
        {"+vorn=utm +zone=32 +R=6371000", VORN_ERR_ELLIPSOID_REQUIRED},
        {"+vorn=merc +ellps=WGS84 +lat_ts=90", VORN_ERR_LAT_TS_OVER_90},
        // A malformed flag or angle after the figure is read leaves its code, so the object fails.
        {"+vorn=latlong +ellps=WGS84 +over=yes", VORN_ERR_BAD_BOOLEAN},
        {"+vorn=latlong +ellps=WGS84 +geoc=1", VORN_ERR_BAD_BOOLEAN},
        {"+vorn=latlong +ellps=WGS84 +R_A=yes", VORN_ERR_BAD_BOOLEAN},
        {"+vorn=latlong +R=1 +lon_0=30'15d", VORN_ERR_BAD_DMS},
        {"+vorn=latlong +R=1 +lon_wrap=1d2d", VORN_ERR_BAD_DMS},
        {"+vorn=latlong +ellps=WGS84 +R_lat_a=30'15d", VORN_ERR_R_LAT_OVER_90},
    };
    // The context is shared by the rows and its code is not reset here, only the global one. Each
    // build has to clear what the previous row left behind.
    for (const auto &c : cases) {
        *vorn_get_errno_ref() = 0;
        Obj P(make(c.text));
        EXPECT_FALSE(P) << c.text;
        EXPECT_EQ(vorn_ctx_get_errno(ctx), c.code) << c.text;
        // Callers may look at either place for the reason, so both must hold the same code.
        EXPECT_EQ(*vorn_get_errno_ref(), c.code) << c.text;
    }

    // A context that failed once builds the next object with its code cleared.
    Obj P(make("+vorn=latlong +R=1"));
    ASSERT_TRUE(P);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), 0);

    // The vector itself is valid and only the count is 0, so the failure comes from having no
    // words.
    char *none[] = {nullptr};
    EXPECT_EQ(vorn_init_ctx(ctx, 0, none), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_NO_ARGUMENTS);
    // A null text is reported in the same way as an empty one.
    EXPECT_EQ(vorn_init_plus_ctx(ctx, nullptr), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_NO_ARGUMENTS);
}

TEST_F(InitTest, MalformedDefaultsFlagReadsFalse) {
    // The ellipsoid exists only in this file. A successful build with its axis therefore proves
    // that the defaults were read and that "no_defs=yes" did not switch them off.
    write("vorn_def.dat", "<general> ellps=WGS84 <>\n");
    // no_defs is read before the figure; its code is dropped with the defaults' and the file is read.
    Obj P(make("+vorn=latlong +no_defs=yes"));
    ASSERT_TRUE(P);
    EXPECT_EQ(P->a, 6378137.0);
    // The malformed flag must leave no trace in the context. That differs from "over=yes", which
    // is read later and makes the build fail.
    EXPECT_EQ(vorn_ctx_get_errno(ctx), 0);
}

// Failures after the object record exists release everything hung on it (run under ASan).
TEST_F(InitTest, FailuresReleaseTheCatalogName) {
    // The texts share a catalogue name but stop at different points: the axis letters, a malformed
    // flag, a missing figure and the projection's own set-up.
    const char *texts[] = {
        "+vorn=latlong +R=1 +catalog=grids.csv +axis=bad",
        "+vorn=latlong +R=1 +catalog=grids.csv +over=bad",
        "+vorn=latlong +catalog=grids.csv",
        "+vorn=utm +zone=99 +ellps=WGS84 +catalog=grids.csv",
    };
    for (const char *t : texts) {
        EXPECT_EQ(make(t), nullptr) << t;
        EXPECT_NE(vorn_ctx_get_errno(ctx), 0) << t;
    }
}

TEST_F(InitTest, Precedence) {
    // The same key is given different values on purpose: lat_0 is 1 in the general section and 2
    // in the projection's, so the result shows which section was read first.
    write("vorn_def.dat",
          "# defaults for the tests\n<general>\nellps=WGS84 lat_0=1\n<>\n<latlong>\nlat_0=2 lon_0=3 x_0=7\n<>\n");
    // This also covers the file syntax: tokens with and without '+', a trailing comment, and a
    // section written on one line.
    write("test.init", "<4326>\n+vorn=latlong # comment\n  +lat_0=10 ellps=GRS80\n lon_0=4\n<>\n<sphere> +R=1 <>\n");

    // Most rows can be traced through the two files. For "+init=test.init:4326" the section
    // supplies lat_0=10, lon_0=4 and GRS80, which hide the defaults 1, 3 and WGS84. With
    // "+lat_0=20" in the definition that value hides the section's 10 as well.
    struct Case {
        const char *text;
        double a, es, lam0, phi0;
    } cases[] = {
        // Defaults: general before the projection's section.
        {"+vorn=latlong", 6378137, 0.0066943799901413169961, 3, 1},
        {"+vorn=latlong +lat_0=20", 6378137, 0.0066943799901413169961, 3, 20},
        {"+vorn=latlong +a=2 +no_defs", 2, 0, 0, 0},
        // The default ellipsoid is added beside R, which wins anyway.
        {"+vorn=latlong +R=1", 1, 0, 3, 1},
        // Definition, then init section, then defaults.
        {"+init=test.init:4326", 6378137, 0.0066943800229007876254, 4, 10},
        {"+lat_0=20 +init=test.init:4326", 6378137, 0.0066943800229007876254, 4, 20},
        {"+vorn=latlong +init=test.init:sphere", 1, 0, 3, 1},
        // An ellipsoid of the definition wins over the datum's, an axis over the ellipsoid's.
        {"+vorn=latlong +datum=NAD27 +ellps=WGS84", 6378137, 0.0066943799901413169961, 3, 1},
        {"+vorn=latlong +datum=NAD27", 6378206.4, 0.0067686579972910991438, 3, 1},
        {"+vorn=latlong +ellps=WGS84 +a=6000000", 6000000, 0.0066943799901413169961, 3, 1},
        // First of two equal keys wins.
        {"+vorn=latlong +lon_0=5 +lon_0=6", 6378137, 0.0066943799901413169961, 5, 1},
    };
    for (const auto &c : cases) {
        Obj P(make(c.text));
        ASSERT_TRUE(P) << c.text << ": " << ctx->last_errno;
        EXPECT_NEAR(P->a, c.a, 1e-9) << c.text;
        EXPECT_NEAR(P->es, c.es, 3e-16) << c.text;  // 1 - b^2/a^2 cancels to about 1 ulp of 1
        // Expected angles are kept in degrees in the table and converted here, to match the
        // radians in the object.
        EXPECT_NEAR(P->lam0, c.lam0 * D2R, 1e-15) << c.text;
        EXPECT_NEAR(P->phi0, c.phi0 * D2R, 1e-15) << c.text;
    }

    // The default's lat_0 is in the list but the definition's value is the one read and used.
    Obj P(make("+vorn=latlong +lat_0=20"));
    ASSERT_TRUE(P);
    EXPECT_TRUE(node(P.get(), "lat_0=20")->used);
    // Later duplicates stay in the list and are merely never reached, because a lookup stops at
    // the first entry with the key. Reordering the list would therefore change results.
    EXPECT_FALSE(node(P.get(), "lat_0=1")->used);
    // The list order is the precedence order: the definition, then the general defaults, then the
    // projection's section. lat_0 appears three times, and only the first one counts.
    EXPECT_EQ(tokens(P.get()), (std::vector<std::string>{"vorn=latlong", "lat_0=20", "ellps=WGS84", "lat_0=1",
                                                         "lat_0=2", "lon_0=3", "x_0=7"}));
}

TEST_F(InitTest, InitSectionsAreCached) {
    write("cached.init", "<a> vorn=latlong R=5 <>\n");
    {
        // This object is released at the end of the scope, before the second build. The cached
        // section must therefore own its tokens and not borrow them from the object that caused
        // the read.
        Obj P(make("+init=cached.init:a"));
        ASSERT_TRUE(P);
    }
    // With the file gone, only the cache can supply the section. Without it the next build would
    // fail.
    unlink(dir.file("cached.init").c_str());
    Obj P(make("+init=cached.init:a +lon_0=1"));
    ASSERT_TRUE(P) << ctx->last_errno;
    EXPECT_EQ(P->a, 5.0);
    // Cached tokens are appended after the definition's own, just as freshly read ones are, so the
    // definition keeps its precedence.
    EXPECT_EQ(tokens(P.get()), (std::vector<std::string>{"init=cached.init:a", "lon_0=1", "vorn=latlong", "R=5"}));
}

// A cached section serves a definition exactly as the file would have, whatever definition read
// the file first.
TEST_F(InitTest, CachedSectionsDoNotDependOnTheFirstDefinition) {
    write("figure.init", "<s> vorn=latlong ellps=intl lat_0=5 <>\n");
    // Each row fills the cache through the first definition and checks the second. If the cache
    // kept only the tokens the first definition lacked, "+ellps=GRS80" would store the section
    // without ellps=intl, and the second build would not get the expected 6378388.
    struct Case {
        const char *first, *second;
        double a, phi0;
    } cases[] = {
        // The first definition's own ellipsoid and latitude hid the section's from what was read.
        {"+init=figure.init:s +ellps=GRS80", "+init=figure.init:s", 6378388, 5},
        {"+init=figure.init:s +lat_0=5", "+init=figure.init:s", 6378388, 5},
        // A datum keeps the section's ellipsoid out whether or not the cache is warm.
        {"+init=figure.init:s", "+init=figure.init:s +datum=NAD27", 6378206.4, 5},
        {"+init=figure.init:s +datum=NAD27", "+init=figure.init:s +datum=NAD27", 6378206.4, 5},
    };
    for (const auto &c : cases) {
        // Needed per row because the rows share one section name; otherwise the first row's entry
        // would serve the later ones.
        vorn_clear_initcache();
        Obj first(make(c.first));
        ASSERT_TRUE(first) << c.first;
        Obj P(make(c.second));
        ASSERT_TRUE(P) << c.first << " then " << c.second << ": " << ctx->last_errno;
        EXPECT_EQ(P->a, c.a) << c.first << " then " << c.second;
        // lat_0=5 comes from the section in each row, so this shows that leaving out an ellipsoid
        // does not drop the section's other tokens.
        EXPECT_NEAR(P->phi0, c.phi0 * D2R, 1e-15) << c.first << " then " << c.second;
    }
}

// Whichever allocation fails, initialisation gives either no object, with ENOMEM, or the very
// object it gives with memory to spare: never one that silently lacks a token (run under ASan,
// this also shows that every failure releases what it had built).
TEST_F(InitTest, OutOfMemoryGivesNoObjectOrTheWholeOne) {
    // Sections for utm and merc make those definitions pull in defaults as well, so that
    // allocations made while reading this file are also among those that fail.
    write("vorn_def.dat", "<general> ellps=WGS84 <>\n<utm> south=F <>\n<merc> lat_ts=10 <>\n");
    write("oom.init", "<s> vorn=utm zone=33 towgs84=1,2,3 <>\n");
    const char *texts[] = {
        "+init=oom.init:s +units=ft",
        "+vorn=merc +datum=NAD27 +lon_0=3",
        "+vorn=latlong +catalog=c.csv +pm=paris +ellps=GRS80 +R_A",
    };
    for (const char *text : texts) {
        // A cold run has to read and store the init and defaults sections, a warm run takes them
        // from the cache. The two follow different allocation paths, so each is swept.
        for (bool warm : {false, true}) {
            vorn_clear_initcache();
            std::string reference;
            {
                // Built with no failure injected, this gives the definition text that later
                // successes must match. It also fills the cache for the warm pass.
                Obj R(make(text));
                ASSERT_TRUE(R) << text;
                char *def = vorn_get_def(R.get(), 0);
                // The text is copied into the string, so the library's buffer can be released
                // straight away.
                reference = def;
                vorn_dalloc(def);
            }
            // For the cold pass the entries left by the reference build are dropped again, or the
            // first round would already be warm.
            if (!warm) vorn_clear_initcache();
            // The first callable builds the object while allocations are made to fail, and the
            // second judges the outcome of each round. The return value is the allocation count
            // checked after the sweep.
            const long allocations = vorn_test::sweep_allocation_failures(
                [&] { return Obj(make(text)); }, [&](long n, bool failed_one, Obj P) {
                if (P) {
                    char *def = vorn_get_def(P.get(), 0);
                    // Comparing the whole definition text catches an object that was built but
                    // lost a token on the way, which a null check alone would miss.
                    EXPECT_EQ(def, reference) << text << (warm ? " (warm)" : "") << ", allocation " << n;
                    vorn_dalloc(def);
                } else {
                    // A null result is acceptable only in a round where an allocation really
                    // failed.
                    EXPECT_TRUE(failed_one) << text;
                    EXPECT_EQ(vorn_ctx_get_errno(ctx), ENOMEM) << text << (warm ? " (warm)" : "") << ", allocation " << n;
                }
                P.reset();
                // A cold sweep must start each round without cached sections. In the warm sweep
                // the cache is kept on purpose, so a failed round that damaged an entry would show
                // up in a later one.
                if (!warm) vorn_clear_initcache(); });
            // Guards against a sweep that hardly exercised anything: with next to no allocations
            // counted, the checks above would pass without proving much.
            EXPECT_GT(allocations, 2) << text << (warm ? " (warm)" : "");
        }
    }
}

// Uses no fixture, so there is no temporary resource directory here. The definitions that should
// build carry no_defs so that a defaults file cannot change them.
TEST(GenericSelftest, ComparesForwardAndInverse) {
    // Writable arrays, not pointers to literals, because the self-test takes its definitions as
    // plain char pointers.
    char e_args[] = "+vorn=latlong +ellps=WGS84 +no_defs";
    char s_args[] = "+vorn=latlong +R=1 +no_defs";
    char bad_args[] = "+vorn=nosuch +R=1";
    // Through the frame latlong gives radians in and out.
    LP fwd_in[] = {{10, 20}, {-30, 45}};
    XY fwd_ok[] = {{10 * D2R, 20 * D2R}, {-30 * D2R, 45 * D2R}};
    // Only the second point is off, by 0.001 degrees or about 1.7e-5 radians, far above the 1e-12
    // tolerance. That makes the index of the failing point visible in the result.
    XY fwd_bad[] = {{10 * D2R, 20 * D2R}, {-30 * D2R, 45.001 * D2R}};
    // HUGE_VAL as the expected value marks a point to be skipped. Its real result, 10 and 20
    // degrees, would never match.
    XY fwd_skip[] = {{HUGE_VAL, 0}, {-30 * D2R, 45 * D2R}};
    XY inv_in[] = {{0.5, 0.25}};
    LP inv_ok[] = {{0.5 / D2R, 0.25 / D2R}};
    LP inv_bad[] = {{0.5 / D2R + 1e-3, 0.25 / D2R}};

    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_ok, fwd_ok, inv_in, inv_ok, inv_ok), 0);
    // A mismatch is reported as a hundred per stage plus the index of the point: 100 for ellipsoid
    // forward, 200 for ellipsoid inverse, 300 for sphere forward and 400 for sphere inverse. Here
    // the second ellipsoid forward point fails, hence 101.
    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_bad, fwd_ok, inv_in, inv_ok, inv_ok), 101);
    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_ok, fwd_ok, inv_in, inv_bad, inv_ok), 200);
    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_ok, fwd_bad, inv_in, inv_ok, inv_ok), 301);
    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_ok, fwd_ok, inv_in, inv_ok, inv_bad), 400);
    // Null expected arrays leave out the inverse comparison although one inverse point is counted,
    // and the skipped forward point does not count as a mismatch.
    EXPECT_EQ(vorn_generic_selftest(e_args, s_args, 1e-12, 1e-12, 2, 1, fwd_in, fwd_skip, fwd_ok, inv_in, nullptr, nullptr), 0);
    // A definition that cannot be built has a code of its own, 2 for the ellipsoid and 3 for the
    // sphere, both well below the mismatch codes.
    EXPECT_EQ(vorn_generic_selftest(bad_args, s_args, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 2);
    EXPECT_EQ(vorn_generic_selftest(nullptr, bad_args, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 3);
    // A null definition means that the variant is not tested, so with neither given there is
    // nothing to fail.
    EXPECT_EQ(vorn_generic_selftest(nullptr, nullptr, 1, 1, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// Values that read as nothing usable fail the definition with the closest code; the log names the
// token. Each of these once initialised, most of them with a silent 0.
TEST_F(InitTest, DefinitionValuesThatReadAsNothingFail) {
    // Several of these shapes would look harmless if only es were checked. With rf=0.5, f is 2 and
    // es = 2f - f^2 = 0, the same as a sphere; f=1.5 gives 0.75; and a negative b vanishes when
    // squared. That is why f and b have to be judged before es is derived.
    struct Case {
        const char *text;
        int code;
        const char *logged;  // a piece of the error log line, or null when the code says it all
    } cases[] = {
        {"+vorn=tmerc +ellps=WGS84 +lat_0=nan", VORN_ERR_BAD_DMS, "'lat_0=nan' is not a finite angle"},
        {"+vorn=tmerc +ellps=WGS84 +lon_0=nan", VORN_ERR_BAD_DMS, "'lon_0=nan'"},
        {"+vorn=tmerc +ellps=WGS84 +lat_0=-inf", VORN_ERR_BAD_DMS, "'lat_0=-inf'"},
        {"+vorn=merc +ellps=WGS84 +lat_ts=nan", VORN_ERR_BAD_DMS, "'lat_ts=nan'"},
        {"+vorn=tmerc +ellps=WGS84 +x_0=nan", VORN_ERR_UNPARSEABLE, "'x_0=nan' is not a finite number"},
        {"+vorn=tmerc +ellps=WGS84 +y_0=1e400", VORN_ERR_UNPARSEABLE, "'y_0=1e400'"},
        {"+vorn=tmerc +ellps=WGS84 +x_0=east", VORN_ERR_UNPARSEABLE, "'x_0=east' is not a number"},
        {"+vorn=tmerc +ellps=WGS84 +lat_0=91", VORN_ERR_LATLON_LIMITS, "'lat_0=91' is a latitude beyond 90"},
        {"+vorn=etmerc +ellps=WGS84 +lat_0=-90.5", VORN_ERR_LATLON_LIMITS, nullptr},
        {"+vorn=cass +ellps=WGS84 +lat_0=91", VORN_ERR_LATLON_LIMITS, nullptr},
        {"+vorn=eqc +R=1 +lat_0=91", VORN_ERR_LATLON_LIMITS, nullptr},
        {"+vorn=cea +R=1 +lat_ts=90", VORN_ERR_LAT_TS_OVER_90, nullptr},
        {"+vorn=eqc +R=1 +lat_ts=-90", VORN_ERR_LAT_TS_OVER_90, nullptr},
        {"+vorn=latlong +a=1 +rf=0.5", VORN_ERR_ECCENTRICITY_ONE, "rf is 1 or less"},
        {"+vorn=latlong +a=1 +f=1.5", VORN_ERR_ECCENTRICITY_ONE, "f is 1 or more"},
        {"+vorn=latlong +a=6378137 +b=-6000000", VORN_ERR_ECCENTRICITY_ONE, "b is not positive"},
        {"+vorn=latlong +a=1 +rf=nan", VORN_ERR_UNPARSEABLE, "'rf=nan'"},
        {"+vorn=tmerc +ellps=WGS84 +to_meter=-1", VORN_ERR_UNKNOWN_UNIT, nullptr},
        {"+vorn=tmerc +ellps=WGS84 +vto_meter=0", VORN_ERR_UNKNOWN_UNIT, nullptr},
        {"+vorn=latlong +ellps=WGS84 +towgs84=a,b,c", VORN_ERR_UNPARSEABLE, "'towgs84=a,b,c'"},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,3x", VORN_ERR_UNPARSEABLE, nullptr},
        {"+vorn=latlong +ellps=WGS84 +towgs84=1,2,nan", VORN_ERR_UNPARSEABLE, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // Declared inside the loop, so each row sees only its own messages.
        std::string logged;
        vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
        vorn_ctx_set_app_data(ctx, &logged);
        // The logger is a plain function pointer, so the lambda cannot capture anything. It
        // reaches the string through the application data pointer and appends, in case a build
        // logs more than one line.
        vorn_ctx_set_logger(ctx, [](void *data, int, const char *msg) { *static_cast<std::string *>(data) += msg; });
        VORN P = vorn_init_plus_ctx(ctx, c.text);
        EXPECT_EQ(P, nullptr);
        // Expectations do not stop the loop, so an object built against expectation still has to
        // be released here.
        vorn_free(P);
        EXPECT_EQ(vorn_ctx_get_errno(ctx), c.code);
        if (c.logged) {
            // Only a fragment is searched for, which leaves the rest of the wording free to
            // change.
            EXPECT_NE(logged.find(c.logged), std::string::npos) << logged;
        }
        // The context outlives this iteration but the string does not. Both hooks must be removed,
        // or a later message would be written through a dangling pointer.
        vorn_ctx_set_app_data(ctx, nullptr);
        vorn_ctx_set_logger(ctx, nullptr);
    }

    // Their valid neighbours keep working: a pole as origin, a trailing comma, an empty value.
    for (const char *text : {"+vorn=tmerc +ellps=WGS84 +lat_0=90", "+vorn=tmerc +ellps=WGS84 +lat_0=-90d",
                             "+vorn=latlong +ellps=WGS84 +towgs84=1,2,3,", "+vorn=tmerc +ellps=WGS84 +x_0=",
                             "+vorn=tmerc +ellps=WGS84 +to_meter=0.3048", "+vorn=latlong +a=1 +rf=1.5"}) {
        VORN P = vorn_init_plus_ctx(ctx, text);
        // These sit just inside the limits. For example, rf=1.5 gives f = 2/3 and es = 8/9, still
        // below 1, while rf=0.5 in the table above is refused.
        EXPECT_NE(P, nullptr) << text << ": error " << vorn_ctx_get_errno(ctx);
        vorn_free(P);
    }
}

}  // namespace
