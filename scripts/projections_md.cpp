// Writes the projection reference, docs/projections.md, from the registry rows: every id with its
// name, family, properties, forms, declared keys and an example definition, and the keys of every
// definition.
//   vorn_projections_md            the reference on standard output
//   vorn_projections_md FILE       written to FILE
//   vorn_projections_md --check FILE   exit status 1 when FILE is not what would be written
#include "vorn4/vorn4.h"

#include <stdio.h>
#include <string.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string cell(const char *text) {
    std::string out;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == '|') out += '\\';
        out += *p;
    }
    return out.empty() ? "-" : out;
}

std::string number(double v) {
    char buf[32];
    snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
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

std::string names(int mask, const char *(*name)(int)) {
    std::string out;
    for (int bit = 1; bit > 0 && bit <= mask; bit <<= 1)
        if ((mask & bit) && name(bit)) out += (out.empty() ? "" : ", ") + std::string(name(bit));
    return out.empty() ? "-" : out;
}

std::string title(const VORN_LIST *row) {
    const char *d = row->descr && *row->descr ? *row->descr : "";
    return std::string(d, strcspn(d, "\n"));
}

void keys_table(std::ostream &out, const VORN_PARAMETER *rows) {
    if (!rows->key) {
        out << "No keys of its own.\n";
        return;
    }
    out << "| key | kind | default | range | meaning |\n|---|---|---|---|---|\n";
    for (const VORN_PARAMETER *p = rows; p->key; ++p) {
        const std::string range = p->code ? number(p->min) + " to " + number(p->max) : "-";
        out << "| `+" << p->key << "` | " << kind_name(p->kind) << " | " << cell(p->defval) << " | " << range << " | "
            << cell(p->meaning) << " |\n";
    }
}

std::string reference() {
    std::ostringstream out;
    out << "# Projections\n\n"
           "Every projection id of libvorn4 with its name, family, properties, forms and keys. This file is\n"
           "generated from the registry rows that each projection unit declares\n"
           "(`src/projections/FAMILY/VORN_*.cpp`); do not edit it: after changing a unit, run\n"
           "`cmake --build build --target projections_md`. A test fails while it is stale.\n\n"
           "Angles are written in degrees or angle text (`30d15'N`). Properties hold in every definition\n"
           "an id accepts; \"equidistant along meridians\" means true scale along the meridians. Forms:\n"
           "*sphere* and *ellipsoid* are the figures it computes on (on another it fails, or computes on\n"
           "the sphere); *inverse* and *3D* say which conversions it has. Besides its own keys, every\n"
           "definition may hold the [keys of every definition](#keys-of-every-definition). A key that\n"
           "neither declares draws a warning with the nearest declared key (`vorn COMMAND --strict`\n"
           "refuses it). `vorn params ID` prints one entry, `vorn list --long projections` them all. The\n"
           "maps are drawn by `scripts/gallery.sh` into `docs/gallery/`.\n\n"
           "| id | name | family | properties |\n|---|---|---|---|\n";
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row) {
        const VORN_PROJECTION_FACTS *f = vorn_get_projection_facts(row->id);
        out << "| [" << row->id << "](#" << row->id << ") | " << cell(title(row).c_str()) << " | "
            << cell(vorn_family_name(f->family)) << " | " << names(f->properties, vorn_property_name) << " |\n";
    }
    out << "\n## Keys of every definition\n\n";
    keys_table(out, vorn_get_general_params_ref());
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row) {
        const VORN_PROJECTION_FACTS *f = vorn_get_projection_facts(row->id);
        out << "\n## " << row->id << "\n\n"
            << cell(title(row).c_str()) << ": " << cell(vorn_family_name(f->family)) << ".\n"
            << "Properties: " << names(f->properties, vorn_property_name) << ". Forms: "
            << names(f->forms, vorn_form_name) << ".\n\n";
        keys_table(out, f->params);
        out << "\nExample: `" << f->example << "`. Map: [gallery/" << row->id << ".svg](gallery/" << row->id
            << ".svg).\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char **argv) {
    const std::string text = reference();
    if (argc == 1) {
        fputs(text.c_str(), stdout);
        return ferror(stdout) ? 1 : 0;
    }
    if (argc == 3 && strcmp(argv[1], "--check") == 0) {
        std::ifstream in(argv[2], std::ios::binary);
        std::stringstream have;
        have << in.rdbuf();
        if (in && have.str() == text) return 0;
        fprintf(stderr, "%s is stale: regenerate it with cmake --build build --target projections_md\n", argv[2]);
        return 1;
    }
    if (argc == 2 && argv[1][0] != '-') {
        std::ofstream outf(argv[1], std::ios::binary);
        outf << text;
        return outf.good() ? 0 : 1;
    }
    fprintf(stderr, "usage: vorn_projections_md [FILE | --check FILE]\n");
    return 2;
}
