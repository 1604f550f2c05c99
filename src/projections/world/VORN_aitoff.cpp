// Aitoff and Winkel tripel: the equatorial azimuthal equidistant with halved longitudes and doubled
// abscissae, and its mean with the equirectangular.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
constexpr double EPSILON = 1e-12;
constexpr int OUTER_PASSES = 21;
constexpr int INNER_STEPS = 11;

enum Mode { AITOFF = 0,
            WINTRI = 1 };

struct vorn_opaque {
    double cosphi1;
    int mode;
};

// Arc in [0, pi] of sine sind >= 0 and cosine cosd: asin below pi/4, where acos of a cosine near
// 1 would lose the arc's digits, acos above.
double distance_of(double sind, double cosd) { return sind < cosd ? asin(sind) : acos(cosd); }

// Unit-sphere position of (lam, phi), lam from the central meridian.
XY forward_of(double lam, double phi, const vorn_opaque *Q) {
    XY xy = {0.0, 0.0};
    const double c = 0.5 * lam;
    const double cp = cos(phi), sp = sin(phi), cpsc = cp * sin(c);
    const double cosd = cp * cos(c), sind = sqrt(sp * sp + cpsc * cpsc);
    const double d = distance_of(sind, cosd);
    if (d != 0.0) {
        const double r = d / sind;
        xy.x = 2. * r * cpsc;
        xy.y = r * sp;
    }
    if (Q->mode == WINTRI) {
        xy.x = (xy.x + lam * Q->cosphi1) * 0.5;
        xy.y = (xy.y + phi) * 0.5;
    }
    return xy;
}

XY s_forward(LP lp, VORN P) { return forward_of(lp.lam, lp.phi, vorn_opaque_of<vorn_opaque>(P)); }

// Two-level Newton on the forward equations; the outer passes restart the inner loop until the
// forward of the result reproduces (x, y) to 1e-12.
LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    if (!std::isfinite(xy.x) || !std::isfinite(xy.y)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (fabs(xy.x) < EPSILON && fabs(xy.y) < EPSILON) return lp;
    lp.lam = xy.x;
    lp.phi = xy.y;
    if (Q->mode == AITOFF) {
        // Aitoff is the azimuthal equidistant of half the longitude with x doubled, so its own
        // inverse gives the start: from (x, y) alone Newton stalls near the rim meridians by the
        // poles, where the forward folds.
        const double X = 0.5 * xy.x, c = hypot(X, xy.y), sc = sin(c) / c;
        lp.phi = asin(fmax(-1., fmin(1., sc * xy.y)));
        lp.lam = 2. * atan2(sc * X, cos(c));
    }
    double dp = 0.0, dl = 0.0;
    for (int pass = 0; pass < OUTER_PASSES; ++pass) {
        for (int step = 0; step < INNER_STEPS; ++step) {
            const double sl = sin(lp.lam * 0.5), cl = cos(lp.lam * 0.5);
            const double sp = sin(lp.phi), cp = cos(lp.phi);
            const double D0 = cp * cl;
            // 1 - D0^2 and acos(D0) without the cancellation of D0 near 1.
            const double C = sp * sp + (cp * sl) * (cp * sl);
            const double D = distance_of(sqrt(C), D0) / (C * sqrt(C));
            double f1 = 2. * D * C * cp * sl;
            double f2 = D * C * sp;
            double f1p = 2. * (sl * cl * sp * cp / C - D * sp * sl);
            double f1l = cp * cp * sl * sl / C + D * cp * cl * sp * sp;
            double f2p = sp * sp * cl / C + D * sl * sl * cp;
            double f2l = 0.5 * (sp * cp * sl / C - D * sp * cp * cp * sl * cl);
            if (Q->mode == WINTRI) {
                f1 = 0.5 * (f1 + lp.lam * Q->cosphi1);
                f2 = 0.5 * (f2 + lp.phi);
                f1p *= 0.5;
                f1l = 0.5 * (f1l + Q->cosphi1);
                f2p = 0.5 * (f2p + 1.);
                f2l *= 0.5;
            }
            f1 -= xy.x;
            f2 -= xy.y;
            const double det = f1p * f2l - f2p * f1l;
            dl = (f2 * f1p - f1 * f2p) / det;
            // Bounded, so a NaN or a huge step cannot keep the reduction going.
            for (int k = 0; dl > M_PI && k < 16; ++k) dl -= M_PI;
            for (int k = 0; dl < -M_PI && k < 16; ++k) dl += M_PI;
            dp = (f1 * f2l - f2 * f1l) / det;
            lp.phi -= dp;
            lp.lam -= dl;
            if (fabs(dp) <= EPSILON && fabs(dl) <= EPSILON) break;
        }
        if (lp.phi > M_HALFPI) lp.phi = M_PI - lp.phi;
        if (lp.phi < -M_HALFPI) lp.phi = -M_PI - lp.phi;
        if (Q->mode == AITOFF && fabs(fabs(lp.phi) - M_HALFPI) < EPSILON) lp.lam = 0.;
        const XY back = forward_of(lp.lam, lp.phi, Q);
        if (fabs(xy.x - back.x) <= EPSILON && fabs(xy.y - back.y) <= EPSILON) {
            // Aitoff's forward repeats every 4 pi of longitude (Newton may land on any copy);
            // Winkel's equirectangular half does not, so its solution stands as found. Either
            // forward goes on past the rim meridians: a solution there is outside the image, and
            // one on the rim to the iteration's accuracy is the rim itself.
            if (Q->mode == AITOFF) lp.lam = remainder(lp.lam, 2. * M_TWOPI);
            if (fabs(lp.lam) > M_PI + 1e-10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
            if (fabs(lp.lam) > M_PI) lp.lam = copysign(M_PI, lp.lam);
            return lp;
        }
    }
    vorn_log(P->ctx, 2, "Warning: Accuracy of 1e-12 not reached. Last increments: dlat=%e and dlon=%e", dp, dl);
    return vorn_point_failed(P, VORN_ERR_TOLERANCE);
}

VORN setup(VORN P, int mode) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    Q->mode = mode;
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
}  // namespace

VORN_PARAMS(aitoff) = {{}};
VORN_FACTS(aitoff, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=aitoff +R=1");
VORN_PROJECTION(aitoff, "Aitoff\n\tMisc Sph") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    return setup(P, AITOFF);
}

VORN_PARAMS(wintri) = {
    vorn_angle("lat_1", nullptr, "standard parallel (50d28' when absent)"),
    {}};
VORN_FACTS(wintri, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wintri +R=1");
VORN_PROJECTION(wintri, "Winkel Tripel\n\tMisc Sph\n\tlat_1") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (vorn_given(P, "lat_1")) {
        if ((Q->cosphi1 = cos(vorn_arg_f(P, "lat_1"))) == 0.)
            return vorn_setup_failed(P, VORN_ERR_LAT1_OVER_90);
    } else {
        Q->cosphi1 = 0.6366197723675814;
    }
    return setup(P, WINTRI);
}
