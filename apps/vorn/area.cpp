// vorn area: perimeter and area of geodesic polygons.
#include "cli.h"

#include "vorn4/geodesic.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {

void area_help() {
    printf(
        "Usage: vorn area [options] [FIGURE...] [FILE...]\n"
        "\n"
        "Perimeter and area of polygons whose sides are geodesics. Reads vertices \"lat lon\" (degrees,\n"
        "decimal or angle text), one per line, from each FILE or from standard input when no FILE is\n"
        "given or FILE is '-'. A blank line, and the end of each file, closes the polygon; lines\n"
        "starting with '#' are skipped. Writes \"perimeter<TAB>area\" per polygon: metres and square\n"
        "metres. The last vertex is joined back to the first. Order: latitude first (lat lon),\n"
        "unlike project, transform and factors, which read lon lat.\n"
        "\n"
        "The area is counter-clockwise positive and lies in (-A/2, A/2], A being the area of the\n"
        "whole ellipsoid; a polygon around a pole counts the cap it encloses.\n"
        "\n"
        "%s"
        "\n"
        "Options:\n"
        "      --clockwise      clockwise areas positive\n"
        "      --unsigned       areas in [0, A): a polygon entered the other way round gives A minus\n"
        "                       its size\n"
        "  -d, --decimals N     decimals of the perimeter and area (default 3)\n"
        "  -h, --help           show this help\n"
        "\n"
        "A vertex that cannot be read (or a latitude beyond 90 degrees) is reported on standard\n"
        "error as FILE:LINE: message and its polygon is written as \"*<TAB>*\". Output that cannot\n"
        "be written ends the run at once with the system's reason.\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 when every polygon was computed; 1 when some vertex, file or the output\n"
        "failed; 2 for a bad command line; 3 when the figure options do not make an ellipsoid.\n"
        "\n"
        "Example:\n"
        "  printf '0 0\\n0 1\\n1 1\\n1 0\\n' | vorn area --clockwise\n",
        figure_help, degree_limits_help);
}

}  // namespace

// Gathers vertices into one geod_polygon as lines arrive and writes a row whenever close_polygon
// ends it, so memory does not grow with the size of a polygon. The figure comes from the
// definition tokens, the input files from the operands.
int cmd_area(int argc, char **argv) {
    const char *cmd = "area";
    Args args(cmd, argc, argv);
    bool reverse = false, sign = true;
    Format format;
    int status = EXIT_OK;
    if (!read_options(
            args, area_help, [&](const std::string &opt) {
                int n = 0;
                if (opt == "clockwise") {
                    reverse = true;
                } else if (opt == "unsigned") {
                    sign = false;
                } else if (opt == "d" || opt == "decimals") {
                    // A refused value leaves the default in place and is still counted by
                    // int_value, so the option is taken as known and read_options ends the
                    // command.
                    if (args.int_value(0, 17, n)) format.decimals_linear = n;
                } else {
                    return false;
                }
                return true;
            },
            status))
        return status;
    double a = 0, f = 0;
    if (!open_figure(cmd, args.definition(), a, f)) return EXIT_DEFINITION;
    geod_geodesic g;
    geod_init(&g, a, f);

    vornCtx ctx = tool_context();
    if (!ctx) {
        error(cmd, "out of memory");
        return EXIT_DEFINITION;
    }
    geod_polygon poly;
    // The 0 asks for a closed polygon rather than a polyline, so an area is kept and the last side
    // is added on computing.
    geod_polygon_init(&poly, 0);
    bool poly_bad = false;
    long failures = 0;
    // Writes the polygon gathered so far, if any, and starts the next.
    auto close_polygon = [&]() {
        // Nothing gathered means no row, so several blank lines in a row close one polygon. The
        // poly_bad test keeps a polygon whose vertices were all refused, with num still 0, from
        // vanishing from the output.
        if (poly.num == 0 && !poly_bad) return;
        if (poly_bad) {
            ++failures;
            put_fields({"*", "*"}, std::string(), 0, false);
        } else {
            double area = 0, perimeter = 0;
            // For the square 0 0, 0 1, 1 1, 1 0, which runs counter-clockwise, the area is
            // positive by default and negative with reverse set; with reverse set and sign false
            // it is the whole ellipsoid's area less the square's.
            geod_polygon_compute(&g, &poly, reverse, sign, &area, &perimeter);
            put_fields({fmt_linear(format, perimeter), fmt_linear(format, area)}, std::string(), 0, false);
        }
        geod_polygon_clear(&poly);
        poly_bad = false;
    };
    const std::vector<Field> vertex = {{Reading::degrees, Axis::latitude}, {Reading::degrees, Axis::longitude}};
    const bool files_ok = for_each_line(cmd, args.operands(), [&](const char *name, long lineno, std::string &line) {
        if (lineno == 1) close_polygon();  // a new file starts a new polygon
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i == line.size()) {
            close_polygon();
            // A failed write stops the reading here, rather than working through the remaining
            // input.
            return !output_failed();
        }
        // A comment line between two vertices does not close the polygon.
        if (line[i] == '#') return true;
        size_t pos = 0;
        double v[2];
        int code = 0;
        std::string why;
        if (!read_fields(ctx, line, vertex, v, pos, code)) {
            why = "cannot read the vertex lat lon";
            if (code) why += ": " + error_with_code(code);
        } else if (fabs(v[0]) > 90) {
            // Exactly 90 and -90 pass, since a pole is a valid vertex.
            why = "latitude beyond 90 degrees";
        } else {
            // "10 20 # corner" is accepted, while "10 20 30" is refused instead of dropping the 30
            // unseen.
            const std::string after = trimmed(line.substr(pos));
            if (!after.empty() && after[0] != '#') why = "unexpected text after the vertex (only a '#' comment may follow)";
        }
        if (!why.empty()) {
            error(cmd, "%s:%ld: '%s': %s", name, lineno, shown_input(trimmed(line)).c_str(), why.c_str());
            // Reading goes on, so each further bad vertex of the polygon gets its own message,
            // while the polygon counts as one failure and gives one row.
            poly_bad = true;
            return true;
        }
        geod_polygon_addpoint(&g, &poly, v[0], v[1]);
        return true;
    });
    if (!output_failed()) close_polygon();
    vorn_ctx_free(ctx);
    return (failures == 0 && files_ok && !output_failed()) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
