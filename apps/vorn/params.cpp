// vorn params: the facts of a projection id as its registry row states them, and the keys it and
// every definition read.
#include "cli.h"

#include "vorn4/tables.h"
#include "vorn_nearest.h"

#include <algorithm>

#include <stdio.h>
#include <string.h>

namespace cli {

namespace {
// Prints what the registry holds about one projection, or the keys common to all definitions, as
// plain text. cmd_params checks the command line, finds the row by its id and writes it line by
// line; fact_text turns the row's fields into words, and put_keys lays out either key list as
// aligned columns. Both successful paths end in finish_output, whose result decides the exit
// status, so nothing may be written after it.
const char *const cmd = "params";

void help() {
    printf(
        "Usage: vorn params ID\n"
        "       vorn params --general\n"
        "\n"
        "Writes what the registry row of projection ID states: its name, family, properties\n"
        "(conformal, equal-area, ...), forms (sphere, ellipsoid, inverse, 3D), an example\n"
        "definition, and one line per key it declares: the key, its kind (angle, real, integer,\n"
        "boolean, text), its default, its allowed range and its meaning. With --general, the\n"
        "keys every definition may hold (earth figure, datum, units, axis, origin, prime\n"
        "meridian, init, no_defs, ...). A key a definition holds that neither declares is named\n"
        "in a warning by the commands that read definitions. The reference of every id is\n"
        "docs/projections.md.\n"
        "\n"
        "Options:\n"
        "      --general  the keys of every definition instead of one projection's\n"
        "  -h, --help     show this help\n"
        "\n"
        "Exit status: 0 on success, 1 when the output cannot be written, 2 for a bad command line\n"
        "or an unknown ID.\n"
        "\n"
        "Example:\n"
        "  vorn params lcc\n");
}

const char *kind_name(int kind) {
    switch (kind) {
    case VORN_KIND_ANGLE: return "angle";
    case VORN_KIND_REAL: return "real";
    case VORN_KIND_INTEGER: return "integer";
    case VORN_KIND_BOOLEAN: return "boolean";
    default: return "text";
    }
}

std::string number(double v) {
    char buf[32];
    // Ten significant digits, with no trailing zeros: 90 gives "90" and 0.5 gives "0.5". The
    // longest finite result, such as -1.234567891e-100, has 17 characters and fits the buffer.
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

// The names of the set bits of mask, joined by ", "; "-" for none.
std::string bit_names(int mask, const char *(*name)(int)) {
    std::string out;
    // Mask 5 tests bits 1, 2 and 4 and joins the names of 1 and 4. A set bit without a name is
    // left out, and a negative mask ends the loop at once.
    for (int bit = 1; bit > 0 && bit <= mask; bit <<= 1)
        if ((mask & bit) && name(bit)) out += (out.empty() ? "" : ", ") + std::string(name(bit));
    return out.empty() ? "-" : out;
}

// The rows end at the first null key, so a list holding just that end row prints "(none)".
void put_keys(const VORN_PARAMETER *rows) {
    std::vector<std::vector<std::string>> table;
    for (const VORN_PARAMETER *p = rows; p->key; ++p) {
        // A row whose code is 0 has no range to show, and its min and max are not looked at.
        const std::string range = p->code ? number(p->min) + ".." + number(p->max) : "-";
        table.push_back({"  " + std::string(p->key), kind_name(p->kind), p->defval ? p->defval : "-", range,
                         p->meaning ? p->meaning : ""});
    }
    if (table.empty()) {
        put("  (none)\n");
        return;
    }
    // The heading goes in after the empty test, which it would defeat, and before the widths are
    // measured, so that a heading longer than its cells still fits.
    table.insert(table.begin(), {"  key", "kind", "default", "range", "meaning"});
    // One width per cell of a row: a new column needs its place here, in the heading and in the
    // rows above.
    std::vector<size_t> width(5, 0);
    for (const auto &r : table)
        for (size_t i = 0; i < r.size(); ++i) width[i] = std::max(width[i], r[i].size());
    for (const auto &r : table) {
        std::string line;
        for (size_t i = 0; i < r.size(); ++i) {
            line += r[i];
            // The last cell gets no padding, so lines end without blanks. In a column of width 5 a
            // cell of 3 characters is followed by 4 blanks.
            if (i + 1 < r.size()) line.append(width[i] - r[i].size() + 2, ' ');
        }
        put(line + "\n");
    }
}
}  // namespace

std::string fact_text(const VORN_PROJECTION_FACTS *f, Fact fact) {
    switch (fact) {
    case Fact::family: return vorn_family_name(f->family) ? vorn_family_name(f->family) : "-";
    case Fact::properties: return bit_names(f->properties, vorn_property_name);
    case Fact::forms: return bit_names(f->forms, vorn_form_name);
    // Any other fact gives the declared keys in row order, separated by single blanks.
    default: {
        std::string keys;
        for (const VORN_PARAMETER *p = f->params; p->key; ++p) keys += (keys.empty() ? "" : " ") + std::string(p->key);
        return keys.empty() ? "-" : keys;
    }
    }
}

int cmd_params(int argc, char **argv) {
    Args args(cmd, argc, argv);
    int status = EXIT_OK;
    bool general = false;
    if (!read_options(
            args, help, [&](const std::string &opt) {
                if (opt != "general") return false;
                general = true;
                return true;
            },
            status))
        return status;
    // With --general no operand may be given, without it exactly one; definition tokens are
    // refused either way.
    if (general ? !args.operands().empty() || !args.definition().empty()
                : args.operands().size() != 1 || !args.definition().empty()) {
        error(cmd, general ? "--general takes no operand" : "name one projection id (see vorn list projections)");
        return EXIT_USAGE;
    }
    if (general) {
        put("keys of every definition:\n");
        put_keys(vorn_get_general_params_ref());
        return finish_output(cmd) ? EXIT_OK : EXIT_POINTS;
    }
    const std::string &id = args.operands()[0];
    const VORN_PROJECTION_FACTS *f = vorn_get_projection_facts(id.c_str());
    if (!f) {
        // Each listed id is offered to the search; when it has no best match, the three suggestion
        // parts of the message become empty strings.
        vorn_nearest nearest(id.c_str());
        for (const VORN_LIST *l = vorn_get_list_ref(); l->id; ++l) nearest.offer(l->id);
        const char *best = nearest.best();
        error(cmd, "unknown projection id '%s'%s%s%s (see vorn list projections)", escaped(id).c_str(),
              best ? "; did you mean " : "", best ? best : "", best ? "?" : "");
        return EXIT_USAGE;
    }
    // The description comes from the projection list, not from the facts, so the id is looked up a
    // second time; without a match the name stays empty.
    const VORN_LIST *row = nullptr;
    for (const VORN_LIST *l = vorn_get_list_ref(); l->id && !row; ++l)
        if (id == l->id) row = l;
    const char *descr = row && row->descr ? *row->descr : "";
    // Just the first line of the description is shown: strcspn gives the length up to the newline,
    // or the whole length when there is none.
    put(id + ": " + std::string(descr, strcspn(descr, "\n")) + "\n");
    put("family: " + fact_text(f, Fact::family) + "\n");
    put("properties: " + fact_text(f, Fact::properties) + "\n");
    put("forms: " + fact_text(f, Fact::forms) + "\n");
    put("example: " + std::string(f->example) + "\n");
    put("keys (beside those of every definition, vorn params --general):\n");
    put_keys(f->params);
    return finish_output(cmd) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
