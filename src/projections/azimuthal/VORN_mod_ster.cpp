// Modified stereographics: an oblique stereographic about a fixed origin, bent by a complex
// polynomial chosen to even out the scale over one region (Miller, Lee, the 48 and 50 states,
// Alaska).
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr double EPSLN = 1e-12;
constexpr int NITER = 20;

// zcoeff is borrowed from one of the constant tables below, and n is that table's last index, not
// its length: AB_mil_os has three entries and goes with n = 2. cchio and schio must describe the
// same origin as P->phi0, which e_inverse returns directly at zero radius.
struct vorn_opaque {
    const COMPLEX *zcoeff;
    double cchio;
    double schio;
    int n;
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sinlon = sin(lp.lam);
    const double coslon = cos(lp.lam);
    const double esphi = P->e * sin(lp.phi);
    // Conformal latitude of the point. When P->e is zero the power is 1 and chi equals lp.phi,
    // which lets one formula serve sphere and ellipsoid.
    const double chi = 2. * atan(tan((M_HALFPI + lp.phi) * .5) * pow((1. - esphi) / (1. + esphi), P->e * .5)) - M_HALFPI;
    const double schi = sin(chi);
    const double cchi = cos(chi);
    // One plus the cosine of the angular distance from the origin: 2 at the origin, 1 at 90
    // degrees away, 0 at the antipode, where s below would divide by zero.
    const double d = 1. + Q->schio * schi + Q->cchio * cchi * coslon;
    // The antipode of the origin has no image.
    if (d <= EPSLN) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double s = 2. / d;
    COMPLEX p;
    p.r = s * cchi * sinlon;
    p.i = s * (Q->cchio * schi - Q->schio * cchi * coslon);
    p = vorn_zpoly1(p, Q->zcoeff, Q->n);
    return XY{p.r, p.i};
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    // Newton's method in the complex plane for the stereographic point under the polynomial.
    COMPLEX p = {xy.x, xy.y};
    int nn;
    // Counting down lets nn report the outcome: a break leaves it at 1 or more, even on the last
    // pass, while running out leaves 0, which is the failure tested after the loop.
    for (nn = NITER; nn; --nn) {
        COMPLEX fpxy;
        COMPLEX fxy = vorn_zpolyd1(p, Q->zcoeff, Q->n, &fpxy);
        fxy.r -= xy.x;
        fxy.i -= xy.y;
        const double den = fpxy.r * fpxy.r + fpxy.i * fpxy.i;
        // The Newton step, minus value over derivative, written as a product with the conjugate of
        // fpxy divided by its squared modulus den.
        const COMPLEX dp = {-(fxy.r * fpxy.r + fxy.i * fpxy.i) / den, -(fxy.i * fpxy.r - fxy.r * fpxy.i) / den};
        p.r += dp.r;
        p.i += dp.i;
        if ((fabs(dp.r) + fabs(dp.i)) <= EPSLN) break;
    }
    if (!nn) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double rh = hypot(p.r, p.i);
    // The forward's radius before the polynomial is 2 tan(z/2), so rh = 2 gives z = 90 degrees.
    const double z = 2. * atan(.5 * rh);
    const double sinz = sin(z);
    const double cosz = cos(z);
    // Must come before the divisions by rh; longitude is undefined here and is set to 0.
    if (fabs(rh) <= EPSLN) {
        lp.lam = 0.;
        lp.phi = P->phi0;
        return lp;
    }
    const double chi = aasin(P->ctx, cosz * Q->schio + p.i * sinz * Q->cchio / rh);
    double phi = chi;
    // Fixed-point search for the geodetic latitude, starting at chi. The ratio is the forward's
    // turned upside down, evaluated at the current phi. With P->e zero the first step is only
    // rounding and the loop ends at once.
    for (nn = NITER; nn; --nn) {
        const double esphi = P->e * sin(phi);
        const double dphi =
            2. * atan(tan((M_HALFPI + chi) * .5) * pow((1. + esphi) / (1. - esphi), P->e * .5)) - M_HALFPI - phi;
        phi += dphi;
        if (fabs(dphi) <= EPSLN) break;
    }
    if (!nn) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    lp.phi = phi;
    lp.lam = atan2(p.r * sinz, rh * Q->cchio * cosz - p.i * Q->schio * sinz);
    return lp;
}

// Shared tail of the set-ups: the polynomial and the origin's conformal latitude.
VORN setup(VORN P, const COMPLEX *zcoeff, int n, double cchio, double schio) {
    // The record must already have been allocated by vorn_opaque_new, as each entry point does
    // before coming here.
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    Q->zcoeff = zcoeff;
    Q->n = n;
    Q->cchio = cchio;
    Q->schio = schio;
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}

// A replaced figure keeps the object's derived values consistent with it.
void set_figure(VORN P, double a, double es, double e) {
    // es and e are passed separately and must agree, e being the square root of es; one_es has to
    // be stored before rone_es reads it.
    P->a = a;
    P->ra = 1. / a;
    P->es = es;
    P->e = e;
    P->one_es = 1. - es;
    P->rone_es = 1. / P->one_es;
}

// Each entry is a real and an imaginary part. The last index goes to setup as n, so adding or
// dropping an entry means changing the matching call as well.
const COMPLEX AB_mil_os[] = {{0.924500, 0.}, {0., 0.}, {0.019430, 0.}};
const COMPLEX AB_lee_os[] = {{0.721316, 0.}, {0., 0.}, {-0.0088162, -0.00617325}};
const COMPLEX AB_gs48[] = {{0.98879, 0.}, {0., 0.}, {-0.050909, 0.}, {0., 0.}, {0.075528, 0.}};
const COMPLEX ABe_alsk[] = {{.9945303, 0.}, {.0052083, -.0027404}, {.0072721, .0048181}, {-.0151089, -.1932526}, {.0642675, -.1381226}, {.3582802, -.2884586}};
const COMPLEX ABs_alsk[] = {{.9972523, 0.}, {.0052513, -.0041175}, {.0074606, .0048125}, {-.0153783, -.1968253}, {.0636871, -.1408027}, {.3660976, -.2937382}};
const COMPLEX ABe_gs50[] = {{.9827497, 0.}, {.0210669, .0053804}, {-.1031415, -.0571664}, {-.0323337, -.0322847}, {.0502303, .1211983}, {.0251805, .0895678}, {-.0012315, -.1416121}, {.0072202, -.1317091}, {-.0194029, .0759677}, {-.0210072, .0834037}};
const COMPLEX ABs_gs50[] = {{.9842990, 0.}, {.0211642, .0037608}, {-.1036018, -.0575102}, {-.0329095, -.0320119}, {.0499471, .1223335}, {.0260460, .0899805}, {.0007388, -.1435792}, {.0075848, -.1334108}, {-.0216473, .0776645}, {-.0225161, .0853673}};
// The set-up of alsk and gs50: on the ellipsoid Clarke 1866 with the conformal latitude chio of
// the origin and the ellipsoidal coefficients, otherwise the sphere of radius 6370997 m and the
// spherical ones.
VORN setup_clarke_or_sphere(VORN P, const COMPLEX *ellipsoidal, const COMPLEX *spherical, int n, double chio) {
    // Any nonzero es selects Clarke 1866, whatever ellipsoid the caller gave, since the
    // coefficients belong to that figure.
    if (P->es != 0.0) {
        set_figure(P, 6378206.4, 0.00676866, 0.08227186639429059);
        return setup(P, ellipsoidal, n, cos(chio), sin(chio));
    }
    set_figure(P, 6370997., 0., 0.);
    // On a sphere conformal and geodetic latitude coincide, so phi0 serves directly and must be
    // set before this call.
    return setup(P, spherical, n, cos(P->phi0), sin(P->phi0));
}
}  // namespace

VORN_PARAMS(mil_os) = {{}};
VORN_FACTS(mil_os, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=mil_os +R=6371000");
VORN_PROJECTION(mil_os, "Miller Oblated Stereographic\n\tAzi(mod)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    P->lam0 = DEG_TO_RAD * 20.;
    P->phi0 = DEG_TO_RAD * 18.;
    P->es = 0.;
    // The literals are the cosine and sine of 18 degrees and have to change together with phi0.
    return setup(P, AB_mil_os, 2, 0.9510565162951535, 0.3090169943749474);
}

VORN_PARAMS(lee_os) = {{}};
VORN_FACTS(lee_os, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=lee_os +R=6371000");
VORN_PROJECTION(lee_os, "Lee Oblated Stereographic\n\tAzi(mod)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    P->lam0 = DEG_TO_RAD * -165.;
    P->phi0 = DEG_TO_RAD * -10.;
    P->es = 0.;
    return setup(P, AB_lee_os, 2, 0.984807753012208, -0.17364817766693033);
}

VORN_PARAMS(gs48) = {{}};
VORN_FACTS(gs48, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=gs48 +R=6370997");
VORN_PROJECTION(gs48, "Mod. Stereographic of 48 U.S.\n\tAzi(mod)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    P->lam0 = DEG_TO_RAD * -96.;
    P->phi0 = DEG_TO_RAD * 39.;
    P->es = 0.;
    // The radius is fixed here in place of the caller's, and ra must follow it.
    P->a = 6370997.;
    P->ra = 1. / P->a;
    return setup(P, AB_gs48, 4, 0.7771459614569709, 0.6293203910498374);
}

VORN_PARAMS(alsk) = {{}};
VORN_FACTS(alsk, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=alsk +ellps=clrk66");
VORN_PROJECTION(alsk, "Mod. Stereographic of Alaska\n\tAzi(mod)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    P->lam0 = DEG_TO_RAD * -152.;
    P->phi0 = DEG_TO_RAD * 64.;
    // chio is about 63.85 degrees, a little below the geodetic 64 of phi0; the spherical branch
    // ignores it.
    return setup_clarke_or_sphere(P, ABe_alsk, ABs_alsk, 5, 1.1143316279929163);
}

VORN_PARAMS(gs50) = {{}};
VORN_FACTS(gs50, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=gs50 +ellps=clrk66");
VORN_PROJECTION(gs50, "Mod. Stereographic of 50 U.S.\n\tAzi(mod)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    P->lam0 = DEG_TO_RAD * -120.;
    P->phi0 = DEG_TO_RAD * 45.;
    return setup_clarke_or_sphere(P, ABe_gs50, ABs_gs50, 9, 0.7820042679521215);
}
