// International Map of the World modified polyconic: two control parallels true to scale, the
// meridians straight lines through their points on them.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr double TOL = 1e-10;
constexpr double EPS = 1e-10;
// The inverse converges geometrically, a digit or more per pass over a sheet; far outside the
// sheets it crawls or wanders, and the point fails instead of holding the caller.
constexpr int MAX_ITER = 200;

struct vorn_opaque {
    double P, Pp, Q, Qp, R_1, R_2, sphi_1, sphi_2, C2;
    double phi_1, phi_2, lam_1;
    double en[VORN_EN_SIZE];
    int mode;  // 0: both control parallels off the equator; 1: phi_1 on it; -1: phi_2 on it
};

// Forward on the unit earth, also giving the height yc of the point's meridian on the control
// parallel phi_1. Each parallel is a circle of radius N cot(phi) through its point on the central
// meridian, each meridian the straight line through its points on the control parallels. Both
// meet near the central point, so the heights are solved for as small offsets from it, in the
// circle's curvature: exact on the equator (a straight line) and free of the cancellation
// between radii that grow without bound towards it.
XY loc_for(LP lp, const VORN P, double *yc) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double xb, yb, xc;
    if (Q->mode < 0) {
        xb = lp.lam;
        yb = Q->C2;
    } else {
        const double t = lp.lam * Q->sphi_2;
        xb = Q->R_2 * sin(t);
        yb = Q->C2 + Q->R_2 * (1. - cos(t));
    }
    if (Q->mode > 0) {
        xc = lp.lam;
        *yc = 0.;
    } else {
        const double t = lp.lam * Q->sphi_1;
        xc = Q->R_1 * sin(t);
        *yc = Q->R_1 * (1. - cos(t));
    }
    const double D = (xb - xc) / (yb - *yc);
    const double sp = sin(lp.phi);
    const double m = vorn_mlfn(lp.phi, sp, cos(lp.phi), Q->en);
    const double xa = Q->Pp + Q->Qp * m;
    const double ya = Q->P + Q->Q * m;
    const double k = tan(lp.phi) * sqrt(1. - P->es * sp * sp);
    // Height of the central point: the circle passes through (xa, ya) on the central meridian's
    // line of control points.
    const double C = ya - k * xa * xa / (1. + sqrt(1. - k * k * xa * xa));
    // The meridian's line reaches the central height at X0; the small root of the circle through
    // the line's continuation gives the rise h.
    const double X0 = xc + D * (C - *yc);
    const double a = 1. - k * X0 * D;
    const double h = k * X0 * X0 / (a + sqrt(a * a - k * k * (1. + D * D) * X0 * X0));
    return XY{X0 + D * h, C + h};
}

XY e_forward(LP lp, VORN P) {
    double yc;
    const XY xy = loc_for(lp, P, &yc);
    // Far from the sheets the construction's circles stop meeting.
    if (!(fabs(xy.x) < HUGE_VAL && fabs(xy.y) < HUGE_VAL)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp;
    lp.phi = Q->phi_2;
    lp.lam = xy.x / cos(lp.phi);
    double yc = 0.;
    for (int i = MAX_ITER; i; --i) {
        const XY t = loc_for(lp, P, &yc);
        if (!(fabs(t.x) < HUGE_VAL && fabs(t.y) < HUGE_VAL)) break;
        // On the first control parallel's centre both heights are 0: the latitude is already right.
        if (t.y != yc) lp.phi = ((lp.phi - Q->phi_1) * (xy.y - yc) / (t.y - yc)) + Q->phi_1;
        // On the central meridian both x are 0: the longitude is already right.
        if (t.x != 0.) lp.lam = lp.lam * xy.x / t.x;
        if (fabs(t.x - xy.x) <= TOL && fabs(t.y - xy.y) <= TOL) {
            if (!(fabs(lp.phi) <= M_HALFPI) || vorn_conic_outside(P, lp.lam))
                return vorn_point_failed(P, VORN_ERR_INVALID_XY);
            return lp;
        }
    }
    return vorn_point_failed(P, VORN_ERR_TOLERANCE);
}

// Radius, x and height of the control parallel phi on the sheet's edge meridian lam_1.
void xy_of(const vorn_opaque *Q, double es, double phi, double *x, double *y, double *sp, double *R) {
    *sp = sin(phi);
    *R = 1. / (tan(phi) * sqrt(1. - es * *sp * *sp));
    const double F = Q->lam_1 * *sp;
    *y = *R * (1 - cos(F));
    *x = *R * sin(F);
}
}  // namespace

VORN_PARAMS(imw_p) = {
    vorn_angle("lat_1", nullptr, "southern parallel of the sheet"),
    vorn_angle("lat_2", nullptr, "northern parallel of the sheet"),
    vorn_angle("lon_1", nullptr, "meridian of true scale east of the central meridian"),
    {}};
VORN_FACTS(imw_p, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=imw_p +ellps=WGS84 +lat_1=40 +lat_2=44 +lon_0=3");
VORN_PROJECTION(imw_p, "International Map of the World Polyconic\n\tMod. Polyconic, Ell\n\tlat_1= and lat_2= [lon_1=]") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    vorn_enfn_fill(P->es, Q->en);
    if (!vorn_given(P, "lat_1") || !vorn_given(P, "lat_2"))
        return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_MISSING);
    Q->phi_1 = vorn_arg_f(P, "lat_1");
    Q->phi_2 = vorn_arg_f(P, "lat_2");
    const double del = .5 * (Q->phi_2 - Q->phi_1);
    const double sig = .5 * (Q->phi_2 + Q->phi_1);
    if (fabs(del) < EPS || fabs(sig) < EPS) return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_ABS_EQUAL);
    if (Q->phi_2 < Q->phi_1) {
        const double t = Q->phi_1;
        Q->phi_1 = Q->phi_2;
        Q->phi_2 = t;
    }
    if (vorn_given(P, "lon_1")) {
        Q->lam_1 = vorn_arg_f(P, "lon_1");
    } else {
        const double s = fabs(sig * RAD_TO_DEG);
        Q->lam_1 = s <= 60 ? 0.03490658503988659 : s <= 76 ? 0.06981317007977318
                                                           : 0.13962634015954636;
    }
    Q->mode = 0;
    double x1, y1, x2, T2;
    if (Q->phi_1 != 0.) {
        xy_of(Q, P->es, Q->phi_1, &x1, &y1, &Q->sphi_1, &Q->R_1);
    } else {
        Q->mode = 1;
        y1 = 0.;
        x1 = Q->lam_1;
    }
    if (Q->phi_2 != 0.) {
        xy_of(Q, P->es, Q->phi_2, &x2, &T2, &Q->sphi_2, &Q->R_2);
    } else {
        Q->mode = -1;
        T2 = 0.;
        x2 = Q->lam_1;
    }
    const double m1 = vorn_mlfn(Q->phi_1, Q->sphi_1, cos(Q->phi_1), Q->en);
    const double m2 = vorn_mlfn(Q->phi_2, Q->sphi_2, cos(Q->phi_2), Q->en);
    double t = m2 - m1;
    const double s = x2 - x1;
    // Parallels closer than the sheet is wide leave no room for the meridian between them.
    if (!(fabs(s) < fabs(t))) return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_ABS_EQUAL);
    const double y2 = sqrt(t * t - s * s) + y1;
    Q->C2 = y2 - T2;
    t = 1. / t;
    Q->P = (m2 * y1 - m1 * y2) * t;
    Q->Q = (y2 - y1) * t;
    Q->Pp = (m2 * x1 - m1 * x2) * t;
    Q->Qp = (x2 - x1) * t;
    P->fwd = e_forward;
    P->inv = e_inverse;
    return P;
}
