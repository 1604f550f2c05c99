// vorn project: forward and inverse conversion of points read as text.
#include "cli.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {
// Converts points line by line between geographic and projected coordinates with one definition.
// cmd_project reads the options, opens the definition and describes the work in a PointJob: how
// the two fields are read, what the output columns are called, and callbacks that convert one
// point or a whole block. run_points then drives the job over the input files. The callbacks hold
// references to the locals of cmd_project, so the context, the projection and the options must
// live until run_points returns.
const char *const cmd = "project";

void help() {
    // The six %s take the shared help texts in the order of the arguments at the end; a literal
    // percent sign added to this text must be doubled.
    printf(
        "Usage: vorn project [options] DEFINITION... [FILE...]\n"
        "\n"
        "Converts points with the coordinate system DEFINITION, written as +key=value tokens in\n"
        "separate arguments or in one quoted text (\"+vorn=utm +zone=32 +ellps=WGS84\"). Reads each\n"
        "FILE, or standard input when no FILE is given or FILE is '-', and writes one line per\n"
        "input line to standard output. Arguments starting with '+' belong to the definition;\n"
        "other arguments name input files (write ./+name for a file whose name starts with '+').\n"
        "EPSG:CODE (any case) stands for +init=epsg:CODE, the system of that code in the init file\n"
        "epsg (vorn list crs TEXT finds codes); more +key=value tokens may follow it.\n"
        "\n"
        "Forward (default): reads \"lon lat [rest]\" and writes \"x<TAB>y[rest]\". Angles are decimal\n"
        "degrees or angle text such as 45d30'N, 12d5'30\"W or 0.5r (radians); a hemisphere letter\n"
        "replaces the sign and must belong to its coordinate (E or W on the longitude, N or S on\n"
        "the latitude), so points written in the other order fail instead of being exchanged.\n"
        "Inverse (--inverse): reads \"x y [rest]\" and writes \"lon<TAB>lat[rest]\" in degrees.\n"
        "Order: longitude first, in and out (lat lon with --swap); geodesic and area read lat lon.\n"
        "For a geographic definition (+vorn=latlong) x and y are angles as well.\n"
        "\n"
        "Options:\n"
        "  -i, --inverse        inverse conversion: x y to lon lat\n"
        "  -s, --swap           angles in the order lat lon (the input of the forward conversion,\n"
        "                       the output of the inverse)\n"
        "%s%s%s%s"
        "  -h, --help           show this help\n"
        "\n"
        "%s"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged. A point that cannot be read\n"
        "or converted is written as \"*<TAB>*\" in place of its coordinates, its message goes to\n"
        "standard error as FILE:LINE: message, and the next lines are still converted. Output that\n"
        "cannot be written ends the run at once with the system's reason.\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 when every point converted; 1 when some point, file or the output failed;\n"
        "2 for a bad command line; 3 when the definition does not initialise (its code and message\n"
        "are shown).\n"
        "\n"
        "Examples:\n"
        "  echo '9 48' | vorn project +vorn=utm +zone=32 +ellps=WGS84\n"
        "  echo '500000 5316000' | vorn project --inverse --dms \"+vorn=utm +zone=32 +ellps=WGS84\"\n",
        rest_help, format_help, delimited_help, strict_help, reference_help, angle_limits_help);
}

}  // namespace

int cmd_project(int argc, char **argv) {
    Args args(cmd, argc, argv);
    PointOptions o;
    Delimited io;
    bool swap = false;
    int status = EXIT_OK;
    if (!read_options(
            args, help, [&](const std::string &opt) {
                // The delimited options get the first try, then --swap is handled here, and what
                // is left goes to point_option, whose answer tells whether the option is known.
                if (delimited_option(args, opt, io)) return true;
                if (opt != "s" && opt != "swap") return point_option(args, opt, o);
                swap = true;
                return true;
            },
            status))
        return status;
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    // On failure nothing is left to free, and status tells a missing definition from one that does
    // not initialise. On success status still holds EXIT_DEFINITION, so it must be set again
    // before it is returned.
    if (!open_command_definition(args, ctx, P, status)) return status;
    const bool geographic = vorn_is_latlong(P) != 0;
    apply_format(o.format);

    // Forward input is lon lat (lat lon with --swap); a geographic inverse reads lon lat angles.
    const bool angles_in = !o.inverse || geographic;
    PointJob job;
    job.rest = o.rest;
    // --swap changes the input order of the forward conversion alone; an inverse reads its fields
    // in the fixed order and swaps on output.
    const bool lat_first = !o.inverse && swap;
    const Reading reading = angles_in ? Reading::angle : Reading::number;
    job.what = angles_in ? "two angles" : "two numbers";
    // The axis lets the angle reader refuse a hemisphere letter on the wrong coordinate: with
    // --swap, "9E 48N" fails at its first field. Fields read as plain numbers do not use it.
    job.fields = {{reading, lat_first ? Axis::latitude : Axis::longitude},
                  {reading, lat_first ? Axis::longitude : Axis::latitude}};
    job.outputs = 2;
    job.swap_hint = angles_in && !lat_first;
    job.io = io;
    // The names must follow the same cases as write below, or the headings would not match the
    // values under them.
    if (!o.inverse && !geographic)
        job.names = {"x", "y"};
    else if (o.inverse && swap)
        job.names = {"lat", "lon"};
    else
        job.names = {"lon", "lat"};
    // The definition is already open here, so this early return has to free it too.
    if (!check_columns(cmd, job.io, job.fields.size())) {
        vorn_free(P);
        vorn_ctx_free(ctx);
        return EXIT_USAGE;
    }
    // Forward input is read in[first] = lon, in[1 - first] = lat; results are u = lon or x, v = lat or y.
    const int first = !o.inverse && swap ? 1 : 0;
    // Takes longitude or x first whatever the output order; convert and the block path share it,
    // so both give the same text.
    auto write = [&](double u, double v, std::string &out) {
        if (!o.inverse && !geographic) {
            add_linear(out, o.format, u);
            add_linear(out, o.format, v);
        } else if (o.inverse && swap) {
            // The letters go with the value, not with its place in the line: v stays the latitude
            // although it is written first.
            add_angle(out, o.format, v, 'N', 'S');
            add_angle(out, o.format, u, 'E', 'W');
        } else {
            // A forward geographic conversion writes lon lat whatever the input order.
            add_angle(out, o.format, u, 'E', 'W');
            add_angle(out, o.format, v, 'N', 'S');
        }
    };
    // Angles arrive in radians. With --swap, "48 9" is read as in[0] = 48 degrees and in[1] = 9
    // degrees; first is 1, so lam takes the 9 and phi the 48.
    job.convert = [&](const double *in, std::string &out, std::string &why) {
        double u, v;
        bool converted;
        if (!o.inverse) {
            LP lp;
            lp.lam = in[first];
            lp.phi = in[1 - first];
            const XY xy = vorn_fwd(lp, P);
            u = xy.x, v = xy.y;
            // Both results are tested, since a NaN or infinity in either one would otherwise be
            // written as a coordinate.
            converted = xy.x != HUGE_VAL && isfinite(xy.x) && isfinite(xy.y);
        } else {
            XY xy;
            xy.x = in[0];
            xy.y = in[1];
            const LP lp = vorn_inv(xy, P);
            u = lp.lam, v = lp.phi;
            converted = lp.lam != HUGE_VAL && isfinite(lp.lam) && isfinite(lp.phi);
        }
        if (!converted) {
            // The code is fetched right after the failed call, before other work on the context
            // can change it. It may be 0 although the result is unusable, hence the general texts.
            const int err = vorn_ctx_get_errno(ctx);
            why = err         ? error_with_code(err)
                  : o.inverse ? "the point has no geographic position"
                              : "the point has no projected position";
            return false;
        }
        write(u, v, out);
        return true;
    };
    // A block through the array calls, in place: the results land where lon and lat were read.
    job.convert_block = [&](long n, double *values, unsigned char *done) {
        // Points lie as pairs, so both pointers step by 2. With first = 1, point 3 has its
        // longitude at values[7] and its latitude at values[6].
        double *u = values + first, *v = values + (1 - first);
        if (!o.inverse)
            vorn_fwd_array(P, n, 2, u, v, nullptr);
        else
            vorn_inv_array(P, n, 2, u, v, nullptr);
        // A failed point is just marked with 0; a reason is worked out in convert alone.
        for (long i = 0; i < n; ++i) done[i] = u[2 * i] != HUGE_VAL && isfinite(u[2 * i]) && isfinite(v[2 * i]);
    };
    // The block kept the input order of the pairs, so the same first finds u and v again.
    job.write = [&](const double *values, std::string &out) { write(values[first], values[1 - first], out); };
    status = run_points(cmd, ctx, args.operands(), job);
    // The projection was built on the context, so it is freed before it.
    vorn_free(P);
    vorn_ctx_free(ctx);
    return status;
}

}  // namespace cli
