// New Zealand Map Grid: a complex polynomial of (isometric-latitude series, longitude) on a fixed
// figure, origin and false origin.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

#include <cmath>

namespace {
constexpr double EPSLN = 1e-10;
constexpr int NITER = 20;
constexpr double SEC5_TO_RAD = 0.484813681109536;  // 100000 seconds of arc
constexpr double RAD_TO_SEC5 = 2.0626480624709638;

const COMPLEX bf[] = {
    {0.7557853228, 0.0},
    {0.249204646, 0.003371507},
    {-0.001541739, 0.04105856},
    {-0.10162907, 0.01727609},
    {-0.26623489, -0.36249218},
    {-0.6870983, -1.1651967},
};
const double tphi[] = {1.5627014243, 0.5185406398, -0.03333098, -0.1052906, -0.0368594,
                       0.007317, 0.01220, 0.00394, -0.0013};
const double tpsi[] = {0.6399175073, -0.1358797613, 0.063294409, -0.02526853, 0.0117879,
                       -0.0055161, 0.0026906, -0.001333, 0.00067, -0.00034};
constexpr int Nbf = 5, Ntpsi = 9, Ntphi = 8;

XY e_forward(LP lp, VORN P) {
    COMPLEX p;
    lp.phi = (lp.phi - P->phi0) * RAD_TO_SEC5;
    const double *C = tpsi + Ntpsi;
    p.r = *C;
    for (int i = Ntpsi; i > 0; --i) p.r = *--C + lp.phi * p.r;
    p.r *= lp.phi;
    p.i = lp.lam;
    p = vorn_zpoly1(p, bf, Nbf);
    return XY{p.i, p.r};
}

LP e_inverse(XY xy, VORN P) {
    COMPLEX p = {xy.y, xy.x}, fp, dp;
    int nn = NITER;
    for (; nn; --nn) {
        const COMPLEX f = vorn_zpolyd1(p, bf, Nbf, &fp);
        const COMPLEX g = {f.r - xy.y, f.i - xy.x};
        const double den = fp.r * fp.r + fp.i * fp.i;
        dp.r = -(g.r * fp.r + g.i * fp.i) / den;
        dp.i = -(g.i * fp.r - g.r * fp.i) / den;
        p.r += dp.r;
        p.i += dp.i;
        if ((fabs(dp.r) + fabs(dp.i)) <= EPSLN) break;
    }
    // Newton that does not settle (or meets no number) has no point to give.
    if (!nn) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    LP lp;
    lp.lam = p.i;
    const double *C = tphi + Ntphi;
    lp.phi = *C;
    for (int i = Ntphi; i > 0; --i) lp.phi = *--C + p.r * lp.phi;
    lp.phi = P->phi0 + SEC5_TO_RAD * p.r * lp.phi;
    return lp;
}
}  // namespace

VORN_PARAMS(nzmg) = {{}};
VORN_FACTS(nzmg, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=nzmg +ellps=intl");
VORN_PROJECTION(nzmg, "New Zealand Map Grid\n\tfixed Earth") {
    // The grid fixes its own figure, origin and false origin.
    P->a = 6378388.0;
    P->ra = 1. / P->a;
    P->lam0 = 3.01941960595019;
    P->phi0 = -0.7155849933176751;
    P->x0 = 2510000.;
    P->y0 = 6023150.;
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
