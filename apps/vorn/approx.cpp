// vorn approx: a Chebyshev or power series of a projection over a rectangle.
#include "cli.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace cli {

namespace {
// Held at namespace scope so that the logger lambda in cmd_approx can use it without a capture.
const char *const cmd = "approx";

// The text goes through printf with reference_help filling its one %s, so a literal percent sign
// added here must be doubled. help_options also reads this output back to suggest names for a
// mistyped long option, which is why option lines keep their indent of two blanks or more.
void help() {
    printf(
        "Usage: vorn approx [--inverse] -T REQUEST DEFINITION...\n"
        "\n"
        "Approximates the projection of DEFINITION (+key=value tokens, or EPSG:CODE for\n"
        "+init=epsg:CODE) over a rectangle by a bivariate series and writes it to standard\n"
        "output: a header with the run line and the definition's parameters, then a line\n"
        "\"F,lon_0,u_low,u_high,v_low,v_high\" (I for an inverse), the u and v rows of\n"
        "coefficients, and the sums of the dropped coefficients.\n"
        "\n"
        "REQUEST is u_low,u_high,v_low,v_high[,res[,NU[,NV[,P]]]]:\n"
        "  u_low,u_high   longitudes for the forward (degrees or angle text), x for the inverse;\n"
        "                 u_low above u_high spans the antimeridian (170,-170 covers 20 degrees)\n"
        "  v_low,v_high   latitudes for the forward, y for the inverse; v_low below v_high\n"
        "  res            the tolerance as a power of ten: coefficients smaller than 10^res / 2 are\n"
        "                 dropped (default -1, a twentieth of a unit of the result)\n"
        "  NU, NV         Chebyshev nodes along u and v, from 2 to 256 (default 15 each)\n"
        "  P              the power form (plain polynomials in u and v) instead of the Chebyshev\n"
        "                 form; res, NU and NV must then be written, even if empty: 0,10,40,50,,,,P\n"
        "The forward approximates x, y (metres) of longitude and latitude in radians; the inverse\n"
        "longitude and latitude (radians) of x, y.\n"
        "\n"
        "Options:\n"
        "  -T REQUEST       the rectangle and series wanted (required)\n"
        "  -i, --inverse    approximate the inverse\n"
        "      --strict     a definition with any warning (such as a key no part of it\n"
        "                   declares) does not initialise (exit status 3)\n"
        "  -h, --help       show this help\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 when the series is written; 1 when the projection cannot convert the whole\n"
        "rectangle; 2 for a bad command line or a malformed request (NU and NV from 2 to 256); 3 when\n"
        "the definition does not initialise. The reason goes to standard error, and nothing to\n"
        "standard output.\n"
        "\n"
        "Example:\n"
        "  vorn approx -T 8,10,47,49,-3,8,8 +vorn=utm +zone=32 +ellps=WGS84\n",
        reference_help);
}

// Carries the projection object to forward and inverse, whose signature has room for the point
// alone. cmd_approx sets it before gen_cheb and clears it before the object is freed, so it serves
// one run at a time.
VORN approx_object = nullptr;

// The object's conversions as the approximated functions: radians in or out, metres the other way.
vornUV forward(vornUV in) {
    const XY xy = vorn_fwd(LP{in.u, in.v}, approx_object);
    return vornUV{xy.x, xy.y};
}
vornUV inverse(vornUV in) {
    const LP lp = vorn_inv(XY{in.u, in.v}, approx_object);
    return vornUV{lp.lam, lp.phi};
}
}  // namespace

// Checks the command line in full before any definition is opened, so a missing -T or a stray
// operand gives EXIT_USAGE even when the definition would not initialise either.
int cmd_approx(int argc, char **argv) {
    Args args(cmd, argc, argv);
    bool inverse_wanted = false;
    std::string request;
    bool have_request = false;
    int status = EXIT_OK;
    if (!read_options(
            args, help, [&](const std::string &opt) {
                if (opt == "i" || opt == "inverse") return inverse_wanted = true;
                if (opt == "T") {
                    have_request = args.value(request);
                    return true;
                }
                return false;
            },
            status))
        return status;
    if (!have_request) {
        error(cmd, "the request -T u_low,u_high,v_low,v_high is required (see vorn approx --help)");
        return EXIT_USAGE;
    }
    if (!args.operands().empty()) {
        error(cmd, "unexpected argument '%s' (see vorn approx --help)", shown_input(args.operands()[0]).c_str());
        return EXIT_USAGE;
    }
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    if (!open_command_definition(args, ctx, P, status)) return status;
    approx_object = P;
    // The driver logs why it refused a request; one line of the command's own, then the status.
    if (!getenv("VORN_DEBUG")) vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
    // The lambda has no captures, so it converts to the plain function pointer a C library takes.
    // Newlines become blanks to keep each message on one line, and the text is passed through "%s"
    // so that percent signs in it are not read as formats.
    vorn_ctx_set_logger(ctx, [](void *, int, const char *msg) {
        std::string line(msg);
        for (char &c : line)
            if (c == '\n') c = ' ';
        error(cmd, "%s", line.c_str());
    });
    // The run line the series records: the command, its request and the definition.
    std::vector<std::string> words = {"vorn", "approx"};
    if (inverse_wanted) words.push_back("--inverse");
    words.push_back("-T");
    // Copied here, so the run line keeps its own text, apart from the request buffer that gen_cheb
    // gets as a writable pointer.
    words.push_back(request);
    std::vector<char *> run_line;
    // The pointers refer into the strings of words, so words must be complete by now: a later
    // push_back could reallocate it and leave them dangling.
    for (std::string &w : words) run_line.push_back(&w[0]);
    const int result = gen_cheb(inverse_wanted, inverse_wanted ? inverse : forward, &request[0], P,
                                static_cast<int>(run_line.size()), run_line.data());
    approx_object = nullptr;
    // The object goes before the context it was opened on.
    vorn_free(P);
    vorn_ctx_free(ctx);
    // A refused request is a usage error (2); any other result but VORN_APPROX_OK gives 1.
    if (result == VORN_APPROX_BAD_REQUEST) return EXIT_USAGE;
    return result == VORN_APPROX_OK ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
