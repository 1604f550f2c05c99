// Space oblique Mercator for the LANDSAT satellites 1 to 5, by satellite and path number.
#include "projections/satellite/vorn_satellite.h"

#include <cmath>

using vorn_som::vorn_opaque;

VORN_PARAMS(lsat) = {
    vorn_integer("lsat", nullptr, "Landsat satellite number, 1 to 5"),
    vorn_integer("path", nullptr, "path number, 1 to 251 (233 for Landsat 4 and 5)"),
    {}};
VORN_FACTS(lsat, VORN_FAMILY_SATELLITE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=lsat +ellps=GRS80 +lsat=5 +path=27");
VORN_PROJECTION(lsat, "Space oblique for LANDSAT\n\tCyl, Sph&Ell\n\tlsat= path=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const int land = vorn_arg_i(P, "lsat");
    // The satellite is checked before the path because it sets the path's limit: path 240 is
    // accepted for satellite 3 and refused for 4.
    if (land <= 0 || land > 5) return vorn_setup_failed(P, VORN_ERR_LSAT_RANGE);
    const int path = vorn_arg_i(P, "path");
    if (path <= 0 || path > (land <= 3 ? 251 : 233)) return vorn_setup_failed(P, VORN_ERR_PATH_RANGE);
    double alf;
    if (land <= 3) {
        // The step is 2 pi / 251, or 2 pi / 233 in the other branch, so the paths go once round
        // the globe. Satellite 5 with path 27 gives 2.25671 - 0.72809 = 1.52862 radians.
        P->lam0 = 2.2492058070450924 - 0.025032610785576042 * path;
        Q->p22 = 103.2669323;
        alf = 1.729481662386221;
    } else {
        P->lam0 = 2.2567107228286685 - 0.026966460545835135 * path;
        Q->p22 = 98.8841202;
        alf = 1.7139133254584316;
    }
    Q->p22 /= 1440.;
    Q->sa = sin(alf);
    Q->ca = cos(alf);
    if (fabs(Q->ca) < 1e-9) Q->ca = 1e-9;
    // The forward looks for a transformed longitude between rlm and rlm2, one full revolution.
    Q->rlm = 1.6341348883592068;
    Q->rlm2 = Q->rlm + M_TWOPI;
    // Integrates the track's series from p22, sa and ca as well as the ellipsoid, so those must
    // have their final values by now.
    vorn_som::setup(P, Q);
    P->fwd = vorn_som::e_forward;
    P->inv = vorn_som::e_inverse;
    return P;
}
