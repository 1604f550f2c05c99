// Loximuthal: straight rhumb lines from the central point (lat_1 on the central meridian).
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double EPS = 1e-8;
constexpr double POLE_T = 1e-15;

struct vorn_opaque {
    double phi1, cosphi1, tanphi1;
};

// The isometric latitude difference log(tan t / tan(pi/4 + phi1/2)) with t = pi/4 + phi/2; false at
// the poles, where it is infinite. It grows only as the logarithm of the distance to the pole, so
// the pole is taken only where t is within rounding of it.
bool rhumb_span(const vorn_opaque *Q, double phi, double *span) {
    const double t = M_FORTPI + 0.5 * phi;
    if (fabs(t) < POLE_T || fabs(fabs(t) - M_HALFPI) < POLE_T) return false;
    *span = log(tan(t) / Q->tanphi1);
    return true;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double y = lp.phi - Q->phi1;
    if (fabs(y) < EPS) return XY{lp.lam * Q->cosphi1, y};
    double span;
    return XY{rhumb_span(Q, lp.phi, &span) ? y * lp.lam / span : 0., y};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double phi = xy.y + Q->phi1;
    // Beyond the poles' ordinates.
    if (fabs(phi) > M_HALFPI + 1e-10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (fabs(xy.y) < EPS) return LP{xy.x / Q->cosphi1, phi};
    // The frame's forward takes a latitude within 1e-12 of a pole as the pole, whose image is a
    // point; the longitude is left to the edge test there (NaN): x must be on the point.
    double span;
    if (fabs(phi) >= M_HALFPI - 1e-12 || !rhumb_span(Q, phi, &span)) return LP{NAN, vorn_half_pi_of(phi)};
    return LP{xy.x * span / xy.y, phi};
}
}  // namespace

VORN_PARAMS(loxim) = {
    vorn_angle("lat_1", "0", "latitude of true scale on the central meridian"),
    {}};
VORN_FACTS(loxim, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=loxim +R=6371000 +lat_1=40");
VORN_PROJECTION(loxim, "Loximuthal\n\tPCyl Sph") {
    const double phi1 = vorn_arg_f(P, "lat_1");
    const double cosphi1 = cos(phi1);
    if (cosphi1 < EPS) return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    return vorn_pcyl_sphere_with(P, vorn_opaque{phi1, cosphi1, tan(M_FORTPI + 0.5 * phi1)}, s_forward,
                                 vorn_pcyl_checked<s_inverse>);
}
