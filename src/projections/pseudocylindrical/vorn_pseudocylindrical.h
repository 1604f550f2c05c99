// Shapes shared by the pseudocylindrical units and the world maps built on them: the spherical
// set-up, the bounded Newton loop and the arcsine that tolerates rounding past the pole.
#ifndef VORN_PSEUDOCYLINDRICAL_H
#define VORN_PSEUDOCYLINDRICAL_H

#include <float.h>

#include "core/vorn_internal.h"

// The last iterate of a bounded Newton loop and whether one of its steps met the tolerance.
struct vorn_newton {
    double t;
    bool converged;
};

// Newton loop from t: t <- t - step(t) at most n times, stopping after the first step smaller than
// tol. A NaN step never meets the tolerance, so the loop always ends within its bound.
template <typename Step>
inline vorn_newton vorn_newton_solve(double t, int n, double tol, Step step) {
    for (int i = 0; i < n; ++i) {
        const double v = step(t);
        t -= v;
        if (fabs(v) < tol) return vorn_newton{t, true};
    }
    return vorn_newton{t, false};
}

// The root t in [0, hi] of g(t) = |v|, for g rising from g(0) = 0, by bisection to the last bit,
// with the sign of v: for the equations whose slope vanishes at the pole, where Newton's steps
// shrink only by half and stop short of it.
template <typename G>
inline double vorn_rising_root(double v, double hi, G g) {
    const double target = fabs(v);
    double lo = 0.;
    for (int i = 0; i < 80; ++i) {
        const double m = 0.5 * (lo + hi);
        if (!(m > lo && m < hi)) break;
        (g(m) < target ? lo : hi) = m;
    }
    return copysign(0.5 * (lo + hi), v);
}

// pi/2 with the sign of v; -pi/2 only for v < 0.
inline double vorn_half_pi_of(double v) { return v < 0. ? -M_HALFPI : M_HALFPI; }

// Arcsine of w (radians) where |w| may reach `limit` (just above 1) through rounding at the poles;
// false beyond it, the point then being off the map.
inline bool vorn_asin_within(double w, double limit, double *out) {
    const double a = fabs(w);
    if (a >= 1.) {
        if (a > limit) return false;
        *out = vorn_half_pi_of(w);
    } else {
        *out = asin(w);
    }
    return true;
}

// Slack of the edge tests, as `digits` decimal places of the map's size: the forward's rounding of
// the edge (a few units in the last place, plus the latitude's rounding carried along the edge)
// for closed forms, 13; a map inverted by a loop or from tables has the accuracy of its inverse.
inline double vorn_pcyl_slack(int digits, double size) { return pow(10., -digits) * (1. + fabs(size)); }

// Whether x lies within the edge of a map bounded by the meridians 180 degrees either side of the
// centre, at the latitude phi the inverse found: the edge is where the map's own forward puts it.
inline bool vorn_pcyl_within_edge(VORN P, double x, double lam, double phi, int digits) {
    const XY edge = P->fwd(LP{copysign(M_PI, lam), phi}, P);
    if (P->ctx->last_errno || !(fabs(edge.x) < HUGE_VAL)) return false;
    return fabs(x) <= fabs(edge.x) + vorn_pcyl_slack(digits, edge.x);
}

// Whether y lies between the poles' lines, which the map's own forward gives. Past them an inverse's
// formulas fold back (an arcsine's argument passes its peak, a divisor changes sign), so the
// latitude and longitude they give would belong to another point.
inline bool vorn_pcyl_within_poles(VORN P, double y, int digits) {
    const XY pole = P->fwd(LP{0., copysign(M_HALFPI, y)}, P);
    if (P->ctx->last_errno || !(fabs(pole.y) < HUGE_VAL)) return false;
    return fabs(y) <= fabs(pole.y) + vorn_pcyl_slack(digits, pole.y);
}

// The inverse `inv` with every point off the map failed (-15), so that none is folded back onto a
// wrong place: an ordinate beyond the poles' lines, a latitude beyond a pole or none, a longitude
// past the antimeridian (unless the object lets longitudes run over) or none. A latitude or
// longitude past its bound by rounding, where the point is on the pole line or the edge, is the
// bound itself. Points `inv` failed keep their own code.
template <LP (*inv)(XY, VORN), int digits = 13>
LP vorn_pcyl_checked(XY xy, VORN P) {
    LP lp = inv(xy, P);
    if (lp.lam == HUGE_VAL || lp.phi == HUGE_VAL || P->ctx->last_errno) return lp;
    if (!vorn_pcyl_within_poles(P, xy.y, digits)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double a = fabs(lp.phi);
    if (!(a <= M_HALFPI + 1e-10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (a > M_HALFPI) lp.phi = copysign(M_HALFPI, lp.phi);
    if (P->over && fabs(lp.lam) < HUGE_VAL) return lp;
    if (fabs(lp.lam) <= M_PI) return lp;
    // A pointed pole leaves 0/0 or x/0 for the longitude: the pole itself, if x is on it.
    const double side = isnan(lp.lam) ? 1. : lp.lam;
    if (!vorn_pcyl_within_edge(P, xy.x, side, lp.phi, digits)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    lp.lam = fabs(lp.lam) < HUGE_VAL ? copysign(M_PI, lp.lam) : 0.;
    return lp;
}

// Finishes a spherical member's set-up: the sphere, the forward and (null for none) the inverse.
inline VORN vorn_pcyl_sphere(VORN P, XY (*fwd)(LP, VORN), LP (*inv)(XY, VORN)) {
    P->es = 0.;
    P->fwd = fwd;
    P->inv = inv;
    return P;
}

// Set-up of a spherical member whose private record holds the constants `values`.
template <typename T>
inline VORN vorn_pcyl_sphere_with(VORN P, const T &values, XY (*fwd)(LP, VORN), LP (*inv)(XY, VORN)) {
    T *Q = vorn_opaque_new<T>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    *Q = values;
    return vorn_pcyl_sphere(P, fwd, inv);
}

#endif
