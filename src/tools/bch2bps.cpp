// Chebyshev coefficients to power-series coefficients in the untransformed variables.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

namespace {
// Power coefficients d[0..n-1] in t of sum' c_k T_k(t) (c_0 at half weight), through the
// recurrence T_k+1 = 2t T_k - T_k-1 held as coefficient arrays in the scratch cur and prev (n each).
void cheb_to_monomial(const vornUV *c, vornUV *d, int n, double *cur, double *prev) {
    for (int i = 0; i < n; ++i) {
        d[i] = vornUV{0.0, 0.0};
        cur[i] = prev[i] = 0.0;
    }
    d[0] = vornUV{0.5 * c[0].u, 0.5 * c[0].v};
    if (n == 1) return;
    prev[0] = 1.0;  // T_0
    cur[1] = 1.0;   // T_1
    for (int k = 1; k < n; ++k) {
        for (int i = 0; i <= k; ++i) {
            d[i].u += c[k].u * cur[i];
            d[i].v += c[k].v * cur[i];
        }
        if (k + 1 == n) break;
        for (int i = k + 1; i >= 0; --i) prev[i] = 2.0 * (i > 0 ? cur[i - 1] : 0.0) - prev[i];
        double *t = cur;
        cur = prev;
        prev = t;
    }
}

// A polynomial in t = (x - mid) * scale rewritten in x: coefficient k scaled by scale^k, then the
// origin moved to 0 by repeated synthetic division (a Taylor shift by -mid).
void to_untransformed(vornUV *d, int n, double lo, double hi) {
    const double scale = 2.0 / (hi - lo), mid = 0.5 * (lo + hi);
    double p = 1.0;
    for (int k = 0; k < n; ++k, p *= scale) {
        d[k].u *= p;
        d[k].v *= p;
    }
    for (int j = 0; j < n - 1; ++j)
        for (int k = n - 2; k >= j; --k) {
            d[k].u -= mid * d[k + 1].u;
            d[k].v -= mid * d[k + 1].v;
        }
}
}  // namespace

extern "C" VORN_API int bch2bps(vornUV a, vornUV b, vornUV **c, int nu, int nv) {
    if (nu < 1 || nv < 1) return 0;
    const int n = nu > nv ? nu : nv;
    auto *work = static_cast<vornUV *>(vector1(2 * n, sizeof(vornUV)));
    auto *poly = static_cast<double *>(vector1(2 * n, sizeof(double)));
    if (!work || !poly) {
        vorn_dealloc(work);
        vorn_dealloc(poly);
        return 0;
    }
    vornUV *d = work, *col = work + n;
    double *tk = poly, *tk1 = poly + n;
    // Along v within each row.
    for (int i = 0; i < nu; ++i) {
        cheb_to_monomial(c[i], d, nv, tk, tk1);
        to_untransformed(d, nv, a.v, b.v);
        for (int j = 0; j < nv; ++j) c[i][j] = d[j];
    }
    // Along u across the rows, one coefficient column at a time.
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) col[i] = c[i][j];
        cheb_to_monomial(col, d, nu, tk, tk1);
        to_untransformed(d, nu, a.u, b.u);
        for (int i = 0; i < nu; ++i) c[i][j] = d[i];
    }
    vorn_dealloc(work);
    vorn_dealloc(poly);
    return 1;
}
