// Printed form of a bivariate series: per component its row count, then each non-empty row.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <string.h>

namespace {
constexpr size_t FORMAT_KEPT = 17;  // characters of the caller's coefficient format
constexpr int LINE_WIDTH = 60;      // a row wraps once its running width passes this

// Widths come from what fprintf reports, so no %n directive is needed in a built format.
void print_rows(FILE *file, const char *head, const PW_COEF *rows, int m, const char *format) {
    fprintf(file, "%s: %d\n", head, m + 1);
    for (int i = 0; i <= m; ++i) {
        if (!rows[i].m) continue;
        int width = fprintf(file, "%d %d", i, rows[i].m);
        int previous = 0;
        for (int j = 0; j < rows[i].m; ++j) {
            if ((width += previous) > LINE_WIDTH) width = fprintf(file, "\n ");
            previous = fprintf(file, format, rows[i].c[j]);
        }
        fputc('\n', file);
    }
}
}  // namespace

extern "C" VORN_API void p_series(Tseries *T, FILE *file, char *fmt) {
    char format[FORMAT_KEPT + 2] = " ";
    strncat(format, fmt, FORMAT_KEPT);
    print_rows(file, "u", T->cu, T->mu, format);
    print_rows(file, "v", T->cv, T->mv, format);
}
