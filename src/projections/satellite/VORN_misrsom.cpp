// Space oblique Mercator for the MISR instrument's orbit, by path number.
#include "projections/satellite/vorn_satellite.h"

using vorn_som::vorn_opaque;

VORN_PARAMS(misrsom) = {
    vorn_integer("path", nullptr, "path number, 1 to 233"),
    {}};
VORN_FACTS(misrsom, VORN_FAMILY_SATELLITE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=misrsom +ellps=WGS84 +path=1");
VORN_PROJECTION(misrsom, "Space oblique for MISR\n\tCyl, Sph&Ell\n\tpath=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const int path = vorn_arg_i(P, "path");
    if (path <= 0 || path > 233) return vorn_setup_failed(P, VORN_ERR_PATH_RANGE);
    // Adjacent paths lie 2 pi / 233 apart; path 1 has its central meridian at 2.25681 - 0.02697 =
    // 2.22984 radians.
    P->lam0 = 2.25680846126678 - 0.026966460545835135 * path;
    // Already in the scale that setup and the iterations use, so no division follows.
    Q->p22 = 0.06866666666666667;
    // Sine and cosine of one angle: their squares must add up to 1.
    Q->sa = 0.9895161624140744;
    Q->ca = -0.14442217392534673;
    Q->rlm = 0.;
    Q->rlm2 = Q->rlm + M_TWOPI;
    vorn_som::setup(P, Q);
    P->fwd = vorn_som::e_forward;
    // e_inverse runs e_forward on its own result to confirm it, so the two have to be installed as
    // a pair over the same record.
    P->inv = vorn_som::e_inverse;
    return P;
}
