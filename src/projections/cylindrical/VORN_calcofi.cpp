// CalCOFI line and station numbers: a grid rotated 30 degrees on the Mercator, about line 80,
// station 60 off Point Conception.
#include <cfloat>

#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
constexpr double EPS10 = 1.e-10;
constexpr double DEG_TO_LINE = 5;
constexpr double DEG_TO_STATION = 15;
constexpr double LINE_TO_RAD = 0.003490658503988659;
constexpr double STATION_TO_RAD = 0.0011635528346628863;
constexpr double PT_O_LINE = 80;
constexpr double PT_O_STATION = 60;
constexpr double PT_O_LAMBDA = -2.11446638879113;
constexpr double PT_O_PHI = 0.5960299395560635;
constexpr double PT_O_SIN_PHI = 0.5613613999582491;
constexpr double PT_O_M_SPHERE = 0.6348187862237531;
constexpr double ROTATION_COS = 0.8660254037844387;
constexpr double ROTATION_SIN = 0.49999999999999994;
constexpr double ROTATION_TAN = 0.5773502691896257;
constexpr double ROTATION_COS_SIN = 0.4330127018922193;

// Mercator ordinate of a latitude and its inverse, on the unit sphere and the ellipsoid.
double s_merc(double phi) { return log(tan(M_FORTPI + 0.5 * phi)); }
double e_merc(double phi, double e) { return -log(vorn_tsfn(phi, sin(phi), e)); }
double s_merc_inv(double m) { return M_HALFPI - 2. * atan(exp(-m)); }

// Line (x) and station (y) of a point; lam is from the central meridian, unwrapped.
template <bool ELL>
XY forward_of(LP lp, VORN P) {
    XY xy;
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    // The longitude as the usual wrap about the central meridian leaves it, made absolute.
    const double lam = vorn_adjlon_fast(lp.lam) + P->lam0;
    const double my = ELL ? e_merc(lp.phi, P->e) : s_merc(lp.phi);
    const double m_o = ELL ? -log(vorn_tsfn(PT_O_PHI, PT_O_SIN_PHI, P->e)) : PT_O_M_SPHERE;
    const double l1 = (my - m_o) * ROTATION_TAN;
    const double l2 = -lam - l1 + PT_O_LAMBDA;
    const double m = l2 * ROTATION_COS * ROTATION_SIN + my;
    const double ry = ELL ? vorn_phi2(P->ctx, exp(-m), P->e) : s_merc_inv(m);
    xy.x = PT_O_LINE - RAD_TO_DEG * (ry - PT_O_PHI) * DEG_TO_LINE / ROTATION_COS;
    xy.y = PT_O_STATION + RAD_TO_DEG * (ry - lp.phi) * DEG_TO_STATION / ROTATION_SIN;
    return xy;
}

template <bool ELL>
LP inverse_of(XY xy, VORN P) {
    LP lp;
    const double ry = (xy.x - PT_O_LINE) * -LINE_TO_RAD * ROTATION_COS + PT_O_PHI;
    lp.phi = (xy.y - PT_O_STATION) * -STATION_TO_RAD * ROTATION_SIN + ry;
    // Numbers that reach a pole or beyond name no point.
    if (!(fabs(lp.phi) < M_HALFPI) || !(fabs(ry) < M_HALFPI)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double m_phi = ELL ? e_merc(lp.phi, P->e) : s_merc(lp.phi);
    const double m_ry = ELL ? e_merc(ry, P->e) : s_merc(ry);
    const double m_o = ELL ? -log(vorn_tsfn(PT_O_PHI, PT_O_SIN_PHI, P->e)) : PT_O_M_SPHERE;
    const double l1 = (m_phi - m_o) * ROTATION_TAN;
    const double l2 = (m_ry - m_phi) / ROTATION_COS_SIN;
    // The frame adds the central meridian back.
    lp.lam = PT_O_LAMBDA - (l1 + l2) - P->lam0;
    // The forward takes longitudes within half a turn of the central meridian, so numbers whose
    // longitude falls beyond that are the grid running on past the antimeridian: no point of the
    // forward's. On the antimeridian itself the slack is the rounding of the Mercator ordinates.
    if (!(fabs(lp.lam) <= M_PI)) {
        const double slack = 8. * DBL_EPSILON * (M_PI + fabs(m_phi) + fabs(m_ry)) / ROTATION_COS_SIN;
        if (!(fabs(lp.lam) <= M_PI + slack)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.lam = copysign(M_PI, lp.lam);
    }
    return lp;
}

XY e_forward(LP lp, VORN P) { return forward_of<true>(lp, P); }
XY s_forward(LP lp, VORN P) { return forward_of<false>(lp, P); }
LP e_inverse(XY xy, VORN P) { return inverse_of<true>(xy, P); }
LP s_inverse(XY xy, VORN P) { return inverse_of<false>(xy, P); }
}  // namespace

VORN_PARAMS(calcofi) = {{}};
VORN_FACTS(calcofi, VORN_FAMILY_CYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=calcofi +ellps=clrk66");
VORN_PROJECTION(calcofi, "Cal Coop Ocean Fish Invest Lines/Stations\n\tCyl, Sph&Ell") {
    // Line and station numbers leave the frame unscaled and without false origin, and their
    // longitudes are not wrapped; set once here, so no conversion writes the object.
    P->a = 1.;
    P->ra = 1.;
    P->x0 = 0.;
    P->y0 = 0.;
    P->over = 1;
    if (P->es != 0.) {
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
