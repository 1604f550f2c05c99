// Oblique cylindrical equal-area: the cylinder touches a great circle given by a point and
// azimuth or by two points.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
struct vorn_opaque {
    double rok;
    double rtk;
    double sinphi;
    double cosphi;
    double singam;
    double cosgam;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double t = cos(lp.lam);
    xy.x = atan((tan(lp.phi) * Q->cosphi + Q->sinphi * sin(lp.lam)) / t);
    if (t < 0.) xy.x += M_PI;
    xy.x *= Q->rtk;
    xy.y = Q->rok * (Q->sinphi * sin(lp.phi) - Q->cosphi * cos(lp.phi) * sin(lp.lam));
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    xy.y /= Q->rok;
    xy.x /= Q->rtk;
    // The image is the band |y| <= 1 of the unit cylinder.
    if (!(fabs(xy.y) <= 1.)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double t = sqrt(1. - xy.y * xy.y);
    // The rotated unit vector's components; atan2 keeps the latitude exact near the poles,
    // where an arcsine loses half the digits.
    const double e = t * Q->sinphi * sin(xy.x) - xy.y * Q->cosphi;
    const double n = t * cos(xy.x);
    lp.phi = atan2(xy.y * Q->sinphi + t * Q->cosphi * sin(xy.x), hypot(e, n));
    lp.lam = atan2(e, n);
    return lp;
}
}  // namespace

VORN_PARAMS(ocea) = {
    vorn_angle("alpha", nullptr, "azimuth of the central line"),
    vorn_angle("lonc", "0", "longitude of the centre"),
    vorn_angle("lat_1", "0", "latitude of the first point"),
    vorn_angle("lon_1", "0", "longitude of the first point"),
    vorn_angle("lat_2", "0", "latitude of the second point"),
    vorn_angle("lon_2", "0", "longitude of the second point"),
    {}};
VORN_FACTS(ocea, VORN_FAMILY_CYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=ocea +R=1 +lat_1=10 +lon_1=-20 +lat_2=40 +lon_2=30");
VORN_PROJECTION(ocea, "Oblique Cylindrical Equal Area\n\tCyl, Sphlonc= alpha= or\n\tlat_1= lat_2= lon_1= lon_2=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->rok = 1. / P->k0;
    Q->rtk = P->k0;
    double phi_0, gamma;
    if (vorn_given(P, "alpha")) {
        // The central line leaves the centre (lonc, lat_0) at azimuth alpha; its pole is a quarter
        // turn to the left of that direction.
        const double alpha = vorn_arg_f(P, "alpha");
        const double lonc = vorn_arg_f(P, "lonc");
        const double phic = P->phi0;
        P->centre_lam = lonc;
        gamma = atan2(-cos(alpha), -sin(phic) * sin(alpha)) + lonc;
        phi_0 = asin(cos(phic) * sin(alpha));
    } else {
        const double phi_1 = vorn_arg_f(P, "lat_1");
        const double phi_2 = vorn_arg_f(P, "lat_2");
        const double lam_1 = vorn_arg_f(P, "lon_1");
        const double lam_2 = vorn_arg_f(P, "lon_2");
        gamma = atan2(cos(phi_1) * sin(phi_2) * cos(lam_1) - sin(phi_1) * cos(phi_2) * cos(lam_2),
                      sin(phi_1) * cos(phi_2) * sin(lam_2) - cos(phi_1) * sin(phi_2) * sin(lam_1));
        phi_0 = atan(-cos(gamma - lam_1) / tan(phi_1));
    }
    // An axis that the definition leaves undetermined would give NaN for every point.
    if (!std::isfinite(gamma) || !std::isfinite(phi_0)) return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_BAD);
    P->lam0 = gamma + M_HALFPI;
    Q->cosphi = cos(phi_0);
    Q->sinphi = sin(phi_0);
    Q->cosgam = cos(gamma);
    Q->singam = sin(gamma);
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
