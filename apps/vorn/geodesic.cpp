// vorn geodesic and vorn area: geodesic problems and polygon area on an ellipsoid.
#include "cli.h"

#include "vorn4/geodesic.h"

#include <math.h>
#include <stdio.h>
#include <string.h>

namespace cli {

namespace {

const char *const figure_help =
    "Earth figure (WGS84 when none is given), as in definitions; arguments starting with '+' are\n"
    "figure options, other arguments name input files:\n"
    "  +ellps=NAME         a named ellipsoid (vorn list ellipsoids)\n"
    "  +a=A                semi-major axis in metres; alone it is a sphere of radius A, with\n"
    "                      +ellps= it replaces that ellipsoid's axis\n"
    "  +rf=RF, +f=F, +b=B  shape: reciprocal flattening, flattening or semi-minor axis (metres);\n"
    "                      needs +a= or +ellps=\n"
    "  +R=R                a sphere of radius R (metres); other figure options are ignored\n";

struct Figure {
    double a = 0, f = 0;
};

bool parse_value(const std::string &text, bool whole, double &v) {
    char *end = nullptr;
    v = vorn_strtod(text.c_str(), &end);
    return end != text.c_str() && (!whole || *end == '\0') && isfinite(v);
}

// Earth figure from +key=value tokens; a message in err and false when they do not make one.
bool read_figure(const std::vector<std::string> &args, Figure &fig, std::string &err) {
    std::vector<std::string> keys, values;
    for (const std::string &arg : args) {
        size_t p = 0;
        while (p < arg.size()) {
            while (p < arg.size() && (arg[p] == ' ' || arg[p] == '\t' || arg[p] == '\n')) ++p;
            size_t e = p;
            while (e < arg.size() && arg[e] != ' ' && arg[e] != '\t' && arg[e] != '\n') ++e;
            if (e > p) {
                std::string tok = arg.substr(p, e - p);
                if (tok[0] == '+') tok.erase(0, 1);
                const size_t eq = tok.find('=');
                keys.push_back(tok.substr(0, eq));
                values.push_back(eq == std::string::npos ? std::string() : tok.substr(eq + 1));
            }
            p = e;
        }
    }
    auto find = [&](const char *key, std::string &out) {
        for (size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == key) {
                out = values[i];
                return true;
            }
        return false;
    };
    for (const std::string &k : keys) {
        if (k != "ellps" && k != "a" && k != "rf" && k != "f" && k != "b" && k != "R") {
            err = "unknown figure option +" + k + " (use +ellps=, +a=, +rf=, +f=, +b= or +R=)";
            return false;
        }
    }

    std::string v;
    auto number = [&](const char *key, double &out) {
        if (!parse_value(v, true, out)) {
            err = std::string("cannot read +") + key + "=" + v + " as a number";
            return false;
        }
        return true;
    };
    if (find("R", v)) {
        if (!number("R", fig.a)) return false;
        fig.f = 0;
    } else {
        // Explicit keys first, then the named ellipsoid's texts (WGS84 when nothing is given).
        std::string ellps_a, ellps_shape;
        std::string name;
        const bool named = find("ellps", name);
        if (named || keys.empty()) {
            if (!named) name = "WGS84";
            const VORN_ELLPS *e = vorn_get_ellps_ref();
            while (e->id && name != e->id) ++e;
            if (!e->id) {
                err = "+ellps=" + name + ": error -9: " + error_text(VORN_ERR_UNKNOWN_ELLIPSE_PARAM);
                return false;
            }
            ellps_a = e->major ? e->major : "";
            ellps_shape = e->ell ? e->ell : "";
        }
        if (find("a", v)) {
            if (!number("a", fig.a)) return false;
        } else if (ellps_a.compare(0, 2, "a=") == 0) {
            parse_value(ellps_a.substr(2), false, fig.a);
        }
        // The shape is checked before the axis, in the order definitions report them.
        double rf = 0, f = 0, b = 0;
        if (find("rf", v)) {
            if (!number("rf", rf)) return false;
            if (rf == 0) {
                err = "error -10: " + error_text(VORN_ERR_RF_ZERO);
                return false;
            }
            fig.f = 1 / rf;
        } else if (find("f", v)) {
            if (!number("f", f)) return false;
            fig.f = f;
        } else if (find("b", v)) {
            if (!number("b", b)) return false;
            fig.f = 1 - b / fig.a;
        } else if (ellps_shape.compare(0, 3, "rf=") == 0) {
            parse_value(ellps_shape.substr(3), false, rf);
            fig.f = 1 / rf;
        } else if (ellps_shape.compare(0, 2, "b=") == 0) {
            parse_value(ellps_shape.substr(2), false, b);
            fig.f = 1 - b / fig.a;
        } else {
            fig.f = 0;
        }
    }
    if (!(fig.a > 0) || !isfinite(fig.a)) {
        err = "error -13: " + error_text(VORN_ERR_NO_MAJOR_AXIS);
        return false;
    }
    if (!(fig.f < 1) || !isfinite(fig.f)) {
        err = "the flattening must be a finite number below 1";
        return false;
    }
    return true;
}

// A plain number is taken as degrees exactly as written; angle text goes through dmstor.
bool read_degrees(vornCtx ctx, const std::string &line, size_t &pos, double &deg, int &code, Axis axis) {
    code = 0;
    size_t p = pos;
    if (read_number(line, p, deg)) {
        pos = p;
        return true;
    }
    double r = 0;
    if (!read_angle(ctx, line, pos, r, code, axis)) return false;
    deg = r * (180. / M_PI);
    return true;
}

std::string fmt_degrees(const Format &f, double deg, int pos, int neg) {
    if (f.dms) return fmt_angle(f, deg * (M_PI / 180.), pos, neg);
    return fmt_fixed(f.decimals_angular, deg);
}

void emit(bool rest, const std::vector<std::string> &values, const std::string &line, size_t rest_at) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) fputc('\t', stdout);
        fputs(values[i].c_str(), stdout);
    }
    if (rest && rest_at < line.size()) fwrite(line.data() + rest_at, 1, line.size() - rest_at, stdout);
    fputc('\n', stdout);
}

// The figure of a command line, or the exit status of its failure.
bool setup_figure(const char *cmd, const std::vector<std::string> &defn, geod_geodesic &g, int &status) {
    Figure fig;
    std::string err;
    if (!read_figure(defn, fig, err)) {
        error(cmd, "%s", err.c_str());
        status = EXIT_DEFINITION;
        return false;
    }
    geod_init(&g, fig.a, fig.f);
    return true;
}

void geodesic_help() {
    printf(
        "Usage: vorn geodesic [options] [FIGURE...] [FILE...]\n"
        "\n"
        "Solves geodesic problems on an ellipsoid. Reads each FILE, or standard input when no FILE\n"
        "is given or FILE is '-', and writes one line per input line to standard output.\n"
        "\n"
        "Direct (default): reads \"lat1 lon1 azi1 s12 [rest]\" and writes \"lat2<TAB>lon2<TAB>azi2[rest]\":\n"
        "  the point at distance s12 (metres) from lat1 lon1 along azimuth azi1, and the forward\n"
        "  azimuth there.\n"
        "Inverse (--inverse): reads \"lat1 lon1 lat2 lon2 [rest]\" and writes \"azi1<TAB>azi2<TAB>s12[rest]\":\n"
        "  the azimuths at both ends of the shortest geodesic and its length (metres).\n"
        "Angles are degrees (decimal, or angle text such as 45d30'N); azimuths clockwise from north.\n"
        "A hemisphere letter must belong to its coordinate (N/S latitude, E/W longitude, none on azi1).\n"
        "\n"
        "%s"
        "\n"
        "Options:\n"
        "  -i, --inverse        the inverse problem\n"
        "      --no-rest        drop the rest of each line (by default it is copied unchanged)\n"
        "%s"
        "  -h, --help           show this help\n"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged. A line that cannot be read\n"
        "or solved (for example a latitude beyond 90 degrees) is written as \"*<TAB>*<TAB>*\", its\n"
        "message goes to standard error as FILE:LINE: message, and the next lines are still solved.\n"
        "\n"
        "Exit status: 0 when every line was solved; 1 when some line, file or the output failed;\n"
        "2 for a bad command line; 3 when the figure options do not make an ellipsoid.\n"
        "\n"
        "Examples:\n"
        "  echo '40.64 -73.78 51.4 5551760' | vorn geodesic\n"
        "  echo '40.64 -73.78 1.36 103.99' | vorn geodesic --inverse +ellps=GRS80\n",
        figure_help, format_help);
}

void area_help() {
    printf(
        "Usage: vorn area [options] [FIGURE...] [FILE...]\n"
        "\n"
        "Perimeter and area of polygons whose sides are geodesics. Reads vertices \"lat lon\" (degrees,\n"
        "decimal or angle text), one per line, from each FILE or from standard input when no FILE is\n"
        "given or FILE is '-'. A blank line, and the end of each file, closes the polygon; lines\n"
        "starting with '#' are skipped. Writes \"perimeter<TAB>area\" per polygon: metres and square\n"
        "metres. The last vertex is joined back to the first.\n"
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
        "error as FILE:LINE: message and its polygon is written as \"*<TAB>*\".\n"
        "\n"
        "Exit status: 0 when every polygon was computed; 1 when some vertex, file or the output\n"
        "failed; 2 for a bad command line; 3 when the figure options do not make an ellipsoid.\n"
        "\n"
        "Example:\n"
        "  printf '0 0\\n0 1\\n1 1\\n1 0\\n' | vorn area --clockwise\n",
        figure_help);
}

}  // namespace

int cmd_geodesic(int argc, char **argv) {
    const char *cmd = "geodesic";
    Args args(cmd, argc, argv);
    bool inverse = false, rest = true, ok = true;
    Format format;
    for (std::string opt; !(opt = args.next()).empty();) {
        if (opt == "h" || opt == "help") {
            geodesic_help();
            return EXIT_OK;
        } else if (opt == "i" || opt == "inverse") {
            inverse = true;
        } else if (opt == "no-rest") {
            rest = false;
        } else if (!format_option(args, opt, format, ok)) {
            args.unknown();
        }
    }
    if (!ok || args.failed()) return EXIT_USAGE;
    geod_geodesic g;
    int status = EXIT_OK;
    if (!setup_figure(cmd, args.definition(), g, status)) return status;
    apply_format(format);

    vornCtx ctx = vorn_ctx_alloc();
    if (!ctx) {
        error(cmd, "out of memory");
        return EXIT_DEFINITION;
    }
    long failures = 0;
    const bool files_ok = for_each_line(cmd, args.operands(), [&](const char *name, long lineno, std::string &line) {
        if (passthrough_line(line)) {
            fwrite(line.data(), 1, line.size(), stdout);
            fputc('\n', stdout);
            return;
        }
        double in[4];
        size_t pos = 0;
        int code = 0;
        bool read = true;
        for (int i = 0; i < 4 && read; ++i) {
            const bool length = !inverse && i == 3;
            // lat1 lon1 lat2 lon2, or lat1 lon1 azi1 s12 (an azimuth has no hemisphere).
            const Axis axis = (i == 0 || (inverse && i == 2)) ? Axis::latitude
                              : (i == 1 || (inverse && i == 3)) ? Axis::longitude
                                                                 : Axis::none;
            read = length ? read_number(line, pos, in[i]) : read_degrees(ctx, line, pos, in[i], code, axis);
        }
        std::string why;
        if (!read) {
            why = inverse ? "cannot read lat1 lon1 lat2 lon2" : "cannot read lat1 lon1 azi1 s12";
            if (code) why += ": error " + std::to_string(code) + ": " + error_text(code);
            pos = after_words(line, 4);
        } else if (fabs(in[0]) > 90 || (inverse && fabs(in[2]) > 90)) {
            why = "latitude beyond 90 degrees";
        }
        std::vector<std::string> out;
        if (why.empty()) {
            if (!inverse) {
                double lat2, lon2, azi2;
                geod_direct(&g, in[0], in[1], in[2], in[3], &lat2, &lon2, &azi2);
                if (isfinite(lat2) && isfinite(lon2) && isfinite(azi2))
                    out = {fmt_degrees(format, lat2, 'N', 'S'), fmt_degrees(format, lon2, 'E', 'W'),
                           fmt_degrees(format, azi2, 0, 0)};
            } else {
                double s12, azi1, azi2;
                geod_inverse(&g, in[0], in[1], in[2], in[3], &s12, &azi1, &azi2);
                if (isfinite(s12) && isfinite(azi1) && isfinite(azi2))
                    out = {fmt_degrees(format, azi1, 0, 0), fmt_degrees(format, azi2, 0, 0), fmt_linear(format, s12)};
            }
            if (out.empty()) why = "no finite result";
        }
        if (!why.empty()) {
            ++failures;
            emit(rest, {"*", "*", "*"}, line, pos);
            error(cmd, "%s:%ld: '%s': %s", name, lineno, trimmed(line.substr(0, pos)).c_str(), why.c_str());
            return;
        }
        emit(rest, out, line, pos);
    });
    vorn_ctx_free(ctx);
    fflush(stdout);
    return (failures == 0 && files_ok) ? EXIT_OK : EXIT_POINTS;
}

int cmd_area(int argc, char **argv) {
    const char *cmd = "area";
    Args args(cmd, argc, argv);
    bool reverse = false, sign = true, ok = true;
    Format format;
    for (std::string opt; !(opt = args.next()).empty();) {
        if (opt == "h" || opt == "help") {
            area_help();
            return EXIT_OK;
        } else if (opt == "clockwise") {
            reverse = true;
        } else if (opt == "unsigned") {
            sign = false;
        } else if (opt == "d" || opt == "decimals") {
            int n = 0;
            if (args.int_value(0, 17, n)) format.decimals_linear = n;
        } else {
            args.unknown();
        }
    }
    if (!ok || args.failed()) return EXIT_USAGE;
    geod_geodesic g;
    int status = EXIT_OK;
    if (!setup_figure(cmd, args.definition(), g, status)) return status;

    vornCtx ctx = vorn_ctx_alloc();
    if (!ctx) {
        error(cmd, "out of memory");
        return EXIT_DEFINITION;
    }
    geod_polygon poly;
    geod_polygon_init(&poly, 0);
    bool poly_bad = false;
    long failures = 0;
    auto finish = [&]() {
        if (poly.num == 0 && !poly_bad) return;
        if (poly_bad) {
            ++failures;
            puts("*\t*");
        } else {
            double area = 0, perimeter = 0;
            geod_polygon_compute(&g, &poly, reverse, sign, &area, &perimeter);
            printf("%s\t%s\n", fmt_linear(format, perimeter).c_str(), fmt_linear(format, area).c_str());
        }
        geod_polygon_clear(&poly);
        poly_bad = false;
    };
    const bool files_ok = for_each_line(cmd, args.operands(), [&](const char *name, long lineno, std::string &line) {
        if (lineno == 1) finish();  // a new file starts a new polygon
        size_t i = 0;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i == line.size()) {
            finish();
            return;
        }
        if (line[i] == '#') return;
        size_t pos = 0;
        double lat = 0, lon = 0;
        int code = 0;
        std::string why;
        if (!read_degrees(ctx, line, pos, lat, code, Axis::latitude) ||
            !read_degrees(ctx, line, pos, lon, code, Axis::longitude)) {
            why = "cannot read the vertex lat lon";
            if (code) why += ": error " + std::to_string(code) + ": " + error_text(code);
        } else if (fabs(lat) > 90) {
            why = "latitude beyond 90 degrees";
        } else {
            const std::string after = trimmed(line.substr(pos));
            if (after.find_first_not_of(" \t\r") != std::string::npos && after[0] != '#')
                why = "unexpected text after the vertex (only a '#' comment may follow)";
        }
        if (!why.empty()) {
            error(cmd, "%s:%ld: '%s': %s", name, lineno, trimmed(line).c_str(), why.c_str());
            poly_bad = true;
            return;
        }
        geod_polygon_addpoint(&g, &poly, lat, lon);
    });
    finish();
    vorn_ctx_free(ctx);
    fflush(stdout);
    return (failures == 0 && files_ok) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
