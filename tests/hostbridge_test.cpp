// The host bridge from C++: the shapefile reader, zone selection and the handle table.
#include "support/shapefile_writer.h"
#include "support/tempdir.h"
#include "hostbridge/vorn4Control.h"
#include "core/vorn_internal.h"

#include <gtest/gtest.h>

#ifdef VORN_HAVE_JNI
#include <jni.h>

extern "C" {
// These prototypes are written by hand and have C linkage, so the linker matches them by name
// alone. A parameter list that differs from the definition would still link and then misread its
// arguments.
jint Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(JNIEnv *, jobject, jobjectArray);
jint Java_com_nelmo_geometry_NativeVorn4_Initialize(JNIEnv *, jobject, jdouble, jdouble, jstring);
jint Java_com_nelmo_geometry_NativeVorn4_ClearVorn4(JNIEnv *, jobject);
jint Java_com_nelmo_geometry_NativeVorn4_ProjectLatLongToNorthEast(JNIEnv *, jobject, jdouble, jdouble);
}
#endif

#include <string.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using vorn_test::ShpField;
using vorn_test::ShpFileSpec;
using vorn_test::square_ring;

// Fixture files of the format, written once through shapelib into a temp dir removed at exit.
class ZoneFiles : public ::testing::Environment {
public:
    // GoogleTest runs this before the first test, and a fatal failure here stops the tests from
    // running. That is why path() can dereference dir without a check.
    void SetUp() override {
        dir = std::make_unique<vorn_test::TempDir>();
        ASSERT_TRUE(vorn_test::write_zone_fixtures(dir->path()));
    }
    void TearDown() override {
        // TearDown also runs after a failed SetUp, when dir may still be null.
        if (!dir) return;
        // The path is copied because reset() destroys the object that holds it, and the check
        // below needs the name afterwards.
        const std::string removed = dir->path();
        dir.reset();
        EXPECT_FALSE(std::filesystem::exists(removed));
    }
    static std::unique_ptr<vorn_test::TempDir> dir;
};
std::unique_ptr<vorn_test::TempDir> ZoneFiles::dir;
// The call runs during static initialisation, ahead of main, and the constant exists only to make
// that happen. GoogleTest takes ownership of the environment and deletes it, so it must not be
// freed here.
const auto *const zone_env = ::testing::AddGlobalTestEnvironment(new ZoneFiles);

// Usable only from inside a test or later, since dir is null until SetUp has run. The result names
// a file set without an extension, and nothing checks that it exists.
std::string path(const char *name) { return ZoneFiles::dir->file(name); }

// ---------------------------------------------------------------- shapefile reader

TEST(ShpImporter, ReadsGeometryAndTypedAttributes) {
    CShpImporter r;
    // OpenReader takes a non-const char pointer, so the name is held in a writable string and not
    // passed as a literal or c_str().
    std::string p = path("square");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    EXPECT_NE(r.m_hDBF, nullptr);
    EXPECT_EQ(r.GetNumEntities(), 1);
    ASSERT_EQ(r.GetDBFieldCount(), 2);

    // Shapelib asks for at least 12 bytes for a field name, terminator included, so 16 is enough.
    char name[16];
    int width = -1, decimals = -1;
    EXPECT_EQ(r.GetDBFieldInfo(0, name, width, decimals), 1);
    EXPECT_STREQ(name, "NAME");
    EXPECT_EQ(width, 20);
    EXPECT_EQ(r.GetDBFieldInfo(1, name, width, decimals), 2);
    EXPECT_STREQ(name, "ZONE");
    EXPECT_EQ(width, 5);
    EXPECT_EQ(decimals, 0);

    ASSERT_TRUE(r.LoadEntity(0));
    EXPECT_EQ(r.GetNumParts(), 1);
    EXPECT_EQ(r.GetPartStart(0), 0);
    // A square has five vertices here because a ring is closed by repeating its first vertex at
    // the end.
    ASSERT_EQ(r.GetNumVertices(), 5);
    const double want[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        // The outputs start at -1, a value no vertex of this square has, so a GetVertex that wrote
        // nothing would show up, even for z, which is expected to be 0.
        double x = -1, y = -1, z = -1;
        r.GetVertex(i, x, y, z);
        EXPECT_EQ(x, want[i][0]) << i;
        EXPECT_EQ(y, want[i][1]) << i;
        EXPECT_EQ(z, 0.0) << i;
    }
    // The attribute getters take the record first and the field second: record 0, field 0 is NAME
    // and field 1 is ZONE. The integer field can be read as a double as well.
    EXPECT_FALSE(r.IsDBAttributeNULL(0, 0));
    EXPECT_STREQ(r.GetDBString(0, 0), "North");
    EXPECT_EQ(r.GetDBInteger(0, 1), 3);
    EXPECT_EQ(r.GetDBDouble(0, 1), 3.0);
    // The pointer has to be reset as well as the shape freed, since m_pShape is what shows whether
    // a shape is loaded.
    r.ReleaseEntity();
    EXPECT_EQ(r.m_pShape, nullptr);
}

TEST(ShpImporter, FieldTypeCodes) {
    ShpFileSpec s;
    // Each entry is name, type, width and decimals. The single record gives W no value, which the
    // writer takes as a missing attribute.
    s.fields = {{"T", FTString, 8, 0}, {"I", FTInteger, 6, 0}, {"D", FTDouble, 10, 3}, {"L", FTLogical, 1, 0}, {"W", FTDate, 8, 0}};
    s.records = {{{square_ring(0, 0, 1, 1)}, {std::string("a"), std::string("1"), std::string("1.5"), std::string("T"), std::nullopt}}};
    const std::string base = path("types");
    ASSERT_TRUE(vorn_test::write_shapefile(base, s));
    CShpImporter r;
    std::string p = base;
    ASSERT_TRUE(r.OpenReader(&p[0]));
    // The codes are shapelib's type values plus one. The gap at 5 is deliberate in the check: 5 is
    // the code for an invalid field, and 0 is returned when there is no table at all.
    const int codes[] = {1, 2, 3, 4, 6};
    for (int j = 0; j < 5; ++j) {
        char name[16];
        int width = 0, decimals = 0;
        EXPECT_EQ(r.GetDBFieldInfo(j, name, width, decimals), codes[j]) << j;
    }
    char name[16];
    int width = 0, decimals = 0;
    EXPECT_EQ(r.GetDBFieldInfo(2, name, width, decimals), 3);
    EXPECT_EQ(width, 10);
    EXPECT_EQ(decimals, 3);
    EXPECT_EQ(r.GetDBDouble(0, 2), 1.5);
    // A field index past the table is shapelib's "invalid", not a read past its arrays.
    EXPECT_EQ(r.GetDBFieldInfo(9, name, width, decimals), 5);
    // Both an unknown field of record 0 and record 5 of a one-record table count as null, so a
    // caller that asks IsDBAttributeNULL first needs no range check of its own.
    EXPECT_TRUE(r.IsDBAttributeNULL(0, 9));
    EXPECT_TRUE(r.IsDBAttributeNULL(5, 0));
}

TEST(ShpImporter, MissingAttributeTableGivesNeutralValues) {
    CShpImporter r;
    std::string p = path("nodbf");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    EXPECT_EQ(r.m_hDBF, nullptr);
    EXPECT_EQ(r.GetDBFieldCount(), 0);
    // The buffer is filled beforehand to show that a failed query leaves the name as it was. A
    // caller must therefore look at the returned code before using it.
    char name[16] = "unchanged";
    int width = 7, decimals = 7;
    EXPECT_EQ(r.GetDBFieldInfo(0, name, width, decimals), 0);
    EXPECT_STREQ(name, "unchanged");
    for (int j = 0; j < 3; ++j) EXPECT_TRUE(r.IsDBAttributeNULL(0, j));
    // The string getter gives a null pointer here, not an empty string, while the numeric getters
    // give 0. Only IsDBAttributeNULL tells such a 0 from a stored one.
    EXPECT_EQ(r.GetDBString(0, 0), nullptr);
    EXPECT_EQ(r.GetDBInteger(0, 0), 0);
    EXPECT_EQ(r.GetDBDouble(0, 0), 0.0);
    EXPECT_TRUE(r.LoadEntity(0));
}

TEST(ShpImporter, LifecycleAndBadRequests) {
    CShpImporter r;
    // A reader that was never opened answers with zero and false, so these calls need no open
    // file.
    EXPECT_EQ(r.GetNumEntities(), 0);
    EXPECT_FALSE(r.LoadEntity(0));
    EXPECT_FALSE(r.OpenReader(nullptr));
    std::string missing = path("does_not_exist");
    EXPECT_FALSE(r.OpenReader(&missing[0]));
    EXPECT_EQ(r.m_hSHP, nullptr);

    std::string p = path("holed");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    // Opening again closes the first handles (the sanitizer build sees any leak).
    ASSERT_TRUE(r.OpenReader(&p[0]));
    // The file holds one record, so index 1 is the first one past the end. After a failed load
    // there is no shape, and the geometry getters below fall back to 0.
    EXPECT_FALSE(r.LoadEntity(1));
    EXPECT_EQ(r.m_pShape, nullptr);
    EXPECT_FALSE(r.LoadEntity(-1));
    EXPECT_EQ(r.GetNumVertices(), 0);
    EXPECT_EQ(r.GetNumParts(), 0);
    EXPECT_EQ(r.GetPartStart(0), 0);

    ASSERT_TRUE(r.LoadEntity(0));
    ASSERT_TRUE(r.LoadEntity(0));  // the first shape is released, not lost
    // The outer ring takes vertices 0 to 4 and the hole 5 to 9, so part 1 starts at 5. Part 2 does
    // not exist and gives 0, which looks the same as the start of part 0; callers have to stay
    // below GetNumParts().
    EXPECT_EQ(r.GetNumParts(), 2);
    EXPECT_EQ(r.GetPartStart(1), 5);
    EXPECT_EQ(r.GetPartStart(2), 0);
    EXPECT_EQ(r.GetNumVertices(), 10);
    // Index 10 is one past the last vertex and -1 is before the first. Neither call may write, so
    // x keeps its 42 until vertex 5, the hole's first corner (3,3), is read.
    double x = 42, y = 42, z = 42;
    r.GetVertex(10, x, y, z);
    r.GetVertex(-1, x, y, z);
    EXPECT_EQ(x, 42);
    r.GetVertex(5, x, y, z);
    EXPECT_EQ(x, 3);
    EXPECT_EQ(y, 3);

    // Closing keeps the loaded shape; closing twice is harmless; the destructor frees the shape.
    r.CloseReader();
    // A loaded shape has its own vertex arrays, separate from the file handles, which is why it
    // can still be read after the files are closed.
    EXPECT_NE(r.m_pShape, nullptr);
    EXPECT_EQ(r.GetNumVertices(), 10);
    r.CloseReader();
    EXPECT_EQ(r.m_hSHP, nullptr);
    EXPECT_EQ(r.m_hDBF, nullptr);
}

// ---------------------------------------------------------------- point in polygon

std::vector<Vertex> ring(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<Vertex> v;
    // Pairs are x then y, that is lon then lat. The ring is not closed automatically, so callers
    // repeat the first vertex themselves.
    for (const auto &p : xy) v.push_back(Vertex{p.first, p.second, 0.0});
    return v;
}

// The result is 0 for outside, -1 for inside and a positive index when the point equals a vertex.
// The expected values fit a ray cast towards larger lon: an edge counts if its lower end is below
// lat, its upper end is at or above it, and it crosses at or right of lon. An odd count is inside.
// At (0,5) the edges at 0 and 10 both count, giving 2 and so 0; at (10,5) only one does.
TEST(CrossingsTest, SquareRingHoleAndDegenerateRings) {
    const std::vector<Vertex> square = ring({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});
    std::vector<Vertex> holed = square;
    // The hole is appended to the same flat list, with no ring starts passed along. At lat 5, lon
    // 5 the edges at 7 and 10 count, which is even and so outside; from lon 1 the edges at 3, 7
    // and 10 count, which is odd and so inside.
    for (const Vertex &v : ring({{3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}})) holed.push_back(v);
    struct Case {
        const char *what;
        const std::vector<Vertex> *pts;
        double lon, lat;
        int expect;
    } cases[] = {
        {"centre", &square, 5, 5, -1},
        {"right of the square", &square, 15, 5, 0},
        {"left of the square", &square, -5, 5, 0},
        {"top edge: the right edge reaches lat 10", &square, 5, 10, -1},
        {"bottom edge: no edge lies above lat 0", &square, 5, 0, 0},
        {"vertex (10,10)", &square, 10, 10, 2},
        {"vertex (10,0)", &square, 10, 0, 1},
        {"first vertex, found as the closing copy", &square, 0, 0, 4},
        {"left edge: both vertical edges count", &square, 0, 5, 0},
        {"right edge", &square, 10, 5, -1},
        {"in the hole", &holed, 5, 5, 0},
        {"between the rings", &holed, 1, 5, -1},
        {"right of the hole", &holed, 8.5, 5, -1},
    };
    // The cases are written as lon, lat, but CrossingsTest takes lat first, so the two are swapped
    // in the call.
    for (const Case &c : cases) EXPECT_EQ(CrossingsTest(*c.pts, c.lat, c.lon), c.expect) << c.what;

    EXPECT_EQ(CrossingsTest({}, 0, 0), 0);
    EXPECT_EQ(CrossingsTest(ring({{1, 1}}), 1, 1), 0);  // a lone vertex is never tested
    // A single segment encloses nothing, so even its midpoint is outside, though its end vertex is
    // still recognised by index below.
    EXPECT_EQ(CrossingsTest(ring({{0, 0}, {10, 10}}), 5, 5), 0);
    EXPECT_EQ(CrossingsTest(ring({{0, 0}, {10, 10}}), 10, 10), 1);
    // Comparisons with NaN are false, so no edge counts and no vertex matches.
    EXPECT_EQ(CrossingsTest(square, NAN, 5), 0);
}

// A sloping edge: the triangle (0,0), (10,0), (0,10) holds the points below x + y = 10.
TEST(CrossingsTest, SlopingEdge) {
    const std::vector<Vertex> tri = ring({{0, 0}, {10, 0}, {0, 10}, {0, 0}});
    // Lat is the first number. At lat 4 the sloping edge lies at lon 10 - 4 = 6, so 5.9 has one
    // edge to its right and is inside, while 6.1 has none.
    EXPECT_EQ(CrossingsTest(tri, 4.0, 5.9), -1);
    EXPECT_EQ(CrossingsTest(tri, 4.0, 6.1), 0);
    EXPECT_EQ(CrossingsTest(tri, 4.0, 6.0), -1);  // on the edge, x at lat 4 is exactly 6
}

// ---------------------------------------------------------------- labels and zone numbers

TEST(ZoneLabel, FormatsAndLabelsFollowTheFieldTypes) {
    CShpImporter r;
    std::string p = path("square");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    CFieldList f = BuildFieldList(r);
    ASSERT_EQ(f.size(), 2u);
    EXPECT_EQ(f[0].m_nFieldType, 1);
    EXPECT_EQ(f[0].m_FieldName, "NAME");
    EXPECT_EQ(f[0].m_Format, "%-20s");
    EXPECT_EQ(f[1].m_Format, "%5d");
    // Each value is padded to its field width and the values are joined by a newline: North fills
    // 5 of 20 columns, which leaves 15 spaces, and 3 is right-aligned in 5.
    EXPECT_EQ(BuildLabel(r, f, 0), "North" + std::string(15, ' ') + "\n    3");

    p = path("nullname");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    // A null value drops out together with its newline, so the zone is then the first and only
    // line. ZoneFromLabel has to cope with that by reading a label without a newline from its
    // start.
    EXPECT_EQ(BuildLabel(r, BuildFieldList(r), 0), "    3");

    p = path("doublezone");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    // The list is built again after each open because its formats come from the table that is open
    // at the time. With three decimals, 4 prints as 4.000, five characters padded to ten.
    f = BuildFieldList(r);
    EXPECT_EQ(f[1].m_Format, "%10.3lf");
    EXPECT_EQ(BuildLabel(r, f, 0), "North" + std::string(15, ' ') + "\n     4.000");

    p = path("nodbf");
    ASSERT_TRUE(r.OpenReader(&p[0]));
    EXPECT_TRUE(BuildFieldList(r).empty());
}

TEST(ZoneLabel, NumberAfterTheFirstNewline) {
    // The number may have white space and a sign before it and other text after it. No digits, or
    // a value outside int, gives -1. The lowest int is written as -2147483647 - 1 because the
    // literal 2147483648 does not fit in an int.
    struct Case {
        const char *label;
        int expect;
    } cases[] = {
        {"North               \n    3", 3},
        {"    3", 3},
        {"12 east", 12},
        {"x\n-2", -2},
        {"x\n+8", 8},
        {"x\n 7 and 8", 7},
        {"x\n\n\t 9", 9},  // white space after the first newline includes further newlines
        {"a\nb\n5", -1},   // the second value is "b"
        {"North\nabc", -1},
        {"x\n99999999999", -1},
        {"x\n-99999999999", -1},
        {"x\n2147483647", 2147483647},
        {"x\n-2147483648", -2147483647 - 1},
        {"x\n", -1},
        {"", -1},
    };
    for (const Case &c : cases) EXPECT_EQ(ZoneFromLabel(c.label), c.expect) << '"' << c.label << '"';
}

// ---------------------------------------------------------------- zone selection

TEST(ZoneSelection, FirstContainingPolygonGivesItsZone) {
    // Two results mean no zone: 0 when no shapefile could be opened, and -1 when it was opened but
    // no polygon holds the point or its label has no usable number. A vertex hit counts as inside,
    // so (10,10) gives 3, while (5,0) on the bottom edge does not.
    struct Case {
        const char *file;
        double lon, lat;
        int expect;
    } cases[] = {
        {"square", 5, 5, 3},
        {"square", 15, 5, -1},
        {"square", 5, 10, 3},
        {"square", 5, 0, -1},
        {"square", 10, 10, 3},
        {"square", 5, -20, -1},
        {"nullname", 5, 5, 3},
        {"nodbf", 5, 5, -1},
        {"twovertex", 10, 10, 3},  // the two-vertex shape has (10,10) as a vertex but is no candidate
        {"several", 15, 5, 32},
        {"several", 25, 5, 33},
        {"several", 10, 5, 31},  // a shared edge belongs to the first polygon
        {"several", 35, 5, -1},
        {"holed", 5, 5, -1},
        {"holed", 1, 5, 5},
        {"doublezone", 5, 5, 4},
        {"single", 5, 5, 12},
        {"badlabel", 5, 5, -1},
        {"bignumber", 5, 5, -1},
        {"does_not_exist", 5, 5, 0},
    };
    for (const Case &c : cases) {
        std::string p = path(c.file);
        // Handle 0 stands for no object, so nothing is released here. Lat goes before lon, the
        // reverse of the case table.
        EXPECT_EQ(Initialize(0, c.lat, c.lon, &p[0]), c.expect) << c.file << " (" << c.lon << ", " << c.lat << ")";
    }
    EXPECT_EQ(Initialize(0, 5, 5, nullptr), 0);
    std::string dbf = path("square") + ".dbf";
    EXPECT_EQ(Initialize(0, 5, 5, &dbf[0]), 3);  // any file of the set names the shapefile
}

// Seeds of the fuzz corpus: valid zone files and truncated, garbled or lying variants of them, unpacked
// the way the fuzz target does (two 16-bit lengths, .shp, .shx, the rest .dbf; empty parts are absent).
int zone_of_seed(const std::string &seed, double lat, double lon) {
    // A seed that cannot be read or unpacked gives -100, a value no case expects, so a missing
    // corpus file fails the test and is not mistaken for 0 or -1.
    FILE *f = fopen((std::string(VORN_SOURCE_DIR) + "/fuzz/corpus/shapefile/" + seed).c_str(), "rb");
    if (!f) return -100;
    std::string bytes;
    // The variable is an int because fgetc returns EOF outside the range of a byte; in a char, the
    // byte 0xFF could end the loop early.
    for (int c; (c = fgetc(f)) != EOF;) bytes += static_cast<char>(c);
    fclose(f);
    if (bytes.size() < 4) return -100;
    // The lengths are little-endian: bytes 2C 01 give 0x2C + 0x01 * 256 = 300. Without the casts
    // to unsigned char, a byte from 0x80 up could be sign-extended and spoil the sum.
    const size_t shp = static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8;
    const size_t shx = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
    // substr shortens a length that runs past the end, but throws std::out_of_range if the start
    // itself is beyond it. The two lengths must therefore not exceed the bytes that follow them.
    const std::string parts[3] = {bytes.substr(4, shp), bytes.substr(4 + shp, shx), bytes.substr(4 + shp + shx)};
    const char *ext[3] = {".shp", ".shx", ".dbf"};
    const std::string base = path("seed");
    for (int i = 0; i < 3; ++i) {
        const std::string name = base + ext[i];
        // All seeds share one base name, so the old file is removed first. Otherwise a seed
        // without a .dbf would pick up the table left by the seed before it.
        unlink(name.c_str());
        if (parts[i].empty()) continue;
        FILE *o = fopen(name.c_str(), "wb");
        if (!o) return -100;
        fwrite(parts[i].data(), 1, parts[i].size(), o);
        fclose(o);
    }
    std::string p = base;
    return Initialize(0, lat, lon, &p[0]);
}

TEST(ZoneSelection, MalformedFilesGiveNoZoneAndNoCrash) {
    struct Case {
        const char *seed;
        int expect;
    } cases[] = {
        {"square", 3},        // the intact file, for comparison
        {"nodbf", -1},        // shape accepted, no attribute text
        {"dbf_garbage", -1},  // the table does not open: no attribute text
        {"dbf_truncated", -1},
        {"dbf_huge_record_count", 3},  // record 0 itself is intact
        {"dbf_huge_lengths", -1},
        {"dbf_zero_width", 0},       // NAME reads empty and ZONE's bytes shift onto "North...", i.e. 0
        {"shp_truncated_half", -1},  // the record cannot be read and is skipped
        {"shp_header_only", -1},
        {"shp_huge_part_count", -1},
        {"shp_huge_vertex_count", -1},
        {"shp_part_start_past_end", -1},
        {"shx_offset_past_end", -1},
        {"shx_huge_length", 0},  // shapelib refuses the index
        {"shx_garbage", 0},      // the index does not open: no shapefile
    };
    // The point (5,5) lies inside the intact square, so a result other than 3 comes from the
    // damage to the files and not from the position.
    for (const Case &c : cases) EXPECT_EQ(zone_of_seed(c.seed, 5, 5), c.expect) << c.seed;
}

// ---------------------------------------------------------------- handle table

XYZ twice_height(LPZ lpz, VORN) { return XYZ{lpz.lam, lpz.phi, 2 * lpz.z}; }

// A lat/long object on the unit sphere made without definition text, so the table is tested alone.
VORN make_latlong() {
    // Called with null, vorn_latlong hands out a new object; called again with that object, it
    // completes the setup. The fields in between have to be set by hand because no definition is
    // parsed.
    VORN P = vorn_latlong(nullptr);
    if (!P) return nullptr;
    P->ctx = vorn_get_default_ctx();
    // With the size, scale and unit factors all 1, radians pass through unchanged, which lets
    // ProjectionThroughHandles compare results exactly. The reciprocal fields must agree with
    // their partners if a value is changed.
    P->a = P->a_orig = 1;
    P->ra = 1;
    P->one_es = P->rone_es = 1;
    P->k0 = 1;
    P->to_meter = P->fr_meter = 1;
    P->vto_meter = P->vfr_meter = 1;
    strcpy(P->axis, "enu");
    return vorn_latlong(P);
}

// The handle table is global and outlives a test, and the expected handle numbers depend on which
// slots are free. Clearing it on both sides makes the first save return 1 and releases what a test
// left behind.
class HandleTable : public ::testing::Test {
protected:
    void SetUp() override { clear(); }
    void TearDown() override { clear(); }
    static void clear() {
        for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) ClearVorn4Control(i);
    }
};

// saveVorn4Ptr takes the lowest empty slot from 1 upwards, and the table then owns the object.
// Once slot 1 is released, the next save returns 1 and not 4.
TEST_F(HandleTable, NumberingReuseAndRelease) {
    const int h1 = saveVorn4Ptr(make_latlong());
    const int h2 = saveVorn4Ptr(make_latlong());
    const int h3 = saveVorn4Ptr(make_latlong());
    EXPECT_EQ(h1, 1);
    EXPECT_EQ(h2, 2);
    EXPECT_EQ(h3, 3);
    EXPECT_EQ(vorn4Initialized, 1);
    ClearVorn4Control(h1);
    EXPECT_EQ(setVorn4Ptr(h1), nullptr);
    ClearVorn4Control(h1);  // an empty slot: nothing to release twice
    EXPECT_EQ(saveVorn4Ptr(make_latlong()), 1);
    EXPECT_NE(setVorn4Ptr(2), nullptr);
    // These must be turned away by a range check before the table is indexed. The last value is
    // the lowest int, which has no positive counterpart, so a check that negates the handle would
    // overflow.
    for (int bad : {-1, -1024, 1024, 5000, 0x7fffffff, -0x7fffffff - 1}) {
        EXPECT_EQ(setVorn4Ptr(bad), nullptr) << bad;
        ClearVorn4Control(bad);
    }
    EXPECT_EQ(setVorn4Ptr(0), nullptr);
}

TEST_F(HandleTable, FullTable) {
    // Slot 0 is not handed out, so the table holds one object fewer than it has slots.
    for (int i = 1; i < VORN4_HANDLE_SLOTS; ++i) ASSERT_EQ(saveVorn4Ptr(make_latlong()), i);
    VORN extra = make_latlong();
    // A result equal to the slot count means the table is full. The object was not stored and
    // still belongs to the caller, who has to free it.
    EXPECT_EQ(saveVorn4Ptr(extra), VORN4_HANDLE_SLOTS);
    vorn_free(extra);
    // The freed slot lies in the middle, so the search must scan the table and cannot just
    // continue after the last handle.
    ClearVorn4Control(700);
    EXPECT_EQ(saveVorn4Ptr(make_latlong()), 700);
}

TEST_F(HandleTable, ProjectionThroughHandles) {
    const int h = saveVorn4Ptr(make_latlong());
    double north = 0, east = 0;
    // The inputs are lat then lon in radians and the outputs north then east, so 0.5 comes back as
    // north and 0.1 as east.
    LatLonToNorthEast(h, 0.5, 0.1, &north, &east);
    EXPECT_EQ(east, 0.1);
    EXPECT_EQ(north, 0.5);
    // Degrees where radians belong are beyond the frame's range.
    LatLonToNorthEast(h, 45.0, 12.0, &north, &east);
    EXPECT_EQ(north, HUGE_VAL);
    EXPECT_EQ(east, HUGE_VAL);

    // The pointer is only borrowed. The table still owns the object, so it must not be freed here
    // and is valid only until the handle is cleared.
    VORN P = setVorn4Ptr(h);
    double elev = 0;
    LatLonToNorthEast3D(h, 0.5, 0.1, 3.0, &north, &east, &elev);  // lat/long has no 3-D forward
    EXPECT_EQ(elev, HUGE_VAL);
    // Doubling the height turns 3.0 into 6.0, which shows that the 3-D function ran and that the
    // height was not simply copied.
    P->fwd3d = twice_height;
    LatLonToNorthEast3D(h, 0.5, 0.1, 3.0, &north, &east, &elev);
    EXPECT_EQ(east, 0.1);
    EXPECT_EQ(north, 0.5);
    EXPECT_EQ(elev, 6.0);

    // Handles 2 and 1023 are empty slots and the others are not usable numbers, yet both kinds
    // give HUGE_VAL. The outputs are reset to 1 each time so that a value left from the previous
    // round cannot pass.
    for (int bad : {0, -1, 2, 1023, 1024, 99999, -99999}) {
        north = east = elev = 1;
        LatLonToNorthEast(bad, 0.5, 0.1, &north, &east);
        EXPECT_EQ(north, HUGE_VAL) << bad;
        EXPECT_EQ(east, HUGE_VAL) << bad;
        north = east = 1;
        LatLonToNorthEast3D(bad, 0.5, 0.1, 3.0, &north, &east, &elev);
        EXPECT_EQ(north, HUGE_VAL) << bad;
        EXPECT_EQ(east, HUGE_VAL) << bad;
        EXPECT_EQ(elev, HUGE_VAL) << bad;
    }
}

// Definitions through the whole initialisation; the tokens are writable copies as vorn_init expects.
int init(int handle, std::vector<std::string> tokens) {
    std::vector<char *> argv;
    // The pointers lead into the strings of the by-value parameter, so they are valid only until
    // this function returns.
    for (std::string &t : tokens) argv.push_back(&t[0]);
    return InitVorn4Control(handle, static_cast<int>(argv.size()), argv.data());
}

TEST_F(HandleTable, DefinitionsThroughHandles) {
    const std::vector<std::string> latlong = {"+vorn=latlong", "+ellps=WGS84"};
    EXPECT_EQ(init(0, latlong), 1);
    // The same number comes back because slot 1, just emptied, is the lowest free one. The plus
    // sign before a token is optional, as the next call shows.
    EXPECT_EQ(init(1, latlong), 1);  // the old object is released before the slot is searched
    EXPECT_EQ(init(0, {"vorn=latlong", "ellps=WGS84"}), 2);
    EXPECT_EQ(vorn4Initialized, 1);

    // A failed definition: the first empty slot's index, the slot stays empty, the code is kept.
    EXPECT_EQ(init(0, {"+vorn=no_such_projection", "+ellps=WGS84"}), 3);
    EXPECT_EQ(setVorn4Ptr(3), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(vorn_get_default_ctx()), VORN_ERR_UNKNOWN_ID);
    EXPECT_EQ(InitVorn4Control(0, 0, nullptr), 3);
    EXPECT_EQ(InitVorn4Control(0, -4, nullptr), 3);
    char token[] = "+vorn=latlong";
    char *with_null[] = {token, nullptr};
    EXPECT_EQ(InitVorn4Control(0, 2, with_null), 3);
    EXPECT_EQ(setVorn4Ptr(3), nullptr);

    // Re-initialising handle 2 with a failing definition releases its object all the same.
    EXPECT_EQ(init(2, {"+vorn=no_such_projection"}), 2);
    EXPECT_EQ(setVorn4Ptr(2), nullptr);

    double north = 0, east = 0;
    LatLonToNorthEast(1, 0.5, 0.1, &north, &east);
    // Unlike the unit sphere of make_latlong, WGS84 has a real size, so scaling may round in the
    // last bits. The tolerance allows for no more than that.
    EXPECT_NEAR(east, 0.1, 1e-16);
    EXPECT_NEAR(north, 0.5, 1e-16);
}

// The object built for a full table is released: the sanitizer build reports it otherwise.
TEST_F(HandleTable, FullTableReleasesTheNewObject) {
    for (int i = 1; i < VORN4_HANDLE_SLOTS; ++i) ASSERT_EQ(saveVorn4Ptr(make_latlong()), i);
    EXPECT_EQ(init(0, {"+vorn=latlong", "+ellps=WGS84"}), VORN4_HANDLE_SLOTS);
    // The full-table result passed back in as a handle is out of range, as is -1, so neither call
    // frees a slot. Handle 5 further down is valid: its object is released first, which makes room
    // for the new one.
    EXPECT_EQ(init(VORN4_HANDLE_SLOTS, {"+vorn=latlong", "+ellps=WGS84"}), VORN4_HANDLE_SLOTS);
    EXPECT_EQ(init(-1, {"+vorn=latlong", "+ellps=WGS84"}), VORN4_HANDLE_SLOTS);
    for (int i = 1; i < VORN4_HANDLE_SLOTS; ++i) EXPECT_NE(setVorn4Ptr(i), nullptr) << i;
    EXPECT_EQ(init(5, {"+vorn=latlong", "+ellps=WGS84"}), 5);
}

TEST_F(HandleTable, ZoneSelectionReleasesTheHandlesObject) {
    const int h1 = saveVorn4Ptr(make_latlong());
    const int h2 = saveVorn4Ptr(make_latlong());
    std::string p = path("square");
    EXPECT_EQ(Initialize(h1, 5, 5, &p[0]), 3);
    EXPECT_EQ(setVorn4Ptr(h1), nullptr);
    EXPECT_EQ(Initialize(h2, 5, 5, nullptr), 0);  // released even when there is no file
    EXPECT_EQ(setVorn4Ptr(h2), nullptr);
    // A handle outside the table only means there is nothing to release; the zone is still looked
    // up.
    EXPECT_EQ(Initialize(-5, 5, 5, &p[0]), 3);
    EXPECT_EQ(Initialize(4096, 5, 5, &p[0]), 3);
}

// ---------------------------------------------------------------- JNI failure paths

#ifdef VORN_HAVE_JNI
// A JNIEnv whose calls follow a script: which fields exist and which string reads fail. It counts
// local references and flags any call other than the exception-safe ones made with an exception
// pending, which a real JVM does not forgive.
struct FakeJvm {
    bool has_vorn_id = true, has_zone_id = true, has_northing = true, has_easting = true;
    // Calls are counted from 0, so the default -1 matches none and every read succeeds.
    int fail_string_at = -1;  // index of the GetStringUTFChars call that fails with OutOfMemoryError
    int string_calls = 0, chars_out = 0;
    bool pending = false;
    int unsafe_calls = 0, local_refs = 0;
    // The starting values -99 and 7 are not results these tests expect, so a field that still
    // holds them was not written.
    jint vorn_id = 0, zone_id = -99;
    double northing = 7, easting = 7;
    std::vector<std::string> strings;  // the elements of the one array; "\0" marks a null element
    std::string path = "/nonexistent/zones";
};
// The table entries below are plain functions that cannot carry state, so the script and the
// counters are global. FakeJni::SetUp replaces the whole object before each test.
FakeJvm jvm;
// Only the addresses of these variables matter: they serve as opaque JNI handles to compare, and
// must never be used as real Java objects.
int field_tag[4];  // vornID, zoneID, northing, easting
int object_tag, class_tag, array_tag, string_tag[8];

void unsafe() {
    if (jvm.pending) ++jvm.unsafe_calls;
}
jclass JNICALL f_get_object_class(JNIEnv *, jobject) {
    unsafe();
    ++jvm.local_refs;
    return reinterpret_cast<jclass>(&class_tag);
}
// Name and signature must both match, as in a real JVM. A field ID is not a reference, so nothing
// is counted, whereas the class obtained beforehand has to be released.
jfieldID JNICALL f_get_field_id(JNIEnv *, jclass, const char *name, const char *sig) {
    unsafe();
    struct {
        const char *name, *sig;
        bool present;
    } fields[] = {{"vornID", "I", jvm.has_vorn_id}, {"zoneID", "I", jvm.has_zone_id}, {"northing", "D", jvm.has_northing}, {"easting", "D", jvm.has_easting}};
    for (int i = 0; i < 4; ++i)
        if (!strcmp(name, fields[i].name) && !strcmp(sig, fields[i].sig) && fields[i].present)
            return reinterpret_cast<jfieldID>(&field_tag[i]);
    jvm.pending = true;  // NoSuchFieldError
    return nullptr;
}
// This function, the two after it and the release of string characters do not call unsafe(),
// because JNI allows them while an exception is pending.
jboolean JNICALL f_exception_check(JNIEnv *) { return jvm.pending ? JNI_TRUE : JNI_FALSE; }
void JNICALL f_exception_clear(JNIEnv *) { jvm.pending = false; }
void JNICALL f_delete_local_ref(JNIEnv *, jobject) { --jvm.local_refs; }
jint JNICALL f_get_int_field(JNIEnv *, jobject, jfieldID id) {
    unsafe();
    return id == reinterpret_cast<jfieldID>(&field_tag[0]) ? jvm.vorn_id : jvm.zone_id;
}
void JNICALL f_set_int_field(JNIEnv *, jobject, jfieldID id, jint v) {
    unsafe();
    (id == reinterpret_cast<jfieldID>(&field_tag[0]) ? jvm.vorn_id : jvm.zone_id) = v;
}
void JNICALL f_set_double_field(JNIEnv *, jobject, jfieldID id, jdouble v) {
    unsafe();
    (id == reinterpret_cast<jfieldID>(&field_tag[2]) ? jvm.northing : jvm.easting) = v;
}
jsize JNICALL f_get_array_length(JNIEnv *, jarray) {
    unsafe();
    return static_cast<jsize>(jvm.strings.size());
}
jobject JNICALL f_get_object_array_element(JNIEnv *, jobjectArray, jsize i) {
    unsafe();
    // The marker is two characters, a backslash and a zero, not a NUL byte. A null element creates
    // no reference, so the count stays unchanged.
    if (jvm.strings[i] == "\\0") return nullptr;
    ++jvm.local_refs;
    // Tag 7 also stands for the path string, so an array in these tests can have at most seven
    // elements before the two would be confused.
    return reinterpret_cast<jobject>(&string_tag[i % 8]);
}
const char *JNICALL f_get_string_utf_chars(JNIEnv *, jstring s, jboolean *) {
    unsafe();
    // The old count is compared and then raised, so fail_string_at = 1 makes the second read fail.
    // A failed read hands out no characters, so chars_out is not raised and there is nothing for
    // the caller to release.
    if (jvm.string_calls++ == jvm.fail_string_at) {
        jvm.pending = true;  // OutOfMemoryError
        return nullptr;
    }
    ++jvm.chars_out;
    if (s == reinterpret_cast<jstring>(&string_tag[7])) return jvm.path.c_str();
    for (size_t i = 0; i < jvm.strings.size(); ++i)
        if (s == reinterpret_cast<jstring>(&string_tag[i % 8])) return jvm.strings[i].c_str();
    return "";
}
void JNICALL f_release_string_utf_chars(JNIEnv *, jstring, const char *) { --jvm.chars_out; }
jclass JNICALL f_find_class(JNIEnv *, const char *) {
    unsafe();
    ++jvm.local_refs;
    return reinterpret_cast<jclass>(&class_tag);
}
jint JNICALL f_throw_new(JNIEnv *, jclass, const char *) {
    unsafe();
    jvm.pending = true;
    return 0;
}

class FakeJni : public HandleTable {
protected:
    void SetUp() override {
        HandleTable::SetUp();
        jvm = FakeJvm();
        // Entries not assigned below stay null, so a bridge function that starts using another JNI
        // call crashes here until a fake is added for it.
        memset(&table_, 0, sizeof table_);
        table_.GetObjectClass = f_get_object_class;
        table_.GetFieldID = f_get_field_id;
        table_.ExceptionCheck = f_exception_check;
        table_.ExceptionClear = f_exception_clear;
        table_.DeleteLocalRef = f_delete_local_ref;
        table_.GetIntField = f_get_int_field;
        table_.SetIntField = f_set_int_field;
        table_.SetDoubleField = f_set_double_field;
        table_.GetArrayLength = f_get_array_length;
        table_.GetObjectArrayElement = f_get_object_array_element;
        table_.GetStringUTFChars = f_get_string_utf_chars;
        table_.ReleaseStringUTFChars = f_release_string_utf_chars;
        table_.FindClass = f_find_class;
        table_.ThrowNew = f_throw_new;
        env_.functions = &table_;
    }
    // Every path leaves the references it made released and calls nothing unsafe.
    void TearDown() override {
        EXPECT_EQ(jvm.unsafe_calls, 0);
        EXPECT_EQ(jvm.local_refs, 0);
        EXPECT_EQ(jvm.chars_out, 0);
        HandleTable::TearDown();
    }
    JNIEnv *env() { return &env_; }
    jobject self() { return reinterpret_cast<jobject>(&object_tag); }
    jobjectArray array() { return reinterpret_cast<jobjectArray>(&array_tag); }
    jstring path() { return reinterpret_cast<jstring>(&string_tag[7]); }

private:
    JNINativeInterface_ table_;
    JNIEnv env_;
};

TEST_F(FakeJni, MissingHandleFieldGivesZeroWithTheErrorCleared) {
    jvm.has_vorn_id = false;
    jvm.strings = {"+vorn=latlong", "+ellps=WGS84"};
    // The strings are valid, so the 0 can only come from the missing field. The fake raises
    // NoSuchFieldError, which the bridge has to clear before it returns.
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(env(), self(), array()), 0);
    EXPECT_FALSE(jvm.pending);
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, path()), 0);
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_ClearVorn4(env(), self()), 0);
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_ProjectLatLongToNorthEast(env(), self(), 0.5, 0.1), 0);
    EXPECT_FALSE(jvm.pending);
    EXPECT_EQ(jvm.zone_id, -99);
    EXPECT_EQ(jvm.northing, 7);
    EXPECT_EQ(setVorn4Ptr(1), nullptr);  // nothing was built
}

TEST_F(FakeJni, FailedStringReadLeavesTheTableAndReportsTheError) {
    jvm.vorn_id = saveVorn4Ptr(make_latlong());
    jvm.strings = {"+vorn=latlong", "+ellps=WGS84", "+over"};
    // The second of three strings fails, after the first was read. The first one's characters and
    // reference must still be given back, which TearDown checks through its counters.
    jvm.fail_string_at = 1;
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(env(), self(), array()), 0);
    EXPECT_TRUE(jvm.pending);                      // the JVM's OutOfMemoryError reaches the caller
    EXPECT_NE(setVorn4Ptr(jvm.vorn_id), nullptr);  // the old object is not released for nothing
    EXPECT_EQ(jvm.vorn_id, 1);

    jvm.pending = false;
    // Without this reset the count would go on from the earlier reads and index 0 would never be
    // reached, so the path read would not fail.
    jvm.string_calls = 0;
    jvm.fail_string_at = 0;
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, path()), 0);
    EXPECT_TRUE(jvm.pending);
    EXPECT_NE(setVorn4Ptr(jvm.vorn_id), nullptr);
    EXPECT_EQ(jvm.zone_id, -99);
    jvm.pending = false;
}

TEST_F(FakeJni, NullElementsNullPathAndMissingOutputFields) {
    jvm.strings = {"+vorn=latlong", "\\0", "+ellps=WGS84"};
    // A handle number is stored even though the null element makes the definition fail. Only the
    // empty slot shows that there is no object.
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(env(), self(), array()), 1);
    EXPECT_EQ(jvm.vorn_id, 1);
    EXPECT_EQ(setVorn4Ptr(1), nullptr);  // a failed definition
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(env(), self(), nullptr), 1);
    EXPECT_EQ(setVorn4Ptr(1), nullptr);

    jvm.strings = {"+vorn=latlong", "+ellps=WGS84"};
    ASSERT_EQ(Java_com_nelmo_geometry_NativeVorn4_InitializeVorn4(env(), self(), array()), 1);
    ASSERT_NE(setVorn4Ptr(jvm.vorn_id), nullptr);
    jvm.has_northing = false;
    // Each output field is handled separately: with northing missing, easting is still written.
    // The lookup error has to be cleared before the next JNI call, or TearDown reports an unsafe
    // call.
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_ProjectLatLongToNorthEast(env(), self(), 0.5, 0.1), 1);
    EXPECT_FALSE(jvm.pending);
    EXPECT_EQ(jvm.northing, 7);
    EXPECT_NEAR(jvm.easting, 0.1, 1e-16);

    jvm.has_zone_id = false;
    // The 1 says that the call ran, not that a zone was found. The zone goes into the zoneID
    // field, which is missing here and later receives 0 for the null path.
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, nullptr), 1);
    EXPECT_FALSE(jvm.pending);
    EXPECT_EQ(jvm.zone_id, -99);
    EXPECT_EQ(setVorn4Ptr(jvm.vorn_id), nullptr);  // released all the same
    jvm.has_zone_id = true;
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, nullptr), 1);
    EXPECT_EQ(jvm.zone_id, 0);
}

// The JVM hands out modified UTF-8, where a character beyond U+FFFF is two encoded surrogates; the file
// system names it by its four-byte UTF-8 form. Here U+1F600: F0 9F 98 80 on disk, ED A0 BD ED B8 80 from
// the JVM.
TEST_F(FakeJni, PathBeyondTheBasicPlaneNamesTheFile) {
    const std::string dir = ZoneFiles::dir->file("zones-\xF0\x9F\x98\x80");
    ASSERT_TRUE(std::filesystem::create_directory(dir));
    ShpFileSpec s;
    s.fields = {{"NAME", FTString, 20, 0}, {"ZONE", FTInteger, 5, 0}};
    s.records = {{{square_ring(0, 0, 10, 10)}, {std::string("North"), std::string("3")}}};
    ASSERT_TRUE(vorn_test::write_shapefile(dir + "/square", s));
    // U+1F600 minus 0x10000 is 0xF600. Its upper ten bits, 0x3D, give the surrogate D83D, encoded
    // ED A0 BD; its lower ten bits, 0x200, give DE00, encoded ED B8 80. The bridge must join the
    // pair into the four-byte form, or the directory created above is not found.
    jvm.path = ZoneFiles::dir->file("zones-\xED\xA0\xBD\xED\xB8\x80") + "/square";
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, path()), 1);
    EXPECT_EQ(jvm.zone_id, 3);
    // A lone surrogate names no file; it is passed on as it came.
    jvm.path = ZoneFiles::dir->file("zones-\xED\xA0\xBD") + "/square";
    // The call still returns 1, and the 0 in zoneID reports that no shapefile was opened.
    EXPECT_EQ(Java_com_nelmo_geometry_NativeVorn4_Initialize(env(), self(), 5, 5, path()), 1);
    EXPECT_EQ(jvm.zone_id, 0);
}
#endif

}  // namespace
