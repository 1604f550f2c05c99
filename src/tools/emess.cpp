// Error reports of a command-line host, with the file and line it was reading.
#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <errno.h>
#include <stdarg.h>

extern "C" {
// Writes one report to stderr: release and program name, the file position, then the caller's
// formatted text. Name and position come from whatever emess_dat holds at the call; a null or
// empty file name drops the position, and a line number of zero or less drops just the line.
VORN_API struct EMESS emess_dat = {nullptr, nullptr, 0};
}

// Reports only: a library routine never ends its host's process, so the status is the caller's to act on.
extern "C" VORN_API int emess(int code, char *fmt, ...) {
    if (fmt) fprintf(stderr, "%s\n<%s>: ", vorn_get_release(), emess_dat.Prog_name ? emess_dat.Prog_name : "");
    if (emess_dat.File_name && *emess_dat.File_name) {
        fprintf(stderr, "while processing file: %s", emess_dat.File_name);
        if (emess_dat.File_line > 0)
            fprintf(stderr, ", line %d\n", emess_dat.File_line);
        else
            fputc('\n', stderr);
    } else {
        fputc('\n', stderr);
    }
    if (code == 2 || code == -2) fprintf(stderr, "Sys errno: %d: %s\n", errno, "<system mess. texts unavail.>");
    if (fmt) {
        va_list args;
        va_start(args, fmt);
        vfprintf(stderr, fmt, args);
        va_end(args);
    }
    fputc('\n', stderr);
    return code;
}
