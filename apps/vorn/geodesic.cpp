// vorn geodesic: direct and inverse geodesic problems on an ellipsoid.
#include "cli.h"

#include "vorn4/geodesic.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {

// Solves one direct or inverse geodesic problem per input line, all on the same ellipsoid.
// cmd_geodesic turns the figure options into a and f, prepares g from them, and passes run_points
// a PointJob. Both the job's field list and its convert callback depend on o.inverse and must
// agree, since the callback picks its numbers by position. The callback holds g and o by
// reference, so the run has to finish before cmd_geodesic returns.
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
        "Order: latitude first (lat lon), unlike project, transform and factors, which read lon lat.\n"
        "Angles are degrees (decimal, or angle text such as 45d30'N); azimuths clockwise from north.\n"
        "A hemisphere letter must belong to its coordinate (N/S latitude, E/W longitude, none on azi1).\n"
        "\n"
        "%s"
        "\n"
        "Options:\n"
        "  -i, --inverse        the inverse problem\n"
        "%s%s"
        "  -h, --help           show this help\n"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged. A line that cannot be read\n"
        "or solved (for example a latitude beyond 90 degrees) is written as \"*<TAB>*<TAB>*\", its\n"
        "message goes to standard error as FILE:LINE: message, and the next lines are still solved.\n"
        "Output that cannot be written ends the run at once with the system's reason.\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 when every line was solved; 1 when some line, file or the output failed;\n"
        "2 for a bad command line; 3 when the figure options do not make an ellipsoid.\n"
        "\n"
        "Examples:\n"
        "  echo '40.64 -73.78 51.4 5551760' | vorn geodesic\n"
        "  echo '40.64 -73.78 1.36 103.99' | vorn geodesic --inverse +ellps=GRS80\n",
        figure_help, rest_help, format_help, degree_limits_help);
}

}  // namespace

int cmd_geodesic(int argc, char **argv) {
    const char *cmd = "geodesic";
    Args args(cmd, argc, argv);
    PointOptions o;
    int status = EXIT_OK;
    if (!read_options(
            args, geodesic_help, [&](const std::string &opt) { return point_option(args, opt, o); }, status))
        return status;
    double a = 0, f = 0;
    // Comes before the context is created, so this return has nothing to release.
    if (!open_figure(cmd, args.definition(), a, f)) return EXIT_DEFINITION;
    geod_geodesic g;
    // Must precede any solve: it derives the constants that geod_direct and geod_inverse read from
    // g, and convert reuses them for each line. The unit of a, metres, is also the unit of s12.
    geod_init(&g, a, f);
    apply_format(o.format);

    // The geodesic routines work from g alone; the context is there for run_points.
    vornCtx ctx = tool_context();
    if (!ctx) {
        error(cmd, "out of memory");
        return EXIT_DEFINITION;
    }
    PointJob job;
    job.rest = o.rest;
    // Read as degrees, not radians, because geod_direct and geod_inverse take and return degrees.
    const Field lat = {Reading::degrees, Axis::latitude}, lon = {Reading::degrees, Axis::longitude};
    // lat1 lon1 lat2 lon2, or lat1 lon1 azi1 s12 (an azimuth has no hemisphere).
    if (o.inverse) {
        job.what = "lat1 lon1 lat2 lon2";
        job.fields = {lat, lon, lat, lon};
    } else {
        job.what = "lat1 lon1 azi1 s12";
        job.fields = {lat, lon, {Reading::degrees, Axis::none}, {Reading::number, Axis::none}};
    }
    // Three results in either mode, though their meaning differs: lat2 lon2 azi2, or azi1 azi2
    // s12.
    job.outputs = 3;
    job.convert = [&](const double *in, std::string &out, std::string &why) {
        // in[2] is a latitude only in inverse mode; in direct mode it is an azimuth, where 120 is
        // a valid value. Exactly 90 passes, and a NaN compares false here, which leaves it to the
        // finite test on the results.
        if (fabs(in[0]) > 90 || (o.inverse && fabs(in[2]) > 90)) {
            why = "latitude beyond 90 degrees";
            return false;
        }
        double r1, r2, r3;
        if (!o.inverse) {
            geod_direct(&g, in[0], in[1], in[2], in[3], &r1, &r2, &r3);
        } else {
            // geod_inverse delivers the distance first, then the two azimuths, so r3 is passed
            // ahead of r1 and r2 to get the output order azi1, azi2, s12.
            geod_inverse(&g, in[0], in[1], in[2], in[3], &r3, &r1, &r2);
        }
        // Tested before anything is appended to out, so a failing line leaves no partial row
        // behind.
        if (!isfinite(r1) || !isfinite(r2) || !isfinite(r3)) {
            why = "no finite result";
            return false;
        }
        if (!o.inverse) {
            // Only latitude and longitude get hemisphere letters; azimuths pass 0 for both, and
            // s12 is a length, so it goes through add_linear.
            add_degrees(out, o.format, r1, 'N', 'S');
            add_degrees(out, o.format, r2, 'E', 'W');
            add_degrees(out, o.format, r3, 0, 0);
        } else {
            add_degrees(out, o.format, r1, 0, 0);
            add_degrees(out, o.format, r2, 0, 0);
            add_linear(out, o.format, r3);
        }
        return true;
    };
    status = run_points(cmd, ctx, args.operands(), job);
    vorn_ctx_free(ctx);
    return status;
}

}  // namespace cli
