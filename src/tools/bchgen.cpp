// Two-dimensional Chebyshev coefficients of a function sampled at the nodes of a rectangle.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

extern "C" VORN_API int bchgen(vornUV a, vornUV b, int nu, int nv, vornUV **f, vornUV (*func)(vornUV)) {
    // The work grows as the cube of the counts.
    if (nu < 1 || nv < 1 || nu > VORN_CHEBY_MAX_NODES || nv > VORN_CHEBY_MAX_NODES) return 1;
    const vornUV bma = {0.5 * (b.u - a.u), 0.5 * (b.v - a.v)};
    const vornUV bpa = {0.5 * (b.u + a.u), 0.5 * (b.v + a.v)};
    for (int i = 0; i < nu; ++i) {
        const double u = cos(M_PI * (i + 0.5) / nu) * bma.u + bpa.u;
        for (int j = 0; j < nv; ++j) {
            const double v = cos(M_PI * (j + 0.5) / nv) * bma.v + bpa.v;
            f[i][j] = func(vornUV{u, v});
            if (f[i][j].u == HUGE_VAL) return 1;
        }
    }
    // Along u, column by column.
    auto *c = static_cast<vornUV *>(vector1(nu, sizeof(vornUV)));
    if (!c) return 1;
    const double fac_u = 2.0 / nu;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            vornUV sum = {0.0, 0.0};
            for (int k = 0; k < nu; ++k) {
                const double w = cos(M_PI * i * (k + 0.5) / nu);
                sum.u += w * f[k][j].u;
                sum.v += w * f[k][j].v;
            }
            c[i] = vornUV{fac_u * sum.u, fac_u * sum.v};
        }
        for (int i = 0; i < nu; ++i) f[i][j] = c[i];
    }
    vorn_dealloc(c);
    // Along v, row by row: the new row takes the old one's place and the old one becomes scratch.
    auto *t = static_cast<vornUV *>(vector1(nv, sizeof(vornUV)));
    if (!t) return 1;
    const double fac_v = 2.0 / nv;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            vornUV sum = {0.0, 0.0};
            for (int k = 0; k < nv; ++k) {
                const double w = cos(M_PI * j * (k + 0.5) / nv);
                sum.u += w * f[i][k].u;
                sum.v += w * f[i][k].v;
            }
            t[j] = vornUV{fac_v * sum.u, fac_v * sum.v};
        }
        vornUV *old = f[i];
        f[i] = t;
        t = old;
    }
    vorn_dealloc(t);
    return 0;
}
