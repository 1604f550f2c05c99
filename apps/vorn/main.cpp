// vorn: command-line front end of libvorn4.
#include "cli.h"
#include "vorn_nearest.h"

#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Maps the first command-line argument to a function and turns the outcome into the exit status. A
// row pairs a command's name with the function that runs it and the summary usage prints;
// dispatch, unknown_command and finish search the same table. main sets up the output buffer,
// calls dispatch and passes its status through finish, which flushes the output and can turn
// success into failure.
struct Command {
    const char *name;
    int (*run)(int, char **);
    const char *summary;
};

// Built from the list in commands.h: an entry for list becomes {"list", cli::cmd_list, summary}. A
// new command therefore needs an entry there and a function cmd_NAME in namespace cli, and help
// and suggestions then pick it up.
const Command commands[] = {
#define VORN_CLI_COMMAND(name, summary) {#name, cli::cmd_##name, summary},
#include "commands.h"
#undef VORN_CLI_COMMAND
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
            "standard output and diagnostics to standard error. Definitions are +key=value tokens\n"
            "(at most 199), as separate arguments or one quoted text.\n"
            "\n"
            "Data files (vorn_def.dat, init files such as epsg, grid files) named without a '/' are\n"
            "looked for in this order: $VORN_LIB when set, the installed data directory (from the build\n"
            "tree, the source tree's data/ first), and only when VORN_LIB is unset and neither has the\n"
            "file, the working directory. A name with a '/' (./conus, /data/conus) is used as written.\n"
            "A file that is not found is named with every place tried.\n"
            "\n"
            "Examples:\n"
            "  echo '9 48' | vorn project +vorn=utm +zone=32 +ellps=WGS84\n"
            "  vorn list ellipsoids\n"
            "  vorn info \"+vorn=merc +ellps=WGS84\"\n"
            "  echo '40.64 -73.78 1.36 103.99' | vorn geodesic --inverse\n");
}

void unknown_command(const char *name) {
    // Each command name is offered before best is asked; a null result means no name to suggest.
    vorn_nearest nearest(name);
    for (const Command &c : commands) nearest.offer(c.name);
    if (const char *best = nearest.best())
        fprintf(stderr, "vorn: unknown command '%s'; did you mean %s? (see vorn --help)\n", cli::escaped(name).c_str(),
                best);
    else
        fprintf(stderr, "vorn: unknown command '%s' (see vorn --help)\n", cli::escaped(name).c_str());
}

// Results that never reached standard output (a full disk, a closed descriptor) fail the run.
int finish(const char *arg, int status) {
    // Only a name found in the table is added, so the message for a mistyped command or a bare
    // option starts with plain "vorn".
    std::string who = "vorn";
    for (const Command &c : commands)
        if (arg && !strcmp(arg, c.name)) who = who + " " + c.name;
    if (cli::finish_output(who.c_str())) return status;
    // A status that already tells of a failure is kept; only success is replaced.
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
                    // "vorn help list" runs the command as "vorn list --help" would, so each help
                    // text lives with its command. The array gives the char * that run expects,
                    // which a string literal cannot.
                    char help_flag[] = "--help";
                    char *sub[] = {help_flag};
                    return c.run(1, sub);
                }
            unknown_command(argv[2]);
            return cli::EXIT_USAGE;
        }
        usage(stdout);
        return cli::EXIT_OK;
    }
    if (!strcmp(name, "--version") || !strcmp(name, "-V")) {
        cli::print_version();
        return cli::EXIT_OK;
    }
    for (const Command &c : commands)
        if (!strcmp(name, c.name)) return c.run(argc - 2, argv + 2);
    unknown_command(name);
    return cli::EXIT_USAGE;
}

}  // namespace

int main(int argc, char **argv) {
    // Must come before anything is printed, since setvbuf may only be called on a stream not yet
    // used.
    cli::use_output_block();
    const int status = dispatch(argc, argv);
    return finish(argc > 1 ? argv[1] : nullptr, status);
}
