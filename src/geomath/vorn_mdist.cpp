// Meridian distance by a series of adaptive length, for any eccentricity below 1.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

#include <stddef.h>

namespace {
constexpr int MDIST_MAX_ITER = 20;
constexpr int MDIST_INV_ITER = 20;
constexpr double MDIST_TOL = 1e-14;
}  // namespace

// Series for squared eccentricity es: terms are added until they no longer change the linear
// coefficient, at most 19 of them.
extern "C" VORN_API void *vorn_mdist_ini(double es) {
    double E[MDIST_MAX_ITER];
    double numf = 1.0, denf = 1.0, twon = 1.0, twon1 = 1.0, Es = 1.0, El = 1.0;
    int i;
    E[0] = 0.0;
    for (i = 1; i < MDIST_MAX_ITER; ++i) {
        twon1 = 2.0 * i - 1.0;
        numf *= twon1 * twon1;
        denf *= i;
        twon *= 4.0;
        Es *= es;
        E[i] = Es * numf / (denf * denf * twon * twon1);
        const double next = El - E[i];
        if (next == El) break;
        El = next;
    }
    const int nb = i - 1;
    size_t size = offsetof(MDIST, b) + (static_cast<size_t>(nb) + 1) * sizeof(double);
    if (size < sizeof(MDIST)) size = sizeof(MDIST);
    auto *m = static_cast<MDIST *>(vorn_malloc(size));
    if (!m) return nullptr;
    m->nb = nb;
    m->es = es;
    m->E = El;
    double *b = m->b;
    b[0] = 1.0 - El;
    double ratio = 1.0, sum = 0.0;
    for (int j = 1; j <= nb; ++j) {
        ratio *= (2.0 * j) / (2.0 * j + 1.0);
        sum += E[j];
        b[j] = ratio * (b[0] - sum);
    }
    return m;
}

// Meridian arc from the equator to phi for a = 1; sphi, cphi are sin and cos of phi.
extern "C" VORN_API double vorn_mdist(double phi, double sphi, double cphi, const void *data) {
    const auto *m = static_cast<const MDIST *>(data);
    const double *b = m->b;
    const double sc = sphi * cphi;
    const double s2 = sphi * sphi;
    const double D = phi * m->E - m->es * sc / sqrt(1.0 - m->es * s2);
    double sum = b[m->nb];
    for (int i = m->nb; i; --i) sum = b[i - 1] + sum * s2;
    return D + sc * sum;
}

// Latitude of meridian arc dist by Newton's method; -17 on ctx after 20 steps without convergence.
extern "C" VORN_API double vorn_inv_mdist(vornCtx ctx, double dist, const void *data) {
    const auto *m = static_cast<const MDIST *>(data);
    const double k = 1.0 / (1.0 - m->es);
    double phi = dist;
    for (int i = MDIST_INV_ITER; i; --i) {
        const double s = sin(phi);
        double t = 1.0 - m->es * s * s;
        t = (vorn_mdist(phi, s, cos(phi), m) - dist) * t * sqrt(t) * k;
        phi -= t;
        if (fabs(t) < MDIST_TOL) return phi;
    }
    vorn_ctx_set_errno(ctx, VORN_ERR_INV_MLFN_DIVERGED);
    return phi;
}
