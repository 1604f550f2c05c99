// vorn info: what a definition becomes: parameters, definition text, earth figure, kind.
#include "cli.h"

#include <math.h>
#include <stdio.h>

namespace cli {

namespace {
// Builds a coordinate system from a definition and prints what the library made of it. cmd_info
// opens the definition, then queries the resulting P for its parameter listing, expanded text,
// earth figure and kind, printing each as it goes, so the order of the calls is the order of the
// output. P and its context stay open until the last query and are then freed, P first.
const char *const cmd = "info";

void help() {
    printf(
        "Usage: vorn info [options] DEFINITION...\n"
        "\n"
        "Builds the coordinate system DEFINITION (+key=value tokens, at most 199, in separate\n"
        "arguments or in one quoted text; EPSG:CODE, any case, stands for +init=epsg:CODE) and\n"
        "writes to standard output:\n"
        "  - its description and parameter listing as '#' comment lines: the parameters used,\n"
        "    then, after \"#--- following specified but NOT used\", those nothing read;\n"
        "  - \"definition:\" and the text of every used parameter, defaults included (an init\n"
        "    reference expanded);\n"
        "  - \"name:\" with an init reference, the name its section carries (the comment line\n"
        "    above it, as in the init file epsg), when there is one;\n"
        "  - \"figure:\" the earth figure after set-up: a sphere's radius R, or an ellipsoid's\n"
        "    semi-major axis a and semi-minor axis b in metres, reciprocal flattening rf and\n"
        "    squared eccentricity es;\n"
        "  - \"kind:\" projected, geographic or geocentric.\n"
        "\n"
        "Options:\n"
        "      --strict  a definition with any warning (such as a key no part of it\n"
        "                declares) does not initialise (exit status 3)\n"
        "  -h, --help    show this help\n"
        "\n"
        "%s"
        "\n"
        "Exit status: 0 on success; 1 when the output cannot be written; 2 for a bad command line;\n"
        "3 when the definition does not initialise (its code and message are shown).\n"
        "\n"
        "Example:\n"
        "  vorn info +vorn=utm +zone=32 +ellps=WGS84\n"
        "  vorn info EPSG:27700\n",
        reference_help);
}
}  // namespace

int cmd_info(int argc, char **argv) {
    Args args(cmd, argc, argv);
    int status = EXIT_OK;
    if (!read_options(args, help, nullptr, status)) return status;
    // This command reads no files, so a leftover operand is an error; it is caught before anything
    // is opened that would need freeing.
    if (!args.operands().empty()) {
        error(cmd, "'%s' is not a definition token (tokens start with '+', or EPSG:CODE)", escaped(args.operands()[0]).c_str());
        return EXIT_USAGE;
    }
    vornCtx ctx = nullptr;
    VORN P = nullptr;
    if (!open_command_definition(args, ctx, P, status)) return status;

    vorn_pr_list(P);
    char *def = vorn_get_def(P, 0);
    // A null text is replaced by a note that carries its own leading space, since the format puts
    // none after the colon.
    printf("definition:%s\n", def ? def : " (out of memory)");
    // The text was allocated by the library, so it goes back through the library's own
    // deallocator.
    vorn_dalloc(def);
    std::string file, id;
    // file and id are used only when the definition holds an init reference; a section without a
    // name prints no line.
    if (init_reference(args.definition(), file, id)) {
        const std::string name = init_section_name(file, id);
        if (!name.empty()) printf("name: %s\n", escaped(name).c_str());
    }

    double a = 0, es = 0;
    vorn_get_spheroid_defn(P, &a, &es);
    // A sphere has es exactly 0, hence flattening 0, and 1 / f below would divide by zero.
    if (es == 0) {
        printf("figure: sphere R=%.12g\n", a);
    } else {
        // For a = 6378137 and es = 0.00669438, f is about 0.00335281, giving rf near 298.257 and b
        // = a * sqrt(1 - es) near 6356752.3.
        const double f = flattening_of(es);
        printf("figure: ellipsoid a=%.12g b=%.12g rf=%.12g es=%.17g\n", a, a * sqrt(1 - es), 1 / f, es);
    }
    // Projected is the fallback: it is whatever tests as neither geocentric nor geographic.
    const char *kind = vorn_is_geocent(P) ? "geocentric" : vorn_is_latlong(P) ? "geographic"
                                                                              : "projected";
    printf("kind: %s\n", kind);

    vorn_free(P);
    vorn_ctx_free(ctx);
    return EXIT_OK;
}

}  // namespace cli
