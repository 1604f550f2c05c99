// Command-line host driver of the approximation: request text to a printed series.
#include "vorn4/definitions.h"
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <errno.h>
#include <limits.h>
#include <stdlib.h>
#include <string.h>

namespace {
// Turns a comma-separated request into a printed series: four bounds, then optional res, NU, NV
// and a closing ",P" for power form. mk_cheby samples the given function over that rectangle, and
// p_series prints the result between a header and a footer on stdout. Every failed check calls
// emess with code 16, which exits, so later steps can count on the earlier ones having passed.
constexpr int RUN_LINE_WIDTH = 50;

// An optional integer field after a comma: an empty field keeps *value. Gives the text after it.
char *optional_int(char *p, int *value) {
    if (*p != ',') return p;
    ++p;
    char *end = nullptr;
    const long v = strtol(p, &end, 10);
    // A count beyond int stays beyond the limits, rather than wrapping to an acceptable one.
    if (end != p) *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN
                                                               : static_cast<int>(v);
    return end;
}

}  // namespace

extern "C" VORN_API int gen_cheb(int inverse, vornUV (*vorn)(vornUV), char *s, VORN P, int iargc, char **iargv) {
    vornCtx ctx = P && P->ctx ? P->ctx : vorn_get_default_ctx();
    // The whole request is checked before anything is written, so a refused one leaves no output.
    // A message without arguments goes through "%s", so no format is ever a variable text.
    auto refuse = [ctx](int status, const char *fmt, auto... a) {
        if constexpr (sizeof...(a) == 0)
            vorn_log(ctx, LOG_LEVEL_ERROR, "%s", fmt);
        else
            vorn_log(ctx, LOG_LEVEL_ERROR, fmt, a...);
        return status;
    };
    double bound[4];
    char *p = s;
    for (int i = 0; i < 4; ++i) {
        if (!p || !*p || *p == ',') return refuse(VORN_APPROX_BAD_REQUEST, "null or absent -T parameters");
        char *end = nullptr;
        bound[i] = inverse ? vorn_strtod(p, &end) : dmstor(p, &end);
        if (end == p) return refuse(VORN_APPROX_BAD_REQUEST, "null or absent -T parameters");
        p = end;
        if (i < 3) {
            if (*p != ',') return refuse(VORN_APPROX_BAD_REQUEST, "null or absent -T parameters");
            ++p;
        }
    }
    int res = -1, NU = 15, NV = 15;
    p = optional_int(p, &res);
    char *after_nu = optional_int(p, &NU);
    const bool nv_present = after_nu != p && *after_nu == ',';
    p = optional_int(after_nu, &NV);
    const int power = nv_present && strcmp(p, ",P") == 0;

    vornUV low = {bound[0], bound[2]}, high = {bound[1], bound[3]};
    if (low.u == high.u || low.v >= high.v) return refuse(VORN_APPROX_BAD_REQUEST, "approx. argument range error");
    if (low.u > high.u) low.u -= M_TWOPI;  // a range across the antimeridian
    if (NU < 2 || NV < 2) return refuse(VORN_APPROX_BAD_REQUEST, "approx. work dimensions (%d %d) too small", NU, NV);
    if (NU > VORN_CHEBY_MAX_NODES || NV > VORN_CHEBY_MAX_NODES)
        return refuse(VORN_APPROX_BAD_REQUEST, "approx. work dimensions (%d %d) too large: at most %d nodes along each axis",
                      NU, NV, VORN_CHEBY_MAX_NODES);
    vornUV resid = {0.0, 0.0};
    errno = 0;
    Tseries *T = mk_cheby(low, high, pow(10.0, res) * 0.5, &resid, vorn, NU, NV, power);
    if (!T)
        return refuse(VORN_APPROX_FAILED, "generation of approx failed\nreason: %s",
                      errno ? vorn_strerrno(errno) : "a node of the range has no converted value");

    const char *form = power ? "Power" : "Chebyshev";
    printf("#vorn_%s\n#    run-line:\n", form);
    int width = 0;
    for (int i = 0; i < iargc; ++i) {
        if (iargv[i][0] == '+') continue;
        if (width == 0) width = printf("#");
        width += printf(" %s", iargv[i]);
        if (width > RUN_LINE_WIDTH) {
            putchar('\n');
            width = 0;
        }
    }
    if (width) putchar('\n');
    printf("# projection parameters\n");
    vorn_pr_list(P);

    const double to_out = inverse ? 1.0 : RAD_TO_DEG;
    printf("%c,%.12g,%.12g,%.12g,%.12g,%.12g\n", inverse ? 'I' : 'F', P->lam0 * RAD_TO_DEG, low.u * to_out,
           high.u * to_out, low.v * to_out, high.v * to_out);
    char fmt[16];
    if (power)
        strcpy(fmt, "%.15g");
    else if (res <= 0)
        snprintf(fmt, sizeof fmt, "%%.%df", 1 - res);
    else
        strcpy(fmt, "%.0f");
    p_series(T, stdout, fmt);
    printf("# |u,v| sums %g %g\n#end_vorn_%s\n", resid.u, resid.v, form);
    vorn_free_tseries(T);
    return VORN_APPROX_OK;
}
