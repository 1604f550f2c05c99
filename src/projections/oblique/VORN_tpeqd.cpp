// Two-point equidistant, on the sphere: x and y from the great-circle distances to two control
// points, which lie on the x axis symmetric about the origin.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
// Slack on the image boundary, for points whose forward rounded outward.
constexpr double IMAGE_TOL = 1e-10;

struct vorn_opaque {
    double c1[3], c2[3];        // unit vectors of the control points, longitudes from lam0
    double n[3];                // c1 x c2, of length sin z0
    double cz0, sz0;            // cos z0 and sin z0
    double cp1, sp1, cp2, sp2;  // the control latitudes
    double r2z0;                // 1 / (2 z0), z0 the distance between the control points
    double dlam2;
    double hz0, thz0, rhshz0;
    double ca, sa;  // latitude of the pole of the control great circle
    double lp;      // its longitude offset
    double lamc;
};

// One of the planar triangle's side sums that vanish where the point lies on the control great
// circle (zero when the point is between the controls, the first beyond one of them, ...): the sum
// b + c - a of the sides b, c meeting at a vertex, whose cosines give dot = cos a - cos b cos c,
// across = sin b sin c, with the triangle's triple product t. cos a - cos(b + c) = dot + across,
// which cancels when the sum is small; then it is t^2 / (across - dot), sin((b + c - a) / 2) that
// over 2 sin of the half perimeter. Sums above 0.05 are as good from the sides themselves (their
// rounding of a few 1e-16 moves y by less than 1e-14 of itself), and so are
// all of them next to the long way round the great circle (perimeter 2 pi), where that sine
// vanishes instead and the plane's triangle is regular.
double side_sum(double naive, double dot, double across, double t, double perimeter, double *sin_half) {
    if (!(naive < 0.05) || !(perimeter < M_TWOPI - 1.)) return naive > 0. ? naive : 0.;
    if (*sin_half == 0.) *sin_half = sin(0.5 * perimeter);
    const double d = dot < 0. ? t * t / (across - dot) : dot + across;
    const double h = d / (2. * *sin_half);
    return 2. * asin(h < 1. ? h : 1.);
}

// Distances to the two controls from the vectors (atan2 of sine and cosine, exact at the controls),
// x from their squares' difference, y the height of the triangle on the control segment by Heron's
// formula with its vanishing factors taken from the sphere.
XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sp = sin(lp.phi), cp = cos(lp.phi);
    const double p[3] = {cp * cos(lp.lam), cp * sin(lp.lam), sp};
    const double *a = Q->c1, *b = Q->c2;
    const double c1 = p[0] * a[0] + p[1] * a[1] + p[2] * a[2];
    const double c2 = p[0] * b[0] + p[1] * b[1] + p[2] * b[2];
    // Lengths of the cross products, which no more than unit vectors make.
    const double u0 = p[1] * a[2] - p[2] * a[1], u1 = p[2] * a[0] - p[0] * a[2], u2 = p[0] * a[1] - p[1] * a[0];
    const double v0 = p[1] * b[2] - p[2] * b[1], v1 = p[2] * b[0] - p[0] * b[2], v2 = p[0] * b[1] - p[1] * b[0];
    const double s1 = sqrt(u0 * u0 + u1 * u1 + u2 * u2), s2 = sqrt(v0 * v0 + v1 * v1 + v2 * v2);
    const double t = p[0] * Q->n[0] + p[1] * Q->n[1] + p[2] * Q->n[2];
    // The arccosine where it keeps its digits, the sine with it near the controls and their antipodes.
    const double z0 = 2. * Q->hz0;
    const double z1 = fabs(c1) < 0.99 ? acos(c1) : atan2(s1, c1), z2 = fabs(c2) < 0.99 ? acos(c2) : atan2(s2, c2);
    const double sum = z0 + z1 + z2;
    double sin_half = 0.;  // of the perimeter, once one of the sums needs it
    // At the point, and at the second and first controls.
    const double q0 = side_sum(z1 + z2 - z0, Q->cz0 - c1 * c2, s1 * s2, t, sum, &sin_half);
    const double q1 = side_sum(z0 + z2 - z1, c1 - Q->cz0 * c2, Q->sz0 * s2, t, sum, &sin_half);
    const double q2 = side_sum(z0 + z1 - z2, c2 - Q->cz0 * c1, Q->sz0 * s1, t, sum, &sin_half);
    XY xy;
    xy.x = Q->r2z0 * (z1 - z2) * (z1 + z2);
    xy.y = Q->r2z0 * sqrt(sum * q0 * q1 * q2);
    if (t < 0.) xy.y = -xy.y;
    return xy;
}

// The distances to the controls are the plane's; the point's latitude from the control great
// circle comes from the spherical triangle's sides by the half-angle form, with the side sums that
// vanish on the x axis taken from x and y without cancellation.
LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double h = Q->hz0, z0 = 2. * h;
    const double z1 = hypot(xy.y, xy.x + h);
    const double z2 = hypot(xy.y, xy.x - h);
    // No point of the sphere is farther than half the globe from a control point, nor farther
    // from both together than the long way round between them.
    if (z1 > M_PI + IMAGE_TOL || z2 > M_PI + IMAGE_TOL || z1 + z2 > M_TWOPI - 2. * h + IMAGE_TOL)
        return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double sum = z1 + z2, d12 = 4. * h * xy.x / sum;  // z1 - z2 without cancellation
    // cos z1 + cos z2 and cos z1 - cos z2 as products.
    const double s = 2. * cos(0.5 * sum) * cos(0.5 * d12);
    const double d = -2. * sin(0.5 * sum) * sin(0.5 * d12);
    double lam = -atan2(d, (s * Q->thz0));
    const double cosphi = hypot(Q->thz0 * s, d) * Q->rhshz0;
    double phi;
    if (cosphi < 0.99) {
        phi = aacos(P->ctx, cosphi);
    } else {
        // Near the control great circle the arccosine would lose half the digits: the sine from
        // the triangle's sides, with the sums that vanish on the x axis taken from x and y.
        const double y2 = xy.y * xy.y, e = (xy.x - h) * (xy.x + h), z12 = z1 * z2;
        // z1 z2 - |x^2 - h^2|, which vanishes on the axis.
        const double den = z12 + fabs(e);
        const double w = den > 0. ? y2 * (2. * (xy.x * xy.x + h * h) + y2) / den : 0.;
        const double f = 2. * (y2 + (e >= 0. ? w : z12 - e));  // (z1 + z2)^2 - 4 x^2
        const double g = 2. * (y2 + (e >= 0. ? z12 + e : w));  // (z1 + z2)^2 - z0^2
        const double q0 = g / (sum + z0);
        const double q12 = z0 * z0 * f / (sum * sum);
        double q1, q2;
        if (d12 >= 0.) {
            q2 = z0 + d12;
            q1 = q12 / q2;
        } else {
            q1 = z0 - d12;
            q2 = q12 / q1;
        }
        const double gram = sin(0.5 * (sum + z0)) * sin(0.5 * q0) * sin(0.5 * q1) * sin(0.5 * q2);
        phi = atan2(2. * sqrt(gram > 0. ? gram : 0.) / Q->sz0, cosphi);
    }
    if (xy.y < 0.) phi = -phi;
    // Back from the frame of the control great circle to the geographic one.
    lam -= Q->lp;
    const double cp = cos(phi), sp = sin(phi);
    const double vz = Q->sa * sp + Q->ca * cp * cos(lam);
    const double vx = Q->sa * cp * cos(lam) - Q->ca * sp, vy = cp * sin(lam);
    LP lpr;
    lpr.phi = fabs(vz) < 0.99 ? asin(vz) : atan2(vz, hypot(vx, vy));
    lpr.lam = atan2(vy, vx) + Q->lamc;
    return lpr;
}
}  // namespace

VORN_PARAMS(tpeqd) = {
    vorn_angle("lat_1", "0", "latitude of the first point"),
    vorn_angle("lon_1", "0", "longitude of the first point"),
    vorn_angle("lat_2", "0", "latitude of the second point"),
    vorn_angle("lon_2", "0", "longitude of the second point"),
    {}};
VORN_FACTS(tpeqd, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=tpeqd +ellps=WGS84 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20");
VORN_PROJECTION(tpeqd, "Two Point Equidistant\n\tMisc Sph\n\tlat_1= lon_1= lat_2= lon_2=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const double phi_1 = vorn_arg_f(P, "lat_1");
    const double lam_1 = vorn_arg_f(P, "lon_1");
    const double phi_2 = vorn_arg_f(P, "lat_2");
    const double lam_2 = vorn_arg_f(P, "lon_2");
    if (phi_1 == phi_2 && lam_1 == lam_2) return vorn_setup_failed(P, VORN_ERR_NO_CONTROL_DISTANCE);
    P->lam0 = adjlon(0.5 * (lam_1 + lam_2));
    // Control points on either side of the antimeridian: their midpoint is the other way round.
    if (fabs(lam_2 - lam_1) > M_PI) P->lam0 = adjlon(P->lam0 + M_PI);
    Q->dlam2 = adjlon(lam_2 - lam_1);
    Q->cp1 = cos(phi_1);
    Q->cp2 = cos(phi_2);
    Q->sp1 = sin(phi_1);
    Q->sp2 = sin(phi_2);
    // Two control points at one pole under different longitudes are the same point.
    if (aacos(P->ctx, Q->sp1 * Q->sp2 + Q->cp1 * Q->cp2 * cos(Q->dlam2)) == 0.)
        return vorn_setup_failed(P, VORN_ERR_NO_CONTROL_DISTANCE);
    // The controls as vectors, their longitudes from lam0; the distance between them from the sine
    // and cosine, exact for controls close together.
    const double half = 0.5 * Q->dlam2;
    const double c1[3] = {Q->cp1 * cos(-half), Q->cp1 * sin(-half), Q->sp1};
    const double c2[3] = {Q->cp2 * cos(half), Q->cp2 * sin(half), Q->sp2};
    const double n[3] = {c1[1] * c2[2] - c1[2] * c2[1], c1[2] * c2[0] - c1[0] * c2[2], c1[0] * c2[1] - c1[1] * c2[0]};
    for (int i = 0; i < 3; ++i) Q->c1[i] = c1[i], Q->c2[i] = c2[i], Q->n[i] = n[i];
    Q->sz0 = hypot(hypot(n[0], n[1]), n[2]);
    Q->cz0 = c1[0] * c2[0] + c1[1] * c2[1] + c1[2] * c2[2];
    const double z0 = atan2(Q->sz0, Q->cz0);
    Q->hz0 = .5 * z0;
    const double A12 = atan2(Q->cp2 * sin(Q->dlam2), Q->cp1 * Q->sp2 - Q->sp1 * Q->cp2 * cos(Q->dlam2));
    const double pp = aasin(P->ctx, Q->cp1 * sin(A12));
    Q->ca = cos(pp);
    Q->sa = sin(pp);
    Q->lp = adjlon(atan2(Q->cp1 * cos(A12), Q->sp1) - Q->hz0);
    Q->dlam2 *= .5;
    Q->lamc = M_HALFPI - atan2(sin(A12) * Q->sp1, cos(A12)) - Q->dlam2;
    Q->thz0 = tan(Q->hz0);
    Q->rhshz0 = .5 / sin(Q->hz0);
    Q->r2z0 = 0.5 / z0;
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
