// vorn transform: points from one coordinate system into another, datum change included.
#include "cli.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {
// Converts points between two coordinate systems: it parses the options, opens both definitions
// and describes the work in a PointJob that run_points carries out. The definitions are opened
// before the job is built, because whether a side is geographic or geocentric decides the input
// fields, the output names and whether a height is read. The job's callbacks capture src, dst, o
// and the column indices by reference, so these locals have to outlive run_points. The block
// callback converts in place and marks its finished points; the single-point callback also finds
// the message for a failed one.
const char *const cmd = "transform";

// The six shared texts fill the %s places in order: four in the option list, then the reference
// text, then the angle limits. A literal percent sign added here has to be doubled.
void help() {
    printf(
        "Usage: vorn transform [options] --from DEFINITION --to DEFINITION [FILE...]\n"
        "\n"
        "Transforms points from the coordinate system of --from into that of --to: the source's\n"
        "inverse projection, prime meridian and datum, then the destination's datum, prime meridian\n"
        "and projection, with axis order and units on both sides. Each DEFINITION is +key=value\n"
        "tokens, in separate arguments after the option or in one quoted text, or EPSG:CODE (any\n"
        "case; +init=epsg:CODE) with or without more tokens after it. Reads each FILE, or\n"
        "standard input when no FILE is given or FILE is '-', and writes one line per input line.\n"
        "\n"
        "Reads \"x y [rest]\" and writes \"x<TAB>y[rest]\"; with a height, \"x y z [rest]\" and\n"
        "\"x<TAB>y<TAB>z[rest]\". Geographic coordinates (+vorn=latlong) are longitude and latitude in\n"
        "decimal degrees or angle text (45d30'N, 12d5'30\"E, 0.5r), written in degrees; projected and\n"
        "geocentric coordinates are in the definition's units (metres by default). A height is read\n"
        "with --height, and always when either system is geocentric (+vorn=geocent: X Y Z). Without\n"
        "a height a datum change works at height 0. Order: longitude first, in and out (lat lon\n"
        "with --swap); geodesic and area read lat lon.\n"
        "\n"
        "Options:\n"
        "      --from DEF       the source coordinate system\n"
        "      --to DEF         the destination coordinate system\n"
        "  -z, --height         read and write a third value, the height (or Z)\n"
        "  -s, --swap           geographic coordinates in the order lat lon, in and out\n"
        "%s%s%s%s"
        "  -h, --help           show this help\n"
        "\n"
        "%s"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged. A point that cannot be read\n"
        "or transformed is written as '*' in place of each coordinate, its message goes to standard\n"
        "error as FILE:LINE: message, and the next lines are still transformed.\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 when every point was transformed; 1 when some point, file or the output\n"
        "failed; 2 for a bad command line; 3 when a definition does not initialise.\n"
        "\n"
        "Examples:\n"
        "  lat/long between datums (Potsdam to WGS84, by its seven-parameter shift):\n"
        "    echo '13 52' | vorn transform --from +vorn=latlong +datum=potsdam --to +vorn=latlong +datum=WGS84\n"
        "  projected to projected (UTM zone 32 to zone 33, coordinates in kilometres):\n"
        "    echo '500000 5800000' | vorn transform --from +vorn=utm +zone=32 +datum=WGS84 \\\n"
        "        --to +vorn=utm +zone=33 +datum=WGS84 +units=km\n"
        "  lat/long with height to geocentric X Y Z:\n"
        "    echo '9 48 500' | vorn transform --height --from +vorn=latlong +datum=WGS84 --to +vorn=geocent +datum=WGS84\n",
        rest_help, format_help, delimited_help, strict_help, reference_help, angle_limits_help);
}

// One side of the transformation: its object on its own context, and how its values read and print.
struct Side {
    // Each side has a context of its own, so an error number can be read separately for the source
    // and the destination.
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    bool geographic = false;
    // The object is freed while the context it was opened on still exists. A Side owns both
    // pointers, so it is used in place and not copied.
    ~Side() {
        vorn_free(P);
        vorn_ctx_free(ctx);
    }
};

}  // namespace

int cmd_transform(int argc, char **argv) {
    Args args(cmd, argc, argv);
    PointOptions o;
    Delimited io;
    bool swap = false, height = false;
    std::vector<std::string> from, to;
    int status = EXIT_OK;
    // The lambda returns true for an option it has taken. When read_options returns false, the
    // command ends with the value left in status.
    if (!read_options(
            args, help, [&](const std::string &opt) {
                // A missing definition is reported by definition_value; the option itself is known.
                if (opt == "from" || opt == "to") {
                    // The tokens go into the vector of the option that introduced them, which
                    // keeps the two definitions apart.
                    args.definition_value(opt == "from" ? from : to);
                    return true;
                }
                // The assignment is also the return value: it sets the flag and reports the option
                // as taken.
                if (opt == "s" || opt == "swap") return swap = true;
                if (opt == "z" || opt == "height") return height = true;
                // Setting rest to false yields false, so the negation is needed to report the
                // option as taken.
                if (opt == "no-rest") return !(o.rest = false);
                if (delimited_option(args, opt, io)) return true;
                return format_option(args, opt, o.format);
            },
            status))
        return status;
    // Tokens given outside --from and --to end up in args.definition(). If there are such tokens
    // and a side is missing too, the message is about the tokens.
    if (!args.definition().empty() || from.empty() || to.empty()) {
        error(cmd, "%s (see vorn transform --help)",
              args.definition().empty() ? "both --from DEFINITION and --to DEFINITION are needed"
                                        : "definition tokens belong after --from or --to");
        return EXIT_USAGE;
    }
    Side src, dst;
    // The source is opened first, and if that fails the destination is not tried.
    if (!open_definition(cmd, from, src.ctx, src.P) || !open_definition(cmd, to, dst.ctx, dst.P))
        return EXIT_DEFINITION;
    src.geographic = vorn_is_latlong(src.P) != 0;
    dst.geographic = vorn_is_latlong(dst.P) != 0;
    // Geocentric coordinates need X, Y and Z, so one geocentric side makes the input three columns
    // wide even without --height.
    height = height || vorn_is_geocent(src.P) || vorn_is_geocent(dst.P);
    apply_format(o.format);

    PointJob job;
    job.rest = o.rest;
    job.outputs = height ? 3 : 2;
    // --swap changes the input order only for a geographic source; projected x and y stay as they
    // are.
    const bool lat_first = swap && src.geographic;
    if (src.geographic) {
        job.what = height ? "two angles and a height" : "two angles";
        job.fields = {{Reading::angle, lat_first ? Axis::latitude : Axis::longitude},
                      {Reading::angle, lat_first ? Axis::longitude : Axis::latitude}};
    } else {
        job.what = height ? "three numbers" : "two numbers";
        job.fields = {{Reading::number, Axis::none}, {Reading::number, Axis::none}};
    }
    if (height) job.fields.push_back({Reading::number, Axis::none});
    // Set only when geographic input is read longitude first, the one case in which --swap would
    // change the reading.
    job.swap_hint = src.geographic && !lat_first;
    job.io = io;
    if (dst.geographic)
        job.names = swap ? std::vector<std::string>{"lat", "lon"} : std::vector<std::string>{"lon", "lat"};
    else
        job.names = {"x", "y"};
    if (height) job.names.push_back("z");
    // Has to follow the last push_back, since it is given the final field count, 2 or 3.
    if (!check_columns(cmd, job.io, job.fields.size())) return EXIT_USAGE;

    // Positions of x and y among the input values. With lat_first, the input "52 13" gives ix = 1
    // and iy = 0, so x is 13 and y is 52.
    const int ix = lat_first ? 1 : 0, iy = 1 - ix;
    // Takes x as longitude and y as latitude whatever the output order; --swap only changes which
    // is appended first.
    auto write = [&](double x, double y, double z, std::string &out) {
        if (dst.geographic && swap) {
            add_angle(out, o.format, y, 'N', 'S');
            add_angle(out, o.format, x, 'E', 'W');
        } else if (dst.geographic) {
            add_angle(out, o.format, x, 'E', 'W');
            add_angle(out, o.format, y, 'N', 'S');
        } else {
            add_linear(out, o.format, x);
            add_linear(out, o.format, y);
        }
        if (height) add_linear(out, o.format, z);
    };
    // A point counts as converted only if its coordinates are finite. z is tested only when
    // heights are in use.
    auto converted = [&](double x, double y, double z) {
        return x != HUGE_VAL && isfinite(x) && isfinite(y) && (!height || isfinite(z));
    };
    job.convert = [&](const double *in, std::string &out, std::string &why) {
        double x = in[ix], y = in[iy], z = height ? in[2] : 0.0;
        const int code = vorn_transform(src.P, dst.P, 1, 1, &x, &y, height ? &z : nullptr);
        if (code || !converted(x, y, z)) {
            // The returned code comes first, then the destination's error number, then the
            // source's. If all are zero, a general message is used.
            const int err = code ? code : vorn_ctx_get_errno(dst.ctx) ? vorn_ctx_get_errno(dst.ctx)
                                                                      : vorn_ctx_get_errno(src.ctx);
            why = err ? error_with_code(err) : "the point has no position in the destination system";
            return false;
        }
        write(x, y, z, out);
        return true;
    };
    // A block in one call, in place. A code that ends the call leaves every point to convert alone,
    // so each line reports what it reports by itself.
    const int offset = static_cast<int>(job.fields.size());
    // Points lie one after another, offset values each. With heights and lat_first, the longitude
    // of point 2 is values[1 + 2 * 3], that is values[7].
    job.convert_block = [&](long n, double *values, unsigned char *done) {
        double *x = values + ix, *y = values + iy, *z = height ? values + 2 : nullptr;
        if (vorn_transform(src.P, dst.P, n, offset, x, y, z)) return;
        for (long i = 0; i < n; ++i) {
            const long k = i * offset;
            // A point not marked here is left to convert, which works out its message.
            done[i] = converted(x[k], y[k], z ? z[k] : 0.0);
        }
    };
    // The block was converted in place, so the result's x is still at ix even when the output
    // order differs from the input's.
    job.write = [&](const double *values, std::string &out) {
        write(values[ix], values[iy], height ? values[2] : 0.0, out);
    };
    return run_points(cmd, src.ctx, args.operands(), job);
}

}  // namespace cli
