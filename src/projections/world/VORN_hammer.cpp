// Hammer and Eckert-Greifendorff: the equatorial Lambert azimuthal equal-area with longitudes
// scaled by W and the result stretched by M.
#include "core/vorn_internal.h"

namespace {
constexpr double EPS = 1.0e-10;

struct vorn_opaque {
    double w;
    double m, rm;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double cosphi = cos(lp.phi);
    const double d = sqrt(2. / (1. + cosphi * cos(lp.lam *= Q->w)));
    xy.x = Q->m * d * cosphi * sin(lp.lam);
    xy.y = Q->rm * d * sin(lp.phi);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // Back to the equatorial azimuthal equal-area of the scaled longitude: both axes lose the
    // factors the forward gave them (W x and y alone hold only for M = 1).
    const double X = Q->w * xy.x * Q->rm;
    const double Y = xy.y / Q->rm;
    const double zz = 1. - 0.25 * X * X - 0.25 * Y * Y;
    if (!(zz >= 0.)) return vorn_point_failed(P, VORN_ERR_LATLON_LIMITS);
    const double z = sqrt(zz);
    // On the rim 2z^2 - 1 is 0 and atan2 still gives the rim meridian (or 0 at the poles).
    lp.lam = aatan2(X * z, 2. * z * z - 1.) / Q->w;
    lp.phi = aasin(P->ctx, z * Y);
    // The disc holds more than the image: a longitude past the rim meridian is outside, except
    // at a pole, where the longitude is only rounding.
    if (fabs(lp.lam) > M_PI + EPS) {
        if (fabs(fabs(lp.phi) - M_HALFPI) > EPS) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.lam = 0.;
    }
    return lp;
}
}  // namespace

VORN_PARAMS(hammer) = {
    vorn_real("W", "0.5", "Eckert-Greifendorff factor W"),
    vorn_real("M", "1", "area scale factor M"),
    {}};
VORN_FACTS(hammer, VORN_FAMILY_WORLD, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=hammer +R=1");
VORN_PROJECTION(hammer, "Hammer & Eckert-Greifendorff\n\tMisc Sph, \n\tW= M=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->w = fabs(vorn_arg_f(P, "W"));
    if (Q->w <= 0.) return vorn_setup_failed(P, VORN_ERR_W_M_NONPOSITIVE);
    Q->m = fabs(vorn_arg_f(P, "M"));
    if (Q->m <= 0.) return vorn_setup_failed(P, VORN_ERR_W_M_NONPOSITIVE);
    Q->rm = 1. / Q->m;
    Q->m /= Q->w;
    P->es = 0.;
    P->fwd = s_forward;
    P->inv = s_inverse;
    return P;
}
