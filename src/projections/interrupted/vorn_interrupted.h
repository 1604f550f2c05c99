// Shapes shared by the tabulated and interrupted world maps: NaN refusal before unbounded
// searches, the polynomial latitude inverse, and lobes made of inner sinusoidal and Mollweide objects.
#ifndef VORN_INTERRUPTED_H
#define VORN_INTERRUPTED_H

#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

// True when either coordinate is NaN; such a point would drive a table index or an iteration
// without end, so it is refused first.
inline bool vorn_either_nan(double a, double b) { return a != a || b != b; }

// Steps allowed to the Newton inverses of the fitted polynomials; they converge in a handful from
// any start on or near the map, so reaching the bound means the point is off it.
constexpr int VORN_POLY_STEPS = 100;

// y clamped to [-limit, limit].
inline double vorn_clamp(double y, double limit) { return y > limit ? limit : y < -limit ? -limit
                                                                                         : y; }

// Latitude (radians) with ordinate `target` of the fitted polynomial whose Newton step
// f(phi) - target over f'(phi) is `step`, from `start`; the longitude is x over `xscale`(phi).
// The ordinate limits are rounded published values that may lie a little beyond the poles' own,
// so the latitude is held to the poles. A NaN coordinate or an exhausted loop fails with -20.
template <typename Step, typename Xscale>
inline LP vorn_poly_inverse(VORN P, XY xy, double start, double tol, Step step, Xscale xscale) {
    if (vorn_either_nan(xy.x, xy.y)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const vorn_newton r = vorn_newton_solve(start, VORN_POLY_STEPS, tol, step);
    if (!r.converged) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double phi = vorn_clamp(r.t, M_HALFPI);
    return LP{xy.x / xscale(phi), phi};
}

// An inner object of the projection `entry` on P's context and the unit sphere, with no parameters
// of its own but P's leave to run longitudes over, made by both entry calls; null (the code left on
// the context) when it cannot be made.
inline VORN vorn_lobe_new(VORN P, VORN (*entry)(VORN)) {
    VORN L = entry(nullptr);
    if (!L) return nullptr;
    L->ctx = P->ctx;
    L->over = P->over;
    L->a = L->ra = L->k0 = L->one_es = L->rone_es = 1.;
    L->to_meter = L->fr_meter = 1.;
    return entry(L);
}

// Release of a map whose private record T holds its inner objects in the array `vorn`: each
// through its own release operation, then the record and the object.
template <typename T>
void vorn_lobes_freeup(VORN P) {
    if (auto *Q = static_cast<T *>(P->opaque))
        for (VORN L : Q->vorn)
            if (L) L->pfree(L);
    vorn_freeup_plain(P);
}

// The private record T of a map on the sphere with its inner objects, lobe i made by the entry
// entry_of(i); null when the record or a lobe cannot be made (the set-up then fails, and the
// release above takes what was made).
template <typename T, typename EntryOf>
T *vorn_lobes_new(VORN P, EntryOf entry_of) {
    T *Q = vorn_opaque_new<T>(P);
    if (!Q) return nullptr;
    P->es = 0.;
    int i = 0;
    for (VORN &L : Q->vorn)
        if (!(L = vorn_lobe_new(P, entry_of(i++)))) return nullptr;
    return Q;
}

// The inner forward of (lam - lam0, phi), shifted by (x0, y0) onto the outer map.
inline XY vorn_lobe_fwd(VORN L, LP lp, double lam0, double x0, double y0) {
    const XY r = L->fwd(LP{lp.lam - lam0, lp.phi}, L);
    return XY{r.x + x0, r.y + y0};
}

// The inner inverse of (x - x0, y - y0), the longitude moved back by lam0.
inline LP vorn_lobe_inv(VORN L, XY xy, double lam0, double x0, double y0) {
    const LP r = L->inv(XY{xy.x - x0, xy.y - y0}, L);
    return LP{r.lam + lam0, r.phi};
}

#endif
