// Space oblique Mercator: the track's series at set-up and the per-point iterations.
#include "projections/satellite/vorn_satellite.h"

#include <cmath>

namespace vorn_som {
namespace {
constexpr double TOL = 1e-7;
constexpr int NITER = 50;
constexpr double THREE_HALFPI = 4.71238898038469;
constexpr double FIVE_HALFPI = 7.853981633974483;

// One Simpson's-rule sample, at longitude lam (degrees) with weight mult, of the track's integrands.
void seraz0(double lam, double mult, vorn_opaque *Q) {
    lam *= DEG_TO_RAD;
    const double sd = sin(lam);
    const double S = sd * sd;
    const double s = Q->p22 * Q->sa * cos(lam) * sqrt((1. + Q->t * S) / ((1. + Q->w * S) * (1. + Q->q * S)));
    const double qs = 1. + Q->q * S;
    const double h = sqrt((1. + Q->q * S) / (1. + Q->w * S)) * ((1. + Q->w * S) / (qs * qs) - Q->p22 * Q->ca);
    const double r = sqrt(Q->xj * Q->xj + s * s);
    const double f = mult * (h * Q->xj - s * s) / r;
    Q->b += f;
    Q->a2 += f * cos(lam + lam);
    Q->a4 += f * cos(lam * 4.);
    const double g = mult * s * (h + Q->xj) / r;
    Q->c1 += g * cos(lam);
    Q->c3 += g * cos(lam * 3.);
}
}  // namespace

void setup(VORN P, vorn_opaque *Q) {
    const double esc = P->es * Q->ca * Q->ca;
    const double ess = P->es * Q->sa * Q->sa;
    Q->w = (1. - esc) * P->rone_es;
    Q->w = Q->w * Q->w - 1.;
    Q->q = ess * P->rone_es;
    Q->t = ess * (2. - P->es) * P->rone_es * P->rone_es;
    Q->u = esc * P->rone_es;
    Q->xj = P->one_es * P->one_es * P->one_es;
    Q->a2 = Q->a4 = Q->b = Q->c1 = Q->c3 = 0.;
    const struct {
        double lam, mult;
    } samples[] = {{0., 1.}, {9., 4.}, {27., 4.}, {45., 4.}, {63., 4.}, {81., 4.}, {18., 2.}, {36., 2.}, {54., 2.}, {72., 2.}, {90., 1.}};
    for (const auto &smp : samples) seraz0(smp.lam, smp.mult, Q);
    Q->a2 /= 30.;
    Q->a4 /= 60.;
    Q->b /= 30.;
    Q->c1 /= 15.;
    Q->c3 /= 45.;
}

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (lp.phi > M_HALFPI)
        lp.phi = M_HALFPI;
    else if (lp.phi < -M_HALFPI)
        lp.phi = -M_HALFPI;
    double lampp = lp.phi >= 0. ? M_HALFPI : THREE_HALFPI;
    const double tanphi = tan(lp.phi);
    double lamt = 0., lamdp = 0.;
    for (int l = 0;; ++l) {
        double sav = lampp;
        const double c0 = cos(lp.lam + Q->p22 * lampp);
        const double fac = lampp - sin(lampp) * (c0 < 0. ? -M_HALFPI : M_HALFPI);
        int n = NITER;
        for (; n; --n) {
            lamt = lp.lam + Q->p22 * sav;
            const double c = cos(lamt);
            if (fabs(c) < TOL) lamt -= TOL;
            const double xlam = (P->one_es * tanphi * Q->sa + sin(lamt) * Q->ca) / c;
            lamdp = atan(xlam) + fac;
            if (fabs(fabs(sav) - fabs(lamdp)) < TOL) break;
            sav = lamdp;
        }
        // A transformed longitude that does not settle leaves the point without a place.
        if (!n) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        if (l == 2 || (lamdp > Q->rlm && lamdp < Q->rlm2)) break;
        if (lamdp <= Q->rlm)
            lampp = FIVE_HALFPI;
        else if (lamdp >= Q->rlm2)
            lampp = M_HALFPI;
    }
    const double sp = sin(lp.phi);
    const double phidp = aasin(P->ctx, (P->one_es * Q->ca * sp - Q->sa * cos(lp.phi) * sin(lamt)) / sqrt(1. - P->es * sp * sp));
    const double tanph = log(tan(M_FORTPI + .5 * phidp));
    const double sd = sin(lamdp);
    const double sdsq = sd * sd;
    const double s = Q->p22 * Q->sa * cos(lamdp) * sqrt((1. + Q->t * sdsq) / ((1. + Q->w * sdsq) * (1. + Q->q * sdsq)));
    const double d = sqrt(Q->xj * Q->xj + s * s);
    XY xy;
    xy.x = Q->b * lamdp + Q->a2 * sin(2. * lamdp) + Q->a4 * sin(lamdp * 4.) - tanph * s / d;
    xy.y = Q->c1 * sd + Q->c3 * sin(lamdp * 3.) + tanph * Q->xj / d;
    return xy;
}

namespace {
LP track_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double lamdp = xy.x / Q->b;
    double s = 0.;
    int n = NITER;
    for (; n; --n) {
        const double sav = lamdp;
        const double sd = sin(lamdp);
        const double sdsq = sd * sd;
        s = Q->p22 * Q->sa * cos(lamdp) * sqrt((1. + Q->t * sdsq) / ((1. + Q->w * sdsq) * (1. + Q->q * sdsq)));
        lamdp = xy.x + xy.y * s / Q->xj - Q->a2 * sin(2. * lamdp) - Q->a4 * sin(lamdp * 4.) -
                s / Q->xj * (Q->c1 * sin(lamdp) + Q->c3 * sin(lamdp * 3.));
        lamdp /= Q->b;
        if (fabs(lamdp - sav) < TOL) break;
    }
    // A point far off the track, or no number at all, gives no transformed longitude.
    if (!n) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double sl = sin(lamdp);
    const double fac = exp(sqrt(1. + s * s / Q->xj / Q->xj) * (xy.y - Q->c1 * sl - Q->c3 * sin(lamdp * 3.)));
    const double phidp = 2. * (atan(fac) - M_FORTPI);
    const double dd = sl * sl;
    if (fabs(cos(lamdp)) < TOL) lamdp -= TOL;
    const double spp = sin(phidp);
    const double sppsq = spp * spp;
    double lamt = atan(((1. - sppsq * P->rone_es) * tan(lamdp) * Q->ca -
                        spp * Q->sa * sqrt((1. + Q->q * dd) * (1. - sppsq) - sppsq * Q->u) / cos(lamdp)) /
                       (1. - sppsq * (1. + Q->u)));
    const double sl2 = lamt >= 0. ? -M_PI : M_PI;  // the other branch of the arctangent
    if (cos(lamdp) < 0.) lamt += sl2;
    LP lp;
    lp.lam = lamt - Q->p22 * lamdp;
    if (fabs(Q->sa) < TOL)
        lp.phi = aasin(P->ctx, spp / sqrt(P->one_es * P->one_es + P->es * sppsq));
    else
        lp.phi = atan((tan(lamdp) * cos(lamt) - Q->ca * sin(lamt)) / (P->one_es * Q->sa));
    return lp;
}
}  // namespace

// Next to either end of the revolution the forward keeps, the ground track of the revolution
// before or after passes the same ground points again, and the forward puts each on the pass it
// finds first: a point of the other pass is no image of the forward's. The inverse's point is
// taken only where the forward brings it back, to the loops' accuracy (1e-7 steps, which leave
// some 1e-8).
// The forward's search starts from the hemisphere of the latitude, so on the equator the
// rounding of the inverse's latitude can choose the pass: there the other sign is tried too.
LP e_inverse(XY xy, VORN P) {
    const LP lp = track_inverse(xy, P);
    if (lp.lam == HUGE_VAL || P->ctx->last_errno) return lp;
    const double tol = 1e-7 * (1. + hypot(xy.x, xy.y));
    XY back = e_forward(lp, P);
    if (P->ctx->last_errno) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (hypot(back.x - xy.x, back.y - xy.y) <= tol) return lp;
    if (fabs(lp.phi) < 1e-7) {
        back = e_forward(LP{lp.lam, -lp.phi}, P);
        if (!P->ctx->last_errno && hypot(back.x - xy.x, back.y - xy.y) <= tol) return lp;
    }
    return vorn_point_failed(P, VORN_ERR_INVALID_XY);
}

}  // namespace vorn_som
