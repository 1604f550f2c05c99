// Goode homolosine: sinusoidal between the latitudes where its parallels match Mollweide's in
// length, Mollweide shifted to meet it beyond them.
#include "projections/interrupted/vorn_interrupted.h"

namespace {
constexpr double Y_COR = 0.0528;
constexpr double PHI_LIM = 0.7109307819790236;

// The sinusoidal lobe, then the Mollweide one.
struct vorn_opaque {
    VORN vorn[2];
};
enum { SINU,
       MOLL };

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (fabs(lp.phi) <= PHI_LIM) return vorn_lobe_fwd(Q->vorn[SINU], lp, 0., 0., 0.);
    return vorn_lobe_fwd(Q->vorn[MOLL], lp, 0., 0., lp.phi >= 0. ? -Y_COR : Y_COR);
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (fabs(xy.y) <= PHI_LIM) return vorn_lobe_inv(Q->vorn[SINU], xy, 0., 0., 0.);
    return vorn_lobe_inv(Q->vorn[MOLL], xy, 0., 0., xy.y >= 0. ? -Y_COR : Y_COR);
}

}  // namespace

VORN_PARAMS(goode) = {{}};
VORN_FACTS(goode, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=goode +R=6371000");
VORN_PROJECTION_FREE(goode, "Goode Homolosine\n\tPCyl, Sph.", vorn_lobes_freeup<vorn_opaque>) {
    if (!vorn_lobes_new<vorn_opaque>(P, [](int i) { return i == SINU ? vorn_sinu : vorn_moll; }))
        return vorn_setup_failed(P, 0);
    P->fwd = s_forward;
    P->inv = vorn_pcyl_checked<s_inverse>;
    return P;
}
