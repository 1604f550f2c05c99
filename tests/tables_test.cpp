// The reference tables: their rows, and that every cell reads as the definition syntax it stands for.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

namespace {

// Joins the ids with single spaces, up to the row whose id is null. One string comparison then
// catches a missing, added, renamed or moved row.
template <typename Row>
std::string ids_of(const Row *rows) {
    std::string ids;
    for (; rows->id; ++rows) ids += std::string(ids.empty() ? "" : " ") + rows->id;
    return ids;
}

// Returns the first row whose id matches exactly, as a pointer into the table itself, or null once
// the row with the null id is reached.
template <typename Row>
const Row *find(const Row *rows, const char *id) {
    for (; rows->id; ++rows)
        if (strcmp(rows->id, id) == 0) return rows;
    return nullptr;
}

// The value of a key=value token.
double value_of(const char *token, const char *key) {
    size_t len = strlen(key);
    // These are EXPECT checks because gtest's ASSERT macros need a function returning void. A
    // wrong key is therefore reported and the text is still parsed. For "a=6378137.0" and key "a"
    // the number starts at offset 2; text left over after it is not noticed here.
    EXPECT_EQ(0, strncmp(token, key, len)) << token;
    EXPECT_EQ('=', token[len]) << token;
    return vorn_atof(token + len + 1);
}

// Squared eccentricity of an ellipsoid row, from rf or b.
double es_of(const VORN_ELLPS *row) {
    double a = value_of(row->major, "a");
    if (row->ell[0] == 'r') {
        double rf = value_of(row->ell, "rf");
        // With flattening f = 1 / rf, the squared eccentricity is f (2 - f), which needs no
        // difference of nearly equal numbers: rf = 298.257223563 gives about 0.00669438.
        return (2 - 1 / rf) / rf;
    }
    double b = value_of(row->ell, "b");
    return 1 - b * b / (a * a);
}

// Metres per unit: a number, optionally divided by the number after a '/'.
double unit_factor(const char *text) {
    char *end = nullptr;
    double v = vorn_strtod(text, &end);
    // end stops at the first character that is not part of the number, so "1/10" yields 1, then a
    // slash, then 10, and the result is 0.1.
    if (*end == '/') v /= vorn_strtod(end + 1, nullptr);
    return v;
}

TEST(TablesTest, RowsInLookupOrder) {
    // Order matters: lookups take the first match.
    EXPECT_EQ(ids_of(vorn_get_ellps_ref()),
              "MERIT SGS85 GRS80 IAU76 airy APL4.9 NWL9D mod_airy andrae aust_SA GRS67 bessel bess_nam clrk66 "
              "clrk80 clrk80ign CPM delmbr engelis evrst30 evrst48 evrst56 evrst69 evrstSS fschr60 fschr60m "
              "fschr68 helmert hough intl krass kaula lerch mprts new_intl plessis SEasia walbeck WGS60 WGS66 "
              "WGS72 WGS84 sphere");
    EXPECT_EQ(ids_of(vorn_get_datums_ref()),
              "WGS84 GGRS87 NAD83 NAD27 potsdam carthage hermannskogel ire65 nzgd49 OSGB36");
    EXPECT_EQ(ids_of(vorn_get_prime_meridians_ref()),
              "greenwich lisbon paris bogota madrid rome bern jakarta ferro brussels stockholm athens oslo");
    EXPECT_EQ(ids_of(vorn_get_units_ref()),
              "km m dm cm mm kmi in ft yd mi fath ch link us-in us-ft us-yd us-ch us-mi ind-yd ind-ft ind-ch");
}

TEST(TablesTest, EveryCellReadsAsItsSyntax) {
    // Filled by the first loop and read by the datum loop, so the ellipsoids must be walked first.
    // A repeated id would be a row that no first-match lookup could reach.
    std::set<std::string> ellipsoids;
    for (const VORN_ELLPS *e = vorn_get_ellps_ref(); e->id; ++e) {
        SCOPED_TRACE(e->id);
        EXPECT_TRUE(ellipsoids.insert(e->id).second) << "duplicate id";
        // ASSERT rather than EXPECT, since the lines below read through these pointers.
        ASSERT_TRUE(e->major && e->ell && e->name);
        EXPECT_GT(value_of(e->major, "a"), 6.3e6);
        EXPECT_TRUE(strncmp(e->ell, "rf=", 3) == 0 || strncmp(e->ell, "b=", 2) == 0) << e->ell;
        double es = es_of(e);
        EXPECT_GE(es, 0.0);
        // The upper limit corresponds to a flattening of about 1/181, and the lower one rules out
        // a minor axis longer than the major.
        EXPECT_LT(es, 0.011);
        EXPECT_GT(strlen(e->name), 0u);
    }
    for (const VORN_DATUMS *d = vorn_get_datums_ref(); d->id; ++d) {
        SCOPED_TRACE(d->id);
        ASSERT_TRUE(d->defn && d->ellipse_id && d->comments);
        EXPECT_EQ(1u, ellipsoids.count(d->ellipse_id)) << "ellipsoid not in the table";
        EXPECT_TRUE(strncmp(d->defn, "towgs84=", 8) == 0 || strncmp(d->defn, "nadgrids=", 9) == 0) << d->defn;
    }
    vornCtx ctx = vorn_ctx_alloc();
    for (const VORN_PRIME_MERIDIANS *p = vorn_get_prime_meridians_ref(); p->id; ++p) {
        SCOPED_TRACE(p->id);
        char *end = nullptr;
        double lon = dmstor_ctx(ctx, p->defn, &end);
        EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
        // A parser can succeed on the front of a malformed angle, so a clear error code is not
        // enough; the end pointer shows that nothing was left over.
        EXPECT_EQ('\0', *end) << "angle text not read to its end";
        EXPECT_LE(std::fabs(lon), M_PI);
    }
    vorn_ctx_free(ctx);
    for (const VORN_UNITS *u = vorn_get_units_ref(); u->id; ++u) {
        SCOPED_TRACE(u->id);
        ASSERT_TRUE(u->to_meter && u->name);
        // The limit is the factor of mm itself, so equality has to pass.
        EXPECT_GE(unit_factor(u->to_meter), 1e-3);
    }
}

// Values from tests/tools/tables_reference.py (50-digit arithmetic).
TEST(TablesTest, FiguresFromTheirCells) {
    struct Case {
        const char *id;
        double es;
        double tolerance;  // 1 - b^2/a^2 loses about 1e-16 to cancellation
    } cases[] = {
        {"WGS84", 0.006694379990141317, 1e-17},
        {"GRS80", 0.0066943800229007876, 1e-17},
        {"clrk66", 0.0067686579972910991, 3e-16},  // given by its semi-minor axis
        {"airy", 0.0066705397615975291, 3e-16},
        {"sphere", 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        const VORN_ELLPS *e = find(vorn_get_ellps_ref(), c.id);
        ASSERT_NE(nullptr, e);
        // Doubles near 0.0067 are about 9e-19 apart, so 1e-17 allows a dozen steps for rows given
        // by rf. Rows given by b subtract a quotient near 0.993, where the spacing is 1.1e-16,
        // hence the wider 3e-16.
        EXPECT_NEAR(c.es, es_of(e), c.tolerance);
    }
    EXPECT_EQ(0.0, es_of(find(vorn_get_ellps_ref(), "sphere")));  // exactly: b equals a
    EXPECT_EQ(6378137.0, value_of(find(vorn_get_ellps_ref(), "WGS84")->major, "a"));
}

// A number holds only one decimal point, so parsing "6378137.0." must stop at the second and leave
// it unread. value_of depends on this for these rows, as it never looks at what follows the
// number.
TEST(TablesTest, MajorAxisWithSecondPointReadsUpToIt) {
    struct Case {
        const char *id;
        const char *text;
        double a;
    } cases[] = {{"APL4.9", "a=6378137.0.", 6378137.0}, {"NWL9D", "a=6378145.0.", 6378145.0}};
    for (const Case &c : cases) {
        const VORN_ELLPS *e = find(vorn_get_ellps_ref(), c.id);
        ASSERT_NE(nullptr, e);
        EXPECT_STREQ(c.text, e->major);
        char *end = nullptr;
        EXPECT_EQ(c.a, vorn_strtod(e->major + 2, &end));
        EXPECT_STREQ(".", end);
    }
}

TEST(TablesTest, UnitFactors) {
    struct Case {
        const char *id;
        double to_meter;
    } cases[] = {
        {"us-ft", 0.304800609601219},
        {"dm", 0.1},
        {"mm", 0.001},
        {"km", 1000.0},
        {"us-in", 1.0 / 39.37},  // 0.0254000508001016 by tests/tools/tables_reference.py
        {"kmi", 1852.0},
    };
    for (const Case &c : cases) {
        const VORN_UNITS *u = find(vorn_get_units_ref(), c.id);
        ASSERT_NE(nullptr, u) << c.id;
        // Compared exactly: a factor written as a quotient is divided once in double precision,
        // just like the constant 1.0 / 39.37 above, so both round to the same value.
        EXPECT_EQ(c.to_meter, unit_factor(u->to_meter)) << c.id;
    }
}

TEST(TablesTest, PrimeMeridianLongitudes) {
    struct Case {
        const char *id;
        double lon;  // radians, from tests/tools/tables_reference.py
    } cases[] = {
        {"greenwich", 0.0},
        {"paris", 0.040792344331976636},
        {"lisbon", -0.15938182862188003},  // west
        {"ferro", -0.30834150118566489},   // degrees and minutes only
        {"jakarta", 1.8641463708519243},
    };
    for (const Case &c : cases) {
        const VORN_PRIME_MERIDIANS *p = find(vorn_get_prime_meridians_ref(), c.id);
        ASSERT_NE(nullptr, p) << c.id;
        // West is negative: ferro at 17 degrees 40 minutes west is -17.6667 degrees, or about
        // -0.308342 radians. The tolerance is just under two steps between doubles at jakarta's
        // 1.86, the largest value here.
        EXPECT_NEAR(c.lon, dmstor(p->defn, nullptr), 4e-16) << c.id;
    }
}

// The rows cover three forms of shift: three numbers, a list of grid names, and seven numbers.
// They are compared as text, so even a dropped trailing zero, as in 542.060, would fail.
TEST(TablesTest, DatumRowsNameTheirShiftAndFigure) {
    const VORN_DATUMS *wgs = find(vorn_get_datums_ref(), "WGS84");
    ASSERT_NE(nullptr, wgs);
    EXPECT_STREQ("towgs84=0,0,0", wgs->defn);
    EXPECT_STREQ("", wgs->comments);
    const VORN_DATUMS *nad27 = find(vorn_get_datums_ref(), "NAD27");
    ASSERT_NE(nullptr, nad27);
    EXPECT_STREQ("nadgrids=@conus,@alaska,@ntv2_0.gsb,@ntv1_can.dat", nad27->defn);
    EXPECT_STREQ("clrk66", nad27->ellipse_id);
    const VORN_DATUMS *osgb = find(vorn_get_datums_ref(), "OSGB36");
    ASSERT_NE(nullptr, osgb);
    EXPECT_STREQ("towgs84=446.448,-125.157,542.060,0.1502,0.2470,0.8421,-20.4894", osgb->defn);
    EXPECT_STREQ("airy", osgb->ellipse_id);
}

// Each id differs from an existing row only in case, such as "M" against "m". The search is the
// strcmp one above, so this fails if a table gains such a spelling as a row of its own.
TEST(TablesTest, IdsAreCaseSensitive) {
    EXPECT_EQ(nullptr, find(vorn_get_ellps_ref(), "wgs84"));
    EXPECT_EQ(nullptr, find(vorn_get_datums_ref(), "nad27"));
    EXPECT_EQ(nullptr, find(vorn_get_prime_meridians_ref(), "Paris"));
    EXPECT_EQ(nullptr, find(vorn_get_units_ref(), "M"));
}

}  // namespace
