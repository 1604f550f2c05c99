// Roussilhe oblique stereographic: series in the meridian distance from the origin and the
// reduced longitude, on any ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
// Maps latitude and longitude to the plane and back with truncated power series about the origin
// latitude, so the error grows with distance from it. Setup evaluates every coefficient once from
// phi0 and es, and both directions then only read them. Forward turns a point into two arc
// lengths, along the meridian and along the parallel, and feeds them to the A and B series;
// inverse gets the latitude from the D series first, because the longitude step needs it.
struct vorn_opaque {
    double s0;
    double A1, A2, A3, A4, A5, A6;
    double B1, B2, B3, B4, B5, B6, B7, B8;
    double C1, C2, C3, C4, C5, C6, C7, C8;
    double D1, D2, D3, D4, D5, D6, D7, D8, D9, D10, D11;
    void *en;  // MDIST series, owned
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double sp = sin(lp.phi);
    const double cp = cos(lp.phi);
    const double s = vorn_mdist(lp.phi, sp, cp, Q->en) - Q->s0;
    const double s2 = s * s;
    // Arc length along the point's own parallel, in units of the semi-major axis.
    const double al = lp.lam * cp / sqrt(1. - P->es * sp * sp);
    const double al2 = al * al;
    xy.x = P->k0 * al * (1. + s2 * (Q->A1 + s2 * Q->A4) - al2 * (Q->A2 + s * Q->A3 + s2 * Q->A5 + al2 * Q->A6));
    // On the central meridian al is 0 and only s, B2 and B8 count. On a sphere s = 0.1 gives 0.1 +
    // 0.001/12 + 0.00001/120 = 0.1000834, which is 2 tan(s/2).
    xy.y = P->k0 * (al2 * (Q->B1 + al2 * Q->B4) +
                    s * (1. + al2 * (Q->B3 - al2 * Q->B6) + s2 * (Q->B2 + s2 * Q->B8) + s * al2 * (Q->B5 + s * Q->B7)));
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double x = xy.x / P->k0;
    const double y = xy.y / P->k0;
    const double x2 = x * x;
    const double y2 = y * y;
    // Here al is a meridian distance, not the forward's arc along the parallel. D1 equals B1, so
    // its term takes off the bend of the parallels.
    const double al = Q->s0 + y * (1. - Q->D2 * y2 + Q->D8 * y2 * y2) +
                      x2 * (-Q->D1 + y * (-Q->D3 + y * (-Q->D5 + y * (-Q->D7 + y * Q->D11))) +
                            x2 * (Q->D4 + y * (Q->D6 + y * Q->D10) - x2 * Q->D9));
    lp.phi = vorn_inv_mdist(P->ctx, al, Q->en);
    const double s = sin(lp.phi);
    // The series yields the arc along the parallel; the last factors turn it into longitude at the
    // latitude just found.
    lp.lam = x * (1. - Q->C1 * y2 + x2 * (Q->C2 + Q->C3 * y - Q->C4 * x2 + Q->C5 * y2 - Q->C7 * x2 * y) + y2 * (Q->C6 * y2 - Q->C8 * x2 * y)) *
             sqrt(1. - P->es * s * s) / cos(lp.phi);
    return lp;
}

void freeup(VORN P) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    // The series hangs off Q, so it is released while Q can still be read.
    if (Q) vorn_dealloc(Q->en);
    vorn_freeup_plain(P);
}
}  // namespace

VORN_PARAMS(rouss) = {{}};
VORN_FACTS(rouss, VORN_FAMILY_AZIMUTHAL, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=rouss +ellps=clrk80 +lat_0=49.5 +lon_0=5");
VORN_PROJECTION_FREE(rouss, "Roussilhe Stereographic\n\tAzi., Ellps.", freeup) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (!(Q->en = vorn_mdist_ini(P->es))) return vorn_setup_failed(P, 0);
    const double s = sin(P->phi0);
    Q->s0 = vorn_mdist(P->phi0, s, cos(P->phi0), Q->en);
    const double t = tan(P->phi0);
    const double t2 = t * t;
    const double es2 = P->es * s * s;
    const double N0 = 1. / sqrt(1. - es2);
    // Gaussian curvature of the ellipsoid at the origin for a unit semi-major axis; 1 on a sphere,
    // where A1 is then 0.25.
    const double R2 = (1. - es2) * (1. - es2) / (1. - P->es);
    const double R4 = R2 * R2;

    Q->A1 = R2 / 4.;
    Q->A2 = R2 * (2 * t2 - 1. - 2. * es2) / 12.;
    Q->A3 = R2 * t * (1. + 4. * t2) / (12. * N0);
    Q->A4 = R4 / 24.;
    Q->A5 = R4 * (-1. + t2 * (11. + 12. * t2)) / 24.;
    Q->A6 = R4 * (-2. + t2 * (11. - 2. * t2)) / 240.;
    Q->B1 = t / (2. * N0);
    Q->B2 = R2 / 12.;
    Q->B3 = R2 * (1. + 2. * t2 - 2. * es2) / 4.;
    Q->B4 = R2 * t * (2. - t2) / (24. * N0);
    Q->B5 = R2 * t * (5. + 4. * t2) / (8. * N0);
    Q->B6 = R4 * (-2. + t2 * (-5. + 6. * t2)) / 48.;
    Q->B7 = R4 * (5. + t2 * (19. + 12. * t2)) / 24.;
    Q->B8 = R4 / 120.;
    Q->C3 = R2 * t * (1. + t2) / (3. * N0);
    Q->C4 = R4 * (-3. + t2 * (34. + 22. * t2)) / 240.;
    Q->C5 = R4 * (4. + t2 * (13. + 12. * t2)) / 24.;
    Q->C6 = R4 / 16.;
    Q->C7 = R4 * t * (11. + t2 * (33. + t2 * 16.)) / (48. * N0);
    Q->C8 = R4 * t * (1. + t2 * 4.) / (36. * N0);
    Q->D1 = t / (2. * N0);
    Q->D2 = R2 / 12.;
    Q->D3 = R2 * (2 * t2 + 1. - 2. * es2) / 4.;
    Q->D4 = R2 * t * (1. + t2) / (8. * N0);
    Q->D5 = R2 * t * (1. + t2 * 2.) / (4. * N0);
    Q->D6 = R4 * (1. + t2 * (6. + t2 * 6.)) / 16.;
    Q->D7 = R4 * t2 * (3. + t2 * 4.) / 8.;
    Q->D8 = R4 / 80.;
    Q->D9 = R4 * t * (-21. + t2 * (178. - t2 * 26.)) / 720.;
    Q->D10 = R4 * t * (29. + t2 * (86. + t2 * 48.)) / (96. * N0);
    Q->D11 = R4 * t * (37. + t2 * 44.) / (96. * N0);
    // Shared with the forward series, so A1 and A2 must already be set.
    Q->C1 = Q->A1;
    Q->C2 = Q->A2;
    P->fwd = e_forward;
    P->inv = e_inverse;
    return P;
}
