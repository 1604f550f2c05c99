// Near-sided perspective from a finite height above the sphere, and its tilted form (the picture
// plane turned by an azimuth and tilted).
#include "projections/azimuthal/vorn_azimuthal.h"

using namespace vorn_azimuthal;

namespace {
constexpr double EPS10 = 1.e-10;

// Lengths are in units of the sphere's radius: pn1 is the height, p the viewer's distance from the
// centre, rp the cosine of the angular distance to the horizon. With R = 6371000 and h = 3000000,
// pn1 is 0.4709, p 1.4709 and rp 0.6799, so the horizon lies about 47.2 degrees away. cg, sg, cw
// and sw are read only when tilt is nonzero; nsper leaves them unset.
struct vorn_opaque : Centre {
    double height;
    double p;
    double rp;
    double pn1;
    double pfact;
    double h;
    double cg;
    double sg;
    double sw;
    double cw;
    int tilt;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const Seen p = seen_from_centre(Q->mode, Q->sinph0, Q->cosph0, lp);
    // Beyond the viewer's horizon.
    if (p.cos_c < Q->rp) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double k = Q->pn1 / (Q->p - p.cos_c);
    XY xy = {k * p.east, k * p.north};
    if (Q->tilt) {
        // Taken while xy.x still holds its untilted value, because x is overwritten before y
        // below.
        const double yt = xy.y * Q->cg + xy.x * Q->sg;
        const double d = yt * Q->sw * Q->h + Q->cw;
        // On the vanishing line of the tilted plane.
        if (fabs(d) < EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double ba = 1. / d;
        xy.x = (xy.x * Q->cg - xy.y * Q->sg) * Q->cw * ba;
        xy.y = yt * ba;
    }
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    if (Q->tilt) {
        // Solves the forward's tilt for the untilted point, then turns it back by the azimuth; yt
        // here is a reciprocal, not the forward's rotated ordinate.
        const double d = Q->pn1 - xy.y * Q->sw;
        if (fabs(d) < EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double yt = 1. / d;
        const double bm = Q->pn1 * xy.x * yt;
        const double bq = Q->pn1 * xy.y * Q->cw * yt;
        xy.x = bm * Q->cg + bq * Q->sg;
        xy.y = bq * Q->cg - bm * Q->sg;
    }
    const double rh = hypot(xy.x, xy.y);
    // Holds a discriminant until it becomes the sine further down. It reaches 0 at radius sqrt(1 /
    // pfact), about 0.4365 for a height of 3000000 over R = 6371000.
    double sinz = 1. - rh * rh * Q->pfact;
    // Outside the disc of the visible hemisphere.
    if (sinz < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (fabs(rh) <= EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    // The minus sign picks the nearer of the two points where the sight line meets the sphere.
    sinz = (Q->p - sqrt(sinz)) / (Q->pn1 / rh + rh / Q->pn1);
    const double cosz = sqrt(1. - sinz * sinz);
    switch (Q->mode) {
    case OBLIQ:
        lp.phi = aasin(P->ctx, cosz * Q->sinph0 + xy.y * sinz * Q->cosph0 / rh);
        xy.y = (cosz - Q->sinph0 * sin(lp.phi)) * rh;
        xy.x *= sinz * Q->cosph0;
        break;
    case EQUIT:
        lp.phi = aasin(P->ctx, xy.y * sinz / rh);
        xy.y = cosz * rh;
        xy.x *= sinz;
        break;
    // Only signs and ratio count in atan2, so the polar cases leave x and y unscaled; the north
    // flips y because its central meridian runs down the plane.
    case N_POLE:
        lp.phi = asin(cosz);
        xy.y = -xy.y;
        break;
    case S_POLE:
        lp.phi = -asin(cosz);
        break;
    }
    lp.lam = atan2(xy.x, xy.y);
    return lp;
}

// Height, aspect and viewing constants, once the tilt (if any) is in place.
VORN setup(VORN P) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    Q->height = vorn_arg_f(P, "h");
    // Written as a negation so that NaN is refused along with zero and negative heights.
    if (!(Q->height > 0.)) return vorn_setup_failed(P, VORN_ERR_H_NONPOSITIVE);
    // Assigns the Centre part alone, leaving the tilt fields that tpers has already stored.
    static_cast<Centre &>(*Q) = centre_of(P->phi0, EPS10);
    Q->pn1 = Q->height / P->a;
    Q->p = 1. + Q->pn1;
    Q->rp = 1. / Q->p;
    Q->h = 1. / Q->pn1;
    Q->pfact = (Q->p + 1.) * Q->h;
    P->inv = s_inverse;
    P->fwd = s_forward;
    P->es = 0.;
    return P;
}
}  // namespace

VORN_PARAMS(nsper) = {
    vorn_real("h", "0", "viewing height above the surface (m)"),
    {}};
VORN_FACTS(nsper, VORN_FAMILY_AZIMUTHAL, VORN_PROP_AZIMUTHAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=nsper +R=6371000 +lat_0=40 +lon_0=-100 +h=3000000");
VORN_PROJECTION(nsper, "Near-sided perspective\n\tAzi, Sph\n\th=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->tilt = 0;
    return setup(P);
}

VORN_PARAMS(tpers) = {
    vorn_real("tilt", "0", "tilt of the view from the vertical (degrees)"),
    vorn_real("azi", "0", "azimuth of the tilt (degrees)"),
    vorn_real("h", "0", "viewing height above the surface (m)"),
    {}};
VORN_FACTS(tpers, VORN_FAMILY_AZIMUTHAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=tpers +R=6371000 +lat_0=40 +lon_0=-100 +h=5500000 +tilt=30 +azi=20");
VORN_PROJECTION(tpers, "Tilted perspective\n\tAzi, Sph\n\ttilt= azi= h=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    const double omega = vorn_arg_f(P, "tilt") * DEG_TO_RAD;
    const double gamma = vorn_arg_f(P, "azi") * DEG_TO_RAD;
    // Stays 1 even for a zero tilt angle: then d is 1 and the forward merely rotates the plane by
    // azi.
    Q->tilt = 1;
    Q->cg = cos(gamma);
    Q->sg = sin(gamma);
    Q->cw = cos(omega);
    Q->sw = sin(omega);
    return setup(P);
}
