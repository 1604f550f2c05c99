// Winkel I: the mean of the equirectangular and the sinusoidal.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double cosphi1;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    xy.x = .5 * lp.lam * (cos(lp.phi) + Q->cosphi1);
    xy.y = lp.phi;
    return xy;
}

LP formula_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    lp.phi = xy.y;
    lp.lam = 2. * xy.x / (cos(xy.y) + Q->cosphi1);
    return lp;
}

// Bounded by the meridians 180 degrees from the centre: x beyond them is off the map.
LP s_inverse(XY xy, VORN P) { return vorn_pcyl_checked<formula_inverse>(xy, P); }
}  // namespace

VORN_PARAMS(wink1) = {
    vorn_angle("lat_ts", "0", "latitude of true scale"),
    {}};
VORN_FACTS(wink1, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wink1 +R=1 +lat_ts=50.459");
VORN_PROJECTION(wink1, "Winkel I\n\tPCyl., Sph.\n\tlat_ts=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->cosphi1 = cos(vorn_arg_f(P, "lat_ts"));
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
