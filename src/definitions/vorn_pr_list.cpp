// Printed listing of an object: its description and its used and unused parameters.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

#include <stdio.h>
#include <string.h>

namespace {
// Columns of a listing line; a parameter that would pass it starts a new line.
constexpr size_t line_width = 72;

// Writes the parameters whose used flag equals `used` as comment lines; tells whether any
// parameter was left out.
bool list_params(const paralist *t, bool used) {
    bool skipped = false;
    putchar('#');
    if (!t) return false;
    size_t column = 1;
    for (; t; t = t->next) {
        if ((t->used != 0) != used) {
            skipped = true;
            continue;
        }
        const size_t l = strlen(t->param);
        if (column + l + 1 > line_width) {
            fputs("\n#", stdout);
            column = 2;
        }
        putchar(' ');
        if (t->param[0] != '+') putchar('+');
        fputs(t->param, stdout);
        column += l + 1;
    }
    if (column > 1) putchar('\n');
    return skipped;
}
}  // namespace

extern "C" VORN_API void vorn_pr_list(VORN P) {
    if (!P) return;
    putchar('#');
    for (const char *s = P->descr ? P->descr : ""; *s; ++s) {
        putchar(*s);
        if (*s == '\n') putchar('#');
    }
    putchar('\n');
    if (list_params(P->params, true)) {
        fputs("#--- following specified but NOT used\n", stdout);
        list_params(P->params, false);
    }
}
