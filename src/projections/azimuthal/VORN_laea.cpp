// Lambert azimuthal equal-area in polar, equatorial and oblique aspects, on the sphere and (through
// the authalic latitude) on the ellipsoid.
#include <cfloat>

#include "vorn4/geomath.h"
#include "projections/azimuthal/vorn_azimuthal.h"
#include "geomath/vorn_geomath_private.h"

using namespace vorn_azimuthal;

namespace {
constexpr double EPS10 = 1.e-10;

struct vorn_opaque {
    double sinb1;
    double cosb1;
    double xmf;
    double ymf;
    double mmf;
    double qp;
    double dd;
    double rq;
    double apa[VORN_APA_SIZE];
    double apc[VORN_CONFORMAL_ORDER];  // the authalic latitude's order-6 series
    int aseries;                       // the figure is within that series' reach
    int mode;
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy = {0.0, 0.0};
    double coslam = cos(lp.lam);
    const double sinlam = sin(lp.lam);
    const double sinphi = sin(lp.phi);
    // The south aspect takes q of the reflected latitude, so that its own pole gives q = 0 exactly
    // (qp + q(-1) is an ulp off, and its square root 1e-8).
    double q = vorn_qsfn_k(Q->mode == S_POLE ? -sinphi : sinphi, P->e, P->one_es);
    double sinb = 0.0, cosb = 0.0, b = 0.0;
    if (Q->mode == OBLIQ || Q->mode == EQUIT) {
        sinb = q / Q->qp;
        // |q| may pass qp by an ulp at a pole.
        const double c2 = 1. - sinb * sinb;
        cosb = c2 > 0. ? sqrt(c2) : 0.;
    }
    switch (Q->mode) {
    case OBLIQ:
    case EQUIT: {
        // 1 + cos of the authalic distance; past a right angle from the sine, s^2 / (1 - cos),
        // which keeps its digits next to the antipode, where the sum of the cosines would not.
        const double cosc = Q->mode == OBLIQ ? Q->sinb1 * sinb + Q->cosb1 * cosb * coslam : cosb * coslam;
        const double north = Q->mode == OBLIQ ? Q->cosb1 * sinb - Q->sinb1 * cosb * coslam : sinb;
        b = 1. + cosc;
        if (cosc < 0.) {
            const double s = hypot(cosb * sinlam, north);
            // Only the antipode itself (to rounding) spreads over the bounding circle.
            if (s < 4. * DBL_EPSILON) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
            b = s * s / (1. - cosc);
        }
        break;
    }
    case N_POLE:
        b = M_HALFPI + lp.phi;
        q = Q->qp - q;
        break;
    case S_POLE:
        b = lp.phi - M_HALFPI;
        q = Q->qp - q;
        break;
    }
    // The antipode of the origin spreads over the bounding circle.
    if ((Q->mode == N_POLE || Q->mode == S_POLE) && fabs(b) < EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    switch (Q->mode) {
    case OBLIQ:
        b = sqrt(2. / b);
        xy.y = Q->ymf * b * (Q->cosb1 * sinb - Q->sinb1 * cosb * coslam);
        xy.x = Q->xmf * b * cosb * sinlam;
        break;
    case EQUIT:
        b = sqrt(2. / b);
        xy.y = b * sinb * Q->ymf;
        xy.x = Q->xmf * b * cosb * sinlam;
        break;
    case N_POLE:
    case S_POLE:
        if (q >= 0.) {
            b = sqrt(q);
            xy.x = b * sinlam;
            xy.y = coslam * (Q->mode == S_POLE ? b : -b);
        } else
            xy.x = xy.y = 0.;
        break;
    }
    return xy;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (Q->mode == N_POLE || Q->mode == S_POLE) {
        if (fabs(lp.phi + P->phi0) < EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double r = Q->mode == S_POLE ? 2. * cos(M_FORTPI - .5 * lp.phi) : 2. * sin(M_FORTPI - .5 * lp.phi);
        return polar_xy(Q->mode, r, lp.lam);
    }
    const Seen p = seen_from_centre(Q->mode, Q->sinb1, Q->cosb1, lp);
    // 1 + cos c, past a right angle from the sine: s^2 / (1 - cos c) keeps its digits next to the
    // antipode, which alone (to rounding) spreads over the bounding circle.
    double one_plus = 1. + p.cos_c;
    if (p.cos_c < 0.) {
        const double s = hypot(p.east, p.north);
        if (s < 4. * DBL_EPSILON) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        one_plus = s * s / (1. - p.cos_c);
    }
    const double k = sqrt(2. / one_plus);
    return XY{k * p.east, k * p.north};
}

// Latitude of the authalic sine ab: on Earth-like figures the order-6 series in n; otherwise the
// series in es, then one Newton step on q(phi), which takes its 2e-10 rad down to rounding (next
// to a pole q is flat in phi and the series is kept).
double latitude_of_authalic(double ab, VORN P, const vorn_opaque *Q) {
    if (Q->aseries) {
        const double xi = aasin(P->ctx, ab);
        return vorn_phi_of_authalic(xi, fabs(ab) <= 1. ? ab : copysign(1., ab), Q->apc);
    }
    double phi = vorn_authlat(aasin(P->ctx, ab), Q->apa);
    const double s = sin(phi), c = cos(phi);
    if (c > 1e-6) {
        const double w = 1. - P->es * s * s;
        phi -= (vorn_qsfn_k(s, P->e, P->one_es) - ab * Q->qp) * w * w / (2. * P->one_es * c);
    }
    return phi;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    double ab = 0.0;
    switch (Q->mode) {
    case EQUIT:
    case OBLIQ: {
        xy.x /= Q->dd;
        xy.y *= Q->dd;
        const double rho = hypot(xy.x, xy.y);
        if (rho < EPS10) {
            lp.phi = P->phi0;
            return lp;
        }
        double t = .5 * rho / Q->rq;
        // Beyond the bounding circle there is no point; on it, rounding may pass 1.
        if (t > 1.) {
            if (t - 1. > EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
            t = 1.;
        }
        // cos and sin of 2 asin(t) without the calls.
        const double cCe = (1. - t) * (1. + t) - t * t;
        const double sinCe = 2. * t * sqrt((1. - t) * (1. + t));
        xy.x *= sinCe;
        if (Q->mode == OBLIQ) {
            ab = cCe * Q->sinb1 + xy.y * sinCe * Q->cosb1 / rho;
            xy.y = rho * Q->cosb1 * cCe - xy.y * Q->sinb1 * sinCe;
        } else {
            ab = xy.y * sinCe / rho;
            xy.y = rho * cCe;
        }
        break;
    }
    case N_POLE:
        xy.y = -xy.y;
        [[fallthrough]];
    case S_POLE: {
        const double q = xy.x * xy.x + xy.y * xy.y;
        if (q == 0.0) {
            lp.phi = P->phi0;
            return lp;
        }
        ab = 1. - q / Q->qp;
        if (Q->mode == S_POLE) ab = -ab;
        break;
    }
    }
    lp.lam = atan2(xy.x, xy.y);
    lp.phi = latitude_of_authalic(ab, P, Q);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    const double rh = hypot(xy.x, xy.y);
    lp.phi = rh * .5;
    if (lp.phi > 1.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // For now lp.phi holds the angular distance from the centre: rh = 1 gives 60 degrees and rh =
    // 2 gives 180, the antipode. The second switch turns it into a latitude.
    lp.phi = 2. * asin(lp.phi);
    double sinz = 0.0, cosz = 0.0;
    if (Q->mode == OBLIQ || Q->mode == EQUIT) {
        sinz = sin(lp.phi);
        cosz = cos(lp.phi);
    }
    switch (Q->mode) {
    case EQUIT:
        lp.phi = fabs(rh) <= EPS10 ? 0. : asin(xy.y * sinz / rh);
        xy.x *= sinz;
        xy.y = cosz * rh;
        break;
    case OBLIQ:
        lp.phi = fabs(rh) <= EPS10 ? P->phi0 : asin(cosz * Q->sinb1 + xy.y * sinz * Q->cosb1 / rh);
        xy.x *= sinz * Q->cosb1;
        xy.y = (cosz - sin(lp.phi) * Q->sinb1) * rh;
        break;
    case N_POLE:
        xy.y = -xy.y;
        lp.phi = M_HALFPI - lp.phi;
        break;
    case S_POLE:
        lp.phi -= M_HALFPI;
        break;
    }
    // atan2(0, -0) would be pi: the centre keeps longitude 0.
    lp.lam = ((Q->mode == EQUIT || Q->mode == OBLIQ) && xy.y == 0. && xy.x == 0.) ? 0. : atan2(xy.x, xy.y);
    return lp;
}
}  // namespace

VORN_PARAMS(laea) = {{}};
VORN_FACTS(laea, VORN_FAMILY_AZIMUTHAL, VORN_PROP_EQUAL_AREA | VORN_PROP_AZIMUTHAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=laea +ellps=GRS80 +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000");
VORN_PROJECTION(laea, "Lambert Azimuthal Equal Area\n\tAzi, Sph&Ell") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->mode = aspect_of(P->phi0, EPS10);
    if (P->es != 0.0) {
        Q->qp = vorn_qsfn(1., P->e, P->one_es);
        Q->mmf = .5 / (1. - P->es);
        vorn_authset_fill(P->es, Q->apa);
        Q->aseries = vorn_authalic_fill(P->es, Q->apc);
        switch (Q->mode) {
        case N_POLE:
        case S_POLE:
            Q->dd = 1.;
            break;
        case EQUIT:
            Q->dd = 1. / (Q->rq = sqrt(.5 * Q->qp));
            Q->xmf = 1.;
            Q->ymf = .5 * Q->qp;
            break;
        case OBLIQ: {
            Q->rq = sqrt(.5 * Q->qp);
            const double sinphi = sin(P->phi0);
            Q->sinb1 = vorn_qsfn(sinphi, P->e, P->one_es) / Q->qp;
            Q->cosb1 = sqrt(1. - Q->sinb1 * Q->sinb1);
            Q->dd = cos(P->phi0) / (sqrt(1. - P->es * sinphi * sinphi) * Q->rq * Q->cosb1);
            Q->ymf = (Q->xmf = Q->rq) / Q->dd;
            Q->xmf *= Q->dd;
            break;
        }
        }
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        if (Q->mode == OBLIQ) {
            Q->sinb1 = sin(P->phi0);
            Q->cosb1 = cos(P->phi0);
        }
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
