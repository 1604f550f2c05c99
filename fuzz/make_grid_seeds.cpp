// Writes the seed corpus of grid_fuzz: one small grid of each format (NTv2 in both byte orders, with
// a child sub-grid), a catalog, and damaged variants (truncated, lying counts). Each seed starts
// with the byte that tells the target how to name it. Usage: make_grid_seeds CORPUS_DIR
#include <stdio.h>

#include <string>
#include <vector>

#include "support/grid_writer.h"

namespace {
using vorn_test::ShiftGrid;

// Builds an n by n grid with the same step both ways. The two shift components differ in form: at
// lon -10, lat 40 the formulas give -8 and -22.
ShiftGrid grid(double west, double south, double step, int n) {
    return vorn_test::make_shift_grid(
        west, south, step, step, n, n, [](double lon, double lat) { return 1 + 0.1 * lon - 0.2 * lat; },
        [](double lon, double lat) { return -2 + 0.05 * lon * lat; });
}

// The mode goes out as a raw byte 0, 1 or 2, not as a digit character.
bool write(const std::string &dir, const std::string &name, char mode, const std::string &bytes) {
    FILE *f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f) return false;
    const std::string seed = std::string(1, mode) + bytes;
    const bool ok = fwrite(seed.data(), 1, seed.size(), f) == seed.size();
    // fclose comes first so that the file is closed even after a short write, and its result
    // counts because buffered bytes may fail only at the flush.
    return fclose(f) == 0 && ok;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: make_grid_seeds CORPUS_DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const ShiftGrid g = grid(-10, 40, 0.5, 3);
    // The parent spans -10 to -9 and 40 to 41; the child, with half the step, covers its quarter
    // from -9.5 and 40.5 up to the same outer edges.
    const std::vector<vorn_test::NTv2Sub> tree{{"PARENT", "NONE", g}, {"CHILD", "PARENT", grid(-9.5, 40.5, 0.25, 3)}};
    vorn_test::HeightGrid h{-10, 40, 0.5, 0.5, 3, 2, {1, 2, 3, -88.8888f, 5, 1000.5f}};
    struct Seed {
        std::string name;
        char mode;
        std::string bytes;
    };
    // Order matters: the damaged variants below pick entries 3 and 5 by index, and the catalog
    // must stay last to be left out of the cutting.
    std::vector<Seed> seeds{
        {"ctable", 0, vorn_test::ctable_bytes(g, "seed")},
        {"ctable2", 0, vorn_test::ctable2_bytes(g, "seed")},
        {"ntv1", 0, vorn_test::ntv1_bytes(g)},
        {"ntv2_le", 0, vorn_test::ntv2_bytes(tree, false)},
        {"ntv2_be", 0, vorn_test::ntv2_bytes(tree, true)},
        {"gtx", 1, vorn_test::gtx_bytes(h)},
        {"catalog", 2, "header\nseed.grid,-11,39,-8,42,1,2000-01-01,\n# comment\nseed.grid,-11,39,-8,42,1,2010\nshort,1\n"},
    };
    // Fixed before the loop, which appends to seeds; testing the growing size would cut the cuts
    // again without end.
    const size_t n = seeds.size() - 1;
    for (size_t i = 0; i < n; ++i) {
        // A copy, not a reference, since push_back may move the elements.
        Seed cut = seeds[i];
        cut.name += "_cut";
        cut.bytes.resize(cut.bytes.size() * 2 / 3);
        seeds.push_back(cut);
    }
    Seed counts = seeds[3];
    counts.name = "ntv2_le_gs_count";
    // Only the count changes, so the header promises far more nodes than the bytes hold.
    vorn_test::poke_int32(counts.bytes, vorn_test::ntv2_first_subheader + vorn_test::ntv2_gs_count, 0x7fffffff, false);
    seeds.push_back(counts);
    Seed rows = seeds[5];
    rows.name = "gtx_rows";
    vorn_test::poke_int32(rows.bytes, 32, 100000, true);
    seeds.push_back(rows);
    for (const Seed &s : seeds)
        if (!write(dir, s.name, s.mode, s.bytes)) {
            fprintf(stderr, "make_grid_seeds: cannot write %s/%s\n", dir.c_str(), s.name.c_str());
            return 1;
        }
    return 0;
}
