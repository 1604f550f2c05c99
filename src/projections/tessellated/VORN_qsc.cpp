// Quadrilateralized spherical cube: one face of the cube, chosen by the centre of projection,
// mapped equal-area (on the sphere) by the face's four triangular areas.
#include "core/vorn_internal.h"

#include <float.h>
#include <math.h>

namespace {
constexpr double THREE_PI_8 = 1.1780972450961724;
constexpr double THREE_PI_4 = 2.356194490192345;
constexpr double TWELVE_OVER_PI = 3.819718634205488;
constexpr double PI_OVER_12 = 0.2617993877991494;

enum Face { FRONT = 0,
            RIGHT = 1,
            BACK = 2,
            LEFT = 3,
            TOP = 4,
            BOTTOM = 5 };

struct vorn_opaque {
    int face;
    double a_squared;
    double b;
    double one_minus_f;
    double one_minus_f_squared;
};

// 1 - cos(psi) from sin^2(psi) and cos(psi), without the cancellation of cos(psi) near 1.
double one_minus_cos(double sin2psi, double cospsi) {
    return cospsi > 0.0 ? sin2psi / (1.0 + cospsi) : 1.0 - cospsi;
}

// Face coordinates on the unit sphere of (lam, phi), lam from the centre of projection.
XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    // The cube is laid on the geocentric latitude.
    const double lat = P->es != 0.0 ? atan(Q->one_minus_f_squared * tan(lp.phi)) : lp.phi;
    const double sinlat = sin(lat), coslat = cos(lat);
    // psi, the angle from the face centre, enters only as 1 - cos(psi), taken from its sine and
    // cosine: through acos or 1 - cos it would lose its digits near the centre.
    double theta, omc;
    int area;
    if (Q->face == TOP) {
        omc = one_minus_cos(coslat * coslat, sinlat);
        if (lp.lam >= M_FORTPI && lp.lam <= THREE_PI_4) {
            area = 0;
            theta = lp.lam - M_HALFPI;
        } else if (lp.lam > THREE_PI_4 || lp.lam <= -THREE_PI_4) {
            area = 1;
            theta = lp.lam > 0.0 ? lp.lam - M_PI : lp.lam + M_PI;
        } else if (lp.lam > -THREE_PI_4 && lp.lam <= -M_FORTPI) {
            area = 2;
            theta = lp.lam + M_HALFPI;
        } else {
            area = 3;
            theta = lp.lam;
        }
    } else if (Q->face == BOTTOM) {
        omc = one_minus_cos(coslat * coslat, -sinlat);
        if (lp.lam >= M_FORTPI && lp.lam <= THREE_PI_4) {
            area = 0;
            theta = -lp.lam + M_HALFPI;
        } else if (lp.lam < M_FORTPI && lp.lam >= -M_FORTPI) {
            area = 1;
            theta = -lp.lam;
        } else if (lp.lam < -M_FORTPI && lp.lam >= -THREE_PI_4) {
            area = 2;
            theta = -lp.lam - M_HALFPI;
        } else {
            area = 3;
            theta = lp.lam > 0.0 ? -lp.lam + M_PI : -lp.lam - M_PI;
        }
    } else {
        // Every equatorial face is centred on the central meridian: turning the longitude by the
        // face's quarter turns and the axes back again is the identity, so the point is taken in
        // the front face's axes (q, r, s) = (cos lat cos lam, cos lat sin lam, sin lat), where
        // the turn's rounding cannot blur it.
        const double r = coslat * sin(lp.lam);
        omc = one_minus_cos(sinlat * sinlat + r * r, coslat * cos(lp.lam));
        // At the centre itself atan2(0, 0) = 0 gives area 0 and theta 0. Within areas 1 to 3
        // theta is taken from the turned pair: subtracting the turn would cost its digits.
        const double u = sinlat;
        theta = atan2(u, r);
        if (theta >= -M_FORTPI && theta <= M_FORTPI) {
            area = 0;
        } else if (theta > M_FORTPI && theta <= THREE_PI_4) {
            area = 1;
            theta = atan2(-r, u);
        } else if (theta > THREE_PI_4 || theta <= -THREE_PI_4) {
            area = 2;
            theta = atan2(-u, -r);
        } else {
            area = 3;
            theta = atan2(r, -u);
        }
    }
    // The angle in the face's area that keeps the area of the spherical triangle; acos(w) - pi/2
    // is taken as -asin(w), which keeps its digits for theta near 0.
    double mu = atan(TWELVE_OVER_PI * (theta - asin(sin(theta) * cos(M_FORTPI))));
    const double cosmu = cos(mu), sinmu = sin(mu);
    const double t = sqrt(omc / (cosmu * cosmu) / (1.0 - cos(atan(1.0 / cos(theta)))));
    // mu is turned by the area's quarter turns through its sine and cosine, exactly.
    const double c = t * cosmu, d = t * sinmu;
    if (area == 1) {
        xy.x = -d;
        xy.y = c;
    } else if (area == 2) {
        xy.x = -c;
        xy.y = -d;
    } else if (area == 3) {
        xy.x = d;
        xy.y = -c;
    } else {
        xy.x = c;
        xy.y = d;
    }
    return xy;
}

// Geographic position of face coordinates (x, y), unit sphere; lam from the centre of projection.
LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double nu = atan(sqrt(xy.x * xy.x + xy.y * xy.y));
    // The angle within the area, from the pair turned into it.
    double mu;
    int area;
    if (xy.x >= 0.0 && xy.x >= fabs(xy.y)) {
        area = 0;
        mu = atan2(xy.y, xy.x);
    } else if (xy.y >= 0.0 && xy.y >= fabs(xy.x)) {
        area = 1;
        mu = atan2(-xy.x, xy.y);
    } else if (xy.x < 0.0 && -xy.x >= fabs(xy.y)) {
        area = 2;
        mu = atan2(-xy.y, -xy.x);
    } else {
        area = 3;
        mu = atan2(xy.x, -xy.y);
    }
    const double t = PI_OVER_12 * tan(mu);
    const double theta = atan(sin(t) / (cos(t) + (-0.7071067811865475)));
    const double cosmu = cos(mu), tannu = tan(nu);
    // 1 - cos(psi) of the angle psi from the face centre, kept in [0, 2]; cos(psi) = 1 - omc and
    // sin(psi) = sqrt(omc (2 - omc)) keep their digits near the centre, where acos would not.
    double omc = cosmu * cosmu * tannu * tannu * (1.0 - cos(atan(1.0 / cos(theta))));
    // omc = 2 is the antipode of the face centre, the image's outer edge: beyond the rounding of
    // its few products there is no point of the sphere.
    if (!(omc <= 2.0 * (1.0 + 16.0 * DBL_EPSILON))) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    if (omc > 2.0)
        omc = 2.0;
    else if (omc < 0.0)
        omc = 0.0;
    const double cospsi = 1.0 - omc, sinpsi = sqrt(omc * (2.0 - omc));
    if (Q->face == TOP) {
        lp.phi = M_HALFPI - atan2(sinpsi, cospsi);
        if (area == 0)
            lp.lam = theta + M_HALFPI;
        else if (area == 1)
            lp.lam = theta < 0.0 ? theta + M_PI : theta - M_PI;
        else if (area == 2)
            lp.lam = theta - M_HALFPI;
        else
            lp.lam = theta;
    } else if (Q->face == BOTTOM) {
        lp.phi = atan2(sinpsi, cospsi) - M_HALFPI;
        if (area == 0)
            lp.lam = -theta + M_HALFPI;
        else if (area == 1)
            lp.lam = -theta;
        else if (area == 2)
            lp.lam = -theta - M_HALFPI;
        else
            lp.lam = theta < 0.0 ? -theta - M_PI : -theta + M_PI;
    } else {
        // In the front face's axes, as in the forward: (q, r, s) = (cos psi, sin psi cos theta,
        // sin psi sin theta) turned into the area.
        const double q = cospsi;
        double r = sinpsi * cos(theta), s = sinpsi * sin(theta), tmp;
        if (area == 1) {
            tmp = r;
            r = -s;
            s = tmp;
        } else if (area == 2) {
            r = -r;
            s = -s;
        } else if (area == 3) {
            tmp = r;
            r = s;
            s = -tmp;
        }
        lp.phi = asin(s);
        lp.lam = atan2(r, q);
    }
    // Back from the geocentric latitude.
    if (P->es != 0.0) {
        const int negative = lp.phi < 0.0;
        const double tanphi = tan(lp.phi);
        const double xa = Q->b / sqrt(tanphi * tanphi + Q->one_minus_f_squared);
        lp.phi = atan(sqrt(P->a * P->a - xa * xa) / (Q->one_minus_f * xa));
        if (negative) lp.phi = -lp.phi;
    }
    return lp;
}
}  // namespace

VORN_PARAMS(qsc) = {{}};
VORN_FACTS(qsc, VORN_FAMILY_TESSELLATED, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=qsc +R=1");
VORN_PROJECTION(qsc, "Quadrilateralized Spherical Cube\n\tAzi, Sph.") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (P->phi0 >= THREE_PI_8)
        Q->face = TOP;
    else if (P->phi0 <= -THREE_PI_8)
        Q->face = BOTTOM;
    else if (fabs(P->lam0) <= M_FORTPI)
        Q->face = FRONT;
    else if (fabs(P->lam0) <= THREE_PI_4)
        Q->face = P->lam0 > 0.0 ? RIGHT : LEFT;
    else
        Q->face = BACK;
    if (P->es != 0.0) {
        Q->a_squared = P->a * P->a;
        Q->b = P->a * sqrt(1.0 - P->es);
        Q->one_minus_f = 1.0 - (P->a - Q->b) / P->a;
        Q->one_minus_f_squared = Q->one_minus_f * Q->one_minus_f;
    }
    P->fwd = e_forward;
    P->inv = e_inverse;
    return P;
}
