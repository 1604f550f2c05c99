// Interrupted Goode homolosine: twelve lobes, sinusoidal within the Goode latitudes and Mollweide
// beyond, each about its own central meridian.
#include "projections/interrupted/vorn_interrupted.h"

#include <cfloat>

namespace {
constexpr double PHI_G = 0.7109879899933945;  // 40d44'11.8"
constexpr double EPS = 1e-10;
constexpr int ZONES = 12;
constexpr double D2R = 0.017453292519943295;
constexpr double W40 = -0.6981317007977318, W100 = -1.7453292519943295, W20 = -0.3490658503988659,
                 E80 = 1.3962634015954636;

// A lobe: its inner projection, central meridian (also its x offset) and the sign of its y offset dy0.
struct lobe_def {
    VORN(*entry)
    (VORN);
    double lam0;
    int dy;
};
const lobe_def LOBES[] = {
    {vorn_moll, W100, 1},
    {vorn_moll, 0.5235987755982988, 1},
    {vorn_sinu, W100, 0},
    {vorn_sinu, 0.5235987755982988, 0},
    {vorn_sinu, -2.792526803190927, 0},
    {vorn_sinu, -1.0471975511965976, 0},
    {vorn_sinu, 0.3490658503988659, 0},
    {vorn_sinu, 2.443460952792061, 0},
    {vorn_moll, -2.792526803190927, -1},
    {vorn_moll, -1.0471975511965976, -1},
    {vorn_moll, 0.3490658503988659, -1},
    {vorn_moll, 2.443460952792061, -1},
};

// Where a lobe's inverse is accepted: up to three boxes of longitude and latitude, in radians and
// widened by EPS, from their bounds in degrees.
struct box {
    double lam_lo, lam_hi, phi_lo, phi_hi;
};
constexpr box deg(double lam_lo, double lam_hi, double phi_lo = -90, double phi_hi = 90) {
    return box{lam_lo * D2R - EPS, lam_hi * D2R + EPS, phi_lo * D2R - EPS, phi_hi * D2R + EPS};
}
struct lobe_extent {
    box b[3];
    int n;
};
constexpr lobe_extent EXTENTS[] = {
    {{deg(-180, -40)}, 1},
    {{deg(-40, 180)}, 1},
    {{deg(-180, -40)}, 1},
    {{deg(-40, 180)}, 1},
    {{deg(-180, -100)}, 1},
    {{deg(-100, -20)}, 1},
    {{deg(-20, 80)}, 1},
    {{deg(80, 180)}, 1},
    {{deg(-180, -100)}, 1},
    {{deg(-100, -20)}, 1},
    {{deg(-20, 80)}, 1},
    {{deg(80, 180)}, 1},
};

struct vorn_opaque {
    VORN vorn[ZONES];
    double dy0;
};

// The lobe (0 to 11) holding longitude or x `u` and latitude or y `v`: both read the same cuts,
// since every lobe is centred on its own x offset and the Goode latitude keeps its ordinate.
int lobe_of(double u, double v) {
    if (v >= PHI_G) return u <= W40 ? 0 : 1;
    if (v >= 0.) return u <= W40 ? 2 : 3;
    const int k = u <= W100 ? 4 : u <= W20 ? 5
                              : u <= E80   ? 6
                                           : 7;
    return v >= -PHI_G ? k : k + 4;
}

// True when lp (radians) lies in the lobe's extent.
bool within(int lobe, LP lp) {
    const lobe_extent &e = EXTENTS[lobe];
    for (int i = 0; i < e.n; ++i) {
        const box &b = e.b[i];
        if (lp.lam >= b.lam_lo && lp.lam <= b.lam_hi && lp.phi >= b.phi_lo && lp.phi <= b.phi_hi) return true;
    }
    return false;
}

// True when lp lies on an end of the lobe's first range, to the rounding of its longitude: the
// lobe's own edge there, which the forward gives to the neighbouring lobe.
bool on_cut(int lobe, LP lp) {
    const box &b = EXTENTS[lobe].b[0];
    const double slack = 8. * DBL_EPSILON * M_PI;
    return fabs(lp.lam - (b.lam_lo + EPS)) <= slack || fabs(lp.lam - (b.lam_hi - EPS)) <= slack;
}

XY s_forward(LP lp, VORN P) {
    const VORN L = vorn_opaque_of<vorn_opaque>(P)->vorn[lobe_of(lp.lam, lp.phi)];
    return vorn_lobe_fwd(L, lp, L->lam0, L->x0, L->y0);
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // The poles' ordinates bound the map (and a NaN y fails these tests, so lies outside too).
    const double y90 = Q->dy0 + 1.4142135623730951;
    if (!(xy.y <= y90 + EPS && xy.y >= -y90 - EPS)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const int lobe = lobe_of(xy.x, xy.y);
    const VORN L = Q->vorn[lobe];
    const LP lp = vorn_lobe_inv(L, xy, L->lam0, L->x0, L->y0);
    if (lp.lam == HUGE_VAL || lp.phi == HUGE_VAL) return lp;
    // In the interruptions between lobes: the lobe's inverse gives a point beyond its own range,
    // which the forward puts in another lobe, elsewhere on the map. Within the lobe's range the
    // forward's lobe must be this one (the Goode latitude's cut included), up to the rounding of
    // the range's own ends.
    if (!within(lobe, lp)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (lobe_of(lp.lam, lp.phi) != lobe && !on_cut(lobe, lp)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}

}  // namespace

VORN_PARAMS(igh) = {{}};
VORN_FACTS(igh, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=igh +R=6371000");
VORN_PROJECTION_FREE(igh, "Interrupted Goode Homolosine\n\tPCyl, Sph.", vorn_lobes_freeup<vorn_opaque>) {
    auto *Q = vorn_lobes_new<vorn_opaque>(P, [](int i) { return LOBES[i].entry; });
    if (!Q) return vorn_setup_failed(P, 0);
    for (int i = 0; i < ZONES; ++i) Q->vorn[i]->lam0 = Q->vorn[i]->x0 = LOBES[i].lam0;
    // The Mollweide lobes are shifted to meet the sinusoidal ones at the Goode latitude.
    const LP goode = {0., PHI_G};
    Q->dy0 = Q->vorn[2]->fwd(goode, Q->vorn[2]).y - Q->vorn[0]->fwd(goode, Q->vorn[0]).y;
    for (int i = 0; i < ZONES; ++i) Q->vorn[i]->y0 = LOBES[i].dy * Q->dy0;
    P->fwd = s_forward;
    P->inv = vorn_pcyl_checked<s_inverse>;
    return P;
}
