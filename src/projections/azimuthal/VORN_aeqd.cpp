// Azimuthal equidistant: closed forms on the sphere, geodesics on the ellipsoid (meridian arcs in
// the polar aspects), and the Guam series.
#include <cfloat>

#include "vorn4/geodesic.h"
#include "vorn4/geomath.h"
#include "projections/azimuthal/vorn_azimuthal.h"
#include "geomath/vorn_geomath_private.h"

using namespace vorn_azimuthal;

namespace {
constexpr double EPS10 = 1.e-10;
constexpr double TOL = 1.e-14;

// The mode and the sine and cosine of the origin come from Centre. M1 is set only for the Guam
// series and Mp only for the other ellipsoidal forms; the spherical functions read neither.
struct vorn_opaque : Centre {
    double en[VORN_EN_SIZE];
    double M1;
    // Signed arc from the equator to the pole, negative in the south aspect. e_inverse can
    // therefore walk from either pole towards the equator, by Mp - c in the north and Mp + c in
    // the south.
    double Mp;
    geod_geodesic g;
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy = {0.0, 0.0};
    double coslam = cos(lp.lam);
    switch (Q->mode) {
    case N_POLE:
        coslam = -coslam;
        [[fallthrough]];
    case S_POLE: {
        const double rho = fabs(Q->Mp - vorn_mlfn(lp.phi, sin(lp.phi), cos(lp.phi), Q->en));
        xy.x = rho * sin(lp.lam);
        xy.y = rho * coslam;
        break;
    }
    case EQUIT:
    case OBLIQ: {
        // At the centre the geodesic has no direction, so the point keeps the (0, 0) set above.
        if (fabs(lp.lam) < EPS10 && fabs(lp.phi - P->phi0) < EPS10) break;
        double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
        // The geodesic routines take degrees and absolute longitudes, hence lam0 is added here and
        // taken off again in e_inverse. Lengths come back in the unit of P->a, hence the division
        // below.
        geod_inverse(&Q->g, P->phi0 / DEG_TO_RAD, P->lam0 / DEG_TO_RAD, lp.phi / DEG_TO_RAD,
                     (lp.lam + P->lam0) / DEG_TO_RAD, &s12, &azi1, &azi2);
        azi1 *= DEG_TO_RAD;
        xy.x = s12 * sin(azi1) / P->a;
        xy.y = s12 * cos(azi1) / P->a;
        break;
    }
    }
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    const double c = hypot(xy.x, xy.y);
    if (c < EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    // No two points of the oblate ellipsoid lie further apart than pole to pole.
    if (c - EPS10 > 2. * fabs(Q->Mp)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (Q->mode == OBLIQ || Q->mode == EQUIT) {
        const double x2 = xy.x * P->a;
        const double y2 = xy.y * P->a;
        const double azi1 = atan2(x2, y2) / DEG_TO_RAD;
        const double s12 = sqrt(x2 * x2 + y2 * y2);
        double lat2 = 0.0, lon2 = 0.0, azi2 = 0.0;
        geod_direct(&Q->g, P->phi0 / DEG_TO_RAD, P->lam0 / DEG_TO_RAD, azi1, s12, &lat2, &lon2, &azi2);
        // A geodesic stops being the shortest at the cut locus, a stretch of the antipode's
        // parallel at least 0.9 pi b away: a distance beyond it is the image of no point, the
        // forward reaching that point by a shorter line elsewhere on the map. The slack is the
        // geodesics' own accuracy, some nanometres.
        if (s12 > 0.9 * M_PI * P->a * sqrt(P->one_es)) {
            double back = 0.0, a1 = 0.0, a2 = 0.0;
            geod_inverse(&Q->g, P->phi0 / DEG_TO_RAD, P->lam0 / DEG_TO_RAD, lat2, lon2, &back, &a1, &a2);
            if (back < s12 - 1e-15 * P->a) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        }
        lp.phi = lat2 * DEG_TO_RAD;
        lp.lam = lon2 * DEG_TO_RAD - P->lam0;
    } else {
        lp.phi = vorn_inv_mlfn(P->ctx, Q->mode == N_POLE ? Q->Mp - c : Q->Mp + c, P->es, Q->en);
        lp.lam = atan2(xy.x, Q->mode == N_POLE ? -xy.y : xy.y);
    }
    return lp;
}

XY e_guam_fwd(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double cosphi = cos(lp.phi);
    const double sinphi = sin(lp.phi);
    const double t = 1. / sqrt(1. - P->es * sinphi * sinphi);
    xy.x = lp.lam * cosphi * t;
    xy.y = vorn_mlfn(lp.phi, sinphi, cosphi, Q->en) - Q->M1 + .5 * lp.lam * lp.lam * cosphi * sinphi * t;
    return xy;
}

LP e_guam_inv(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double x2 = 0.5 * xy.x * xy.x;
    lp.phi = P->phi0;
    double t = 0.0;
    // The forward's series solved for the latitude until it settles, so that the forward takes
    // the result back wherever the series is used (three passes settle only near the centre);
    // where it does not settle the point is refused.
    int i = 0;
    for (; i < 20; ++i) {
        t = P->e * sin(lp.phi);
        t = sqrt(1. - t * t);
        const double next = vorn_inv_mlfn(P->ctx, Q->M1 + xy.y - x2 * tan(lp.phi) * t, P->es, Q->en);
        const bool settled = fabs(next - lp.phi) < 1e-14;
        lp.phi = next;
        if (settled) break;
    }
    if (i == 20) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    t = P->e * sin(lp.phi);
    t = sqrt(1. - t * t);
    lp.lam = xy.x * t / cos(lp.phi);
    return lp;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (Q->mode == N_POLE || Q->mode == S_POLE) {
        const double r = M_HALFPI + (Q->mode == N_POLE ? -lp.phi : lp.phi);
        // Only the opposite pole itself has every azimuth.
        if (r >= M_PI) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        return polar_xy(Q->mode, r, lp.lam);
    }
    const Seen p = seen_from_centre(Q->mode, Q->sinph0, Q->cosph0, lp);
    // The distance from the sine and cosine, as acos of the cosine alone would lose its digits
    // next to the centre and the antipode; (east, north) is sin z times the azimuth's direction.
    const double s = hypot(p.east, p.north);
    if (s < 4. * DBL_EPSILON) {
        // Within rounding of the antipode or the centre: the antipode has every azimuth, the
        // centre maps to the origin.
        if (p.cos_c < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        return XY{0., 0.};
    }
    const double k = atan2(s, p.cos_c) / s;
    return XY{k * p.east, k * p.north};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    double c = hypot(xy.x, xy.y);
    if (c > M_PI) {
        if (c - EPS10 > M_PI) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        c = M_PI;
    } else if (c < EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    if (Q->mode == OBLIQ || Q->mode == EQUIT) {
        const double sinc = sin(c);
        const double cosc = cos(c);
        double yp;
        if (Q->mode == EQUIT) {
            lp.phi = aasin(P->ctx, xy.y * sinc / c);
            xy.x *= sinc;
            yp = cosc * c;
        } else {
            lp.phi = aasin(P->ctx, cosc * Q->sinph0 + xy.y * sinc * Q->cosph0 / c);
            // By the cosine rule the bracket is cos(phi) cos(phi0) cos(lam), and the x below
            // becomes the matching sine term. Both carry the same factor c cos(phi) cos(phi0),
            // which drops out of atan2. It needs the latitude just found.
            yp = (cosc - Q->sinph0 * sin(lp.phi)) * c;
            xy.x *= sinc * Q->cosph0;
        }
        // Only the centre, where both vanish, lacks an azimuth.
        lp.lam = (yp == 0. && xy.x == 0.) ? 0. : atan2(xy.x, yp);
    } else if (Q->mode == N_POLE) {
        lp.phi = M_HALFPI - c;
        lp.lam = atan2(xy.x, -xy.y);
    } else {
        lp.phi = c - M_HALFPI;
        lp.lam = atan2(xy.x, xy.y);
    }
    return lp;
}
}  // namespace

VORN_PARAMS(aeqd) = {
    vorn_flag("guam", "Guam's local ellipsoidal form"),
    {}};
VORN_FACTS(aeqd, VORN_FAMILY_AZIMUTHAL, VORN_PROP_AZIMUTHAL | VORN_PROP_EQUIDISTANT_CENTRE,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=aeqd +ellps=WGS84 +lat_0=40 +lon_0=-100");
VORN_PROJECTION(aeqd, "Azimuthal Equidistant\n\tAzi, Sph&Ell\n\tlat_0 guam") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    geod_init(&Q->g, P->a, P->es / (1 + sqrt(P->one_es)));
    P->phi0 = vorn_arg_f(P, "lat_0");
    static_cast<Centre &>(*Q) = centre_of(P->phi0, EPS10);
    if (P->es == 0.0) {
        P->inv = s_inverse;
        P->fwd = s_forward;
        return P;
    }
    vorn_enfn_fill(P->es, Q->en);
    if (vorn_arg_i(P, "guam")) {
        Q->M1 = vorn_mlfn(P->phi0, Q->sinph0, Q->cosph0, Q->en);
        P->inv = e_guam_inv;
        P->fwd = e_guam_fwd;
    } else {
        // The pole's arc serves the polar aspects and bounds the image of every aspect.
        Q->Mp = vorn_mlfn(M_HALFPI, 1., 0., Q->en);
        if (Q->mode == S_POLE) Q->Mp = -Q->Mp;
        P->inv = e_inverse;
        P->fwd = e_forward;
    }
    return P;
}
