// vorn: command-line front end of libvorn4.
#include "cli.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

struct Command {
    const char *name;
    int (*run)(int, char **);
    const char *summary;
};

const Command commands[] = {
    {"project", cli::cmd_project, "convert points with a coordinate-system definition (forward or inverse)"},
    {"list", cli::cmd_list, "list projections, ellipsoids, datums, units or prime meridians"},
    {"info", cli::cmd_info, "show what a definition becomes: parameters, definition text, figure, kind"},
    {"geodesic", cli::cmd_geodesic, "direct and inverse geodesic problems on an ellipsoid"},
    {"area", cli::cmd_area, "perimeter and area of geodesic polygons"},
};

void usage(FILE *out) {
    fprintf(out,
            "Usage: vorn COMMAND [options] [arguments]\n"
            "       vorn COMMAND --help\n"
            "       vorn --help | --version\n"
            "\n"
            "Commands:\n");
    for (const Command &c : commands) fprintf(out, "  %-10s %s\n", c.name, c.summary);
    fprintf(out,
            "\n"
            "Input comes from the files named on the command line, or standard input; results go to\n"
            "standard output and diagnostics to standard error. Definitions are +key=value tokens,\n"
            "as separate arguments or one quoted text. The library's data files (vorn_def.dat and\n"
            "init files) are found in the installed data directory without VORN_LIB; VORN_LIB, when\n"
            "set, is tried first.\n"
            "\n"
            "Examples:\n"
            "  echo '9 48' | vorn project +vorn=utm +zone=32 +ellps=WGS84\n"
            "  vorn list ellipsoids\n"
            "  vorn info \"+vorn=merc +ellps=WGS84\"\n"
            "  echo '40.64 -73.78 1.36 103.99' | vorn geodesic --inverse\n");
}

// Results that never reached standard output (a full disk, a closed descriptor) fail the run.
int finish(const char *arg, int status) {
    errno = 0;
    const bool flushed = fflush(stdout) == 0;
    if (flushed && !ferror(stdout)) return status;
    const int err = flushed ? 0 : errno;
    std::string who = "vorn";
    for (const Command &c : commands)
        if (arg && !strcmp(arg, c.name)) who = who + " " + c.name;
    fprintf(stderr, "%s: cannot write to standard output%s%s\n", who.c_str(), err ? ": " : "", err ? strerror(err) : "");
    return status == cli::EXIT_OK ? cli::EXIT_POINTS : status;
}

int dispatch(int argc, char **argv) {
    if (argc < 2) {
        usage(stderr);
        return cli::EXIT_USAGE;
    }
    const char *name = argv[1];
    if (!strcmp(name, "-h") || !strcmp(name, "--help") || !strcmp(name, "help")) {
        if (!strcmp(name, "help") && argc > 2) {
            for (const Command &c : commands)
                if (!strcmp(argv[2], c.name)) {
                    char help_flag[] = "--help";
                    char *sub[] = {help_flag};
                    return c.run(1, sub);
                }
            fprintf(stderr, "vorn: unknown command '%s' (see vorn --help)\n", argv[2]);
            return cli::EXIT_USAGE;
        }
        usage(stdout);
        return cli::EXIT_OK;
    }
    if (!strcmp(name, "--version") || !strcmp(name, "-V")) {
        printf("vorn %s (libvorn4, %s)\n", VORN_TOOL_VERSION, vorn_get_release());
        return cli::EXIT_OK;
    }
    for (const Command &c : commands)
        if (!strcmp(name, c.name)) return c.run(argc - 2, argv + 2);
    fprintf(stderr, "vorn: unknown command '%s' (see vorn --help)\n", name);
    return cli::EXIT_USAGE;
}

}  // namespace

int main(int argc, char **argv) {
    const int status = dispatch(argc, argv);
    return finish(argc > 1 ? argv[1] : nullptr, status);
}
