// Datum of a parameter list, called directly, and the catalog date reader.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using List = vorn_test::ParamList;

// Owns the context and the record that the tests pass to vorn_datum_set. Googletest builds a new
// fixture for each test, so nothing carries over, and the destructor releases the one string the
// record owns, catalog_name.
struct DatumSet : ::testing::Test {
    vornCtx ctx = vorn_ctx_alloc();
    VORNconsts rec{};
    ~DatumSet() override {
        vorn_dealloc(rec.catalog_name);
        vorn_ctx_free(ctx);
    }
};

TEST_F(DatumSet, NamedDatumsExpandBehindTheList) {
    struct Case {
        std::vector<std::string> tokens, expanded;
        int type;
    } cases[] = {
        {{"datum=WGS84"}, {"datum=WGS84", "ellps=WGS84", "towgs84=0,0,0"}, DATUM_3PARAM},
        {{"datum=NAD27", "lat_0=1"},
         {"datum=NAD27", "lat_0=1", "ellps=clrk66", "nadgrids=@conus,@alaska,@ntv2_0.gsb,@ntv1_can.dat"},
         DATUM_GRIDSHIFT},
        // The definition's own shift wins over the datum's.
        {{"datum=WGS84", "towgs84=1,2,3,4,5,6,7"},
         {"datum=WGS84", "towgs84=1,2,3,4,5,6,7", "ellps=WGS84", "towgs84=0,0,0"},
         DATUM_7PARAM},
        {{"ellps=WGS84"}, {"ellps=WGS84"}, DATUM_UNKNOWN},
    };
    for (const auto &c : cases) {
        List l(c.tokens);
        // A plain reset drops the old catalog_name without freeing it, which is harmless only
        // while no case in this table has a catalog= token.
        rec = VORNconsts{};
        // Starting from -1 shows that the type checked below was written by the call and is not
        // the zero left by the reset.
        rec.datum_type = -1;
        EXPECT_EQ(vorn_datum_set(ctx, l.head, &rec), 0) << c.tokens[0];
        // Compares the whole list in order: the given tokens stay in front and the expansion is
        // appended after them.
        EXPECT_EQ(l.texts(), c.expanded) << c.tokens[0];
        EXPECT_EQ(rec.datum_type, c.type) << c.tokens[0];
    }

    // Names match by case, so nad27 is unknown although NAD27 expands above. The failure must
    // leave the list as it was.
    List bad({"datum=nad27"});
    EXPECT_EQ(vorn_datum_set(ctx, bad.head, &rec), 1);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_UNKNOWN_ELLIPSE_PARAM);
    EXPECT_EQ(bad.texts(), std::vector<std::string>{"datum=nad27"});
}

TEST_F(DatumSet, CatalogNameIsAnOwnedCopy) {
    List l({"catalog=grids.csv", "date=1999.25"});
    ASSERT_EQ(vorn_datum_set(ctx, l.head, &rec), 0);
    EXPECT_EQ(rec.datum_type, DATUM_GRIDSHIFT);
    ASSERT_NE(rec.catalog_name, nullptr);
    EXPECT_STREQ(rec.catalog_name, "grids.csv");
    // The catalog token is the list's head, so this is the address of the value inside the list;
    // the record must point elsewhere to be freed on its own.
    EXPECT_NE(rec.catalog_name, l.head->param + strlen("catalog="));
    EXPECT_EQ(rec.datum_date, 1999.25);

    // A second record, because rec still holds its string for the destructor; this one has to be
    // freed by hand below.
    VORNconsts undated{};
    List u({"catalog=c"});
    ASSERT_EQ(vorn_datum_set(ctx, u.head, &undated), 0);
    EXPECT_EQ(undated.datum_date, 0.0);
    vorn_dealloc(undated.catalog_name);
}

// A shift of another number of values than 3 or 7 is read as stated, with a warning on the object.
TEST(TowgsCount, OtherCountsThanThreeOrSevenWarn) {
    struct Case {
        const char *values;
        const char *warning;  // null: none
        int type;
    } cases[] = {
        {"1,2,3", nullptr, DATUM_3PARAM},
        {"1,2,3,", nullptr, DATUM_3PARAM},
        {"1,2,3,4,5,6,7", nullptr, DATUM_7PARAM},
        {"1,2", "towgs84=1,2 has 2 values, not 3 or 7: the missing ones are read as 0", DATUM_3PARAM},
        {"5", "towgs84=5 has 1 value, not 3 or 7: the missing ones are read as 0", DATUM_3PARAM},
        {"1,2,3,4", "towgs84=1,2,3,4 has 4 values, not 3 or 7: the missing ones are read as 0", DATUM_7PARAM},
        {"1,2,3,4,5,6,7,8", "towgs84=1,2,3,4,5,6,7,8 has 8 values, not 3 or 7: those after the seventh are not read",
         DATUM_7PARAM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        const std::string def = std::string("+vorn=latlong +ellps=intl +towgs84=") + c.values;
        VORN P = vorn_init_plus(def.c_str());
        ASSERT_NE(P, nullptr);
        EXPECT_EQ(P->datum_type, c.type);
        // Must stop the test on a mismatch, since warning 0 is read next.
        ASSERT_EQ(vorn_get_warning_count(P), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_STREQ(vorn_get_warning(P, 0), c.warning);
        }
        vorn_free(P);
    }
}

// A ten-character date counts every month as 31 days and the year as 372: 2010-05-15 is 2010 + (4
// * 31 + 14) / 372, about 2010.371. December 31 gives 371 / 372, still short of the next year.
TEST(GcParsedate, IsoDatesAndNumbers) {
    struct Case {
        const char *text;
        double year;
    } cases[] = {
        {"2010-05-15", 2010 + (4 * 31 + 14) / 372.0},
        {"2000-01-01", 2000},
        {"1999-12-31", 1999 + (11 * 31 + 30) / 372.0},
        {"2010.5", 2010.5},
        {"1.5e3", 1500},
        // Not exactly ten characters: read as a number, which gives the year.
        {"2010-05-15\n", 2010},
        {"2010-5-15", 2010},
        {"", 0},
    };
    for (const auto &c : cases) EXPECT_DOUBLE_EQ(vorn_gc_parsedate(nullptr, c.text), c.year) << c.text;
}

}  // namespace
