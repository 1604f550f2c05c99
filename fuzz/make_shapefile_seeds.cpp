// Writes the seed corpus of shapefile_fuzz: valid zone files from the test fixtures, then truncated,
// garbled and lying variants of them. Usage: make_shapefile_seeds CORPUS_DIR
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/shapefile_writer.h"

namespace {
using Bytes = std::vector<uint8_t>;

Bytes slurp(const std::string &name) {
    Bytes b;
    if (FILE *f = fopen(name.c_str(), "rb")) {
        int c;
        while ((c = fgetc(f)) != EOF) b.push_back(static_cast<uint8_t>(c));
        fclose(f);
    }
    return b;
}

struct Set {
    Bytes shp, shx, dbf;
};

Set load(const std::string &base) { return {slurp(base + ".shp"), slurp(base + ".shx"), slurp(base + ".dbf")}; }

void put32le(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void put32be(Bytes &b, size_t at, uint32_t v) {
    for (int i = 0; i < 4 && at + i < b.size(); ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

Bytes garbage(size_t n, unsigned seed) {
    Bytes b(n);
    for (auto &c : b) c = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16);
    return b;
}

void write_seed(const std::string &dir, const char *name, const Set &s) {
    Bytes out = {static_cast<uint8_t>(s.shp.size()), static_cast<uint8_t>(s.shp.size() >> 8),
                 static_cast<uint8_t>(s.shx.size()), static_cast<uint8_t>(s.shx.size() >> 8)};
    out.insert(out.end(), s.shp.begin(), s.shp.end());
    out.insert(out.end(), s.shx.begin(), s.shx.end());
    out.insert(out.end(), s.dbf.begin(), s.dbf.end());
    FILE *f = fopen((dir + "/" + name).c_str(), "wb");
    if (!f) exit(1);
    fwrite(out.data(), 1, out.size(), f);
    fclose(f);
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return 2;
    char tmpl[] = "/tmp/vorn_seeds_XXXXXX";
    if (!mkdtemp(tmpl)) return 1;
    const std::string tmp = tmpl, out = argv[1];
    if (!vorn_test::write_zone_fixtures(tmp)) return 1;

    for (const char *name : {"square", "holed", "several", "twovertex", "nullname", "doublezone", "nodbf"})
        write_seed(out, name, load(tmp + "/" + name));

    const Set sq = load(tmp + "/square");
    Set s = sq;
    s.shp.resize(sq.shp.size() / 2);
    write_seed(out, "shp_truncated_half", s);
    s = sq;
    s.shp.resize(100);
    write_seed(out, "shp_header_only", s);
    s = sq;
    s.dbf.resize(40);
    write_seed(out, "dbf_truncated", s);
    s = sq;
    s.dbf = garbage(300, 7);
    write_seed(out, "dbf_garbage", s);
    s = sq;
    s.shx = garbage(s.shx.size(), 11);
    write_seed(out, "shx_garbage", s);
    // The polygon record's content starts at 108: type, box, part count at 144, vertex count at 148.
    s = sq;
    put32le(s.shp, 144, 0x7fffffff);
    write_seed(out, "shp_huge_part_count", s);
    s = sq;
    put32le(s.shp, 148, 0x7fffffff);
    write_seed(out, "shp_huge_vertex_count", s);
    s = sq;
    put32le(s.shp, 152, 1000);
    write_seed(out, "shp_part_start_past_end", s);
    // Index entries: offset (16-bit words, big-endian) and length of the one record, from byte 100.
    s = sq;
    put32be(s.shx, 100, 0x7ffffff0);
    write_seed(out, "shx_offset_past_end", s);
    s = sq;
    put32be(s.shx, 104, 0x7fffffff);
    write_seed(out, "shx_huge_length", s);
    // dBASE header: record count at 4, header length at 8, record length at 10.
    s = sq;
    put32le(s.dbf, 4, 0x7fffffff);
    write_seed(out, "dbf_huge_record_count", s);
    s = sq;
    if (s.dbf.size() > 11) s.dbf[8] = s.dbf[9] = s.dbf[10] = s.dbf[11] = 0xff;
    write_seed(out, "dbf_huge_lengths", s);
    s = sq;
    if (s.dbf.size() > 48) s.dbf[48] = 0;  // width of the first field
    write_seed(out, "dbf_zero_width", s);

    return system(("rm -rf '" + tmp + "'").c_str()) == 0 ? 0 : 1;
}
