// Shapefile fixtures written through shapelib, so the reader is tested on files of the real format.
#include "support/shapefile_writer.h"

#include <stdlib.h>

namespace vorn_test {

ShpPart square_ring(double x0, double y0, double x1, double y1) {
    return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};
}

// Geometry is written and closed first, then the attribute table. A shape that fails is remembered
// in ok while the loop goes on, so each object is destroyed and the handle closed before the
// failure is returned.
bool write_shapefile(const std::string &base, const ShpFileSpec &spec) {
    SHPHandle shp = SHPCreate(base.c_str(), spec.shape_type);
    if (!shp) return false;
    bool ok = true;
    for (const ShpRecord &rec : spec.records) {
        std::vector<int> starts;
        std::vector<double> xs, ys;
        for (const ShpPart &part : rec.parts) {
            // A part starts at the number of vertices gathered so far: two rings of five vertices
            // give starts 0 and 5 with 10 vertices in all.
            starts.push_back(static_cast<int>(xs.size()));
            for (const auto &v : part) {
                xs.push_back(v.first);
                ys.push_back(v.second);
            }
        }
        SHPObject *obj = SHPCreateObject(spec.shape_type, -1, static_cast<int>(starts.size()),
                                         starts.empty() ? nullptr : starts.data(), nullptr,
                                         static_cast<int>(xs.size()), xs.empty() ? nullptr : xs.data(),
                                         ys.empty() ? nullptr : ys.data(), nullptr, nullptr);
        // Shape number -1 appends, so shapes take the numbers 0, 1, 2 in the order of
        // spec.records, which the table rows below must match.
        if (!obj || SHPWriteObject(shp, -1, obj) < 0) ok = false;
        if (obj) SHPDestroyObject(obj);
    }
    SHPClose(shp);
    if (!ok || !spec.with_dbf) return ok;

    DBFHandle dbf = DBFCreate(base.c_str());
    if (!dbf) return false;
    for (const ShpField &f : spec.fields)
        if (DBFAddField(dbf, f.name.c_str(), f.type, f.width, f.decimals) < 0) ok = false;
    for (size_t r = 0; r < spec.records.size() && ok; ++r) {
        const int row = static_cast<int>(r);
        const ShpRecord &rec = spec.records[r];
        for (size_t j = 0; j < spec.fields.size(); ++j) {
            const int col = static_cast<int>(j);
            // A record with fewer values than there are fields gets NULL in the remaining columns,
            // just as an explicit nullopt does.
            const std::optional<std::string> value = j < rec.values.size() ? rec.values[j] : std::nullopt;
            int written;
            if (!value) {
                written = DBFWriteNULLAttribute(dbf, row, col);
            } else {
                switch (spec.fields[j].type) {
                case FTInteger: written = DBFWriteIntegerAttribute(dbf, row, col, atoi(value->c_str())); break;
                case FTDouble: written = DBFWriteDoubleAttribute(dbf, row, col, atof(value->c_str())); break;
                // A logical value is its first character, so the text must not be empty.
                case FTLogical: written = DBFWriteLogicalAttribute(dbf, row, col, (*value)[0]); break;
                default: written = DBFWriteStringAttribute(dbf, row, col, value->c_str()); break;
                }
            }
            if (!written) ok = false;
        }
    }
    DBFClose(dbf);
    return ok;
}

bool write_zone_fixtures(const std::string &dir) {
    const std::vector<ShpField> name_zone = {{"NAME", FTString, 20, 0}, {"ZONE", FTInteger, 5, 0}};
    const std::vector<ShpField> name_zonetext = {{"NAME", FTString, 20, 0}, {"ZONE", FTString, 12, 0}};
    const ShpPart square = square_ring(0, 0, 10, 10);
    bool ok = true;
    // The write stands before && ok, so one failed fixture does not keep the later ones from being
    // written, yet the failure still sticks.
    auto put = [&](const char *name, const ShpFileSpec &spec) { ok = write_shapefile(dir + "/" + name, spec) && ok; };

    ShpFileSpec s;
    s.fields = name_zone;
    s.records = {{{square}, {std::string("North"), std::string("3")}}};
    put("square", s);

    s.records = {{{square}, {std::nullopt, std::string("3")}}};
    put("nullname", s);

    s.records = {{{square}, {std::string("North"), std::string("3")}}};
    s.with_dbf = false;
    put("nodbf", s);
    // The same spec is reused for the fixtures that follow, which need their table again.
    s.with_dbf = true;

    // The diagonal has the same bounding box as the square and comes first, so a lookup at (5,5)
    // going by boxes alone would stop at zone 7 instead of reaching zone 3.
    s.records = {{{{{0, 0}, {10, 10}}}, {std::string("Line"), std::string("7")}},
                 {{square}, {std::string("North"), std::string("3")}}};
    put("twovertex", s);

    // Neighbouring squares share the edges x = 10 and x = 20, so a point on one of them touches
    // two zones.
    s.records = {{{square_ring(0, 0, 10, 10)}, {std::string("West"), std::string("31")}},
                 {{square_ring(10, 0, 20, 10)}, {std::string("Middle"), std::string("32")}},
                 {{square_ring(20, 0, 30, 10)}, {std::string("East"), std::string("33")}}};
    put("several", s);

    s.records = {{{square, square_ring(3, 3, 7, 7)}, {std::string("Holed"), std::string("5")}}};
    put("holed", s);

    ShpFileSpec d;
    d.fields = {{"NAME", FTString, 20, 0}, {"ZONE", FTDouble, 10, 3}};
    d.records = {{{square}, {std::string("North"), std::string("4")}}};
    put("doublezone", d);

    ShpFileSpec one;
    one.fields = {{"ZONE", FTString, 12, 0}};
    one.records = {{{square}, {std::string("  12 east")}}};
    put("single", one);

    ShpFileSpec bad;
    bad.fields = name_zonetext;
    bad.records = {{{square}, {std::string("North"), std::string("abc")}}};
    put("badlabel", bad);

    // Eleven digits fit the text field of width 12 but exceed the largest 32-bit integer,
    // 2147483647.
    bad.records = {{{square}, {std::string("North"), std::string("99999999999")}}};
    put("bignumber", bad);
    return ok;
}

}  // namespace vorn_test
