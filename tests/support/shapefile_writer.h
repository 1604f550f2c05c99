// Writes small zone shapefiles (.shp, .shx and optionally .dbf) through shapelib for the tests.
#ifndef VORN_TEST_SHAPEFILE_WRITER_H
#define VORN_TEST_SHAPEFILE_WRITER_H

#include <shapefil.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vorn_test {

struct ShpField {
    std::string name;
    DBFFieldType type;  // FTString, FTInteger, FTDouble or FTLogical
    int width;
    int decimals;
};

// One ring or line: (x, y) vertices in order; rings are given closed.
using ShpPart = std::vector<std::pair<double, double>>;

struct ShpRecord {
    std::vector<ShpPart> parts;
    // One value per field as text (numbers are converted for numeric fields); nullopt writes NULL.
    std::vector<std::optional<std::string>> values;
};

struct ShpFileSpec {
    int shape_type = SHPT_POLYGON;
    std::vector<ShpField> fields;
    std::vector<ShpRecord> records;
    bool with_dbf = true;
};

// Writes base.shp, base.shx and (with_dbf) base.dbf; false when shapelib refuses.
bool write_shapefile(const std::string &base, const ShpFileSpec &spec);

// The closed square ring (x0, y0), (x1, y0), (x1, y1), (x0, y1), (x0, y0).
ShpPart square_ring(double x0, double y0, double x1, double y1);

// The fixture set shared by the C++ and Java tests, written into dir; false on failure. Names:
//   square      NAME "North" (text 20), ZONE 3 (integer 5) on the ring (0,0)-(10,10)
//   nullname    the same with NAME null
//   nodbf       the square without attribute table
//   twovertex   a two-vertex shape (ZONE 7) spanning the square, then the square (ZONE 3)
//   several     squares [0,10], [10,20], [20,30] x [0,10] with zones 31, 32, 33 (text NAME, ZONE)
//   holed       one shape of two rings: (0,0)-(10,10) outside, (3,3)-(7,7) a hole; ZONE 5
//   doublezone  NAME, ZONE as a floating-point field (width 10, decimals 3) = 4
//   single      one text field "  12 east" only
//   badlabel    NAME "North", ZONE as text "abc"
//   bignumber   NAME "North", ZONE as text "99999999999"
bool write_zone_fixtures(const std::string &dir);

}  // namespace vorn_test

#endif
