// Oblated equal-area: an azimuthal equal-area reshaped into ovals of axes m and n, rotated by theta.
#include "core/vorn_internal.h"

namespace {
// Setup fills these once. With m = 2 and n = 3, two_r_m is 1, two_r_n is 2/3, hm is 1 and hn is
// 1.5.
struct vorn_opaque {
    double theta;
    double m, n;
    double two_r_m, two_r_n, rm, rn, hm, hn;
    double cp0, sp0;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double cp = cos(lp.phi), sp = sin(lp.phi), cl = cos(lp.lam);
    const double Az = aatan2(cp * sin(lp.lam), Q->cp0 * sp - Q->sp0 * cp * cl) + Q->theta;
    // Sine of half the angular distance z from the centre at latitude phi0, half the radius of the
    // plain azimuthal equal-area.
    const double shz = sin(0.5 * aacos(P->ctx, Q->sp0 * sp + Q->cp0 * cp * cl));
    const double M = aasin(P->ctx, shz * sin(Az));
    // N needs M, so M comes first. With m = n = 2 the cosine ratios cancel, leaving x = 2 shz
    // sin(Az) and y = 2 shz cos(Az).
    const double N = aasin(P->ctx, shz * cos(Az) * cos(M) / cos(M * Q->two_r_m));
    xy.y = Q->n * sin(N * Q->two_r_n);
    xy.x = Q->m * sin(M * Q->two_r_m) * cos(N) / cos(N * Q->two_r_n);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // Reverses the forward order: y depends on N alone, so N comes first and then removes its
    // cosine ratio from x to give M.
    const double N = Q->hn * aasin(P->ctx, xy.y * Q->rn);
    const double M = Q->hm * aasin(P->ctx, xy.x * Q->rm * cos(N * Q->two_r_n) / cos(N));
    // xp and yp are 2 sin(z/2) times the sine and cosine of the rotated azimuth, so half their
    // hypot is sin(z/2).
    const double xp = 2. * sin(M);
    const double yp = 2. * sin(N) * cos(M * Q->two_r_m) / cos(M);
    const double Az = aatan2(xp, yp) - Q->theta;
    const double cAz = cos(Az);
    const double z = 2. * aasin(P->ctx, 0.5 * hypot(xp, yp));
    const double sz = sin(z), cz = cos(z);
    lp.phi = aasin(P->ctx, Q->sp0 * cz + Q->cp0 * sz * cAz);
    lp.lam = aatan2(sz * sin(Az), Q->cp0 * cz - Q->sp0 * sz * cAz);
    return lp;
}
}  // namespace

VORN_PARAMS(oea) = {
    vorn_real("n", "0", "constant n"),
    vorn_real("m", "0", "constant m"),
    vorn_angle("theta", "0", "rotation of the axes"),
    {}};
VORN_FACTS(oea, VORN_FAMILY_WORLD, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30");
VORN_PROJECTION(oea, "Oblated Equal Area\n\tMisc Sph\n\tn= m= theta=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->n = vorn_arg_f(P, "n");
    Q->m = vorn_arg_f(P, "m");
    // Written as "not positive", so a value that reads as NaN fails too.
    if (!(Q->n > 0.) || !(Q->m > 0.)) return vorn_setup_failed(P, VORN_ERR_N_M_MISSING);
    Q->theta = vorn_arg_f(P, "theta");
    Q->sp0 = sin(P->phi0);
    Q->cp0 = cos(P->phi0);
    // The divisions rely on the check above having rejected zero.
    Q->rn = 1. / Q->n;
    Q->rm = 1. / Q->m;
    Q->two_r_n = 2. * Q->rn;
    Q->two_r_m = 2. * Q->rm;
    Q->hm = 0.5 * Q->m;
    Q->hn = 0.5 * Q->n;
    P->fwd = s_forward;
    P->inv = s_inverse;
    P->es = 0.;
    return P;
}
