// General sinusoidal series m theta + sin theta = n sin phi: the sinusoidal (also on the
// ellipsoid), Eckert VI, McBryde-Thomas flat-polar sinusoidal and any given m, n.
#include "vorn4/geomath.h"
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"
#include "geomath/vorn_geomath_private.h"

namespace {
// Runs two separate paths over one parameter block. The spherical pair works through an auxiliary
// angle theta and uses m, n, C_x and C_y, which sphere() stores for each spherical member. The
// ellipsoidal pair is used by sinu alone when es is not 0, and reads only en, the meridian
// distance coefficients. In both inverses y alone gives the latitude, and x is then divided by the
// scale of that parallel.
struct vorn_opaque {
    double en[VORN_EN_SIZE];
    double m, n, C_x, C_y;
};

// x is lam times the radius of the parallel on the ellipsoid, and y is the distance along the
// meridian from the equator. en must have been filled for the same es.
XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double s = sin(lp.phi), c = cos(lp.phi);
    return XY{lp.lam * c / sqrt(1. - P->es * s * s), vorn_mlfn(lp.phi, s, c, Q->en)};
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    lp.phi = vorn_inv_mlfn(P->ctx, xy.y, P->es, Q->en);
    const double a = fabs(lp.phi);
    // Below pi/2 the cosine is not zero and x can be divided by it.
    if (a < M_HALFPI) {
        const double s = sin(lp.phi);
        lp.lam = xy.x * sqrt(1. - P->es * s * s) / cos(lp.phi);
    } else if (a - 1e-10 < M_HALFPI) {
        // Up to 1e-10 past pi/2 counts as the pole, where the parallel has no length and any
        // longitude would do; 0 is chosen.
        lp.lam = 0.;
    } else {
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    }
    return lp;
}

// Theta comes from one of three cases: Newton's method when m is not 0, a direct arcsine when only
// n differs from 1, and the latitude itself for m = 0, n = 1.
XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double theta = lp.phi;
    if (Q->m != 0.) {
        const double k = Q->n * sin(lp.phi), m = Q->m;
        const vorn_newton r =
            vorn_newton_solve(lp.phi, 8, 1e-7, [k, m](double t) { return (m * t + sin(t) - k) / (m + cos(t)); });
        // An unsettled iterate would give a plausible but wrong point, so the point fails instead.
        if (!r.converged) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        theta = r.t;
    } else if (Q->n != 1.) {
        theta = aasin(P->ctx, Q->n * sin(lp.phi));
    }
    return XY{Q->C_x * lp.lam * (Q->m + cos(theta)), Q->C_y * theta};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // Going back needs no iteration: t follows from y, and the series then gives sin(phi)
    // explicitly.
    const double t = xy.y / Q->C_y;
    double phi = t;
    if (Q->m != 0.)
        phi = aasin(P->ctx, (Q->m * t + sin(t)) / Q->n);
    else if (Q->n != 1.)
        phi = aasin(P->ctx, sin(t) / Q->n);
    // The meridian factor is of the auxiliary angle t, not of the latitude.
    return LP{xy.x / (Q->C_x * (Q->m + cos(t))), phi};
}

// A spherical member of shape m, n with its scale constants.
VORN sphere(VORN P, double m, double n, double C_x, double C_y) {
    // The empty braces zero en, which the spherical functions do not read.
    return vorn_pcyl_sphere_with(P, vorn_opaque{{}, m, n, C_x, C_y}, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

VORN_PARAMS(gn_sinu) = {
    vorn_real("m", nullptr, "series constant m"),
    vorn_real("n", nullptr, "series constant n"),
    {}};
VORN_FACTS(gn_sinu, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=gn_sinu +R=6371000 +m=2 +n=3");
VORN_PROJECTION(gn_sinu, "General Sinusoidal Series\n\tPCyl, Sph.\n\tm= n=") {
    // Neither constant has a default, so both must be given.
    if (!vorn_given(P, "n") || !vorn_given(P, "m"))
        return vorn_setup_failed(P, -99);
    const double n = vorn_arg_f(P, "n");
    const double m = vorn_arg_f(P, "m");
    // For m = 2, n = 3 this gives C_y = 1 and C_x = 1/3, so the equator has x = lam. n = 0 or m =
    // -1 ends in infinity or NaN, which the check below refuses.
    const double C_y = sqrt((m + 1.) / n);
    const double C_x = C_y / (m + 1.);
    // Shapes without a finite positive scale would map every point to NaN or infinity.
    if (!(C_y > 0. && C_x > 0. && C_y < HUGE_VAL && C_x < HUGE_VAL)) return vorn_setup_failed(P, -99);
    return sphere(P, m, n, C_x, C_y);
}

VORN_PARAMS(sinu) = {{}};
VORN_FACTS(sinu, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=sinu +ellps=WGS84");
VORN_PROJECTION(sinu, "Sinusoidal (Sanson-Flamsteed)\n\tPCyl, Sph&Ell") {
    // m = 0, n = 1 with unit scales reduces the series to x = lam cos(phi), y = phi.
    if (P->es == 0.) return sphere(P, 0., 1., 1., 1.);
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // Both ellipsoidal functions read en, so it is filled before the projection is returned.
    vorn_enfn_fill(P->es, Q->en);
    P->fwd = e_forward;
    P->inv = vorn_pcyl_checked<e_inverse>;
    return P;
}

VORN_PARAMS(eck6) = {{}};
VORN_FACTS(eck6, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=eck6 +R=6371000");
VORN_PROJECTION(eck6, "Eckert VI\n\tPCyl, Sph.") {
    // At the pole theta = pi/2 satisfies the series, as pi/2 + 1 = n. The factor m + cos(theta) is
    // then 1 against 2 at the equator, a pole line of half length.
    return sphere(P, 1., 2.5707963267948966, 0.4410127717245515, 0.882025543449103);
}

VORN_PARAMS(mbtfps) = {{}};
VORN_FACTS(mbtfps, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mbtfps +R=6371000");
VORN_PROJECTION(mbtfps, "McBryde-Thomas Flat-Polar Sinusoidal\n\tPCyl, Sph.") {
    // Here pi/4 + 1 = n again puts theta at pi/2 on the pole; the factor drops from 1.5 to 0.5, a
    // third of the equator.
    return sphere(P, 0.5, 1.7853981633974483, 0.6110641829418343, 0.9165962744127515);
}
