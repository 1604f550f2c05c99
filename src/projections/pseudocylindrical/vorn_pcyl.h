// Shapes shared by the pseudocylindrical units and the world maps built on them: the spherical
// set-up, the bounded Newton loop and the arcsine that tolerates rounding past the pole.
#ifndef VORN_PCYL_H
#define VORN_PCYL_H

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

// Whether x lies within the edge of a map bounded by the meridians 180 degrees either side of the
// centre, at the latitude phi the inverse found: the edge is where the map's own forward puts it.
// The slack covers the forward's rounding of the edge (a few units in the last place, plus the
// latitude's rounding carried along the edge), as `digits` decimal places of the map's size:
// 13 for closed forms; a map inverted by a loop or from tables has the accuracy of its inverse.
inline bool vorn_pcyl_within_edge(VORN P, double x, double lam, double phi, int digits) {
    const XY edge = P->fwd(LP{copysign(M_PI, lam), phi}, P);
    if (P->ctx->last_errno || !(fabs(edge.x) < HUGE_VAL)) return false;
    return fabs(x) <= fabs(edge.x) + pow(10., -digits) * (1. + fabs(edge.x));
}

// The inverse `inv` with every point it maps off the globe failed (-15), so that none is folded
// back onto a wrong place: a latitude beyond a pole or none, a longitude beyond the antimeridian
// (unless the object lets longitudes run over) or none. A longitude past the antimeridian is
// the edge itself when x is on the edge to rounding, and off the map otherwise. Points `inv`
// failed keep their own code.
template <LP (*inv)(XY, VORN), int digits = 13>
LP vorn_pcyl_checked(XY xy, VORN P) {
    LP lp = inv(xy, P);
    if (lp.lam == HUGE_VAL || lp.phi == HUGE_VAL) return lp;
    const double a = fabs(lp.phi);
    if (!(a <= M_HALFPI + 1e-10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // At a pole every longitude is the same point, and a pointed pole leaves 0/0 for it.
    if (!(fabs(lp.lam) < HUGE_VAL) && a >= M_HALFPI - 1e-9) return LP{0., lp.phi};
    if (P->over || fabs(lp.lam) <= M_PI) return lp;
    if (!(fabs(lp.lam) < HUGE_VAL) || !vorn_pcyl_within_edge(P, xy.x, lp.lam, lp.phi, digits))
        return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    lp.lam = copysign(M_PI, lp.lam);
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
