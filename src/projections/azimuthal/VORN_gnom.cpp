// Gnomonic on the sphere: central projection onto the tangent plane, great circles become lines.
#include "projections/azimuthal/vorn_azimuthal.h"

using namespace vorn_azimuthal;

namespace {
constexpr double EPS10 = 1.e-10;

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<Centre>(P);
    const Seen p = seen_from_centre(Q->mode, Q->sinph0, Q->cosph0, lp);
    // Only the open near hemisphere reaches the plane.
    if (p.cos_c <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // Turns the offset sin(c) into tan(c), the distance at which a ray from the sphere's centre
    // meets the plane: 45 degrees from the origin lands at 1.
    const double k = 1. / p.cos_c;
    return XY{k * p.east, k * p.north};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<Centre>(P);
    LP lp = {0.0, 0.0};
    const double rh = hypot(xy.x, xy.y);
    const double z = atan(rh);
    if (fabs(rh) <= EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    // From rh itself: the cosine as the root of 1 - sin^2 keeps no digits next to the horizon.
    const double sinz = sin(z);
    const double cosz = cos(z);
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

VORN_PARAMS(gnom) = {{}};
VORN_FACTS(gnom, VORN_FAMILY_AZIMUTHAL, VORN_PROP_AZIMUTHAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=gnom +R=6371000 +lat_0=40 +lon_0=-100");
VORN_PROJECTION(gnom, "Gnomonic\n\tAzi, Sph.") { return sphere_setup(P, s_forward, s_inverse, EPS10); }
