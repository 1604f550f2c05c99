// Helpers shared by the conic units: the apex polar coordinates of the inverse and its image checks.
#ifndef VORN_CONIC_H
#define VORN_CONIC_H

#include "core/vorn_internal.h"

#define VORN_CONIC_EPS10 1e-10

// What every secant cone keeps: its standard parallels, cone constant, origin radius, the constant
// of its radius law, and whether it is on the ellipsoid. Units' private records derive from it.
struct vorn_cone {
    double phi1, phi2, n, rho0, c;
    int ellips;
};

// Radius from the apex (signed like the cone constant) and cone longitude of a point on the unit
// earth, for a cone of constant n whose origin parallel has radius rho0.
struct vorn_conic_polar {
    double rho, lam;
};

// Apex polar coordinates of (x, y): the radius takes the sign of n, so southern cones (n < 0, radii
// negative) invert like northern ones; the apex itself has longitude 0.
inline vorn_conic_polar vorn_conic_polar_of(double x, double y, double rho0, double n) {
    double dy = rho0 - y;
    double rho = hypot(x, dy);
    if (rho == 0.0) return vorn_conic_polar{0.0, 0.0};
    if (n < 0.0) {
        rho = -rho;
        x = -x;
        dy = -dy;
    }
    return vorn_conic_polar{rho, atan2(x, dy) / n};
}

// True for a point the inverse cannot take: coordinates that are not finite (-HUGE_VAL reaches the
// projection), or a cone longitude beyond the wedge the cone unrolls to (unless +over is set).
inline bool vorn_conic_outside(VORN P, double lam) { return !P->over && !(fabs(lam) <= M_PI + VORN_CONIC_EPS10); }
inline bool vorn_conic_bad_xy(XY xy) { return !(fabs(xy.x) < HUGE_VAL && fabs(xy.y) < HUGE_VAL); }

// True for a latitude beyond a pole: the radius fell outside the annulus of the image.
inline bool vorn_conic_beyond_pole(double phi) { return !(fabs(phi) <= M_HALFPI + VORN_CONIC_EPS10); }

// A latitude within the tolerance of a pole, on the pole.
inline double vorn_conic_clamp_pole(double phi) { return fabs(phi) > M_HALFPI ? copysign(M_HALFPI, phi) : phi; }

// The plane point of the parallel of radius rho at longitude lam on a cone of constant n whose origin
// parallel has radius rho0.
inline XY vorn_conic_xy(double rho, double lam, double n, double rho0) {
    lam *= n;
    return XY{rho * sin(lam), rho0 - rho * cos(lam)};
}

// The first steps of a cone's inverse: a point that is no point or lies beyond the unrolled wedge
// fails (-15, false); otherwise its apex polar coordinates, and its longitude already in lp.
inline bool vorn_conic_inverse_start(VORN P, XY xy, double rho0, double n, vorn_conic_polar *pc, LP *lp) {
    if (vorn_conic_bad_xy(xy)) return vorn_point_failed(P, VORN_ERR_INVALID_XY), false;
    *pc = vorn_conic_polar_of(xy.x, xy.y, rho0, n);
    if (vorn_conic_outside(P, pc->lam)) return vorn_point_failed(P, VORN_ERR_INVALID_XY), false;
    lp->lam = pc->lam;
    return true;
}

#endif
