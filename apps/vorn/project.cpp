// vorn project: forward and inverse conversion of points read as text.
#include "cli.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {
const char *const cmd = "project";

void help() {
    printf(
        "Usage: vorn project [options] DEFINITION... [FILE...]\n"
        "\n"
        "Converts points with the coordinate system DEFINITION, written as +key=value tokens in\n"
        "separate arguments or in one quoted text (\"+vorn=utm +zone=32 +ellps=WGS84\"). Reads each\n"
        "FILE, or standard input when no FILE is given or FILE is '-', and writes one line per\n"
        "input line to standard output. Arguments starting with '+' belong to the definition;\n"
        "other arguments name input files (write ./+name for a file whose name starts with '+').\n"
        "\n"
        "Forward (default): reads \"lon lat [rest]\" and writes \"x<TAB>y[rest]\". Angles are decimal\n"
        "degrees or angle text such as 45d30'N, 12d5'30\"W or 0.5r (radians); a hemisphere letter\n"
        "replaces the sign and must belong to its coordinate (E or W on the longitude, N or S on\n"
        "the latitude), so points written in the other order fail instead of being exchanged.\n"
        "Inverse (--inverse): reads \"x y [rest]\" and writes \"lon<TAB>lat[rest]\" in degrees.\n"
        "For a geographic definition (+vorn=latlong) x and y are angles as well.\n"
        "\n"
        "Options:\n"
        "  -i, --inverse        inverse conversion: x y to lon lat\n"
        "  -s, --swap           angles in the order lat lon (the input of the forward conversion,\n"
        "                       the output of the inverse)\n"
        "      --no-rest        drop the rest of each line (by default it is copied unchanged)\n"
        "%s"
        "  -h, --help           show this help\n"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged. A point that cannot be read\n"
        "or converted is written as \"*<TAB>*\" in place of its coordinates, its message goes to\n"
        "standard error as FILE:LINE: message, and the next lines are still converted.\n"
        "\n"
        "Exit status: 0 when every point converted; 1 when some point, file or the output failed;\n"
        "2 for a bad command line; 3 when the definition does not initialise (its code and message\n"
        "are shown).\n"
        "\n"
        "Examples:\n"
        "  echo '9 48' | vorn project +vorn=utm +zone=32 +ellps=WGS84\n"
        "  echo '500000 5316000' | vorn project --inverse --dms \"+vorn=utm +zone=32 +ellps=WGS84\"\n",
        format_help);
}

struct Options {
    bool inverse = false;
    bool swap = false;
    bool rest = true;
    Format format;
};

// Writes the output line: two values (or the failure marker) and the rest of the input line.
void emit(const Options &o, const std::string &a, const std::string &b, const std::string &line, size_t rest_at) {
    fputs(a.c_str(), stdout);
    fputc('\t', stdout);
    fputs(b.c_str(), stdout);
    if (o.rest && rest_at < line.size()) fwrite(line.data() + rest_at, 1, line.size() - rest_at, stdout);
    fputc('\n', stdout);
}
}  // namespace

int cmd_project(int argc, char **argv) {
    Args args(cmd, argc, argv);
    Options o;
    bool ok = true;
    for (std::string opt; !(opt = args.next()).empty();) {
        if (opt == "h" || opt == "help") {
            help();
            return EXIT_OK;
        } else if (opt == "i" || opt == "inverse") {
            o.inverse = true;
        } else if (opt == "s" || opt == "swap") {
            o.swap = true;
        } else if (opt == "no-rest") {
            o.rest = false;
        } else if (!format_option(args, opt, o.format, ok)) {
            args.unknown();
        }
    }
    if (!ok || args.failed()) return EXIT_USAGE;
    if (args.definition().empty()) {
        error(cmd, "no definition given (for example +vorn=utm +zone=32 +ellps=WGS84; see vorn project --help)");
        return EXIT_USAGE;
    }

    vornCtx ctx = nullptr;
    VORN P = nullptr;
    if (!open_definition(cmd, args.definition(), ctx, P)) return EXIT_DEFINITION;
    const bool geographic = vorn_is_latlong(P) != 0;
    apply_format(o.format);

    long failures = 0;
    auto fail = [&](const char *name, long lineno, const std::string &line, size_t rest_at, const std::string &why) {
        ++failures;
        emit(o, "*", "*", line, rest_at);
        error(cmd, "%s:%ld: '%s': %s", name, lineno, trimmed(line.substr(0, rest_at)).c_str(), why.c_str());
    };

    const bool files_ok = for_each_line(cmd, args.operands(), [&](const char *name, long lineno, std::string &line) {
        if (passthrough_line(line)) {
            fwrite(line.data(), 1, line.size(), stdout);
            fputc('\n', stdout);
            return;
        }
        size_t pos = 0;
        double u = 0, v = 0;
        int code = 0;
        bool read;
        const bool angles_in = !o.inverse || geographic;
        if (angles_in) {
            // Forward input is lon lat (lat lon with --swap); a geographic inverse reads lon lat.
            const bool lat_first = !o.inverse && o.swap;
            read = read_angle(ctx, line, pos, u, code, lat_first ? Axis::latitude : Axis::longitude) &&
                   read_angle(ctx, line, pos, v, code, lat_first ? Axis::longitude : Axis::latitude);
        } else {
            read = read_number(line, pos, u) && read_number(line, pos, v);
        }
        if (!read) {
            std::string why = angles_in ? "cannot read two angles" : "cannot read two numbers";
            if (code) why += ": error " + std::to_string(code) + ": " + error_text(code);
            // The rest of a line whose coordinates cannot be read starts after two words.
            fail(name, lineno, line, after_words(line, 2), why);
            return;
        }

        std::string out1, out2;
        if (!o.inverse) {
            LP lp;
            lp.lam = o.swap ? v : u;
            lp.phi = o.swap ? u : v;
            const XY xy = vorn_fwd(lp, P);
            const int err = vorn_ctx_get_errno(ctx);
            if (xy.x == HUGE_VAL || !isfinite(xy.x) || !isfinite(xy.y)) {
                fail(name, lineno, line, pos,
                     err ? "error " + std::to_string(err) + ": " + error_text(err) : "the point has no projected position");
                return;
            }
            if (geographic) {
                out1 = fmt_angle(o.format, xy.x, 'E', 'W');
                out2 = fmt_angle(o.format, xy.y, 'N', 'S');
            } else {
                out1 = fmt_linear(o.format, xy.x);
                out2 = fmt_linear(o.format, xy.y);
            }
        } else {
            XY xy;
            xy.x = u;
            xy.y = v;
            const LP lp = vorn_inv(xy, P);
            const int err = vorn_ctx_get_errno(ctx);
            if (lp.lam == HUGE_VAL || !isfinite(lp.lam) || !isfinite(lp.phi)) {
                fail(name, lineno, line, pos,
                     err ? "error " + std::to_string(err) + ": " + error_text(err) : "the point has no geographic position");
                return;
            }
            const std::string lon = fmt_angle(o.format, lp.lam, 'E', 'W');
            const std::string lat = fmt_angle(o.format, lp.phi, 'N', 'S');
            out1 = o.swap ? lat : lon;
            out2 = o.swap ? lon : lat;
        }
        emit(o, out1, out2, line, pos);
    });

    vorn_free(P);
    vorn_ctx_free(ctx);
    fflush(stdout);
    return (failures == 0 && files_ok) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
