// Grid shift files, horizontal and vertical grid shifts and grid catalogs, on grids written by the
// fixture writer. Expected shifts come from the fields written into the grids: the fields are
// bilinear in longitude and latitude, which bilinear interpolation reproduces exactly, so the only
// departure is the float32 storage of the cells (a relative 6e-8 of shifts of a few arc-seconds).
#include "support/allocation_faults.h"
#include "support/grid_writer.h"
#include "support/memory_files.h"
#include "support/objects.h"
#include "support/tempdir.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>

#include <string>
#include <thread>
#include <vector>

namespace {
using vorn_test::ShiftGrid;

// One degree is 3600 arc-seconds, so this is D2R / 3600. Shifts are written into the grids in
// arc-seconds while the library takes and returns radians; expected values pass through this
// factor.
constexpr double SEC = 4.84813681109536e-06;  // arc-second in radians
constexpr double D2R = 0.017453292519943295;
// float32 cells of shifts up to ~10 arc-seconds
constexpr double cell_tolerance = 5e-12;
// Byte offset of the first sub-file header in an NTv2 file. The damage table adds field offsets to
// it, such as SUB + 168 for GS_COUNT, and the cells of the first grid start 176 bytes after it.
constexpr size_t SUB = vorn_test::ntv2_first_subheader;

// A field bilinear in the offsets from the grid's south-west node, arc-seconds.
double east_a(double u, double v) { return 1.5 + 0.8 * u - 1.2 * v + 0.6 * u * v; }
// The uv term keeps the field from being a plane, so an interpolation that dropped the fourth
// corner of a cell would not reproduce it. The north field also differs from the east one, which
// exposes swapped components.
double north_a(double u, double v) { return -0.75 + 0.5 * u + 0.9 * v - 0.4 * u * v; }
// A second field, for sub-grids and catalog dates.
double east_b(double u, double v) { return -2.0 + 0.3 * u + 0.7 * v; }
// Far from north_a at the same offset: 3.0 against -0.75 arc-seconds at the south-west node. A
// point served by the wrong grid therefore misses by much more than cell_tolerance.
double north_b(double u, double v) { return 3.0 - 0.6 * u + 0.2 * u * v; }

using Field = double (*)(double, double);

// Builds a grid whose fields are functions of the offset from its own corner. The same field
// therefore gives the same values wherever the grid is placed: east_a is 1.5 arc-seconds at the
// south-west node of each grid built with it.
ShiftGrid grid_of(double west, double south, double step_lon, double step_lat, int columns, int rows, Field east,
                  Field north) {
    // The writer passes absolute degrees to the two callbacks, and the lambdas take the corner off
    // before calling the field. expected_shift must subtract the same corner or the two sides of a
    // comparison part ways.
    return vorn_test::make_shift_grid(
        west, south, step_lon, step_lat, columns, rows, [&](double lon, double lat) { return east(lon - west, lat - south); },
        [&](double lon, double lat) { return north(lon - west, lat - south); });
}

// The grid most tests use: 5 x 4 nodes from (-100, 40) at 0.5 x 0.25 degrees.
ShiftGrid base_grid() { return grid_of(-100, 40, 0.5, 0.25, 5, 4, east_a, north_a); }

// Longitude comes first, as in LP, but in degrees; callers multiply by D2R on the way into the
// library.
struct Point {
    double lon, lat;  // degrees
};

// Where the field moves a point of the grid g (radians).
LP expected_shift(const ShiftGrid &g, Field east, Field north, Point p) {
    // For (-99.2, 40.1) on the base grid u is 0.8 and v is 0.1, so east_a gives 1.5 + 0.64 - 0.12
    // + 0.048 = 2.068 arc-seconds. The grid passed must be the one expected to serve the point,
    // since its corner is the origin of the field.
    const double u = p.lon - g.west, v = p.lat - g.south;
    return LP{p.lon * D2R + east(u, v) * SEC, p.lat * D2R + north(u, v) * SEC};
}

// Maps the format labels of the test tables to a writer. A label that matches none of the first
// three is written as NTv2, big-endian for "ntv2-be" and little-endian otherwise, so "ntv2" and
// "ntv2-le" give the same bytes.
std::string write_format(const std::string &format, const ShiftGrid &g) {
    if (format == "ctable") return vorn_test::ctable_bytes(g, "test grid");
    if (format == "ctable2") return vorn_test::ctable2_bytes(g, "test grid");
    if (format == "ntv1") return vorn_test::ntv1_bytes(g);
    return vorn_test::ntv2_bytes({{"MAIN", "NONE", g}}, format == "ntv2-be");
}

// Frees a descriptor with its top-level siblings.
void free_chain(vornCtx ctx, VORN_GRIDINFO *gi) {
    while (gi) {
        // The link has to be read before the free, because the descriptor that holds it is gone
        // afterwards. The walk follows next alone and does not visit child itself.
        VORN_GRIDINFO *next = gi->next;
        vorn_gridinfo_free(ctx, gi);
        gi = next;
    }
}

// Log lines of a context.
void collect(void *app_data, int, const char *msg) { static_cast<std::vector<std::string> *>(app_data)->push_back(msg); }

// Base of the grid tests: a context that reads from in-memory files and logs into a vector.
// Members are destroyed in reverse order, so files, declared first, outlives the context it is
// installed in.
class Grids : public ::testing::Test {
protected:
    vorn_test::MemoryFiles files;
    vorn_test::Context ctx{vorn_ctx_alloc()};
    std::vector<std::string> log;

    void SetUp() override {
        files.install(ctx.get());
        // The pointer comes back to collect as its void pointer and is cast there to a vector of
        // strings, so the type stored here and the type in that cast have to stay the same.
        vorn_ctx_set_app_data(ctx.get(), &log);
        vorn_ctx_set_logger(ctx.get(), collect);
    }
    // The grid cache belongs to the process, not to the context, and it is keyed by name. Without
    // this, "geoid.gtx" from one test, with its corner at (10, -5), could be served to a later
    // test that writes a file of that name at (-100, 40).
    void TearDown() override {
        vorn_deallocate_grids();
        vorn_gc_unloadall(nullptr);
    }
    int count_lines(const std::string &prefix) const {
        int n = 0;
        // The comparison yields 0 or 1, which is added to the count. A line shorter than the
        // prefix compares unequal and is not counted.
        for (const auto &l : log) n += l.compare(0, prefix.size(), prefix) == 0;
        return n;
    }
    // Shifts one point (degrees in, radians out) through the grid-list text.
    LP shift(const std::string &list, Point p, int inverse = 0, int *code = nullptr) {
        double x = p.lon * D2R, y = p.lat * D2R;
        const int c = vorn_apply_gridshift(ctx.get(), list.c_str(), inverse, 1, 1, &x, &y, nullptr);
        // The code goes out through an optional pointer and the coordinates are returned whatever
        // it is, so a caller can also check that a failed shift left the point alone.
        if (code) *code = c;
        return LP{x, y};
    }
};

// What a file of one format must look like after its header is read. A grid_offset of 0 means the
// offset is not checked for that format.
struct HeaderCase {
    const char *format;      // as written
    const char *recognised;  // descriptor's format
    const char *id;
    int must_swap;
    int grid_offset;
};

// Writes one grid in five encodings and expects the same corner, steps and counts from each. The
// id, the swap flag and the cell offset are what differ between them.
TEST_F(Grids, RecognisesEachFormatAndReadsItsHeaderLazily) {
    const HeaderCase cases[] = {
        {"ctable", "ctable", "test grid", 0, 0},
        {"ctable2", "ctable2", "test grid", 0, 0},
        {"ntv1", "ntv1", "NTv1 Grid Shift File", 0, 192},
        {"ntv2-le", "ntv2", "MAIN    ", 0, 352},
        {"ntv2-be", "ntv2", "MAIN    ", 1, 352},
    };
    // Five columns and four rows, so lim is (5, 4) for each format, whatever order the format
    // stores its nodes in.
    const ShiftGrid g = base_grid();
    for (const HeaderCase &c : cases) {
        const std::string name = std::string("header.") + c.format;
        files.add(name, write_format(c.format, g));
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx.get(), name.c_str());
        ASSERT_NE(gi, nullptr);
        ASSERT_NE(gi->ct, nullptr) << c.format;
        EXPECT_STREQ(gi->format, c.recognised);
        // NTv2 sub-file names fill eight characters, so "MAIN" comes back with four trailing
        // spaces. The ctable trimming of trailing blanks does not apply here.
        EXPECT_STREQ(gi->ct->id, c.id);
        EXPECT_STREQ(gi->gridname, name.c_str());
        // Set for the big-endian NTv2 file alone. NTv1 numbers are big-endian too, as the pokes in
        // the damage table show, yet its descriptor is expected to keep 0, so the flag does not
        // tell the byte order of a file in general.
        EXPECT_EQ(gi->must_swap, c.must_swap) << c.format;
        if (c.grid_offset) {
            // NTv1 cells start after twelve 16-byte records, 12 x 16 = 192. NTv2 cells start after
            // a 176-byte overview and a 176-byte sub-file header, 352 in total.
            EXPECT_EQ(gi->grid_offset, c.grid_offset) << c.format;
        }
        // The corner is compared in radians at a few units in the last place: a double near 1.745
        // has a spacing of 2.2e-16.
        EXPECT_NEAR(gi->ct->ll.lam, -100 * D2R, 1e-15) << c.format;
        EXPECT_NEAR(gi->ct->ll.phi, 40 * D2R, 1e-15) << c.format;
        EXPECT_NEAR(gi->ct->del.lam, 0.5 * D2R, 1e-16) << c.format;
        EXPECT_NEAR(gi->ct->del.phi, 0.25 * D2R, 1e-16) << c.format;
        EXPECT_EQ(gi->ct->lim.lam, 5);
        EXPECT_EQ(gi->ct->lim.phi, 4);
        EXPECT_EQ(gi->ct->cvs, nullptr) << "cells are read on first use";
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
        vorn_gridinfo_free(ctx.get(), gi);
    }
    // Reading a header must not keep the file open; the cells are fetched through a new open
    // later.
    EXPECT_EQ(files.open_handles(), 0);

    // GTX goes by the name's ending: lower or upper case, not mixed; a 1 x 1 file is shorter than the
    // recognition read.
    vorn_test::HeightGrid h{10, -5, 1, 1, 1, 1, {2.5f}};
    // The bytes are the same under the three names, so a difference in the outcome can come from
    // the name alone. Each file is a 40-byte header plus one 4-byte float.
    for (const char *name : {"tiny.gtx", "TINY.GTX", "tiny.Gtx"}) files.add(name, vorn_test::gtx_bytes(h));
    VORN_GRIDINFO *lower = vorn_gridinfo_init(ctx.get(), "tiny.gtx");
    VORN_GRIDINFO *upper = vorn_gridinfo_init(ctx.get(), "TINY.GTX");
    VORN_GRIDINFO *mixed = vorn_gridinfo_init(ctx.get(), "tiny.Gtx");
    EXPECT_STREQ(lower->format, "gtx");
    EXPECT_STREQ(upper->format, "gtx");
    EXPECT_STREQ(lower->ct->id, "GTX Vertical Grid Shift File");
    EXPECT_EQ(lower->grid_offset, 40);
    EXPECT_NEAR(lower->ct->ll.lam, 10 * D2R, 1e-15);
    EXPECT_EQ(mixed->ct, nullptr) << "read as ctable, whose header a 44-byte file cannot hold";
    EXPECT_STREQ(mixed->format, "missing");
    for (VORN_GRIDINFO *gi : {lower, upper, mixed}) vorn_gridinfo_free(ctx.get(), gi);

    // A missing file is no error here.
    VORN_GRIDINFO *missing = vorn_gridinfo_init(ctx.get(), "nowhere.gsb");
    // The call still returns a descriptor, marked "missing", so a caller has to look at ct or
    // format and not at the pointer.
    EXPECT_STREQ(missing->format, "missing");
    EXPECT_EQ(missing->ct, nullptr);
    EXPECT_EQ(missing->filename, nullptr);
    // This is what separates an absent file from a damaged one: both give a null ct, but the
    // damaged one also sets VORN_ERR_GRID_LOAD, as DamagedHeadersAreRejected checks.
    EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
    vorn_gridinfo_free(ctx.get(), missing);
}

// Trimming works from the end and stops at the first character, so an id is not trimmed to
// nothing: a single space stays a space, and two newlines become one. Blanks inside the id are
// kept.
TEST_F(Grids, CtableIdLosesTrailingSpacesAndNewlines) {
    const struct {
        const char *written, *read;
    } cases[] = {{"grid  \n", "grid"}, {" ", " "}, {"a b", "a b"}, {"\n\n", "\n"}};
    for (const auto &c : cases) {
        // The expected id is part of the file name, which keeps the four names distinct although
        // one holds a newline and others a space.
        const std::string name = std::string("id") + c.read;
        files.add(name, vorn_test::ctable_bytes(base_grid(), c.written));
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx.get(), name.c_str());
        ASSERT_NE(gi->ct, nullptr);
        EXPECT_STREQ(gi->ct->id, c.read);
        vorn_gridinfo_free(ctx.get(), gi);
    }
}

// Runs the same points through the five encodings. The expected value does not depend on the
// format, so a sign, order or byte-swap slip in one reader shows up as a miss for that format.
TEST_F(Grids, ForwardShiftInterpolatesTheWrittenField) {
    // The nodes span longitudes -100 to -98 and latitudes 40 to 40.75, so points with -98 or 40.75
    // lie on the last column or row, where there is no further cell to the east or north.
    const ShiftGrid g = base_grid();
    // Nodes, cell interiors, the eastern and northern edges and the north-east corner.
    const Point points[] = {{-100, 40}, {-99.5, 40.25}, {-99.2, 40.1}, {-98.3, 40.7}, {-98, 40.3}, {-99.9, 40.75}, {-98, 40.75}};
    for (const char *format : {"ctable", "ctable2", "ntv1", "ntv2-le", "ntv2-be"}) {
        const std::string name = std::string("fwd.") + format;
        files.add(name, write_format(format, g));
        for (const Point &p : points) {
            // Starts at -1 so that the 0 checked below has to come from the call.
            int code = -1;
            const LP got = shift(name, p, 0, &code);
            const LP want = expected_shift(g, east_a, north_a, p);
            EXPECT_EQ(code, 0);
            EXPECT_NEAR(got.lam, want.lam, cell_tolerance) << format << " " << p.lon << "," << p.lat;
            EXPECT_NEAR(got.phi, want.phi, cell_tolerance) << format << " " << p.lon << "," << p.lat;
        }
    }
}

// Shifts points forward and feeds the result to the inverse, which must return to the start. No
// expected field value is needed, as the two directions check each other.
TEST_F(Grids, InverseUndoesTheForwardShift) {
    // The second grid has no latitude shift, so only the longitude correction decides when the
    // iteration has settled.
    const ShiftGrid slanted = grid_of(
        -10, 0, 1, 1, 4, 4, [](double u, double) { return 20 + 40 * u; },
        [](double, double) { return 0.0; });
    files.add("inv.gsb", write_format("ntv2-le", base_grid()));
    files.add("slant.ct2", write_format("ctable2", slanted));
    const struct {
        const char *grid;
        Point p;
    } cases[] = {{"inv.gsb", {-99.7, 40.2}}, {"inv.gsb", {-98.1, 40.6}}, {"slant.ct2", {-9.3, 1.2}}, {"slant.ct2", {-7.5, 2.5}}};
    for (const auto &c : cases) {
        const LP fwd = shift(c.grid, c.p);
        double x = fwd.lam, y = fwd.phi;
        // Subtracting the shift found at the moved point is not enough. At (-9.3, 1.2) the slanted
        // grid shifts by 20 + 40 x 0.7 = 48 arc-seconds, or 0.01333 degrees; there the field is
        // already 48.533, so a single step would miss by half an arc-second.
        EXPECT_EQ(vorn_apply_gridshift(ctx.get(), c.grid, 1, 1, 1, &x, &y, nullptr), 0);
        // Both directions read the same stored cells, so their float32 rounding cancels and the
        // tolerance can be tighter than cell_tolerance. What remains is how far the iteration has
        // settled.
        EXPECT_NEAR(x, c.p.lon * D2R, 1e-12) << c.grid << " " << c.p.lon;
        EXPECT_NEAR(y, c.p.lat * D2R, 1e-12) << c.grid << " " << c.p.lat;
    }
}

// Checks which of two overlapping grids serves a point near an edge. The margins are tiny
// fractions of a cell: 5e-12 of a step outside still counts as inside, 5e-5 of a step does not.
TEST_F(Grids, PointsAtAndBeyondTheEdgesOfAGrid) {
    // A 1-degree grid from (0, 0) with constant shifts of 1" east and 2" north; a second grid behind it
    // covering more, with 5" and 5", tells which grid served a point.
    const ShiftGrid near = grid_of(
        0, 0, 1, 1, 3, 3, [](double, double) { return 1.0; }, [](double, double) { return 2.0; });
    // Covers -5 to 5 degrees both ways and so contains the near grid whole. A shift of 1
    // arc-second therefore shows that the first grid in the list was taken, and 5 that the search
    // went on.
    const ShiftGrid wide = grid_of(
        -5, -5, 1, 1, 11, 11, [](double, double) { return 5.0; }, [](double, double) { return 5.0; });
    files.add("near.ct2", write_format("ctable2", near));
    files.add("wide.ct2", write_format("ctable2", wide));
    const double cell = D2R;
    // Positions are given in radians rather than through Point, so that offsets of 5e-12 of a cell
    // can be written directly against the grid step.
    const struct {
        const char *what;
        double lam, phi;  // radians
        double east_sec;  // expected; 0 for a point left as it is
    } cases[] = {
        {"eastern edge", 2 * cell, 1.5 * cell, 1},
        {"within the margin east", 2 * cell + cell * 5e-12, 1.5 * cell, 1},
        {"west within the margin wraps to the next grid", -cell * 5e-5, 1.5 * cell, 5},
        {"south within 1e-11 of a row", 1.5 * cell, -cell * 5e-12, 1},
        {"south beyond 1e-11 goes on", 1.5 * cell, -cell * 5e-5, 5},
        {"outside every grid", 20 * cell, 20 * cell, 0},
    };
    for (const auto &c : cases) {
        double x = c.lam, y = c.phi;
        // The return code is 0 for the point outside both grids as well: falling outside
        // horizontal grids is not an error, in contrast to the geoid grids further down.
        EXPECT_EQ(vorn_apply_gridshift(ctx.get(), "near.ct2,wide.ct2", 0, 1, 1, &x, &y, nullptr), 0) << c.what;
        EXPECT_NEAR(x, c.lam + c.east_sec * SEC, 1e-12) << c.what;
        // A point that no grid serves must come back bit for bit, so this comparison has no
        // tolerance.
        if (c.east_sec == 0) {
            EXPECT_EQ(y, c.phi) << c.what;
        }
    }
}

// Checks both the descriptors built from a file with nested grids and the choice between parent
// and child when a point is shifted.
TEST_F(Grids, NTv2SubGridsFormATreeInBothByteOrders) {
    // A parent with a child inside it, and a second top-level grid elsewhere.
    const ShiftGrid parent = grid_of(-100, 40, 0.5, 0.5, 5, 5, east_a, north_a);
    // Spans -99.5 to -98.5 by 40.5 to 41.5, inside the parent's -100 to -98 by 40 to 42. Points in
    // the overlap must be served by this finer grid, the rest of the area by the parent.
    const ShiftGrid child = grid_of(-99.5, 40.5, 0.25, 0.25, 5, 5, east_b, north_b);
    const ShiftGrid other = grid_of(-90, 40, 1, 1, 3, 3, east_b, north_a);
    for (bool big : {false, true}) {
        const std::string name = big ? "tree-be.gsb" : "tree-le.gsb";
        files.add(name, vorn_test::ntv2_bytes({{"PARENT", "NONE", parent}, {"CHILD", "PARENT", child}, {"OTHER", "NONE", other}},
                                              big));
        int count = 0;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), name.c_str(), &count);
        // The file has three grids but the list has two entries: only top-level grids are listed,
        // and the child is reached through its parent.
        ASSERT_EQ(count, 2);
        EXPECT_STREQ(list[0]->ct->id, "PARENT  ");
        // The entries of the list are the same descriptors that the next links join, not copies of
        // them.
        EXPECT_EQ(list[0]->next, list[1]);
        EXPECT_STREQ(list[1]->ct->id, "OTHER   ");
        EXPECT_STREQ(list[1]->gridname, name.c_str());
        ASSERT_NE(list[0]->child, nullptr);
        EXPECT_STREQ(list[0]->child->ct->id, "CHILD   ");
        EXPECT_EQ(list[0]->child->next, nullptr);
        EXPECT_EQ(list[1]->child, nullptr);
        // This releases the caller's list. The shifts below name the same file again and go
        // through the cache.
        vorn_gridlist_free(list);

        // Each case points at the grid expected to serve it, because the field is measured from
        // that grid's corner. (-99.2, 40.7) lies in parent and child and must come from the child;
        // (-98.3, 41.6) lies just outside the child.
        const struct {
            Point p;
            const ShiftGrid *g;
            Field east, north;
        } cases[] = {{{-99.2, 40.7}, &child, east_b, north_b},
                     {{-99.8, 40.2}, &parent, east_a, north_a},
                     {{-98.3, 41.6}, &parent, east_a, north_a},
                     {{-89.5, 41.2}, &other, east_b, north_a}};
        for (const auto &c : cases) {
            const LP got = shift(name, c.p);
            const LP want = expected_shift(*c.g, c.east, c.north, c.p);
            EXPECT_NEAR(got.lam, want.lam, cell_tolerance) << name << " " << c.p.lon;
            EXPECT_NEAR(got.phi, want.phi, cell_tolerance) << name << " " << c.p.lon;
        }
        // The child's cells were loaded, the second top-level grid's too; nothing else reads.
        EXPECT_EQ(files.open_handles(), 0);
    }
}

// Covers how a comma-separated list resolves. A leading @ marks a name as optional: if it is
// absent it is skipped, while an absent name without @ fails the list.
TEST_F(Grids, GridListsWithOptionalNamesAndTheCache) {
    files.add("a.ct2", write_format("ctable2", base_grid()));
    // A count of 0 comes with a null list both for "nothing found, nothing required" and for
    // failure; the error code is what tells them apart. A required grid that is missing also
    // discards the grids found before it, and a name given twice is listed twice.
    const struct {
        const char *list;
        int count, code;
    } cases[] = {
        {"", 0, 0},
        {"@missing.gsb,a.ct2", 1, 0},
        {"@missing.gsb", 0, 0},
        {"@missing.gsb,@gone.gsb", 0, 0},
        {"a.ct2,missing.gsb", 0, VORN_ERR_GRID_LOAD},
        {"missing.gsb,@a.ct2", 0, VORN_ERR_GRID_LOAD},
        {"a.ct2,a.ct2", 2, 0},
    };
    for (const auto &c : cases) {
        // Cleared before each case, so the code read after the call belongs to this list and not
        // to the one before.
        vorn_ctx_set_errno(ctx.get(), 0);
        int count = -1;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), c.list, &count);
        EXPECT_EQ(count, c.count) << c.list;
        EXPECT_EQ(list != nullptr, c.count > 0) << c.list;
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), c.code) << c.list;
        if (list) {
            // The list ends in a null pointer as well as having a count, so the array holds one
            // more slot than count.
            EXPECT_EQ(list[count], nullptr);
        }
        // Runs for the null lists of the table as well as for real ones.
        vorn_gridlist_free(list);
    }
    // A name of 1024 characters is refused.
    int count = 0;
    EXPECT_EQ(vorn_gridlist_from_nadgrids(ctx.get(), std::string(1024, 'n').c_str(), &count), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), VORN_ERR_GRID_LOAD);

    // Missing grids stay cached: asking again opens nothing, until the cache is emptied.
    files.reset_counts();
    vorn_gridlist_free(vorn_gridlist_from_nadgrids(ctx.get(), "@missing.gsb,a.ct2", &count));
    // The absent name is remembered along with the found one. A file that appears later under that
    // name is not noticed until vorn_deallocate_grids runs.
    EXPECT_TRUE(files.open_requests().empty());
    vorn_deallocate_grids();
    vorn_gridlist_free(vorn_gridlist_from_nadgrids(ctx.get(), "@missing.gsb,a.ct2", &count));
    EXPECT_FALSE(files.open_requests().empty());

    // With only optional grids that do not exist, a shift changes nothing and succeeds.
    double x = 1, y = 0.5;
    EXPECT_EQ(vorn_apply_gridshift(ctx.get(), "@missing.gsb", 0, 1, 1, &x, &y, nullptr), 0);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 0.5);
    // A null list handed in directly is an error, although the call above also ends up with no
    // grid and succeeds. Callers of this entry point must tell an empty result from a failed one
    // themselves.
    EXPECT_EQ(vorn_apply_gridshift_3(ctx.get(), nullptr, 0, 0, 1, 1, &x, &y), VORN_ERR_GRID_LOAD);
}

// Counts file opens to show that cells are kept after the first shift and that a list built later
// shares the loaded descriptor.
TEST_F(Grids, CellsAreLoadedOnceOnFirstUse) {
    files.add("once.ntv1", write_format("ntv1", base_grid()));
    files.reset_counts();
    for (int i = 0; i < 3; ++i) shift("once.ntv1", {-99.3, 40.4});
    EXPECT_EQ(files.opens(), 2) << "one open for the header, one for the cells";
    EXPECT_EQ(files.open_handles(), 0);
    int count = 0;
    VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), "once.ntv1", &count);
    ASSERT_EQ(count, 1);
    // Returns 1 for a grid whose cells are already in memory, and the count of opens stays at 2.
    // Calling it again is therefore cheap and needs no check by the caller.
    EXPECT_EQ(vorn_gridinfo_load(ctx.get(), list[0]), 1);
    EXPECT_EQ(files.opens(), 2);
    vorn_gridlist_free(list);
}

// The older interface reads header and cells in one call, so cvs is set at once, unlike with
// vorn_gridinfo_init.
TEST_F(Grids, LegacyLoaderReadsACtableWithItsCells) {
    files.add("legacy.ct", write_format("ctable", base_grid()));
    // Arrays rather than string literals, because nad_init is called with a plain char pointer and
    // a literal does not convert to one in C++.
    char name[] = "legacy.ct", none[] = "absent.ct";
    CTABLE *ct = nad_init(ctx.get(), name);
    ASSERT_NE(ct, nullptr);
    ASSERT_NE(ct->cvs, nullptr);
    const Point p{-99.2, 40.1};
    const LP want = expected_shift(base_grid(), east_a, north_a, p);
    const LP got = nad_cvt(LP{p.lon * D2R, p.lat * D2R}, 0, ct);
    EXPECT_NEAR(got.lam, want.lam, cell_tolerance);
    EXPECT_NEAR(got.phi, want.phi, cell_tolerance);
    // HUGE_VAL in the result is how this routine says that the position is outside the table; it
    // has no separate error return.
    EXPECT_EQ(nad_intr(LP{-1, 0}, ct).lam, HUGE_VAL) << "outside";
    nad_free(ct);
    nad_free(nullptr);
    EXPECT_EQ(nad_init(ctx.get(), none), nullptr);
    EXPECT_EQ(files.open_handles(), 0);
}

// A file to damage, with the offset of what is changed.
struct Damage {
    const char *what;
    const char *format;
    // A plain function pointer, so the lambdas in the table must not capture anything. Each one
    // edits a complete, valid file in place.
    void (*change)(std::string &);
};

// Takes a valid file per case, spoils one thing and expects a refusal at header time, before cells
// are allocated or read. Sizes, steps, corners and counts are covered for each format.
TEST_F(Grids, DamagedHeadersAreRejected) {
    using vorn_test::poke_double;
    using vorn_test::poke_int32;
    // The last argument of a poke is the byte order and has to match the format, or the damage
    // becomes a different number: true for ntv1, gtx and ntv2-be. GS_COUNT 21 contradicts 5 x 4 =
    // 20 nodes, and 99999 by 99999 is about 1e10 cells. The gtx step 4e-323 is positive in
    // degrees, but times 0.01745 it falls below the smallest double and rounds to 0.
    const Damage cases[] = {
        {"empty file", "ctable", [](std::string &b) { b.clear(); }},
        {"ctable 0 columns", "ctable", [](std::string &b) { poke_int32(b, 112, 0, false); }},
        {"ctable 100001 columns", "ctable", [](std::string &b) { poke_int32(b, 112, 100001, false); }},
        {"ctable negative rows", "ctable", [](std::string &b) { poke_int32(b, 116, -4, false); }},
        {"ctable cells past the end", "ctable", [](std::string &b) { poke_int32(b, 116, 100000, false); }},
        {"ctable short cells", "ctable", [](std::string &b) { b.resize(b.size() - 1); }},
        {"ctable zero step", "ctable", [](std::string &b) { poke_double(b, 96, 0.0, false); }},
        {"ctable NaN corner", "ctable", [](std::string &b) { poke_double(b, 88, NAN, false); }},
        {"ctable2 short header", "ctable2", [](std::string &b) { b.resize(150); }},
        {"ctable2 huge counts", "ctable2", [](std::string &b) { poke_int32(b, 128, 99999, false); poke_int32(b, 132, 99999, false); }},
        {"ntv1 record count 11", "ntv1", [](std::string &b) { poke_int32(b, 8, 11, true); }},
        {"ntv1 short header", "ntv1", [](std::string &b) { b.resize(180); }},
        {"ntv1 cells past the end", "ntv1", [](std::string &b) { b.resize(b.size() - 16); }},
        {"ntv1 zero increment", "ntv1", [](std::string &b) { poke_double(b, 104, 0.0, true); }},
        {"ntv1 extent of 1e300", "ntv1", [](std::string &b) { poke_double(b, 72, 1e300, true); }},
        {"ntv1 NaN latitude", "ntv1", [](std::string &b) { poke_double(b, 24, NAN, true); }},
        {"ntv2 short overview", "ntv2-le", [](std::string &b) { b.resize(100); }},
        {"ntv2 wrong SUB_NAME", "ntv2-le", [](std::string &b) { b[SUB] = 'X'; }},
        {"ntv2 GS_COUNT", "ntv2-le", [](std::string &b) { poke_int32(b, SUB + 168, 21, false); }},
        {"ntv2 huge GS_COUNT", "ntv2-be", [](std::string &b) { poke_int32(b, SUB + 168, 0x7fffffff, true); }},
        {"ntv2 cells past the end", "ntv2-be", [](std::string &b) { b.resize(b.size() - 100); }},
        {"ntv2 latitude step of 1e-300", "ntv2-le", [](std::string &b) { poke_double(b, SUB + 136, 1e-300, false); }},
        {"gtx latitude 91", "gtx", [](std::string &b) { poke_double(b, 0, 91, true); }},
        {"gtx longitude NaN", "gtx", [](std::string &b) { poke_double(b, 8, NAN, true); }},
        {"gtx huge rows", "gtx", [](std::string &b) { poke_int32(b, 32, 0x7fffffff, true); }},
        {"gtx zero columns", "gtx", [](std::string &b) { poke_int32(b, 36, 0, true); }},
        {"gtx negative step", "gtx", [](std::string &b) { poke_double(b, 16, -1, true); }},
        {"gtx short values", "gtx", [](std::string &b) { b.resize(b.size() - 2); }},
        {"gtx short header", "gtx", [](std::string &b) { b.resize(39); }},
        {"gtx step that vanishes in radians", "gtx", [](std::string &b) { poke_double(b, 16, 4e-323, true); }},
    };
    const vorn_test::HeightGrid h{0, 0, 1, 1, 3, 2, {1, 2, 3, 4, 5, 6}};
    for (const Damage &c : cases) {
        // The index of the case goes into the name so that no case meets a cached descriptor of
        // another. The ending matters too: it is what makes the library read a file as GTX.
        const std::string name = std::string("damaged-") + std::to_string(&c - cases) + "." +
                                 (strcmp(c.format, "gtx") == 0 ? "gtx" : "grid");
        std::string bytes = strcmp(c.format, "gtx") == 0 ? vorn_test::gtx_bytes(h) : write_format(c.format, base_grid());
        c.change(bytes);
        files.add(name, bytes);
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx.get(), name.c_str());
        ASSERT_NE(gi, nullptr) << c.what;
        // A refused file still gives a descriptor, with ct left null. Code that holds one has to
        // check ct before it reads the limits.
        EXPECT_EQ(gi->ct, nullptr) << c.what;
        EXPECT_EQ(gi->next, nullptr) << c.what;
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), VORN_ERR_GRID_LOAD) << c.what;
        // Asking for the cells of a refused grid reports failure with 0 instead of trying to read
        // without a header.
        EXPECT_EQ(vorn_gridinfo_load(ctx.get(), gi), 0) << c.what;
        vorn_gridinfo_free(ctx.get(), gi);
        // Through a list, a damaged required grid fails the list.
        int count = 0;
        EXPECT_EQ(vorn_gridlist_from_nadgrids(ctx.get(), name.c_str(), &count), nullptr) << c.what;
    }
    EXPECT_EQ(files.open_handles(), 0);
}

// Damage in any sub-file refuses the whole file: the grids before it alone would shift a missing
// sub-grid's points by their parent and report success. A list that requires the file fails, and
// a transform through it fails with -38 instead of shifting a point of the lost child's area.
TEST_F(Grids, DamageInALaterSubGridRefusesTheFile) {
    // Covers -100 to -98 by 40 to 40.75. It is intact in each damaged file below, which is what
    // makes a partial success tempting for a reader.
    const ShiftGrid g = base_grid();
    const ShiftGrid second = grid_of(-90, 40, 1, 1, 3, 3, east_b, north_b);
    const ShiftGrid child = grid_of(-99.5, 40.25, 0.25, 0.25, 3, 3, east_b, north_b);
    std::string bytes = vorn_test::ntv2_bytes({{"FIRST", "NONE", g}, {"SECOND", "NONE", second}}, false);
    const std::string nested = vorn_test::ntv2_bytes({{"FIRST", "NONE", g}, {"CHILD", "FIRST", child}}, false);
    // Skips the first grid's 176-byte header and its 20 nodes of 16 bytes each, 320 bytes. Both
    // files start with the same grid, so the offset finds the second header in either of them.
    const size_t second_header = vorn_test::ntv2_first_subheader + 176 + 20 * 16;
    // Each case owns a copy of the bytes. Two of them start intact and are edited by index below,
    // so the order of the table must not change without those indices.
    struct {
        const char *what;
        std::string bytes;
    } cases[] = {{"GS_COUNT", bytes},
                 {"truncated", bytes.substr(0, second_header + 100)},
                 {"sub-file count", bytes},
                 {"child's cells cut short", nested.substr(0, nested.size() - 40)},
                 {"child's header cut short", nested.substr(0, second_header + 100)}};
    // The second grid has 3 x 3 = 9 nodes, so a count of 8 contradicts its own extent and step.
    vorn_test::poke_int32(cases[0].bytes, second_header + vorn_test::ntv2_gs_count, 8, false);
    // Offset 40 is the value half of the third 16-byte overview record, 2 x 16 + 8. The file then
    // claims a million sub-files and holds two.
    vorn_test::poke_int32(cases[2].bytes, 40, 1000000, false);
    for (auto &c : cases) {
        const std::string name = std::string("partial-") + c.what;
        files.add(name, c.bytes);
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx.get(), name.c_str());
        ASSERT_NE(gi, nullptr) << c.what;
        EXPECT_EQ(gi->ct, nullptr) << c.what;
        EXPECT_EQ(gi->next, nullptr) << c.what;
        EXPECT_EQ(gi->child, nullptr) << c.what;
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), VORN_ERR_GRID_LOAD) << c.what;
        EXPECT_EQ(vorn_gridinfo_load(ctx.get(), gi), 0) << c.what;
        vorn_gridinfo_free(ctx.get(), gi);
        int code = 0;
        // Inside the child (-99.5 to -99 by 40.25 to 40.75) and inside its parent as well. With
        // the parent alone the point would be shifted by a wrong amount without an error.
        const Point in_child{-99.3, 40.5};
        const LP lp = shift(name, in_child, 0, &code);
        EXPECT_EQ(code, VORN_ERR_GRID_LOAD) << c.what;
        // The failed shift must leave the point as it was, to the last bit.
        EXPECT_EQ(lp.lam, in_child.lon * D2R) << c.what;
        vorn_test::Object P(vorn_init_plus(("+vorn=latlong +ellps=clrk66 +nadgrids=" + name).c_str()));
        vorn_test::Object W(vorn_init_plus("+vorn=latlong +datum=WGS84"));
        ASSERT_TRUE(P && W);
        // The object was created without the test's context. It looks its grids up when they are
        // first needed, so switching the context before the transform is enough for it to see the
        // in-memory files.
        vorn_set_ctx(P.get(), ctx.get());
        vorn_set_ctx(W.get(), ctx.get());
        double x = in_child.lon * D2R, y = in_child.lat * D2R, z = 0;
        EXPECT_EQ(vorn_transform(P.get(), W.get(), 1, 1, &x, &y, &z), VORN_ERR_GRID_LOAD) << c.what;
    }
    // The whole nested file serves the child's area from the child.
    files.add("nested.gsb", nested);
    const LP lp = shift("nested.gsb", Point{-99.3, 40.5});
    // Parent and child even disagree in sign here: the child moves the point by -2.0 + 0.06 +
    // 0.175 = -1.765 arc-seconds, the parent would move it by +1.67.
    EXPECT_NEAR(lp.lam, expected_shift(child, east_b, north_b, Point{-99.3, 40.5}).lam, cell_tolerance);
    // A sub-grid naming a parent that is not there joins the top level.
    files.add("orphan.gsb", vorn_test::ntv2_bytes({{"FIRST", "NONE", g}, {"SECOND", "NOBODY", second}}, true));
    VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx.get(), "orphan.gsb");
    ASSERT_NE(gi->next, nullptr);
    EXPECT_STREQ(gi->next->ct->id, "SECOND  ");
    EXPECT_EQ(gi->child, nullptr);
    // Two top-level descriptors came back from one init call, so both have to be freed.
    free_chain(ctx.get(), gi);
}

// The header is read from a whole file and the cells from a shortened one, which is possible
// because loading is put off until the first shift.
TEST_F(Grids, AFileThatShrinksAfterItsHeaderFailsToLoad) {
    for (const char *format : {"ctable", "ctable2", "ntv1", "ntv2-be"}) {
        const std::string name = std::string("shrink.") + format;
        const std::string bytes = write_format(format, base_grid());
        files.add(name, bytes);
        int count = 0;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), name.c_str(), &count);
        ASSERT_EQ(count, 1) << format;
        // Adding a file under the same name replaces its contents. The list already holds the
        // header, so the shortage is met when the cells are read.
        files.add(name, bytes.substr(0, bytes.size() - 24));
        double x = -99.3 * D2R, y = 40.4 * D2R;
        EXPECT_EQ(vorn_apply_gridshift_3(ctx.get(), list, count, 0, 1, 1, &x, &y), VORN_ERR_GRID_LOAD) << format;
        // After a failed load no half-filled cells may stay attached: a non-null cvs would pass
        // for loaded data and stop the retry below.
        EXPECT_EQ(list[0]->ct->cvs, nullptr);
        // Reads that stop part way fail the same way.
        files.add(name, bytes, vorn_test::FileFaults{0, 0, bytes.size() - 24});
        EXPECT_EQ(vorn_gridinfo_load(ctx.get(), list[0]), 0) << format;
        files.add(name, bytes);
        EXPECT_EQ(vorn_gridinfo_load(ctx.get(), list[0]), 1) << format << ": a later use tries again";
        vorn_gridlist_free(list);
    }
    EXPECT_EQ(files.open_handles(), 0);
}

// A grid routine's debug note reaches the caller's logger at the context's level, never standard
// error, whatever VORN_DEBUG says.
TEST_F(Grids, DebugNotesGoToTheContextsLogger) {
    const std::string bytes = write_format("ctable2", base_grid());
    files.add("short.ct2", bytes);
    int count = 0;
    VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), "short.ct2", &count);
    ASSERT_EQ(count, 1);
    // Shortened after the header was accepted, so that the failure comes from reading the cells,
    // which is where the note is written.
    files.add("short.ct2", bytes.substr(0, bytes.size() - 24));
    setenv("VORN_DEBUG", "3", 1);
    const char *note = "ctable2 loading failed on fread() - binary incompatible?";
    // The load is repeated at both levels and fails each time. At the error level the note must be
    // dropped, at the debug level it must reach the logger exactly once.
    for (int level : {LOG_LEVEL_ERROR, LOG_LEVEL_DEBUG_MAJOR}) {
        log.clear();
        vorn_ctx_set_debug(ctx.get(), level);
        testing::internal::CaptureStderr();
        EXPECT_EQ(vorn_gridinfo_load(ctx.get(), list[0]), 0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(count_lines(note), level >= LOG_LEVEL_DEBUG_MAJOR ? 1 : 0) << level;
    }
    // The environment belongs to the process, so the variable has to go before other tests run.
    unsetenv("VORN_DEBUG");
    vorn_gridlist_free(list);
}

// Repeats one shift with an allocation made to fail at a different place in each round. The result
// of a failing round is left open; what must hold is that no file stays open.
TEST_F(Grids, ExhaustedMemoryLeavesNothingBehind) {
    files.add("mem.gsb", vorn_test::ntv2_bytes({{"PARENT", "NONE", grid_of(-100, 40, 0.5, 0.5, 5, 5, east_a, north_a)},
                                                {"CHILD", "PARENT", grid_of(-99.5, 40.5, 0.25, 0.25, 5, 5, east_b, north_b)}},
                                               false));
    // The first callback is the operation, the second judges a round. A nested file is used so
    // that the allocations for a child descriptor are swept as well.
    vorn_test::sweep_allocation_failures(
        [&] {
            double x = -99.2 * D2R, y = 40.7 * D2R;
            const int code = vorn_apply_gridshift(ctx.get(), "mem.gsb", 0, 1, 1, &x, &y, nullptr);
            // Emptied inside the operation. Otherwise the first round that succeeded would leave
            // the grids cached and the later rounds would no longer reach the allocations of the
            // readers.
            vorn_deallocate_grids();
            return code;
        },
        [&](long n, bool fired, int code) {
            // When no failure was triggered the operation ran with enough memory, and then it has
            // to succeed.
            if (!fired) {
                EXPECT_EQ(code, 0) << n;
            }
            EXPECT_EQ(files.open_handles(), 0) << n;
        });
}

TEST_F(Grids, ObjectsShiftThroughTheirOwnListAndLogTheFirstUses) {
    files.add("obj.gsb", write_format("ntv2-le", base_grid()));
    vorn_test::Object P(vorn_init_plus("+vorn=latlong +ellps=clrk66 +nadgrids=@none.gsb,obj.gsb"));
    ASSERT_NE(P, nullptr);
    vorn_set_ctx(P.get(), ctx.get());
    const Point p{-99.6, 40.3};
    double x = p.lon * D2R, y = p.lat * D2R;
    EXPECT_EQ(vorn_apply_gridshift_2(P.get(), 0, 1, 1, &x, &y, nullptr), 0);
    // The optional grid that is absent is left out of the object's list instead of taking up an
    // empty slot.
    EXPECT_EQ(P->gridlist_count, 1);
    const LP want = expected_shift(base_grid(), east_a, north_a, p);
    EXPECT_NEAR(x, want.lam, cell_tolerance);
    EXPECT_NEAR(y, want.phi, cell_tolerance);
    // Takes the shifted coordinates of the call above and works with the list that call set up in
    // the object.
    EXPECT_EQ(vorn_apply_gridshift_2(P.get(), 1, 1, 1, &x, &y, nullptr), 0);
    EXPECT_NEAR(x, p.lon * D2R, 1e-12);
}

// A grid list that yields no grid at all passes points unshifted, as stated, but the definition
// says so; a required grid that cannot be used is named with the places tried, at set-up and when
// the shift fails.
TEST_F(Grids, DefinitionsWarnOfGridListsThatGiveNoGrid) {
    files.add("obj.gsb", write_format("ntv2-le", base_grid()));
    // Present and readable but of no known format, which has to produce a different reason from
    // that of a file that is not found.
    files.add("bad.gsb", std::string(200, 'x'));
    vorn_ctx_set_debug(ctx.get(), LOG_LEVEL_ERROR);
    struct Case {
        // One definition with the warning expected at set-up and the code expected from a shift.
        // The value 1 is a marker for the geoid case, which has no horizontal grid list to try.
        const char *definition;
        const char *warning;  // null: none
        int shift_code;       // of a shift through the object's list; 1: no shift tried
    } cases[] = {
        {"+vorn=latlong +ellps=clrk66 +nadgrids=@none.gsb,@gone.gsb",
         "nadgrids=@none.gsb,@gone.gsb yields no grid (none of its optional grids is found or readable): the datum "
         "shift is left out",
         0},
        {"+vorn=latlong +ellps=clrk66 +nadgrids=@none.gsb,obj.gsb", nullptr, 0},
        {"+vorn=latlong +ellps=clrk66 +nadgrids=@none.gsb,@obj.gsb", nullptr, 0},
        {"+vorn=latlong +ellps=clrk66 +nadgrids=none.gsb",
         "nadgrids=none.gsb: grid 'none.gsb' not found; tried none.gsb; every point fails with error -38",
         VORN_ERR_GRID_LOAD},
        {"+vorn=latlong +ellps=clrk66 +nadgrids=@obj.gsb,bad.gsb",
         "nadgrids=@obj.gsb,bad.gsb: grid 'bad.gsb' (file bad.gsb) is no grid file of a known format, or its header "
         "is refused; every point fails with error -38",
         VORN_ERR_GRID_LOAD},
        {"+vorn=latlong +ellps=WGS84 +geoidgrids=@none.gtx",
         "geoidgrids=@none.gtx yields no grid (none of its optional grids is found or readable): heights are not "
         "shifted",
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        // Absent names are cached too, so the cache is emptied to make each definition look for
        // its files again.
        vorn_deallocate_grids();
        log.clear();
        vorn_test::Object P(vorn_init_plus_ctx(ctx.get(), c.definition));
        ASSERT_NE(P, nullptr);
        // An unusable grid list does not stop the object from being created: it carries a warning,
        // and the context's error stays 0.
        ASSERT_EQ(vorn_get_warning_count(P.get()), c.warning ? 1 : 0);
        if (c.warning) {
            EXPECT_STREQ(vorn_get_warning(P.get(), 0), c.warning);
        }
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), 0);
        if (c.shift_code == 1) continue;
        // Drops what was logged while the object was set up, so that the lines checked below come
        // from the shift.
        log.clear();
        const Point p{-99.6, 40.3};
        double x = p.lon * D2R, y = p.lat * D2R;
        EXPECT_EQ(vorn_apply_gridshift_2(P.get(), 0, 1, 1, &x, &y, nullptr), c.shift_code);
        if (c.shift_code == VORN_ERR_GRID_LOAD) {
            // The warning's reason, now as the message of the failure (after the look-up's own
            // line for a file that is not found).
            const std::string w = c.warning, reason = w.substr(w.find(": ") + 2, w.rfind("; every") - w.find(": ") - 2);
            // The reason is the warning without the text up to the first ": " and from "; every"
            // on. For none.gsb that leaves "grid 'none.gsb' not found; tried none.gsb".
            ASSERT_FALSE(log.empty());
            EXPECT_EQ(log.back(), "failed to load datum shift file: " + reason);
            if (reason.find("not found") != std::string::npos) {
                // substr(5) drops the leading "grid ", which gives the look-up's own line "grid
                // file 'none.gsb' not found; tried none.gsb". The whole log is compared, so an
                // extra line fails as well.
                EXPECT_EQ(log, (std::vector<std::string>{"grid file " + reason.substr(5), log.back()}));
            }
        } else if (!c.warning) {
            EXPECT_NE(x, p.lon * D2R);
        } else {
            EXPECT_EQ(x, p.lon * D2R);  // unshifted, as stated
            EXPECT_EQ(y, p.lat * D2R);
        }
    }
}

TEST_F(Grids, OnlyTheFirstTwentyShiftsOfTheProcessAreLogged) {
    // The line naming the grid used is written for the first 20 shifted points of the process only;
    // the count runs in a fresh process that runs nothing else before it.
    files.add("obj.gsb", write_format("ntv2-le", base_grid()));
    // In this style the child process starts the test program again and runs just this test, so a
    // count kept for the whole process starts at zero. A plain fork would inherit the shifts that
    // earlier tests have made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto thirty_points = [&] {
        vorn_ctx_set_debug(ctx.get(), LOG_LEVEL_DEBUG_MINOR);
        std::vector<double> xs(30, -99.6 * D2R), ys(30, 40.3 * D2R);
        vorn_apply_gridshift(ctx.get(), "obj.gsb", 0, 30, 1, xs.data(), ys.data(), nullptr);
        // The number of matching lines leaves the child as its exit status, which works because it
        // is at most 30. The name in the prefix has the padded form of an NTv2 id.
        exit(count_lines("vorn_apply_gridshift(): used MAIN    "));
    };
    EXPECT_EXIT(thirty_points(), ::testing::ExitedWithCode(20), "");
}

// Heights of a bilinear field h = 10 + 2u - 3v + 0.5uv at grid offsets u, v (in nodes), exact in float.
float height_at(int c, int r) { return float(10 + 2 * c - 3 * r + 0.5 * c * r); }
// The same formula as height_at for positions between nodes. The two must be changed together,
// since one fills the grid and the other gives the expected height.
double height_field(double u, double v) { return 10 + 2 * u - 3 * v + 0.5 * u * v; }

vorn_test::HeightGrid height_grid(double west, double south) {
    vorn_test::HeightGrid g{west, south, 0.5, 0.5, 4, 3, {}};
    // Values are stored row by row from the south, west to east within a row, so node (c, r) is at
    // index r * columns + c.
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.columns; ++c) g.values.push_back(height_at(c, r));
    return g;
}

// Runs positions at nodes, inside cells and on the last column and row in both directions. The
// height read from the grid is added going forward and subtracted in the inverse.
TEST_F(Grids, GeoidHeightsInterpolateTheWrittenValues) {
    files.add("geoid.gtx", vorn_test::gtx_bytes(height_grid(10, -5)));
    vorn_test::Object P(vorn_init_plus("+vorn=latlong +ellps=WGS84 +geoidgrids=geoid.gtx"));
    ASSERT_NE(P, nullptr);
    vorn_set_ctx(P.get(), ctx.get());
    const struct {
        double u, v;  // position in nodes from the south-west corner
    } cases[] = {{0, 0}, {2, 1}, {0.3, 0.6}, {2.75, 1.5}, {3, 0.4}, {1.2, 2}, {3, 2}};
    for (int inverse : {0, 1})
        for (const auto &c : cases) {
            double x = (10 + 0.5 * c.u) * D2R, y = (-5 + 0.5 * c.v) * D2R, z = 100;
            // The object's own list pointer and count are passed by address, and the call fills
            // them from the named parameter when it first needs them.
            EXPECT_EQ(vorn_apply_vgridshift(P.get(), "sgeoidgrids", &P->vgridlist_geoid, &P->vgridlist_geoid_count,
                                            inverse, 1, 1, &x, &y, &z),
                      0);
            // At u = 2.75, v = 1.5 the height is 10 + 5.5 - 4.5 + 2.0625 = 13.0625, so 100 becomes
            // 113.0625 forward and 86.9375 in the inverse.
            EXPECT_NEAR(z, 100 + (inverse ? -1 : 1) * height_field(c.u, c.v), 1e-12) << c.u << "," << c.v;
        }
    // Still 1 after fourteen calls: the list is set up once and then reused, not extended by each
    // call.
    EXPECT_EQ(P->vgridlist_geoid_count, 1);
}

// Points exactly on a grid's last column or row are inside it, though the sum of the steps from
// the first node rounds short of them (5 + 10 x 0.1 degrees in radians falls 1.4e-17 below 6).
TEST_F(Grids, PointsOnTheLastNodesOfAGridAreInside) {
    // Eleven nodes at 0.1 degrees reach from 5 to 6 and from 45 to 46. A step of 0.1 has no exact
    // binary form, which is where the rounding comes from.
    vorn_test::HeightGrid h{5, 45, 0.1, 0.1, 11, 11, {}};
    for (int r = 0; r < h.rows; ++r)
        for (int c = 0; c < h.columns; ++c) h.values.push_back(height_at(c, r));
    files.add("tenth.gtx", vorn_test::gtx_bytes(h));
    files.add("tenth.ct2", write_format("ctable2", grid_of(5, 45, 0.1, 0.1, 11, 11, east_a, north_a)));
    vorn_test::Object P(vorn_init_plus("+vorn=latlong +ellps=WGS84 +geoidgrids=tenth.gtx"));
    ASSERT_NE(P, nullptr);
    vorn_set_ctx(P.get(), ctx.get());
    const struct {
        double lon, lat;
        int c, r;  // the node
    } cases[] = {{6, 45.5, 10, 5}, {5.5, 46, 5, 10}, {6, 46, 10, 10}, {5, 45, 0, 0}, {6, 45, 10, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + " " + std::to_string(c.lat));
        double x = c.lon * D2R, y = c.lat * D2R, z = 0;
        EXPECT_EQ(vorn_apply_vgridshift(P.get(), "sgeoidgrids", &P->vgridlist_geoid, &P->vgridlist_geoid_count, 0, 1, 1,
                                        &x, &y, &z),
                  0);
        // At a node the result must be that node's value: for node (10, 5) it is 10 + 20 - 15 + 25
        // = 40. The slack of 1e-9 allows for a position that rounds slightly off the node.
        EXPECT_NEAR(z, height_at(c.c, c.r), 1e-9);
        int code = -1;
        const LP lp = shift("tenth.ct2", Point{c.lon, c.lat}, 0, &code);
        EXPECT_EQ(code, 0);
        EXPECT_NEAR(lp.lam, c.lon * D2R + east_a(c.c * 0.1, c.r * 0.1) * SEC, cell_tolerance);
    }
}

TEST_F(Grids, GeoidGridsWithoutDataFallThroughToTheNextGrid) {
    // The marker value for a node without data, stored as float32. The expected mixture below has
    // to use the float converted to double, not the decimal text.
    const float missing = -88.8888f;
    // The first grid: the cell at its south-west corner has no data at all, the cell north-east of it
    // one missing node, and a cell holds 1000.5 at all four nodes; a third grid holds 999.5.
    vorn_test::HeightGrid first{0, 0, 1, 1, 5, 3, std::vector<float>(15, 0.0f)};
    // With five columns a node is at index row * 5 + column, so 0, 1, 5 and 6 are the four corners
    // of the south-west cell.
    for (int i : {0, 1, 5, 6}) first.values[i] = missing;
    // Node (2, 1), a corner of the cell that also has the missing node 6. The other two corners,
    // 11 and 12, hold 0, so the middle of the cell gives (-88.8888 + 4) / 4, about -21.22.
    first.values[7] = 4;
    // A valid cell by its markers, but above 1000, so it is expected to be passed over in favour
    // of the next grid. The 999.5 of the third grid is just below that limit and is applied.
    for (int i : {8, 9, 13, 14}) first.values[i] = 1000.5f;
    // Reaches from -1 to 9 degrees and holds 7 throughout. A result of 7 thus means that the first
    // grid was skipped, and (20, 20) is outside both.
    vorn_test::HeightGrid second{-1, -1, 10, 10, 2, 2, {7, 7, 7, 7}};
    files.add("first.gtx", vorn_test::gtx_bytes(first));
    files.add("second.gtx", vorn_test::gtx_bytes(second));
    vorn_test::HeightGrid nearly{0, 0, 1, 1, 2, 2, {999.5f, 999.5f, 999.5f, 999.5f}};
    files.add("nearly.gtx", vorn_test::gtx_bytes(nearly));
    // Running out of grids is an error for heights when at least one grid was loaded, and z then
    // stays as it was. A list whose optional grids are all absent succeeds with no change.
    const struct {
        const char *list;
        double lon, lat, dz;
        int code;
    } cases[] = {
        {"first.gtx,second.gtx", 0.3, 0.7, 7, 0},
        {"first.gtx,second.gtx", 0.5, 0.5, 7, 0},
        // one of four nodes missing: the mixture is applied as it lies within 1000
        {"first.gtx,second.gtx", 1.5, 1.5, 0.25 * (double(missing) + 4), 0},
        {"first.gtx,second.gtx", 3.5, 1.5, 7, 0},
        {"nearly.gtx", 0.5, 0.5, 999.5, 0},
        {"first.gtx", 0.3, 0.7, 0, VORN_ERR_OUTSIDE_GRIDS},
        {"first.gtx,second.gtx", 20, 20, 0, VORN_ERR_OUTSIDE_GRIDS},
        {"@none.gtx,@gone.gtx", 0.5, 0.5, 0, 0},
    };
    for (const auto &c : cases) {
        const std::string def = std::string("+vorn=latlong +ellps=WGS84 +geoidgrids=") + c.list;
        vorn_test::Object P(vorn_init_plus(def.c_str()));
        ASSERT_NE(P, nullptr);
        vorn_set_ctx(P.get(), ctx.get());
        double x = c.lon * D2R, y = c.lat * D2R, z = 0;
        EXPECT_EQ(vorn_apply_vgridshift(P.get(), "sgeoidgrids", &P->vgridlist_geoid, &P->vgridlist_geoid_count, 0, 1,
                                        1, &x, &y, &z),
                  c.code)
            << c.list << " " << c.lon << "," << c.lat;
        EXPECT_NEAR(z, c.dz, 1e-12) << c.list << " " << c.lon << "," << c.lat;
    }
    // A required geoid grid that is missing fails the list.
    vorn_test::Object P(vorn_init_plus("+vorn=latlong +ellps=WGS84 +geoidgrids=none.gtx"));
    vorn_set_ctx(P.get(), ctx.get());
    double x = 0, y = 0, z = 0;
    // This code differs from the one for a point outside the grids: here the list itself could not
    // be built, so the position of the point plays no part.
    EXPECT_EQ(vorn_apply_vgridshift(P.get(), "sgeoidgrids", &P->vgridlist_geoid, &P->vgridlist_geoid_count, 0, 1, 1,
                                    &x, &y, &z),
              VORN_ERR_GRID_LOAD);
}

// A GTX file holds heights and no horizontal shifts. In a horizontal list it loads without error
// and is then passed over, even though the point lies within its area.
TEST_F(Grids, AVerticalGridNamedAsAHorizontalOneShiftsNothing) {
    files.add("heights.gtx", vorn_test::gtx_bytes(height_grid(10, -5)));
    double x = 10.6 * D2R, y = -4.2 * D2R;
    EXPECT_EQ(vorn_apply_gridshift(ctx.get(), "heights.gtx", 0, 1, 1, &x, &y, nullptr), 0);
    EXPECT_EQ(x, 10.6 * D2R);
    EXPECT_EQ(y, -4.2 * D2R);
}

// Two grids over one region for two epochs and a third elsewhere, with their catalog.
class Catalogs : public Grids {
protected:
    // Both epochs cover -101 to -97 by 39 to 42, the same numbers as in their catalog lines, so
    // the date is what decides between them.
    ShiftGrid early = grid_of(-101, 39, 1, 1, 5, 4, east_a, north_a);
    ShiftGrid late = grid_of(-101, 39, 1, 1, 5, 4, east_b, north_b);
    void SetUp() override {
        // Has to come first: it installs the in-memory files and the logger that the rest relies
        // on.
        Grids::SetUp();
        files.add("early.ct2", write_format("ctable2", early));
        files.add("late.ct2", write_format("ctable2", late));
        // A line holds the grid name, the west, south, east and north limits in degrees, a
        // priority and a date. The entries after late.ct2 name files that are not written, and the
        // line with too few fields ends the reading, so after.ct2 is not taken in.
        files.add("cat.txt",
                  "catalog of test grids\n"
                  "early.ct2,-101,39,-97,42,1,2000-01-01,\n"
                  "\n"
                  "  # a comment\n"
                  "late.ct2,-101,39,-97,42,2,2010-01-01,x\n"
                  "elsewhere.ct2,10,10,20,20,3,2010-07-02\n"
                  "dated.ct2,10,10,20,20,3,2010-07-02,\n"
                  "numeric.ct2,10,10,20,20,3,2010.5\n"
                  "short.ct2,1,2,3\n"
                  "after.ct2,10,10,20,20,3,2011\n");
    }
    // One point (degrees) through an object of the catalog, with an optional date text.
    LP shift_by_catalog(const std::string &date, Point p, int *code = nullptr) {
        std::string def = "+vorn=latlong +ellps=clrk66 +catalog=cat.txt";
        if (!date.empty()) def += " +date=" + date;
        // A new object is made for each point, so the grids and regions an object remembers from
        // an earlier point cannot affect the result. ManyPointsReuseTheGridsFound covers that
        // reuse.
        vorn_test::Object P(vorn_init_plus(def.c_str()));
        EXPECT_NE(P, nullptr);
        vorn_set_ctx(P.get(), ctx.get());
        double x = p.lon * D2R, y = p.lat * D2R;
        const int c = vorn_apply_gridshift_2(P.get(), 0, 1, 1, &x, &y, nullptr);
        if (code) *code = c;
        return LP{x, y};
    }
};

TEST_F(Catalogs, ReadingSkipsBlankAndCommentLinesAndStopsAtAShortLine) {
    vorn_ctx_set_debug(ctx.get(), LOG_LEVEL_ERROR);
    VORN_GridCatalog *cat = vorn_gc_findcatalog(ctx.get(), "cat.txt");
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(vorn_gc_findcatalog(ctx.get(), "cat.txt"), cat) << "read once";
    EXPECT_EQ(count_lines("Short line in grid catalog."), 1);
    // A calendar date becomes a year plus ((month - 1) x 31 + day - 1) / 372, with each month
    // counted as 31 days. For dated.ct2, 2 July gives 187 / 372, so 2010.5027; 1 January gives the
    // plain year.
    const struct {
        const char *definition;
        int priority;
        double date;
    } want[] = {{"early.ct2", 1, 2000.0}, {"late.ct2", 2, 2010.0}, {"elsewhere.ct2", 3, 2010.0}, {"dated.ct2", 3, 2010 + (6 * 31 + 1) / 372.0}, {"numeric.ct2", 3, 2010.5}};
    ASSERT_EQ(cat->entry_count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(cat->entries[i].definition, want[i].definition);
        EXPECT_EQ(cat->entries[i].priority, want[i].priority);
        EXPECT_DOUBLE_EQ(cat->entries[i].date, want[i].date) << want[i].definition;
        // Reading the catalog does not look for the grids it names, so the entries for files that
        // do not exist are no error at this stage.
        EXPECT_EQ(cat->entries[i].available, 0);
    }
    // The text has degrees, the entry radians, the unit of the points it is compared with.
    EXPECT_DOUBLE_EQ(cat->entries[1].region.ll_long, -101 * D2R);
    EXPECT_DOUBLE_EQ(cat->entries[1].region.ur_lat, 42 * D2R);

    double grid_date = -1;
    VORN_Region region{};
    const LP inside{-99 * D2R, 40 * D2R};
    // With 1 as the third argument the search wants a grid at or after the date, here 2010 for
    // 2005; with 0 it wants the one before, 2000.
    EXPECT_EQ(vorn_gc_findgrid(ctx.get(), cat, 1, inside, 2005, &region, &grid_date)->ct->lim.lam, 5);
    EXPECT_EQ(grid_date, 2010.0);
    EXPECT_DOUBLE_EQ(region.ur_long, -97 * D2R) << "the region found comes back for reuse";
    vorn_gc_findgrid(ctx.get(), cat, 0, inside, 2005, &region, &grid_date);
    EXPECT_EQ(grid_date, 2000.0);
    // No grid is later than 2020. The date and region are then cleared as well, so a caller that
    // keeps them for the next point does not go on using the previous grid's area.
    EXPECT_EQ(vorn_gc_findgrid(ctx.get(), cat, 1, inside, 2020, &region, &grid_date), nullptr);
    EXPECT_EQ(grid_date, 0.0);
    EXPECT_EQ(region.ur_long, 0.0);

    EXPECT_EQ(vorn_gc_findcatalog(ctx.get(), "absent.txt"), nullptr);
}

TEST_F(Catalogs, ShiftsInterpolateBetweenTheGridsAroundTheDate) {
    const Point p{-99.3, 40.6};
    const LP a = expected_shift(early, east_a, north_a, p);
    const LP b = expected_shift(late, east_b, north_b, p);
    // The weight is (date - 2000) / (2010 - 2000), so 2007.5 gives 0.75. On the date of a grid
    // that grid is used alone, and without a date the expected result is the early grid.
    const struct {
        const char *date;
        double w;  // weight of the late grid
    } cases[] = {{"", 0}, {"2005", 0.5}, {"2007.5", 0.75}, {"2010", 1}, {"2000", 0}};
    for (const auto &c : cases) {
        int code = -1;
        const LP got = shift_by_catalog(c.date, p, &code);
        EXPECT_EQ(code, 0);
        // Mixing the two shifted positions equals mixing the two shifts, because the weights add
        // up to 1 and the starting point is the same.
        EXPECT_NEAR(got.lam, (1 - c.w) * a.lam + c.w * b.lam, cell_tolerance) << c.date;
        EXPECT_NEAR(got.phi, (1 - c.w) * a.phi + c.w * b.phi, cell_tolerance) << c.date;
    }
    // Outside every entry: unchanged, no error.
    int code = -1;
    const LP far = shift_by_catalog("2005", {50, 50}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(far.lam, 50 * D2R);
    // A point whose entry names a grid that does not exist is left as it is, too.
    const LP unresolved = shift_by_catalog("", {15, 15}, &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(unresolved.lam, 15 * D2R);
}

TEST_F(Catalogs, ManyPointsReuseTheGridsFound) {
    vorn_test::Object P(vorn_init_plus("+vorn=latlong +ellps=clrk66 +catalog=cat.txt +date=2005"));
    vorn_set_ctx(P.get(), ctx.get());
    // The four points lie in the one region shared by both epochs, so the grids found for the
    // first also serve the rest.
    std::vector<Point> points{{-99.3, 40.6}, {-100.5, 39.2}, {-97.1, 41.9}, {-98, 40}};
    std::vector<double> x, y;
    for (const Point &p : points) x.push_back(p.lon * D2R), y.push_back(p.lat * D2R);
    // The points go through in a single call with a stride of 1, which gives the object the chance
    // to keep its grids from one point to the next.
    EXPECT_EQ(vorn_apply_gridshift_2(P.get(), 0, long(x.size()), 1, x.data(), y.data(), nullptr), 0);
    for (size_t i = 0; i < points.size(); ++i) {
        const LP a = expected_shift(early, east_a, north_a, points[i]);
        const LP b = expected_shift(late, east_b, north_b, points[i]);
        EXPECT_NEAR(x[i], 0.5 * a.lam + 0.5 * b.lam, cell_tolerance) << i;
        EXPECT_NEAR(y[i], 0.5 * a.phi + 0.5 * b.phi, cell_tolerance) << i;
    }
    // The region of the later grid stays in the object after the call. It is what the next point
    // is tested against before the catalog is searched again.
    EXPECT_DOUBLE_EQ(P->last_after_region.ll_long, -101 * D2R);
}

// Checks the same shifts through vorn_transform, where they are steps of a change of datum and not
// direct calls.
TEST_F(Catalogs, TransformsShiftThroughGridsGeoidsAndCatalogs) {
    files.add("e2e.gsb", write_format("ntv2-be", base_grid()));
    files.add("geoid.gtx", vorn_test::gtx_bytes(height_grid(-100, 40)));
    auto object = [&](const char *def) {
        vorn_test::Object P(vorn_init_plus(def));
        EXPECT_NE(P, nullptr) << def;
        if (P) vorn_set_ctx(P.get(), ctx.get());
        return P;
    };
    vorn_test::Object wgs84 = object("+vorn=latlong +datum=WGS84");
    vorn_test::Object nad = object("+vorn=latlong +ellps=clrk66 +nadgrids=@absent.gsb,e2e.gsb");
    vorn_test::Object geoid = object("+vorn=latlong +datum=WGS84 +geoidgrids=geoid.gtx");
    vorn_test::Object dated = object("+vorn=latlong +ellps=clrk66 +catalog=cat.txt +date=2005");
    const Point p{-99.3, 40.6};
    // The geoid grid has a step of 0.5 degrees in both directions, unlike the horizontal grid, so
    // the point is at u = 1.4, v = 1.2 and the height there is 10 + 2.8 - 3.6 + 0.84 = 10.04.
    const double u = (p.lon + 100) / 0.5, v = (p.lat - 40) / 0.5;  // in geoid nodes
    const LP grid = expected_shift(base_grid(), east_a, north_a, p);
    const LP a = expected_shift(early, east_a, north_a, p), b = expected_shift(late, east_b, north_b, p);
    // Heights start at 10, so going from the geoid gives 20.04 and going to it gives -0.04. In the
    // horizontal cases z stays 10: after a grid shift the point counts as WGS84 and no change of
    // ellipsoid is applied on top.
    const struct {
        const char *what;
        VORN from, to;
        double lam, phi, z;
    } cases[] = {
        {"grid forward", nad.get(), wgs84.get(), grid.lam, grid.phi, 10},
        {"geoid heights to ellipsoidal", geoid.get(), wgs84.get(), p.lon * D2R, p.lat * D2R, 10 + height_field(u, v)},
        {"ellipsoidal heights to geoid", wgs84.get(), geoid.get(), p.lon * D2R, p.lat * D2R, 10 - height_field(u, v)},
        {"catalog halfway in time", dated.get(), wgs84.get(), 0.5 * (a.lam + b.lam), 0.5 * (a.phi + b.phi), 10},
    };
    for (const auto &c : cases) {
        double x = p.lon * D2R, y = p.lat * D2R, z = 10;
        EXPECT_EQ(vorn_transform(c.from, c.to, 1, 1, &x, &y, &z), 0) << c.what;
        EXPECT_NEAR(x, c.lam, cell_tolerance) << c.what;
        EXPECT_NEAR(y, c.phi, cell_tolerance) << c.what;
        EXPECT_NEAR(z, c.z, 1e-9) << c.what;
    }
    // And back through the grid's inverse.
    double x = grid.lam, y = grid.phi, z = 0;
    // With source and target exchanged the grid belongs to the target, and the transform has to
    // run its shift in the inverse direction.
    EXPECT_EQ(vorn_transform(wgs84.get(), nad.get(), 1, 1, &x, &y, &z), 0);
    EXPECT_NEAR(x, p.lon * D2R, 1e-12);
    EXPECT_NEAR(y, p.lat * D2R, 1e-12);
    // A point outside the geoid grid ends the transformation with -48.
    x = 50 * D2R, y = 50 * D2R, z = 0;
    EXPECT_EQ(vorn_transform(geoid.get(), wgs84.get(), 1, 1, &x, &y, &z), VORN_ERR_OUTSIDE_GRIDS);
}

// Objects that have used their grids keep them when the grid cache and the catalog list are
// emptied (under AddressSanitizer a freed grid or catalog would be reported): the same results
// afterwards, without reading the files again, while a new object reads them afresh and agrees.
TEST_F(Catalogs, ObjectsKeepTheirGridsWhenTheCacheIsEmptied) {
    files.add("kept.gsb", write_format("ntv2", base_grid()));
    files.add("kept.gtx", vorn_test::gtx_bytes(height_grid(-100, 40)));
    auto object = [&](const char *def) {
        vorn_test::Object P(vorn_init_plus(def));
        EXPECT_NE(P, nullptr) << def;
        if (P) vorn_set_ctx(P.get(), ctx.get());
        return P;
    };
    const char *const defs[] = {
        "+vorn=latlong +ellps=clrk66 +nadgrids=kept.gsb",
        "+vorn=latlong +datum=WGS84 +geoidgrids=kept.gtx",
        "+vorn=latlong +ellps=clrk66 +catalog=cat.txt +date=2005",
    };
    vorn_test::Object wgs84 = object("+vorn=latlong +datum=WGS84");
    const Point p{-99.3, 40.6};
    // Transforms the same starting point each time, so the results of different objects and
    // moments can be compared bit for bit.
    auto through = [&](VORN from, double out[3]) {
        out[0] = p.lon * D2R, out[1] = p.lat * D2R, out[2] = 10;
        return vorn_transform(from, wgs84.get(), 1, 1, &out[0], &out[1], &out[2]);
    };
    for (const char *def : defs) {
        SCOPED_TRACE(def);
        vorn_test::Object P = object(def);
        double first[3], again[3], fresh[3];
        ASSERT_EQ(through(P.get(), first), 0);
        // Makes the later comparisons mean something: if no grid had been applied, the results
        // would agree with or without the grids being kept.
        ASSERT_NE(first[0] + first[1] + first[2], p.lon * D2R + p.lat * D2R + 10) << "the point was shifted";
        vorn_deallocate_grids();
        vorn_gc_unloadall(nullptr);
        // Taken after both caches are emptied. If P had to fetch anything again, the count would
        // rise; the new object Q is made after the check so that its own opens do not disturb it.
        const int opens = files.opens();
        EXPECT_EQ(through(P.get(), again), 0);
        EXPECT_EQ(files.opens(), opens);
        vorn_test::Object Q = object(def);
        EXPECT_EQ(through(Q.get(), fresh), 0);
        for (int i = 0; i < 3; ++i) {
            // Exact equality is right here: the same cells and the same arithmetic have to give
            // the same bits, whether the grids were kept or read again.
            EXPECT_EQ(again[i], first[i]) << i;
            EXPECT_EQ(fresh[i], first[i]) << i;
        }
        // The object outlives a second emptying and the cache's new descriptors too.
        vorn_deallocate_grids();
        vorn_gc_unloadall(nullptr);
        // Q goes after the cache has let go of the descriptors it was using, while P still holds
        // the older set for the same names. Releasing one set must leave the other usable.
        Q.reset();
        EXPECT_EQ(through(P.get(), again), 0);
        EXPECT_EQ(again[0], first[0]);
    }
    // A list of the caller's holds its grids in the same way.
    int count = 0;
    VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx.get(), "kept.gsb", &count);
    ASSERT_EQ(count, 1);
    // The list was taken but its cells were not loaded yet, so the shift below has to read them
    // through a descriptor that is no longer in the cache.
    vorn_deallocate_grids();
    double x = p.lon * D2R, y = p.lat * D2R;
    EXPECT_EQ(vorn_apply_gridshift_3(ctx.get(), list, count, 0, 1, 1, &x, &y), 0);
    EXPECT_NEAR(x, expected_shift(base_grid(), east_a, north_a, p).lam, cell_tolerance);
    vorn_gridlist_free(list);
}

// Eight threads ask for the same file at once, each with its own context. It uses a real file
// instead of the in-memory ones, so the contexts need no file set-up of their own.
TEST(GridThreads, SeparateContextsShareOneLoadOfTheGrids) {
    vorn_test::TempDir dir;
    const ShiftGrid g = base_grid();
    const std::string file = dir.write("shared.gsb", vorn_test::ntv2_bytes({{"MAIN", "NONE", g}}, true));
    const Point p{-98.7, 40.55};
    const LP want = expected_shift(g, east_a, north_a, p);
    constexpr int threads = 8;
    // Sized before the threads start, with 50 slots for each. The ranges t * 50 + i do not
    // overlap, so the threads can write without a lock, provided the vector is not resized.
    std::vector<LP> got(threads * 50);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            // Contexts are not shared between the threads; the grid cache behind them is. The race
            // to load the grid is what this test provokes.
            vorn_test::Context own(vorn_ctx_alloc());
            for (int i = 0; i < 50; ++i) {
                double x = p.lon * D2R, y = p.lat * D2R;
                vorn_apply_gridshift(own.get(), file.c_str(), 0, 1, 1, &x, &y, nullptr);
                got[t * 50 + i] = LP{x, y};
            }
        });
    // The results may be read only after the threads have ended, since nothing else orders their
    // writes before the loop below.
    for (auto &th : pool) th.join();
    for (const LP &r : got) {
        // Also covers the return codes that the threads do not look at: a failed shift would leave
        // the point where it was, which is far outside this tolerance.
        EXPECT_NEAR(r.lam, want.lam, cell_tolerance);
        EXPECT_NEAR(r.phi, want.phi, cell_tolerance);
    }
    int count = 0;
    // A null context is passed here, so the look-up does not depend on the threads' contexts,
    // which are gone by now.
    VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(nullptr, file.c_str(), &count);
    EXPECT_EQ(count, 1) << "one descriptor for the name, whichever thread read it";
    vorn_gridlist_free(list);
    // This test does not use the fixture, so its clean-up does not run and the shared cache has to
    // be emptied here.
    vorn_deallocate_grids();
}

}  // namespace
