// vorn list: the projection registry, the reference tables and the EPSG codes, one row per line.
#include "cli.h"

#include <stdio.h>
#include <string.h>

namespace cli {

namespace {
// Answers vorn list by turning one table into rows of text cells and printing them in aligned
// columns. cmd_list reads the options, checks that one table is named and fills a vector of rows,
// either from the library's arrays or, through crs_rows, from the sections of an init file.
// print_table comes last because it needs the complete set of rows to find the column widths, so a
// table that cannot be read prints none of its rows. The small helpers turn null C strings and
// multi-line descriptions into single cells.
const char *const cmd = "list";

// The text is itself a printf format, so a literal percent sign added to it must be doubled;
// reference_help goes in through %s and is printed as it stands.
void help() {
    printf(
        "Usage: vorn list [--long] TABLE\n"
        "       vorn list crs [TEXT]\n"
        "\n"
        "Writes one line per row of TABLE to standard output, columns aligned with blanks:\n"
        "  projections   id and description (name; class and applicability; parameters)\n"
        "  ellipsoids    id, semi-major axis, shape (rf= or b=) and name, for +ellps=\n"
        "  datums        id, its ellipsoid, its shift (towgs84= or nadgrids=) and comments, for +datum=\n"
        "  units         id, metres per unit and name, for +units= and +vunits=\n"
        "  meridians     id and longitude east of Greenwich, for +pm=\n"
        "  crs           EPSG code and name of each system of the init file epsg, for\n"
        "                +init=epsg:CODE; with TEXT only those whose code or name holds it\n"
        "                (case-insensitive)\n"
        "\n"
        "With --long, projections are listed with the facts of their registry rows: id, name,\n"
        "family, properties, forms (sphere, ellipsoid, inverse, 3D) and keys; vorn params ID\n"
        "shows one in full, and docs/projections.md is the reference of them all.\n"
        "\n"
        "Options:\n"
        "      --long    projections with family, properties, forms and keys\n"
        "  -h, --help    show this help\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 on success, 1 when the output cannot be written, 2 for a bad command line.\n",
        reference_help);
}

typedef std::vector<std::string> Row;

// Pads every column but the last to its widest cell.
void print_table(const std::vector<Row> &rows) {
    // Grows with the longest row seen, so rows may have different numbers of cells. Widths are
    // counted in bytes.
    std::vector<size_t> width;
    for (const Row &r : rows)
        for (size_t i = 0; i < r.size(); ++i) {
            if (width.size() <= i) width.push_back(0);
            if (r[i].size() > width[i]) width[i] = r[i].size();
        }
    for (const Row &r : rows) {
        std::string out;
        // Empty cells at the end of a row are dropped, so a line never ends in padding for a
        // column it does not fill.
        size_t last = r.size();
        while (last > 0 && r[last - 1].empty()) --last;
        for (size_t i = 0; i < last; ++i) {
            out += r[i];
            // Two blanks separate the columns: a 3-byte cell in a column 6 wide is followed by 6 -
            // 3 + 2 = 5. The subtraction cannot wrap, since the widths were taken from these same
            // rows.
            if (i + 1 < last) out.append(width[i] - r[i].size() + 2, ' ');
        }
        out += '\n';
        put(out);
    }
}

std::string text(const char *s) { return s ? s : ""; }

// Changes the ASCII letters only, whatever the locale, so the bytes of UTF-8 names pass through
// intact.
std::string lowered(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Code and name of every section of the init file epsg (a section's name is the comment line
// above it), found as +init= finds it; those whose "code name" holds filter, ignoring case.
bool crs_rows(const std::string &filter, std::vector<Row> &rows) {
    set_data_path();
    vornCtx ctx = tool_context();
    if (!ctx) {
        error(cmd, "out of memory");
        return false;
    }
    const std::string want = lowered(filter);
    const bool opened = for_each_init_section(ctx, "epsg", [&](const std::string &code, const std::string &name) {
        // Code and name are searched as one text, so a filter may span both: "4326 wgs" finds code
        // 4326 named "WGS 84". An empty filter keeps each section.
        if (want.empty() || lowered(code + " " + name).find(want) != std::string::npos) rows.push_back({code, name});
        return true;
    });
    if (!opened) {
        // The code has to be read before the context that holds it is freed below. Zero means the
        // library recorded no reason.
        const int code = vorn_ctx_get_errno(ctx);
        error(cmd, "cannot open the init file epsg: %s", code ? error_text(code).c_str() : "not found");
    }
    vorn_ctx_free(ctx);
    // A filter that matches nothing is still a success: rows stays empty and nothing is printed.
    return opened;
}

// A description's lines (separated by a newline and tabs) joined with "; ".
std::string one_line(const char *descr) {
    std::string out;
    std::string part;
    // Ends one line of the description: trims its blanks and tabs and adds it to out. A line of
    // blanks alone adds nothing, so no empty piece appears between two separators.
    // "Name\n\tCyl\n\tlat_ts=" becomes "Name; Cyl; lat_ts=".
    auto flush = [&]() {
        const size_t b = part.find_first_not_of(" \t");
        const size_t e = part.find_last_not_of(" \t");
        if (b != std::string::npos) {
            if (!out.empty()) out += "; ";
            out += part.substr(b, e - b + 1);
        }
        part.clear();
    };
    for (const char *p = descr ? descr : ""; *p; ++p) {
        if (*p == '\n') {
            flush();
        } else {
            part += *p;
        }
    }
    // The last line has no newline to trigger the flush in the loop.
    flush();
    return out;
}
}  // namespace

int cmd_list(int argc, char **argv) {
    Args args(cmd, argc, argv);
    int status = EXIT_OK;
    bool long_form = false;
    if (!read_options(
            args, help, [&](const std::string &opt) {
                // False tells read_options that the option is not one of this command's.
                if (opt != "long") return false;
                long_form = true;
                return true;
            },
            status))
        return status;
    const size_t operands = args.operands().size();
    const bool crs = operands >= 1 && args.operands()[0] == "crs";
    // Only crs takes a second operand, its filter; +key=value tokens are refused for each table.
    if (operands < 1 || operands > (crs ? 2u : 1u) || !args.definition().empty()) {
        error(cmd, "name one table: projections, ellipsoids, datums, units, meridians or crs [TEXT]");
        return EXIT_USAGE;
    }
    const std::string &table = args.operands()[0];
    std::vector<Row> rows;
    if (table == "projections") {
        // The library's arrays have no count: an entry with a null id ends each of them, here and
        // in the loops below.
        for (const VORN_LIST *l = vorn_get_list_ref(); l->id; ++l) {
            if (!long_form) {
                rows.push_back({l->id, one_line(l->descr ? *l->descr : nullptr)});
                continue;
            }
            // descr points to a pointer, and either may be null. The long form keeps only the text
            // up to the first newline, the name, because the facts fill the other columns.
            const char *descr = l->descr && *l->descr ? *l->descr : "";
            const VORN_PROJECTION_FACTS *f = vorn_get_projection_facts(l->id);
            rows.push_back({l->id, std::string(descr, strcspn(descr, "\n")), fact_text(f, Fact::family),
                            fact_text(f, Fact::properties), fact_text(f, Fact::forms), fact_text(f, Fact::keys)});
        }
    } else if (table == "ellipsoids") {
        for (const VORN_ELLPS *e = vorn_get_ellps_ref(); e->id; ++e)
            rows.push_back({e->id, text(e->major), text(e->ell), text(e->name)});
    } else if (table == "datums") {
        for (const VORN_DATUMS *d = vorn_get_datums_ref(); d->id; ++d)
            rows.push_back({d->id, "ellps=" + text(d->ellipse_id), text(d->defn), text(d->comments)});
    } else if (table == "units") {
        for (const VORN_UNITS *u = vorn_get_units_ref(); u->id; ++u)
            rows.push_back({u->id, text(u->to_meter), text(u->name)});
    } else if (table == "meridians") {
        for (const VORN_PRIME_MERIDIANS *m = vorn_get_prime_meridians_ref(); m->id; ++m)
            rows.push_back({m->id, text(m->defn)});
    } else if (crs) {
        // crs_rows has already written its message when it fails, so only the status is left to
        // give.
        if (!crs_rows(operands == 2 ? args.operands()[1] : std::string(), rows)) return EXIT_POINTS;
    } else {
        error(cmd, "unknown table '%s': choose projections, ellipsoids, datums, units, meridians or crs", escaped(table).c_str());
        return EXIT_USAGE;
    }
    print_table(rows);
    // A failed write is not looked at here; finish in main.cpp turns this status into a failure if
    // the output did not get through.
    return EXIT_OK;
}

}  // namespace cli
