// Chamberlin trimetric: each point placed by its great-circle distances from three control points,
// the three resulting positions averaged; forward only.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1e-9;
constexpr double THIRD = 0.3333333333333333;

struct VECT {
    double r, Az;
};

struct ControlPoint {
    double phi, lam, cosphi, sinphi;
    VECT v;
    XY p;
    double Az;
};

struct vorn_opaque {
    ControlPoint c[3];
    XY p;
    double beta_0, beta_1, beta_2;
    int ccw;  // control points run anticlockwise: work on the mirrored sphere and mirror back
};

// Great-circle distance and azimuth (radians) from the first point to the second, given the
// latitude and longitude differences and the cosines and sines of both latitudes.
VECT vect(vornCtx ctx, double dphi, double c1, double s1, double c2, double s2, double dlam) {
    VECT v;
    const double cdl = cos(dlam);
    if (fabs(dphi) > 1. || fabs(dlam) > 1.) {
        v.r = aacos(ctx, s1 * s2 + c1 * c2 * cdl);
    } else {
        const double dp = sin(.5 * dphi);
        const double dl = sin(.5 * dlam);
        v.r = 2. * aasin(ctx, sqrt(dp * dp + c1 * c2 * dl * dl));
    }
    if (fabs(v.r) > TOL)
        v.Az = atan2(c2 * sin(dlam), c1 * s2 - s1 * c2 * cdl);
    else
        v.r = v.Az = 0.;
    return v;
}

// Angle (radians) opposite side a of a plane triangle with sides b, c, a.
double lc(vornCtx ctx, double b, double c, double a) { return aacos(ctx, .5 * (b * b + c * c - a * a) / (b * c)); }

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double sinphi = sin(lp.phi), cosphi = cos(lp.phi);
    VECT v[3];
    for (int i = 0; i < 3; ++i) {
        v[i] = vect(P->ctx, lp.phi - Q->c[i].phi, Q->c[i].cosphi, Q->c[i].sinphi, cosphi, sinphi, lp.lam - Q->c[i].lam);
        if (v[i].r == 0.0) {
            xy = Q->c[i].p;
            if (Q->ccw) xy.x = -xy.x;
            return xy;
        }
        v[i].Az = adjlon(v[i].Az - Q->c[i].v.Az);
        if (Q->ccw) v[i].Az = -v[i].Az;
    }
    xy = Q->p;
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        double a = lc(P->ctx, Q->c[i].v.r, v[i].r, v[j].r);
        if (v[i].Az < 0.) a = -a;
        if (i == 0) {
            xy.x += v[i].r * cos(a);
            xy.y -= v[i].r * sin(a);
        } else if (i == 1) {
            a = Q->beta_1 - a;
            xy.x -= v[i].r * cos(a);
            xy.y -= v[i].r * sin(a);
        } else {
            a = Q->beta_2 - a;
            xy.x += v[i].r * cos(a);
            xy.y += v[i].r * sin(a);
        }
    }
    xy.x *= THIRD;
    xy.y *= THIRD;
    if (Q->ccw) xy.x = -xy.x;
    return xy;
}
}  // namespace

VORN_PARAMS(chamb) = {
    vorn_angle("lat_1", "0", "latitude of the first control point"),
    vorn_angle("lon_1", "0", "longitude of the first control point"),
    vorn_angle("lat_2", "0", "latitude of the second control point"),
    vorn_angle("lon_2", "0", "longitude of the second control point"),
    vorn_angle("lat_3", "0", "latitude of the third control point"),
    vorn_angle("lon_3", "0", "longitude of the third control point"),
    {}};
VORN_FACTS(chamb, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE,
           "+vorn=chamb +R=1 +lat_1=40 +lon_1=-100 +lat_2=40 +lon_2=-80 +lat_3=20 +lon_3=-90");
VORN_PROJECTION(chamb, "Chamberlin Trimetric\n\tMisc Sph, no inv.\n\tlat_1= lon_1= lat_2= lon_2= lat_3= lon_3=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    static const char *const keys[3][2] = {{"lat_1", "lon_1"}, {"lat_2", "lon_2"}, {"lat_3", "lon_3"}};
    for (int i = 0; i < 3; ++i) {
        Q->c[i].phi = vorn_arg_f(P, keys[i][0]);
        Q->c[i].lam = vorn_arg_f(P, keys[i][1]);
        Q->c[i].lam = adjlon(Q->c[i].lam - P->lam0);
        Q->c[i].cosphi = cos(Q->c[i].phi);
        Q->c[i].sinphi = sin(Q->c[i].phi);
    }
    for (int i = 0; i < 3; ++i) {
        const int j = i == 2 ? 0 : i + 1;
        Q->c[i].v = vect(P->ctx, Q->c[j].phi - Q->c[i].phi, Q->c[i].cosphi, Q->c[i].sinphi, Q->c[j].cosphi,
                         Q->c[j].sinphi, Q->c[j].lam - Q->c[i].lam);
        if (Q->c[i].v.r == 0.0) return vorn_setup_failed(P, VORN_ERR_NO_CONTROL_DISTANCE);
    }
    // The plane layout puts the third point to the right of the line from the first to the
    // second; the other order would mix mirrored and unmirrored estimates.
    const VECT to3 = vect(P->ctx, Q->c[2].phi - Q->c[0].phi, Q->c[0].cosphi, Q->c[0].sinphi, Q->c[2].cosphi,
                          Q->c[2].sinphi, Q->c[2].lam - Q->c[0].lam);
    Q->ccw = adjlon(to3.Az - Q->c[0].v.Az) < 0.;
    Q->beta_0 = lc(P->ctx, Q->c[0].v.r, Q->c[2].v.r, Q->c[1].v.r);
    Q->beta_1 = lc(P->ctx, Q->c[0].v.r, Q->c[1].v.r, Q->c[2].v.r);
    Q->beta_2 = M_PI - Q->beta_0;
    Q->c[0].p.y = Q->c[2].v.r * sin(Q->beta_0);
    Q->c[1].p.y = Q->c[0].p.y;
    Q->p.y = 2. * Q->c[0].p.y;
    Q->c[2].p.y = 0.;
    Q->c[1].p.x = .5 * Q->c[0].v.r;
    Q->c[0].p.x = -Q->c[1].p.x;
    Q->c[2].p.x = Q->c[0].p.x + Q->c[2].v.r * cos(Q->beta_0);
    Q->p.x = Q->c[2].p.x;
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
