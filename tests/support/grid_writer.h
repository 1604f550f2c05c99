// Writers of grid shift files in every format the library reads, from a shift field given node by
// node, so tests and seed corpora build their grids instead of shipping binaries.
#ifndef VORN_TEST_GRID_WRITER_H
#define VORN_TEST_GRID_WRITER_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

namespace vorn_test {

// A horizontal shift field: nodes from (west, south) at steps (degrees, east and north positive);
// node (c, r) is element r * columns + c of each vector, shifts in arc-seconds, east and north positive.
struct ShiftGrid {
    double west = 0, south = 0, step_lon = 1, step_lat = 1;
    int columns = 2, rows = 2;
    std::vector<double> east_sec, north_sec;
    double east_edge() const { return west + (columns - 1) * step_lon; }
    double north_edge() const { return south + (rows - 1) * step_lat; }
};

// A field whose shifts at node (c, r) are given by functions of the node's longitude and latitude
// (degrees); `field` fills east_sec and north_sec.
template <typename East, typename North>
ShiftGrid make_shift_grid(double west, double south, double step_lon, double step_lat, int columns, int rows,
                          East east, North north) {
    ShiftGrid g{west, south, step_lon, step_lat, columns, rows, {}, {}};
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            g.east_sec.push_back(east(west + c * step_lon, south + r * step_lat));
            g.north_sec.push_back(north(west + c * step_lon, south + r * step_lat));
        }
    return g;
}

// One NTv2 sub-file: its 8-character name, its parent's ("NONE" for a top-level grid) and field.
struct NTv2Sub {
    std::string name, parent;
    ShiftGrid grid;
};

// A vertical grid: values (metres) of node (c, r) at element r * columns + c.
struct HeightGrid {
    double west = 0, south = 0, step_lon = 1, step_lat = 1;
    int columns = 2, rows = 2;
    std::vector<float> values;
};

std::string ctable_bytes(const ShiftGrid &g, const std::string &id);
std::string ctable2_bytes(const ShiftGrid &g, const std::string &id);
std::string ntv1_bytes(const ShiftGrid &g);
std::string ntv2_bytes(const std::vector<NTv2Sub> &subs, bool big_endian);
std::string gtx_bytes(const HeightGrid &g);

// Overwrite a field of a written file, for damaged variants.
void poke_int32(std::string &bytes, size_t offset, int32_t value, bool big_endian);
void poke_double(std::string &bytes, size_t offset, double value, bool big_endian);

// Byte offsets in the files written above: NTv2's first sub-header, and a sub-header's GS_COUNT.
constexpr size_t ntv2_first_subheader = 176;
constexpr size_t ntv2_gs_count = 168;

}  // namespace vorn_test

#endif
