// vorn grid: what a grid shift file holds, or why it cannot be read.
#include "cli.h"

#include <stdio.h>

#include <string>

namespace cli {

namespace {
// Describes each named grid shift file, or reports why it cannot be read, and carries on with the
// next name. cmd_grid loads a file as a chain of VORN_GRIDINFO nodes, which describe walks through
// next for siblings and child for sub-grids. One context serves all the files, so error state is
// cleared before each load, and a file's chain is freed before the next is opened.
const char *const cmd = "grid";
constexpr double deg_per_rad = 57.29577951308232;
// Degrees per radian times 3600; a cell of about 0.000145444 rad prints as 30.0000 seconds.
constexpr double sec_per_rad = 206264.80624709636;

void help() {
    printf(
        "Usage: vorn grid [options] FILE...\n"
        "\n"
        "Describes each grid shift file: its format (ctable, ctable2, ntv1, ntv2 or gtx), the file\n"
        "it was found as, and for every grid and sub-grid its name, extent (degrees, longitude\n"
        "then latitude of the south-west and north-east nodes), cell size (arc seconds) and node\n"
        "counts (columns x rows); sub-grids are indented under their parent. FILE is a path or a\n"
        "name found through the library's search path, as in +nadgrids=. A file that cannot be\n"
        "read is named with the reason.\n"
        "\n"
        "Options:\n"
        "  -h, --help           show this help\n"
        "\n"
        "Exit status: 0 when every file was read, 1 when some file could not be, 2 for a bad\n"
        "command line.\n"
        "\n"
        "Example:\n"
        "  vorn grid ntv2_0.gsb\n");
}

// One grid, then its sub-grids one step further in.
void describe(const VORN_GRIDINFO *gi, int depth) {
    // Siblings are taken by the loop and children by recursion, so the call depth grows only with
    // nesting.
    for (; gi; gi = gi->next) {
        const CTABLE *ct = gi->ct;
        // Without a table there is no extent to print; the node's children are skipped with it,
        // but its siblings are not.
        if (!ct) continue;
        const std::string indent(2 * depth, ' ');
        // The extent runs between outer nodes, and n nodes span n - 1 cells: from -10 degrees with
        // 21 nodes 0.5 apart, the east edge is -10 + 20 * 0.5 = 0.
        const double e = ct->ll.lam + (ct->lim.lam - 1) * ct->del.lam;
        const double n = ct->ll.phi + (ct->lim.phi - 1) * ct->del.phi;
        std::string line = indent + "grid " + escaped(ct->id, 80) + ": extent " +
                           fmt_fixed(6, ct->ll.lam * deg_per_rad) + " " + fmt_fixed(6, ct->ll.phi * deg_per_rad) +
                           " to " + fmt_fixed(6, e * deg_per_rad) + " " + fmt_fixed(6, n * deg_per_rad) + ", cells " +
                           fmt_fixed(4, ct->del.lam * sec_per_rad) + "\" x " + fmt_fixed(4, ct->del.phi * sec_per_rad) +
                           "\", " + std::to_string(ct->lim.lam) + " x " + std::to_string(ct->lim.phi) + " nodes\n";
        put(line);
        describe(gi->child, depth + 1);
    }
}
}  // namespace

int cmd_grid(int argc, char **argv) {
    Args args(cmd, argc, argv);
    int status = EXIT_OK;
    if (!read_options(args, help, nullptr, status)) return status;
    if (args.operands().empty()) {
        error(cmd, "no grid file given (see vorn grid --help)");
        return EXIT_USAGE;
    }
    set_data_path();
    vornCtx ctx = tool_context();
    if (!ctx) {
        error(cmd, "out of memory");
        return EXIT_POINTS;
    }
    for (const std::string &name : args.operands()) {
        // Without this reset, an error left by an earlier file could be reported as the reason for
        // this one.
        vorn_ctx_set_errno(ctx, 0);
        forget_library_message();
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx, name.c_str());
        if (!gi || !gi->ct) {
            const int err = vorn_ctx_get_errno(ctx);
            const std::string found = take_library_message();
            // The order matters: gi must be known non-null before filename is read, and a missing
            // filename means the file was not found, which outranks any error number.
            const std::string why = !gi             ? "out of memory"
                                    : !gi->filename ? (found.empty() ? "no such file in the search path" : escaped(found))
                                    : err           ? error_with_code(err)
                                                    : "not a grid shift file of a known format";
            error(cmd, "%s: cannot be read: %s", escaped(name, 200).c_str(), why.c_str());
            // Not reset by later files, so one failure decides the exit status.
            status = EXIT_POINTS;
        } else {
            put(escaped(name, 200) + ": " + gi->format + ", file " + escaped(gi->filename, 400) + "\n");
            describe(gi, 1);
        }
        // With the top-level sub-files an NTv2 file chains after its first.
        while (gi) {
            // next is read before gi is freed. The loop also releases a node whose load failed.
            VORN_GRIDINFO *next = gi->next;
            vorn_gridinfo_free(ctx, gi);
            gi = next;
        }
        // Placed after the freeing loop, so leaving early leaks no chain.
        if (output_failed()) break;
    }
    vorn_ctx_free(ctx);
    return status;
}

}  // namespace cli
