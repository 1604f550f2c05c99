// Truncated bivariate series of a function over a rectangle, their evaluation and release.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <errno.h>

namespace {
constexpr int TOLERANCE_TRIES = 4;
constexpr double EVAL_MARGIN = 1.00001;  // normalised magnitude still taken as inside

void free_rows(PW_COEF *rows, int n) {
    if (!rows) return;
    for (int i = 0; i < n; ++i) vorn_dealloc(rows[i].c);
    vorn_dealloc(rows);
}

// Counts of kept coefficients per row for one component (which picks u or v), and the number of
// rows up to the last that keeps any.
int count_rows(vornUV **w, int nu, int nv, bool v_component, int *nc) {
    int nr = 0;
    for (int i = 0; i < nu; ++i) {
        nc[i] = 0;
        for (int j = nv - 1; j >= 0; --j)
            if ((v_component ? w[i][j].v : w[i][j].u) != 0.0) {
                nc[i] = j + 1;
                break;
            }
        if (nc[i]) nr = i + 1;
    }
    return nr;
}

// Rows 0 to nr - 1 of one component copied out of the work array; null when memory runs out.
PW_COEF *copy_rows(vornUV **w, int nr, const int *nc, bool v_component) {
    auto *rows = static_cast<PW_COEF *>(vector1(nr > 0 ? nr : 1, sizeof(PW_COEF)));
    if (!rows) return nullptr;
    for (int i = 0; i < nr; ++i) {
        rows[i].m = nc[i];
        rows[i].c = nullptr;
        if (!nc[i]) continue;
        if (!(rows[i].c = static_cast<double *>(vector1(nc[i], sizeof(double))))) {
            free_rows(rows, i);
            return nullptr;
        }
        for (int j = 0; j < nc[i]; ++j) rows[i].c[j] = v_component ? w[i][j].v : w[i][j].u;
    }
    return rows;
}

// Builds the series from the truncated work array: counts, rows of both components.
Tseries *make_series(vornUV **w, int nu, int nv, int *ncu, int *ncv, vornUV a, vornUV b, int power) {
    auto *T = static_cast<Tseries *>(vector1(1, sizeof(Tseries)));
    if (!T) return nullptr;
    const int nru = count_rows(w, nu, nv, false, ncu), nrv = count_rows(w, nu, nv, true, ncv);
    T->mu = nru - 1;
    T->mv = nrv - 1;
    T->power = power;
    T->a = a;
    T->b = b;
    T->cu = copy_rows(w, nru, ncu, false);
    T->cv = T->cu ? copy_rows(w, nrv, ncv, true) : nullptr;
    if (!T->cv) {
        free_rows(T->cu, nru);
        vorn_dealloc(T);
        return nullptr;
    }
    return T;
}

// sum' c_j T_j(w) over the m coefficients, c_0 at half weight (Clenshaw's recurrence).
double clenshaw(const double *c, int m, double w) {
    if (m <= 0) return 0.0;
    const double w2 = w + w;
    double d = 0.0, dd = 0.0;
    for (int j = m - 1; j >= 1; --j) {
        const double sv = d;
        d = w2 * d - dd + c[j];
        dd = sv;
    }
    return w * d - dd + 0.5 * c[0];
}

// One component of a Chebyshev series: rows in w.u, each row's coefficients in w.v.
double cheb_component(const PW_COEF *rows, int nrows, vornUV w) {
    if (nrows <= 0) return 0.0;
    const double w2 = w.u + w.u;
    double d = 0.0, dd = 0.0;
    for (int i = nrows - 1; i >= 1; --i) {
        const double sv = d;
        d = w2 * d - dd + clenshaw(rows[i].c, rows[i].m, w.v);
        dd = sv;
    }
    return w.u * d - dd + 0.5 * clenshaw(rows[0].c, rows[0].m, w.v);
}

// One component of a power series by Horner's rule in both variables.
double power_component(const PW_COEF *rows, int nrows, vornUV in) {
    double row_sum = 0.0;
    for (int i = nrows - 1; i >= 0; --i) {
        double r = 0.0;
        for (int k = rows[i].m - 1; k >= 0; --k) r = r * in.v + rows[i].c[k];
        row_sum = row_sum * in.u + r;
    }
    return row_sum;
}
}  // namespace

extern "C" VORN_API void vorn_free_tseries(Tseries *T) {
    if (!T) return;
    free_rows(T->cu, T->mu + 1);
    free_rows(T->cv, T->mv + 1);
    vorn_dealloc(T);
}

extern "C" VORN_API Tseries *mk_cheby(vornUV a, vornUV b, double res, vornUV *resid, vornUV (*func)(vornUV), int nu,
                                      int nv, int power) {
    // Memory grows as the product of the counts and the work as their cube.
    if (nu < 1 || nv < 1 || nu > VORN_CHEBY_MAX_NODES || nv > VORN_CHEBY_MAX_NODES) {
        errno = EINVAL;
        return nullptr;
    }
    auto **w = reinterpret_cast<vornUV **>(vector2(nu, nv, sizeof(vornUV)));
    auto *ncu = static_cast<int *>(vector1(nu, sizeof(int)));
    auto *ncv = static_cast<int *>(vector1(nu, sizeof(int)));
    Tseries *T = nullptr;
    if (w && ncu && ncv && !bchgen(a, b, nu, nv, w, func)) {
        // The largest cut whose dropped magnitudes stay below res, halving at most four times.
        double cutres = res;
        bool met = false;
        for (int tries = 0; tries < TOLERANCE_TRIES && !met; ++tries) {
            resid->u = resid->v = 0.0;
            for (int i = 0; i < nu; ++i)
                for (int j = 0; j < nv; ++j) {
                    if (fabs(w[i][j].u) < cutres) resid->u += fabs(w[i][j].u);
                    if (fabs(w[i][j].v) < cutres) resid->v += fabs(w[i][j].v);
                }
            met = resid->u < res && resid->v < res;
            if (!met) cutres *= 0.5;
        }
        if (!met) resid->u = -resid->u;
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                if (fabs(w[i][j].u) < cutres) w[i][j].u = 0.0;
                if (fabs(w[i][j].v) < cutres) w[i][j].v = 0.0;
            }
        if (!power) {
            T = make_series(w, nu, nv, ncu, ncv, vornUV{a.u + b.u, a.v + b.v},
                            vornUV{1.0 / (b.u - a.u), 1.0 / (b.v - a.v)}, 0);
        } else if (bch2bps(a, b, w, nu, nv)) {
            T = make_series(w, nu, nv, ncu, ncv, a, b, 1);
        }
    }
    freev2(reinterpret_cast<void **>(w), nu);
    vorn_dealloc(ncu);
    vorn_dealloc(ncv);
    return T;
}

extern "C" VORN_API vornUV bcheval(vornUV in, Tseries *T) {
    const vornUV w = {(in.u + in.u - T->a.u) * T->b.u, (in.v + in.v - T->a.v) * T->b.v};
    if (!(fabs(w.u) <= EVAL_MARGIN) || !(fabs(w.v) <= EVAL_MARGIN)) {
        __atomic_store_n(&vorn_errno, VORN_ERR_CHEBY_RANGE, __ATOMIC_RELAXED);
        return vornUV{HUGE_VAL, HUGE_VAL};
    }
    return vornUV{cheb_component(T->cu, T->mu + 1, w), cheb_component(T->cv, T->mv + 1, w)};
}

extern "C" VORN_API vornUV bpseval(vornUV in, Tseries *T) {
    return vornUV{power_component(T->cu, T->mu + 1, in), power_component(T->cv, T->mv + 1, in)};
}

extern "C" VORN_API vornUV biveval(vornUV in, Tseries *T) { return T->power ? bpseval(in, T) : bcheval(in, T); }
