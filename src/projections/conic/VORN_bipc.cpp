// Bipolar oblique conic conformal of the western hemisphere: two oblique Lambert cones joined
// along the line between their poles.
#include "core/vorn_internal.h"
#include "projections/conic/vorn_conic.h"

namespace {
// Chooses one of two oblique conformal cones for each point, computes the radius and angle about
// that cone's pole, and shifts the result so that both cones share one plane. One pole is at 45 N
// on the meridian lamB, the other at 20 S, 110 W. The forward operation chooses by azimuth, the
// inverse by the sign of x. Near the line between the poles the radius is adjusted by an angle
// that depends on it, so the inverse has to iterate. The constants are fixed, and the flag bns
// only adds a rotation.
constexpr double EPS = 1e-10;
constexpr double EPS10 = 1e-10;
constexpr double ONEEPS = 1.000000001;
// The radius loop is a fixed-point iteration whose contraction weakens towards the line where the
// two cones meet: there it takes up to about 50 passes (10 elsewhere).
constexpr int NITER = 100;
constexpr double lamB = -0.3489497672625068;
constexpr double n = 0.6305584488127469;
constexpr double F = 1.8972474256746104;
constexpr double Azab = 0.8165004367468637;
constexpr double Azba = 1.8226184385618593;
constexpr double T = 1.27246578267089;
constexpr double rhoc = 1.2070912152156872;
constexpr double cAzc = 0.6969152303867837;
constexpr double sAzc = 0.7171535133114361;
constexpr double C45 = 0.7071067811865476;
constexpr double S45 = 0.7071067811865476;
constexpr double C20 = 0.9396926207859084;
constexpr double S20 = -0.3420201433256687;
constexpr double R110 = 1.9198621771937625;
constexpr double R104 = 1.8151424220741028;
constexpr double RN = 1.585895806935677;  // 1 / n

struct vorn_opaque {
    int noskew;
};

// Arc cosine that takes rounding just past +-1 onto it; false for a value beyond that.
bool clamped_acos(double v, double *r) {
    // The negated comparisons are also true for NaN, which is therefore refused instead of passed
    // on. On failure *r keeps its old value.
    if (!(fabs(v) <= 1.)) {
        if (!(fabs(v) <= ONEEPS)) return false;
        v = v < 0. ? -1. : 1.;
    }
    *r = acos(v);
    return true;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double sphi = sin(lp.phi);
    const double cphi = cos(lp.phi);
    const double cdlam = cos(lamB - lp.lam);
    const double sdlam = sin(lamB - lp.lam);
    double tphi = 0., Az;
    const bool pole = fabs(fabs(lp.phi) - M_HALFPI) < EPS10;
    if (pole) {
        // At a pole the tangent of latitude is infinite, so the azimuth is set directly: 0 towards
        // the north pole and pi towards the south. The latter exceeds Azba, so the south pole
        // belongs to the second cone, where this value is kept.
        Az = lp.phi < 0. ? M_PI : 0.;
        tphi = HUGE_VAL;
    } else {
        tphi = sphi / cphi;
        Az = atan2(sdlam, C45 * (tphi - cdlam));
    }
    // Azba is the azimuth of the other pole seen from the 45 N one. A larger azimuth puts the
    // point on the far side of the joining line, and z and Az are then measured afresh from the 20
    // S pole.
    const bool tag = Az > Azba;
    double z, Av, y0;
    if (tag) {
        const double cd = cos(lp.lam + R110);
        const double sd = sin(lp.lam + R110);
        if (!clamped_acos(S20 * sphi + C20 * cphi * cd, &z)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        if (!pole) Az = atan2(sd, C20 * tphi - S20 * cd);
        Av = Azab;
        y0 = rhoc;
    } else {
        if (!clamped_acos(S45 * (sphi + cphi * cdlam), &z)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        Av = Azba;
        y0 = -rhoc;
    }
    if (z < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    double t = pow(tan(.5 * z), n);
    double r = F * t;
    // Half of what remains of the 104 degrees between the two poles. A point farther than that
    // from its own pole makes it negative and fails: z = 110 degrees gives -3.
    double al = .5 * (R104 - z);
    if (al < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (!clamped_acos((t + pow(tan(al), n)) / T, &al)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    t = n * (Av - Az);
    // Only points whose cone angle is within al of the joining line have their radius lengthened.
    // The sign of t is turned for the first cone so that one expression covers both sides.
    if (fabs(t) < al) r /= cos(al + (tag ? t : -t));
    XY xy;
    xy.x = r * sin(t);
    xy.y = y0 + (tag ? -r : r) * cos(t);
    if (Q->noskew) {
        // x is saved because the next line overwrites it. The two lines are a plain rotation, as
        // cAzc^2 + sAzc^2 = 1, and s_inverse undoes it with the transposed matrix.
        const double x = xy.x;
        xy.x = -x * cAzc - xy.y * sAzc;
        xy.y = -xy.y * cAzc + x * sAzc;
    }
    return xy;
}

LP formula_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (Q->noskew) {
        const double t = xy.x;
        xy.x = -t * cAzc + xy.y * sAzc;
        xy.y = -t * sAzc - xy.y * cAzc;
    }
    const bool neg = xy.x < 0.;
    double s, c, Av;
    if (neg) {
        xy.y = rhoc - xy.y;
        s = S20;
        c = C20;
        Av = Azab;
    } else {
        xy.y += rhoc;
        s = S45;
        c = C45;
        Av = Azba;
    }
    const double rl = hypot(xy.x, xy.y);
    double r = rl;
    double Az = atan2(xy.x, xy.y);
    const double fAz = fabs(Az);
    double z = 0.;
    int i = NITER;
    for (; i; --i) {
        z = 2. * atan(pow(r / F, RN));
        double al;
        if (!clamped_acos((pow(tan(.5 * z), n) + pow(tan(.5 * (R104 - z)), n)) / T, &al))
            return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double rp = fAz < al ? rl * cos(al + (neg ? Az : -Az)) : r;
        if (fabs(r - rp) < EPS) break;
        r = rp;
    }
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    Az = Av - Az / n;
    LP lp;
    lp.phi = aasin(P->ctx, s * cos(z) + c * sin(z) * cos(Az));
    lp.lam = atan2(sin(Az), c / tan(z) - s * cos(Az));
    if (neg)
        lp.lam -= R110;
    else
        lp.lam = lamB - lp.lam;
    return lp;
}

// The two cones' formulas run on past the image: beyond the edges, and across the join, where
// the cone the abscissa's sign picks is not the one the forward puts the point on. A point whose
// forward is not the input, to the radius loop's accuracy (1e-10, some 1e-9 in the plane where
// the loop contracts slowly by the join), is off the map; so is one the forward refuses.
LP s_inverse(XY xy, VORN P) {
    const LP lp = formula_inverse(xy, P);
    if (lp.lam == HUGE_VAL || P->ctx->last_errno) return lp;
    const XY back = s_forward(lp, P);
    if (P->ctx->last_errno || !(hypot(back.x - xy.x, back.y - xy.y) <= 1e-8 * (1. + hypot(xy.x, xy.y))))
        return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}
}  // namespace

VORN_PARAMS(bipc) = {
    vorn_flag("ns", "axes left unrotated"),
    {}};
VORN_FACTS(bipc, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=bipc +ellps=WGS84 +lon_0=-90");
VORN_PROJECTION(bipc, "Bipolar conic of western hemisphere\n\tConic Sph.") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->noskew = vorn_arg_i(P, "ns");
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
