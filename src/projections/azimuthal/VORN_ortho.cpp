// Orthographic on the sphere: the near hemisphere seen from infinitely far away.
#include "projections/azimuthal/vorn_azimuthal.h"

using namespace vorn_azimuthal;

namespace {
constexpr double EPS10 = 1.e-10;

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<Centre>(P);
    XY xy = {0.0, 0.0};
    const double cosphi = cos(lp.phi);
    double coslam = cos(lp.lam);
    // Points of the far hemisphere are hidden; a little beyond the horizon still counts as on it.
    switch (Q->mode) {
    case EQUIT:
        // The tested product is the cosine of the distance from the centre, negative past the
        // horizon.
        if (cosphi * coslam < -EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        xy.y = sin(lp.phi);
        break;
    case OBLIQ: {
        const double sinphi = sin(lp.phi);
        if (Q->sinph0 * sinphi + Q->cosph0 * cosphi * coslam < -EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        xy.y = Q->cosph0 * sinphi - Q->sinph0 * cosphi * coslam;
        break;
    }
    // The north aspect differs only by the sign of y, so it flips coslam and shares the south's
    // code.
    case N_POLE:
        coslam = -coslam;
        [[fallthrough]];
    case S_POLE:
        if (fabs(lp.phi - P->phi0) - EPS10 > M_HALFPI) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        xy.y = cosphi * coslam;
        break;
    }
    xy.x = cosphi * sin(lp.lam);
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<Centre>(P);
    LP lp = {0.0, 0.0};
    const double rh = hypot(xy.x, xy.y);
    double sinc = rh;
    // Rounding may push a horizon point just past the unit circle: 1 + 5e-11 is pulled back to 1,
    // which keeps the root below real, while 1 + 2e-10 fails.
    if (sinc > 1.) {
        if (sinc - 1. > EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        sinc = 1.;
    }
    const double cosc = sqrt(1. - sinc * sinc);
    if (fabs(rh) <= EPS10) {
        lp.phi = P->phi0;
        return lp;
    }
    switch (Q->mode) {
    case N_POLE:
        xy.y = -xy.y;
        // rh is the sine of the distance from the pole, so its arc cosine is the latitude: 0.5
        // gives 60 degrees.
        lp.phi = acos(sinc);
        break;
    case S_POLE:
        lp.phi = -acos(sinc);
        break;
    case EQUIT:
    case OBLIQ: {
        double v;
        if (Q->mode == EQUIT) {
            v = xy.y * sinc / rh;
            xy.x *= sinc;
            xy.y = cosc * rh;
        } else {
            // v is the sine of the latitude and must be formed before xy.y is overwritten on the
            // next line.
            v = cosc * Q->sinph0 + xy.y * sinc * Q->cosph0 / rh;
            xy.y = (cosc - Q->sinph0 * v) * rh;
            xy.x *= sinc * Q->cosph0;
        }
        // asin would return NaN if rounding took v past 1 in size.
        lp.phi = fabs(v) >= 1. ? (v < 0. ? -M_HALFPI : M_HALFPI) : asin(v);
        if (xy.y == 0.) {
            lp.lam = xy.x == 0. ? 0. : (xy.x < 0. ? -M_HALFPI : M_HALFPI);
            return lp;
        }
        break;
    }
    }
    lp.lam = atan2(xy.x, xy.y);
    return lp;
}
}  // namespace

VORN_PARAMS(ortho) = {{}};
VORN_FACTS(ortho, VORN_FAMILY_AZIMUTHAL, VORN_PROP_AZIMUTHAL, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=ortho +R=6371000 +lat_0=40 +lon_0=-100");
// sphere_setup allocates the Centre record that both operations read and sets es to 0.
VORN_PROJECTION(ortho, "Orthographic\n\tAzi, Sph.") { return sphere_setup(P, s_forward, s_inverse, EPS10); }
