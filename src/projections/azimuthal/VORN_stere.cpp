// Stereographic in polar, oblique and equatorial aspects on the sphere and the ellipsoid, and
// Universal Polar Stereographic.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

namespace {
constexpr double EPS10 = 1.e-10;
// Angular margin in radians around the pole opposite a polar aspect's centre, used by both
// forwards.
constexpr double TOL = 1.e-8;
// tan(c/2) at which 1 + cos c = 2 / (1 + tan^2(c/2)) falls to 2 EPS10: beyond it a point lies in
// (or, with the inverse's rounding, next to) the forward's cap about the antipode of the origin.
constexpr double ANTIPODE_TAN = 1.e5;

// These values are not those of vorn_azimuthal::Mode, where N_POLE is 0 and S_POLE is 1, so a mode
// from here must not go to that header's helpers.
enum Mode { S_POLE = 0,
            N_POLE = 1,
            OBLIQ = 2,
            EQUIT = 3 };

// akm1 is the scale constant, and its content depends on figure and aspect, as worked out in
// setup. phits matters only to the polar aspects. sinX1 and cosX1 stay unset for polar aspects and
// for the spherical equatorial one, and cf is filled only on the ellipsoid.
struct vorn_opaque {
    double phits;
    double sinX1;
    double cosX1;
    double akm1;
    int mode;
    vorn_conformal cf;  // ellipsoid: the inverse of the conformal latitude
};

// tan((pi/2 + phit) / 2) corrected for eccentricity: the conformal latitude's tangent half-angle.
double ssfn(double phit, double sinphi, double eccen) {
    sinphi *= eccen;
    return tan(.5 * (M_HALFPI + phit)) * pow((1. - sinphi) / (1. + sinphi), .5 * eccen);
}

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy = {0.0, 0.0};
    double coslam = cos(lp.lam);
    const double sinlam = sin(lp.lam);
    double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    switch (Q->mode) {
    case OBLIQ:
    case EQUIT: {
        // The conformal latitude X has sin X = tanh psi and cos X = 1 / cosh psi, rational in ts.
        const double ts = vorn_ts_of(sinphi, cosphi, P->e);
        const double r = 1. / (1. + ts * ts);
        // Factoring 1 - ts^2 keeps precision near the equator, where ts is close to 1; at ts = 1
        // this gives sinX = 0 and cosX = 1.
        const double sinX = (1. - ts) * (1. + ts) * r, cosX = 2. * ts * r;
        if (Q->mode == OBLIQ) {
            const double d = 1. + Q->sinX1 * sinX + Q->cosX1 * cosX * coslam;
            // The antipode of the origin has no image.
            if (d <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
            // akm1 does not include the division by cosX1, so it happens here; e_inverse makes up
            // for it by multiplying rho by cosX1.
            const double A = Q->akm1 / (Q->cosX1 * d);
            xy.y = A * (Q->cosX1 * sinX - Q->sinX1 * cosX * coslam);
            xy.x = A * cosX;
        } else {
            const double d = 1. + cosX * coslam;
            if (d <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
            // akm1 is already 2 k0 here, as in the oblique form at phi0 = 0 and the inverse.
            const double A = Q->akm1 / d;
            xy.y = A * sinX;
            xy.x = A * cosX;
        }
        break;
    }
    // The south aspect is mirrored into the north one by reversing the latitude; reversing coslam
    // too cancels the minus sign of xy.y there.
    case S_POLE:
        lp.phi = -lp.phi;
        coslam = -coslam;
        sinphi = -sinphi;
        [[fallthrough]];
    case N_POLE:
        // The opposite pole would go to a finite but meaningless 1e16.
        if (fabs(lp.phi + M_HALFPI) < TOL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        // The double nearest pi/2 is the pole itself, whose cosine would leave 1e-17 here.
        xy.x = lp.phi == M_HALFPI ? 0. : Q->akm1 * vorn_ts_of(sinphi, cosphi, P->e);
        // xy.x holds the bare radius until the shared sinlam factor after the switch, so y has to
        // be taken first.
        xy.y = -xy.x * coslam;
        break;
    }
    xy.x = xy.x * sinlam;
    return xy;
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy = {0.0, 0.0};
    const double sinphi = sin(lp.phi);
    const double cosphi = cos(lp.phi);
    double coslam = cos(lp.lam);
    const double sinlam = sin(lp.lam);
    switch (Q->mode) {
    case EQUIT: {
        const double d = 1. + cosphi * coslam;
        if (d <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double A = Q->akm1 / d;
        xy.x = A * cosphi * sinlam;
        xy.y = A * sinphi;
        break;
    }
    case OBLIQ: {
        const double d = 1. + Q->sinX1 * sinphi + Q->cosX1 * cosphi * coslam;
        if (d <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        const double A = Q->akm1 / d;
        xy.x = A * cosphi * sinlam;
        xy.y = A * (Q->cosX1 * sinphi - Q->sinX1 * cosphi * coslam);
        break;
    }
    // Here the north is mirrored into the south, the reverse of e_forward, so the pole without an
    // image is at +90 degrees after the flip.
    case N_POLE:
        coslam = -coslam;
        lp.phi = -lp.phi;
        [[fallthrough]];
    case S_POLE: {
        if (fabs(lp.phi - M_HALFPI) < TOL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        // The radius is 0 at the aspect's own pole and equals akm1 on the equator, where the
        // tangent is 1.
        const double r = Q->akm1 * tan(M_FORTPI + .5 * lp.phi);
        xy.x = r * sinlam;
        xy.y = r * coslam;
        break;
    }
    }
    return xy;
}

// The conformal latitude of the point, then the geodetic latitude in closed form.
LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    const double rho = hypot(xy.x, xy.y);
    switch (Q->mode) {
    case OBLIQ:
    case EQUIT: {
        if (rho * Q->cosX1 >= ANTIPODE_TAN * Q->akm1) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        const double c = 2. * atan2(rho * Q->cosX1, Q->akm1);
        const double cosphi = cos(c);
        const double sinphi = sin(c);
        // At the origin c is 0 and the second term would be 0/0, so only sinX1 remains.
        double sinX = rho == 0.0 ? cosphi * Q->sinX1 : cosphi * Q->sinX1 + (xy.y * sinphi * Q->cosX1 / rho);
        const double X = aasin(P->ctx, sinX);
        // Rounding may take sinX past 1, which would make the root's argument negative.
        sinX = fabs(sinX) <= 1. ? sinX : copysign(1., sinX);
        lp.phi = vorn_phi_of_conformal(X, sinX, sqrt((1. - sinX) * (1. + sinX)), &Q->cf);
        xy.x *= sinphi;
        xy.y = rho * Q->cosX1 * cosphi - xy.y * Q->sinX1 * sinphi;
        break;
    }
    case N_POLE:
        xy.y = -xy.y;
        [[fallthrough]];
    case S_POLE:
        // Undoes the forward's radius akm1 * ts. The latitude comes out as for the north aspect,
        // and the south one is then negated.
        lp.phi = vorn_phi_of_ts(rho / Q->akm1, &Q->cf);
        if (Q->mode == S_POLE) lp.phi = -lp.phi;
        break;
    }
    if (isnan(lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // At the pole the north's sign flip can leave y as -0, for which atan2 would return 180
    // degrees instead of 0.
    lp.lam = (xy.x == 0. && xy.y == 0.) ? 0. : atan2(xy.x, xy.y);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = {0.0, 0.0};
    const double rh = hypot(xy.x, xy.y);
    // The polar aspects skip this cutoff. In all aspects a radius of akm1 means c = 90 degrees.
    if ((Q->mode == EQUIT || Q->mode == OBLIQ) && rh >= ANTIPODE_TAN * Q->akm1)
        return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double c = 2. * atan(rh / Q->akm1);
    const double sinc = sin(c);
    const double cosc = cos(c);
    switch (Q->mode) {
    case EQUIT:
        if (fabs(rh) <= EPS10)
            lp.phi = 0.;
        else
            lp.phi = aasin(P->ctx, xy.y * sinc / rh);
        if (cosc != 0. || xy.x != 0.) lp.lam = atan2(xy.x * sinc, cosc * rh);
        break;
    case OBLIQ: {
        if (fabs(rh) <= EPS10)
            lp.phi = P->phi0;
        else
            lp.phi = aasin(P->ctx, cosc * Q->sinX1 + xy.y * sinc * Q->cosX1 / rh);
        // cp equals cosX1 cos(phi) cos(lam), so the first argument of atan2 carries cosX1 as well
        // and the two cancel.
        const double cp = cosc - Q->sinX1 * sin(lp.phi);
        if (cp != 0. || xy.x != 0.) lp.lam = atan2(xy.x * sinc * Q->cosX1, cp * rh);
        break;
    }
    case N_POLE:
        xy.y = -xy.y;
        [[fallthrough]];
    case S_POLE:
        if (fabs(rh) <= EPS10)
            lp.phi = P->phi0;
        else
            lp.phi = asin(Q->mode == S_POLE ? -cosc : cosc);
        lp.lam = (xy.x == 0. && xy.y == 0.) ? 0. : atan2(xy.x, xy.y);
        break;
    }
    return lp;
}

// Aspect, scale constant and conformal latitude of the origin, once phits (and for ups the fixed
// parameters) are in place.
VORN setup(VORN P) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    const double t = fabs(P->phi0);
    if (fabs(t - M_HALFPI) < EPS10)
        Q->mode = P->phi0 < 0. ? S_POLE : N_POLE;
    else
        Q->mode = t > EPS10 ? OBLIQ : EQUIT;
    // The sign of lat_ts is dropped: -70 and 70 give the same scale in either polar aspect.
    Q->phits = fabs(Q->phits);

    if (P->es != 0.0) {
        switch (Q->mode) {
        case N_POLE:
        case S_POLE:
            // At the pole the general formula becomes 0/0, so its limit is written out, scaled by
            // k0. Elsewhere lat_ts alone fixes the scale and k0 does not enter.
            if (fabs(Q->phits - M_HALFPI) < EPS10)
                Q->akm1 = 2. * P->k0 / sqrt(pow(1 + P->e, 1 + P->e) * pow(1 - P->e, 1 - P->e));
            else {
                const double s = sin(Q->phits);
                const double es = P->e * s;
                Q->akm1 = cos(Q->phits) / vorn_tsfn(Q->phits, s, P->e) / sqrt(1. - es * es);
            }
            break;
        case EQUIT:
        case OBLIQ: {
            const double s = sin(P->phi0);
            // Conformal latitude of the origin, the point about which e_forward measures distance.
            const double X = 2. * atan(ssfn(P->phi0, s, P->e)) - M_HALFPI;
            const double es = P->e * s;
            Q->akm1 = 2. * P->k0 * cos(P->phi0) / sqrt(1. - es * es);
            Q->sinX1 = sin(X);
            Q->cosX1 = cos(X);
            break;
        }
        }
        vorn_conformal_fill(P->es, &Q->cf);
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        switch (Q->mode) {
        case OBLIQ:
            Q->sinX1 = sin(P->phi0);
            Q->cosX1 = cos(P->phi0);
            Q->akm1 = 2. * P->k0;
            break;
        case EQUIT:
            Q->akm1 = 2. * P->k0;
            break;
        case S_POLE:
        case N_POLE:
            // Same split as on the ellipsoid. The quotient equals 1 + sin(lat_ts): 70 degrees
            // gives about 1.94, and it tends to 2 at the pole, where it would be 0/0.
            Q->akm1 = fabs(Q->phits - M_HALFPI) >= EPS10 ? cos(Q->phits) / tan(M_FORTPI - .5 * Q->phits)
                                                         : 2. * P->k0;
            break;
        }
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
}  // namespace

VORN_PARAMS(stere) = {
    vorn_angle("lat_ts", "90", "latitude of true scale"),
    {}};
VORN_FACTS(stere, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL | VORN_PROP_AZIMUTHAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=stere +ellps=WGS84 +lat_0=90 +lat_ts=70");
VORN_PROJECTION(stere, "Stereographic\n\tAzi, Sph&Ell\n\tlat_ts=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // Stored before setup, which turns it into akm1 for polar aspects and otherwise makes no use
    // of it.
    Q->phits = vorn_arg_f(P, "lat_ts");
    return setup(P);
}

VORN_PARAMS(ups) = {
    vorn_flag("south", "south pole aspect"),
    {}};
VORN_FACTS(ups, VORN_FAMILY_AZIMUTHAL, VORN_PROP_CONFORMAL | VORN_PROP_AZIMUTHAL,
           VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=ups +ellps=WGS84");
VORN_PROJECTION(ups, "Universal Polar Stereographic\n\tAzi, Sph&Ell\n\tsouth") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    // Replaces any lat_0 from the caller: the flag alone picks the pole.
    P->phi0 = vorn_arg_i(P, "south") ? -M_HALFPI : M_HALFPI;
    if (P->es == 0.0) return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
    // Scale, false origin and central meridian are fixed values that replace the caller's; with
    // phits at 90 degrees, k0 enters akm1 through the pole branch of setup.
    P->k0 = .994;
    P->x0 = 2000000.;
    P->y0 = 2000000.;
    Q->phits = M_HALFPI;
    P->lam0 = 0.;
    return setup(P);
}
