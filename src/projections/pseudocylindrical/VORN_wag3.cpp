// Wagner III: equidistant parallels, true to scale along lat_ts.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double TWOTHIRD = 0.6666666666666666;

struct vorn_opaque {
    double C_x;
};

XY s_forward(LP lp, VORN P) {
    // At the pole the cosine is cos(pi/3) = 0.5, so the pole is a line half as long as the equator
    // and the inverse's divisor stays clear of zero up to there.
    return XY{vorn_opaque_of<vorn_opaque>(P)->C_x * lp.lam * cos(TWOTHIRD * lp.phi), lp.phi};
}

LP s_inverse(XY xy, VORN P) { return LP{xy.x / (vorn_opaque_of<vorn_opaque>(P)->C_x * cos(TWOTHIRD * xy.y)), xy.y}; }
}  // namespace

VORN_PARAMS(wag3) = {
    vorn_angle("lat_ts", "0", "latitude of true scale"),
    {}};
VORN_FACTS(wag3, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag3 +R=6371000 +lat_ts=30");
VORN_PROJECTION(wag3, "Wagner III\n\tPCyl., Sph.\n\tlat_ts=") {
    const double ts = vorn_arg_f(P, "lat_ts");
    // Chosen so that at phi = ts the product C_x cos(2 ts / 3) is cos(ts), the parallel's true
    // length: for 30 degrees C_x = 0.8660 / 0.9397 = 0.9216.
    return vorn_pcyl_sphere_with(P, vorn_opaque{cos(ts) / cos(2. * ts / 3.)}, s_forward, vorn_pcyl_checked<s_inverse>);
}
