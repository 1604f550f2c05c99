// Two-point equidistant, on the sphere: x and y from the great-circle distances to two control
// points, which lie on the x axis symmetric about the origin.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
// Slack on the image boundary, for points whose forward rounded outward.
constexpr double IMAGE_TOL = 1e-10;

struct vorn_opaque {
    double cp1, sp1, cp2, sp2;  // the control latitudes
    double ccs, cs, sc;
    double r2z0, z02;  // 1 / (2 z0) and z0^2, z0 the distance between the control points
    double dlam2;
    double hz0, thz0, rhshz0;
    double ca, sa;  // latitude of the pole of the control great circle
    double lp;      // its longitude offset
    double lamc;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sp = sin(lp.phi);
    const double cp = cos(lp.phi);
    const double dl1 = lp.lam + Q->dlam2;
    const double dl2 = lp.lam - Q->dlam2;
    double z1 = aacos(P->ctx, Q->cp1 * cp * cos(dl1) + Q->sp1 * sp);
    double z2 = aacos(P->ctx, Q->cp2 * cp * cos(dl2) + Q->sp2 * sp);
    z1 *= z1;
    z2 *= z2;
    const double t = z1 - z2;
    XY xy;
    xy.x = Q->r2z0 * t;
    const double u = Q->z02 - t;
    xy.y = Q->r2z0 * asqrt(4. * Q->z02 * z2 - u * u);
    if (Q->ccs * sp - cp * (Q->cs * sin(dl1) - Q->sc * sin(dl2)) < 0.) xy.y = -xy.y;
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double z1 = hypot(xy.y, xy.x + Q->hz0);
    const double z2 = hypot(xy.y, xy.x - Q->hz0);
    // No point of the sphere is farther than half the globe from a control point, nor farther
    // from both together than the long way round between them.
    if (z1 > M_PI + IMAGE_TOL || z2 > M_PI + IMAGE_TOL || z1 + z2 > M_TWOPI - 2. * Q->hz0 + IMAGE_TOL)
        return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double cz1 = cos(z1);
    const double cz2 = cos(z2);
    const double s = cz1 + cz2;
    const double d = cz1 - cz2;
    double lam = -atan2(d, (s * Q->thz0));
    double phi = aacos(P->ctx, hypot(Q->thz0 * s, d) * Q->rhshz0);
    if (xy.y < 0.) phi = -phi;
    // Back from the frame of the control great circle to the geographic one.
    lam -= Q->lp;
    const double cp = cos(phi);
    LP lpr;
    lpr.phi = aasin(P->ctx, Q->sa * sin(phi) + Q->ca * cp * cos(lam));
    lpr.lam = atan2(cp * sin(lam), (Q->sa * cp * cos(lam) - Q->ca * sin(phi))) + Q->lamc;
    return lpr;
}
}  // namespace

VORN_PARAMS(tpeqd) = {
    vorn_angle("lat_1", "0", "latitude of the first point"),
    vorn_angle("lon_1", "0", "longitude of the first point"),
    vorn_angle("lat_2", "0", "latitude of the second point"),
    vorn_angle("lon_2", "0", "longitude of the second point"),
    {}};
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
    Q->cs = Q->cp1 * Q->sp2;
    Q->sc = Q->sp1 * Q->cp2;
    Q->ccs = Q->cp1 * Q->cp2 * sin(Q->dlam2);
    const double z0 = aacos(P->ctx, Q->sp1 * Q->sp2 + Q->cp1 * Q->cp2 * cos(Q->dlam2));
    // Two control points at one pole under different longitudes are the same point.
    if (z0 == 0.) return vorn_setup_failed(P, VORN_ERR_NO_CONTROL_DISTANCE);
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
    Q->z02 = z0 * z0;
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
