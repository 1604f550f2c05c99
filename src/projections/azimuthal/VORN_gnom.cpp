// Gnomonic on the sphere: central projection onto the tangent plane, great circles become lines.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS10 = 1.e-10;

enum Mode { N_POLE = 0, S_POLE = 1, EQUIT = 2, OBLIQ = 3 };

struct vorn_opaque {
    double sinph0;
    double cosph0;
    int mode;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy = {0.0, 0.0};
    const double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    const double coslam = cos(lp.lam);
    double cz = 0.0;
    switch (Q->mode) {
    case EQUIT:
        cz = cosphi * coslam;
        break;
    case OBLIQ:
        cz = Q->sinph0 * sinphi + Q->cosph0 * cosphi * coslam;
        break;
    case S_POLE:
        cz = -sinphi;
        break;
    case N_POLE:
        cz = sinphi;
        break;
    }
    // Only the open near hemisphere reaches the plane.
    if (cz <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double k = 1. / cz;
    xy.x = k * cosphi * sin(lp.lam);
    switch (Q->mode) {
    case EQUIT:
        xy.y = k * sinphi;
        break;
    case OBLIQ:
        xy.y = k * (Q->cosph0 * sinphi - Q->sinph0 * cosphi * coslam);
        break;
    case N_POLE:
        xy.y = -k * cosphi * coslam;
        break;
    case S_POLE:
        xy.y = k * cosphi * coslam;
        break;
    }
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    const double rh = hypot(xy.x, xy.y);
    const double z = atan(rh);
    if (fabs(rh) <= EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    const double sinz = sin(z);
    const double cosz = sqrt(1. - sinz * sinz);
    double v;
    switch (Q->mode) {
    case OBLIQ:
        v = cosz * Q->sinph0 + xy.y * sinz * Q->cosph0 / rh;
        lp.phi = fabs(v) >= 1. ? (v > 0. ? M_HALFPI : -M_HALFPI) : asin(v);
        xy.y = (cosz - Q->sinph0 * sin(lp.phi)) * rh;
        xy.x *= sinz * Q->cosph0;
        break;
    case EQUIT:
        v = xy.y * sinz / rh;
        lp.phi = fabs(v) >= 1. ? (v > 0. ? M_HALFPI : -M_HALFPI) : asin(v);
        xy.y = cosz * rh;
        xy.x *= sinz;
        break;
    case S_POLE:
        lp.phi = z - M_HALFPI;
        break;
    case N_POLE:
        lp.phi = M_HALFPI - z;
        xy.y = -xy.y;
        break;
    }
    lp.lam = atan2(xy.x, xy.y);
    return lp;
}
}  // namespace

VORN_PROJECTION(gnom, "Gnomonic\n\tAzi, Sph.") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (fabs(fabs(P->phi0) - M_HALFPI) < EPS10)
        Q->mode = P->phi0 < 0. ? S_POLE : N_POLE;
    else if (fabs(P->phi0) < EPS10)
        Q->mode = EQUIT;
    else {
        Q->mode = OBLIQ;
        Q->sinph0 = sin(P->phi0);
        Q->cosph0 = cos(P->phi0);
    }
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
