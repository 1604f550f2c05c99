// vorn factors: scale factors and distortion of a projection at points read as text.
#include "cli.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {
// Computes eight distortion figures for one projection at each input point. cmd_factors reads the
// options, opens the definition and fills a PointJob, then run_points applies the job's convert
// callback to the points it reads. The callback refers to locals of cmd_factors by reference (P,
// ctx, decimals, swap), so they must outlive the run. P is freed before the context ctx it was
// opened with.
const char *const cmd = "factors";
constexpr int default_decimals = 9;

void help() {
    printf(
        "Usage: vorn factors [options] DEFINITION... [FILE...]\n"
        "\n"
        "Computes the local distortion of the projection of DEFINITION (+key=value tokens, or\n"
        "EPSG:CODE for +init=epsg:CODE) at each point \"lon lat [rest]\" of each FILE (standard\n"
        "input when none is given, or for '-'), read as `vorn project` reads its forward input\n"
        "(decimal degrees or angle text, hemisphere letters on their own coordinate). Writes a\n"
        "header line naming the columns, then per point:\n"
        "\n"
        "  h       scale along the meridian\n"
        "  k       scale along the parallel\n"
        "  s       areal scale (1 for an equal-area projection)\n"
        "  omega   maximum angular distortion, degrees (0 for a conformal projection)\n"
        "  thetap  angle at which the projected meridian and parallel meet, degrees\n"
        "  conv    meridian convergence, degrees\n"
        "  a, b    largest and smallest scale (the semi-axes of the distortion ellipse)\n"
        "\n"
        "The values come from the derivatives of the projection's forward, taken numerically with\n"
        "a step of 1e-5 rad unless the projection supplies them; points within the step of a pole\n"
        "are moved inside it.\n"
        "\n"
        "Options:\n"
        "  -s, --swap           points in the order lat lon\n"
        "  -d, --decimals N     decimals of every column (default 9)\n"
        "%s%s%s"
        "  -h, --help           show this help\n"
        "\n"
        "%s"
        "\n"
        "Blank lines and lines starting with '#' are copied unchanged; a point that fails is written\n"
        "as '*' in every column with its message on standard error. Exit status: 0 when every point\n"
        "gave its factors, 1 when some point, file or the output failed, 2 for a bad command line,\n"
        "3 when the definition does not initialise.\n"
        "\n"
        "%s"
        "\n"
        "Example:\n"
        "  echo '3 60' | vorn factors +vorn=utm +zone=31 +ellps=WGS84\n",
        rest_help, delimited_help, strict_help, reference_help, angle_limits_help);
}
}  // namespace

int cmd_factors(int argc, char **argv) {
    Args args(cmd, argc, argv);
    bool swap = false, rest = true;
    Delimited io;
    int decimals = default_decimals;
    int status = EXIT_OK;
    if (!read_options(
            args, help, [&](const std::string &opt) {
                // The assignment doubles as the return value: it stores true and reports the
                // option as handled.
                if (opt == "s" || opt == "swap") return swap = true;
                // The assignment yields false, so it is negated to still report the option as
                // handled.
                if (opt == "no-rest") return !(rest = false);
                if (delimited_option(args, opt, io)) return true;
                if (opt == "d" || opt == "decimals") {
                    args.int_value(0, 17, decimals);
                    return true;
                }
                return false;
            },
            status))
        return status;
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    if (!open_command_definition(args, ctx, P, status)) return status;

    PointJob job;
    job.rest = rest;
    job.what = "two angles";
    // The fields follow the order of the text, so with swap the latitude is read first. convert
    // must index its input by the same flag.
    job.fields = {{Reading::angle, swap ? Axis::latitude : Axis::longitude},
                  {Reading::angle, swap ? Axis::longitude : Axis::latitude}};
    // Must equal the number of names below and of values that convert appends.
    job.outputs = 8;
    job.swap_hint = !swap;
    job.io = io;
    job.names = {"h", "k", "s", "omega", "thetap", "conv", "a", "b"};
    // Needs job.fields filled in already. From here on an early return has to release both P and
    // ctx by hand.
    if (!check_columns(cmd, job.io, job.fields.size())) {
        vorn_free(P);
        vorn_ctx_free(ctx);
        return EXIT_USAGE;
    }
    // Reading::angle delivers radians, which go into LP unconverted. For the text "3 60", in[0] is
    // about 0.0524 and in[1] about 1.0472; with swap the text is "60 3" and the two indexes trade
    // places.
    job.convert = [&](const double *in, std::string &out, std::string &why) {
        LP lp;
        lp.lam = in[swap ? 1 : 0];
        lp.phi = in[swap ? 0 : 1];
        FACTORS f{};
        // A nonzero return means failure. The 0.0 asks for no particular differentiation step,
        // leaving the default that the help text gives as 1e-5 rad.
        if (vorn_factors(lp, P, 0.0, &f)) {
            const int err = vorn_ctx_get_errno(ctx);
            // The error number can be zero even on failure, so a fixed text stands in and the
            // message is not empty.
            why = err ? error_with_code(err) : "the projection cannot be differentiated there";
            return false;
        }
        const double deg = 57.29577951308232;  // degrees per radian
        // Only omega, thetap and conv are angles and need converting (0.01 rad becomes about 0.573
        // degrees); the others are plain ratios. The order must match job.names and the header
        // literal below.
        const double values[] = {f.h, f.k, f.s, f.omega * deg, f.thetap * deg, f.conv * deg, f.a, f.b};
        for (const double v : values) add_fixed(out, decimals, v);
        return true;
    };
    // Delimited output names the columns in its header, JSON in every object.
    if (!job.io.delimited && !job.io.json) put("#h\tk\ts\tomega\tthetap\tconv\ta\tb\n");
    // Runs while P and ctx are still open, because convert uses both; its result becomes the exit
    // status.
    status = run_points(cmd, ctx, args.operands(), job);
    vorn_free(P);
    vorn_ctx_free(ctx);
    return status;
}

}  // namespace cli
