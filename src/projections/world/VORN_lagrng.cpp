// Lagrange: conformal world in a circle, longitudes divided by W, with a chosen straight parallel.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1e-10;

struct vorn_opaque {
    double a1;
    double hrw;
    double rw;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    // The poles are handled first because the ratio below would divide by zero at the north one
    // and make v zero at the south one; 2 and -2 are the limits of y there.
    if (fabs(fabs(lp.phi) - M_HALFPI) < TOL) {
        xy.x = 0;
        xy.y = lp.phi < 0 ? -2. : 2.;
        return xy;
    }
    const double s = sin(lp.phi);
    // At lat_1 this power is the reciprocal of a1, so v is 1 and y is 0 for every longitude.
    const double v = Q->a1 * pow((1. + s) / (1. - s), Q->hrw);
    const double c = 0.5 * (v + 1. / v) + cos(lp.lam *= Q->rw);
    // The denominator vanishes where v is 1 and the scaled longitude reaches pi, as with W=1,
    // lat_1=0 at latitude 0, longitude pi: 1 - 1 = 0.
    if (c < TOL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    xy.x = 2. * sin(lp.lam) / c;
    xy.y = (v - 1. / v) / c;
    return xy;
}
}  // namespace

VORN_PARAMS(lagrng) = {
    vorn_real("W", nullptr, "factor W, positive"),
    vorn_angle("lat_1", "0", "latitude whose parallel is straight"),
    {}};
VORN_FACTS(lagrng, VORN_FAMILY_WORLD, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE,
           "+vorn=lagrng +R=1 +W=2 +lat_1=10");
VORN_PROJECTION(lagrng, "Lagrange\n\tMisc Sph, no inv.\n\tW=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const double w = vorn_arg_f(P, "W");
    // Written as "not positive", so a W that reads as NaN fails too.
    if (!(w > 0.)) return vorn_setup_failed(P, VORN_ERR_W_M_NONPOSITIVE);
    Q->rw = 1. / w;
    Q->hrw = 0.5 * Q->rw;
    const double s = sin(vorn_arg_f(P, "lat_1"));
    // A polar lat_1 would make a1 zero or divide by zero.
    if (fabs(fabs(s) - 1.) < TOL) return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    Q->a1 = pow((1. - s) / (1. + s), Q->hrw);
    P->es = 0.;
    P->fwd = s_forward;
    return P;
}
