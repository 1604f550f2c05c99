/*
 * Builds grid files in memory as byte strings: horizontal shifts as CTABLE, CTABLE V2, NTv1 or
 * NTv2, and heights as GTX. Each builder appends a header and then the cells through the small put
 * functions, which fix the width and byte order of every field. The source grids hold degrees and
 * seconds of arc, positive east; the builders convert the units, sign and cell order where a
 * format differs. The poke functions then overwrite single fields of a finished string, for
 * instance to make a header disagree with its cells.
 */
#include "support/grid_writer.h"

#include <string.h>

namespace vorn_test {

namespace {
constexpr double deg_to_rad = 0.017453292519943295;
constexpr double sec_to_rad = 4.84813681109536e-06;

// Appends the n bytes of a value, last byte first for big-endian output: the int 12 lies in memory
// as 0C 00 00 00 and goes out as 00 00 00 0C.
void put(std::string &out, const void *p, size_t n, bool big_endian) {
    const auto *b = static_cast<const unsigned char *>(p);
    // The host is little-endian (x86).
    for (size_t i = 0; i < n; ++i) out.push_back(static_cast<char>(b[big_endian ? n - 1 - i : i]));
}
void put_int(std::string &out, int32_t v, bool big) { put(out, &v, 4, big); }
void put_double(std::string &out, double v, bool big) { put(out, &v, 8, big); }
void put_float(std::string &out, float v, bool big) { put(out, &v, 4, big); }
// Gives exactly width bytes: longer text is cut and then has no terminating zero, shorter text is
// filled with zero bytes. Fields that need blanks must be padded by the caller.
void put_text(std::string &out, const std::string &text, size_t width) {
    std::string t = text.substr(0, width);
    t.resize(width, '\0');
    out += t;
}
// Record labels take eight bytes, filled with blanks and not zeros; resize would also cut a longer
// label.
void put_label(std::string &out, const std::string &label) {
    std::string t = label;
    t.resize(8, ' ');
    out += t;
}

// Longitude shift first, then latitude, as floats in radians, with longitude positive west: 1
// second east becomes -4.848e-06. The number of cells follows east_sec and not columns * rows, and
// north_sec must be at least as long.
std::string ctable_cells(const ShiftGrid &g) {
    std::string out;
    for (size_t i = 0; i < g.east_sec.size(); ++i) {
        put_float(out, float(-g.east_sec[i] * sec_to_rad), false);
        put_float(out, float(g.north_sec[i] * sec_to_rad), false);
    }
    return out;
}
}  // namespace

// Overwrites four bytes in place, so the offsets of later fields hold as long as the whole field
// lies inside the string. The byte order must be that of the format: in ctable_bytes output,
// columns is little-endian at 80 + 4 * 8 = 112.
void poke_int32(std::string &bytes, size_t offset, int32_t value, bool big_endian) {
    std::string v;
    put_int(v, value, big_endian);
    bytes.replace(offset, 4, v);
}

void poke_double(std::string &bytes, size_t offset, double value, bool big_endian) {
    std::string v;
    put_double(v, value, big_endian);
    bytes.replace(offset, 8, v);
}

// The header takes 80 + 4 * 8 + 3 * 4 = 124 bytes, and the cells start right after it.
std::string ctable_bytes(const ShiftGrid &g, const std::string &id) {
    std::string out;
    put_text(out, id, 80);
    put_double(out, g.west * deg_to_rad, false);
    put_double(out, g.south * deg_to_rad, false);
    put_double(out, g.step_lon * deg_to_rad, false);
    put_double(out, g.step_lat * deg_to_rad, false);
    put_int(out, g.columns, false);
    put_int(out, g.rows, false);
    put_int(out, 0, false);
    return out + ctable_cells(g);
}

std::string ctable2_bytes(const ShiftGrid &g, const std::string &id) {
    std::string out;
    put_text(out, "CTABLE V2", 16);
    put_text(out, id, 80);
    put_double(out, g.west * deg_to_rad, false);
    put_double(out, g.south * deg_to_rad, false);
    put_double(out, g.step_lon * deg_to_rad, false);
    put_double(out, g.step_lat * deg_to_rad, false);
    put_int(out, g.columns, false);
    put_int(out, g.rows, false);
    // Fills the header up to 160 bytes: 16 + 80 + 4 * 8 + 2 * 4 = 136, plus 24.
    out.append(24, '\0');
    return out + ctable_cells(g);
}

// Always big-endian, with a header of twelve 16-byte records, the number written in the first.
// Limits and steps stay in degrees, but longitudes are positive west, so a west edge of -100 is
// written as 100.
std::string ntv1_bytes(const ShiftGrid &g) {
    std::string out;
    auto record = [&](const std::string &label, double value) {
        put_label(out, label);
        put_double(out, value, true);
    };
    put_label(out, "HEADER");
    put_int(out, 12, true);
    out.append(4, '\0');
    record("S_LAT", g.south);
    record("N_LAT", g.north_edge());
    record("E_LONG", -g.east_edge());
    record("W_LONG", -g.west);
    record("N_GRID", g.step_lat);
    put_label(out, "W GRID");
    put_double(out, g.step_lon, true);
    record("TYPE", 0);
    record("VERSION", 0);
    put_label(out, "TO");
    put_text(out, "NAD83   ", 8);
    record("FROM", 0);
    record("DATUM", 0);
    for (int r = 0; r < g.rows; ++r)
        for (int i = 0; i < g.columns; ++i) {
            // With 3 columns, row 1 reads cells 5, 4, 3.
            const size_t k = size_t(r) * g.columns + (g.columns - 1 - i);  // rows run east to west
            // Latitude comes before longitude here, the reverse of the CTABLE cells, and both stay
            // in seconds.
            put_double(out, g.north_sec[k], true);
            put_double(out, -g.east_sec[k], true);
        }
    return out;
}

std::string ntv2_bytes(const std::vector<NTv2Sub> &subs, bool big) {
    std::string out;
    // The four zero bytes keep the record at 16 bytes, since an int fills only half of the value
    // field.
    auto int_record = [&](const std::string &label, int32_t v) {
        put_label(out, label);
        put_int(out, v, big);
        out.append(4, '\0');
    };
    auto double_record = [&](const std::string &label, double v) {
        put_label(out, label);
        put_double(out, v, big);
    };
    auto text_record = [&](const std::string &label, const std::string &v) {
        put_label(out, label);
        // Eight blanks are added before the cut to eight, so put_text never gets to pad with
        // zeros; an empty string becomes eight blanks.
        put_text(out, v + std::string(8, ' '), 8);
    };
    int_record("NUM_OREC", 11);
    int_record("NUM_SREC", 11);
    int_record("NUM_FILE", int32_t(subs.size()));
    text_record("GS_TYPE", "SECONDS");
    text_record("VERSION", "NTv2.0");
    text_record("SYSTEM_F", "TEST");
    text_record("SYSTEM_T", "TEST");
    double_record("MAJOR_F", 6378137.0);
    double_record("MINOR_F", 6356752.314);
    double_record("MAJOR_T", 6378137.0);
    double_record("MINOR_T", 6356752.314);
    for (const NTv2Sub &s : subs) {
        const ShiftGrid &g = s.grid;
        text_record("SUB_NAME", s.name);
        text_record("PARENT", s.parent);
        text_record("CREATED", "20260101");
        text_record("UPDATED", "20260101");
        // Degrees become seconds, the unit that GS_TYPE declares: 1.5 degrees is written as 5400.
        double_record("S_LAT", g.south * 3600);
        double_record("N_LAT", g.north_edge() * 3600);
        double_record("E_LONG", -g.east_edge() * 3600);
        double_record("W_LONG", -g.west * 3600);
        double_record("LAT_INC", g.step_lat * 3600);
        double_record("LONG_INC", g.step_lon * 3600);
        int_record("GS_COUNT", g.columns * g.rows);
        for (int r = 0; r < g.rows; ++r)
            for (int i = 0; i < g.columns; ++i) {
                const size_t k = size_t(r) * g.columns + (g.columns - 1 - i);
                put_float(out, float(g.north_sec[k]), big);
                put_float(out, float(-g.east_sec[k]), big);
                // Two constant accuracies complete the cell of four floats, 16 bytes like a header
                // record.
                put_float(out, 0.01f, big);
                put_float(out, 0.01f, big);
            }
    }
    put_label(out, "END");
    out.append(8, '\0');
    return out;
}

// South comes before west and rows before columns, the opposite of CTABLE. Degrees go out
// unconverted, and the values follow the 40-byte header in the order they are held.
std::string gtx_bytes(const HeightGrid &g) {
    std::string out;
    put_double(out, g.south, true);
    put_double(out, g.west, true);
    put_double(out, g.step_lat, true);
    put_double(out, g.step_lon, true);
    put_int(out, g.rows, true);
    put_int(out, g.columns, true);
    for (float v : g.values) put_float(out, v, true);
    return out;
}

}  // namespace vorn_test
