// Quadrilateralized spherical cube: one face of the cube, chosen by the centre of projection,
// mapped equal-area (on the sphere) by the face's four triangular areas.
#include "core/vorn_internal.h"

#include <math.h>

namespace {
constexpr double EPS10 = 1.e-10;
constexpr double THREE_PI_8 = 1.1780972450961724;
constexpr double THREE_PI_4 = 2.356194490192345;
constexpr double THREE_PI_2 = 4.71238898038469;
constexpr double TWELVE_OVER_PI = 3.819718634205488;
constexpr double PI_OVER_12 = 0.2617993877991494;

enum Face { FRONT = 0, RIGHT = 1, BACK = 2, LEFT = 3, TOP = 4, BOTTOM = 5 };

struct vorn_opaque {
    int face;
    double a_squared;
    double b;
    double one_minus_f;
    double one_minus_f_squared;
};

// v + offset brought back into [-pi, pi] by one turn.
double shift_longitude(double v, double offset) {
    double s = v + offset;
    if (s < -M_PI)
        s += M_TWOPI;
    else if (s > M_PI)
        s -= M_TWOPI;
    return s;
}

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    // The cube is laid on the geocentric latitude.
    const double lat = P->es != 0.0 ? atan(Q->one_minus_f_squared * tan(lp.phi)) : lp.phi;
    double theta, phi;
    int area;
    if (Q->face == TOP) {
        phi = M_HALFPI - lat;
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
        phi = M_HALFPI + lat;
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
        double lam = lp.lam;
        if (Q->face == RIGHT)
            lam = shift_longitude(lam, M_HALFPI);
        else if (Q->face == BACK)
            lam = shift_longitude(lam, M_PI);
        else if (Q->face == LEFT)
            lam = shift_longitude(lam, -M_HALFPI);
        const double sinlat = sin(lat), coslat = cos(lat);
        const double q = coslat * cos(lam), r = coslat * sin(lam), s = sinlat;
        double u, v;
        if (Q->face == FRONT) {
            phi = acos(q);
            u = s, v = r;
        } else if (Q->face == RIGHT) {
            phi = acos(r);
            u = s, v = -q;
        } else if (Q->face == BACK) {
            phi = acos(-q);
            u = s, v = -r;
        } else {
            phi = acos(-r);
            u = s, v = q;
        }
        if (phi < EPS10) {
            area = 0;
            theta = 0.0;
        } else {
            theta = atan2(u, v);
            if (theta >= -M_FORTPI && theta <= M_FORTPI) {
                area = 0;
            } else if (theta > M_FORTPI && theta <= THREE_PI_4) {
                area = 1;
                theta -= M_HALFPI;
            } else if (theta > THREE_PI_4 || theta <= -THREE_PI_4) {
                area = 2;
                theta = theta >= 0.0 ? theta - M_PI : theta + M_PI;
            } else {
                area = 3;
                theta += M_HALFPI;
            }
        }
    }
    // The angle in the face's area that keeps the area of the spherical triangle.
    double mu = atan(TWELVE_OVER_PI * (theta + acos(sin(theta) * cos(M_FORTPI)) - M_HALFPI));
    const double cosmu = cos(mu);
    const double t = sqrt((1.0 - cos(phi)) / (cosmu * cosmu) / (1.0 - cos(atan(1.0 / cos(theta)))));
    if (area == 1)
        mu += M_HALFPI;
    else if (area == 2)
        mu += M_PI;
    else if (area == 3)
        mu += THREE_PI_2;
    xy.x = t * cos(mu);
    xy.y = t * sin(mu);
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double nu = atan(sqrt(xy.x * xy.x + xy.y * xy.y));
    double mu = atan2(xy.y, xy.x);
    int area;
    if (xy.x >= 0.0 && xy.x >= fabs(xy.y)) {
        area = 0;
    } else if (xy.y >= 0.0 && xy.y >= fabs(xy.x)) {
        area = 1;
        mu -= M_HALFPI;
    } else if (xy.x < 0.0 && -xy.x >= fabs(xy.y)) {
        area = 2;
        mu = mu < 0.0 ? mu + M_PI : mu - M_PI;
    } else {
        area = 3;
        mu += M_HALFPI;
    }
    const double t = PI_OVER_12 * tan(mu);
    const double theta = atan(sin(t) / (cos(t) + (-0.7071067811865475)));
    const double cosmu = cos(mu), tannu = tan(nu);
    double cosphi = 1.0 - cosmu * cosmu * tannu * tannu * (1.0 - cos(atan(1.0 / cos(theta))));
    if (cosphi < -1.0)
        cosphi = -1.0;
    else if (cosphi > 1.0)
        cosphi = 1.0;
    if (Q->face == TOP) {
        lp.phi = M_HALFPI - acos(cosphi);
        if (area == 0)
            lp.lam = theta + M_HALFPI;
        else if (area == 1)
            lp.lam = theta < 0.0 ? theta + M_PI : theta - M_PI;
        else if (area == 2)
            lp.lam = theta - M_HALFPI;
        else
            lp.lam = theta;
    } else if (Q->face == BOTTOM) {
        lp.phi = acos(cosphi) - M_HALFPI;
        if (area == 0)
            lp.lam = -theta + M_HALFPI;
        else if (area == 1)
            lp.lam = -theta;
        else if (area == 2)
            lp.lam = -theta - M_HALFPI;
        else
            lp.lam = theta < 0.0 ? -theta - M_PI : -theta + M_PI;
    } else {
        double q = cosphi, r, s, tmp;
        const double t2 = q * q;
        s = t2 >= 1.0 ? 0.0 : sqrt(1.0 - t2) * sin(theta);
        tmp = t2 + s * s;
        r = tmp >= 1.0 ? 0.0 : sqrt(1.0 - tmp);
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
        if (Q->face == RIGHT) {
            tmp = q;
            q = -r;
            r = tmp;
        } else if (Q->face == BACK) {
            q = -q;
            r = -r;
        } else if (Q->face == LEFT) {
            tmp = q;
            q = r;
            r = -tmp;
        }
        lp.phi = acos(-s) - M_HALFPI;
        lp.lam = atan2(r, q);
        if (Q->face == RIGHT)
            lp.lam = shift_longitude(lp.lam, -M_HALFPI);
        else if (Q->face == BACK)
            lp.lam = shift_longitude(lp.lam, -M_PI);
        else if (Q->face == LEFT)
            lp.lam = shift_longitude(lp.lam, M_HALFPI);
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
