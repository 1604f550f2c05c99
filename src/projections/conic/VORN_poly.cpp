// American polyconic: every parallel a circle of its own cone, the central meridian true to scale.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr double TOL = 1e-10;
constexpr double CONV = 1e-10;
constexpr int N_ITER = 10;
constexpr int I_ITER = 20;
constexpr double ITOL = 1.e-12;

struct vorn_opaque {
    // On the ellipsoid this is the meridian arc of phi0, on the sphere -phi0. The signs are
    // opposite: e_forward subtracts it, while s_forward takes it as the equator's y directly.
    double ml0;
    double en[VORN_EN_SIZE];
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    // Towards the equator the parallel's radius grows without bound, so within TOL it is drawn as
    // a straight line with x equal to the longitude.
    if (fabs(lp.phi) <= TOL) {
        xy.x = lp.lam;
        xy.y = -Q->ml0;
    } else {
        const double sp = sin(lp.phi);
        const double cp = cos(lp.phi);
        // Signed radius of the parallel, negative in the south; at a pole it is 0, which puts
        // every longitude on one point.
        const double ms = fabs(cp) > TOL ? vorn_msfn(sp, cp, P->es) / sp : 0.;
        lp.lam *= sp;
        xy.x = ms * sin(lp.lam);
        xy.y = (vorn_mlfn(lp.phi, sp, cp, Q->en) - Q->ml0) + ms * (1. - cos(lp.lam));
    }
    return xy;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    if (fabs(lp.phi) <= TOL) {
        xy.x = lp.lam;
        xy.y = Q->ml0;
    } else {
        const double cot = 1. / tan(lp.phi);
        // Angle turned about the parallel's own centre. With phi0 = 0, phi = pi/4 and lam = pi/2,
        // E is 1.111 and cot is 1, so x = 0.896 and y = 0.785 + 1 - 0.444 = 1.341.
        const double E = lp.lam * sin(lp.phi);
        xy.x = sin(E) * cot;
        xy.y = lp.phi - P->phi0 + cot * (1. - cos(E));
    }
    return xy;
}

// The inverse's point if its longitude lies within the antimeridian (to the cones' slack, on
// it then), failed (-15) beyond: the frame would otherwise wrap it onto the map's other side.
LP within_edge(VORN P, LP lp) {
    if (vorn_conic_outside(P, lp.lam)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (!P->over && fabs(lp.lam) > M_PI) lp.lam = copysign(M_PI, lp.lam);
    return lp;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp;
    xy.y += Q->ml0;
    if (fabs(xy.y) <= TOL) {
        // The equator's own length ends at the antimeridian too.
        lp.lam = xy.x;
        lp.phi = 0.;
        return within_edge(P, lp);
    }
    const double r = xy.y * xy.y + xy.x * xy.x;
    lp.phi = xy.y;
    int i = I_ITER;
    for (; i; --i) {
        const double sp = sin(lp.phi);
        const double cp = cos(lp.phi);
        const double s2ph = sp * cp;
        if (fabs(cp) < ITOL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        double mlp = sqrt(1. - P->es * sp * sp);
        const double c = sp * mlp / cp;
        const double ml = vorn_mlfn(lp.phi, sp, cp, Q->en);
        const double mlb = ml * ml + r;
        mlp = P->one_es / (mlp * mlp * mlp);
        const double dPhi = (ml + ml + c * mlb - 2. * xy.y * (c * ml + 1.)) /
                            (P->es * s2ph * (mlb - 2. * xy.y * ml) / c + 2. * (xy.y - ml) * (c * mlp - 1. / s2ph) - mlp - mlp);
        lp.phi += dPhi;
        if (fabs(dPhi) <= ITOL) break;
    }
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // Far from the central meridian Newton's method can settle on a root beyond a pole.
    if (vorn_conic_beyond_pole(lp.phi)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // The parallel's own cone angle from both its sine and cosine: the arcsine alone would fold
    // angles beyond a right angle (far longitudes at high latitude) back onto nearer ones.
    const double sp = sin(lp.phi);
    const double k = tan(lp.phi) * sqrt(1. - P->es * sp * sp);
    const double ml = vorn_mlfn(lp.phi, sp, cos(lp.phi), Q->en);
    lp.lam = atan2(xy.x * k, 1. - (xy.y - ml) * k) / sp;
    return within_edge(P, lp);
}

LP s_inverse(XY xy, VORN P) {
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp;
    xy.y = P->phi0 + xy.y;
    if (fabs(xy.y) <= TOL) {
        // The equator's own length ends at the antimeridian too.
        lp.lam = xy.x;
        lp.phi = 0.;
        return within_edge(P, lp);
    }
    lp.phi = xy.y;
    const double B = xy.x * xy.x + xy.y * xy.y;
    int i = N_ITER;
    for (; i; --i) {
        const double tp = tan(lp.phi);
        const double dphi = (xy.y * (lp.phi * tp + 1.) - lp.phi - .5 * (lp.phi * lp.phi + B) * tp) / ((lp.phi - xy.y) / tp - 1.);
        lp.phi -= dphi;
        if (fabs(dphi) <= CONV) break;
    }
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (vorn_conic_beyond_pole(lp.phi)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // As on the ellipsoid, the cone angle from its sine and cosine.
    const double tp = tan(lp.phi);
    lp.lam = atan2(xy.x * tp, 1. - (xy.y - lp.phi) * tp) / sin(lp.phi);
    return within_edge(P, lp);
}
}  // namespace

VORN_PARAMS(poly) = {{}};
VORN_FACTS(poly, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=poly +ellps=WGS84 +lat_0=30");
VORN_PROJECTION(poly, "Polyconic (American)\n\tConic, Sph&Ell") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (P->es != 0.0) {
        vorn_enfn_fill(P->es, Q->en);
        Q->ml0 = vorn_mlfn(P->phi0, sin(P->phi0), cos(P->phi0), Q->en);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        Q->ml0 = -P->phi0;
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
