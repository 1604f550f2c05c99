// van der Grinten (I): the world in a circle, meridians and parallels as circular arcs.
#include "core/vorn_internal.h"

namespace {
constexpr double TOL = 1.e-10;
constexpr double C2_27 = .07407407407407407;
constexpr double PI4_3 = 4.188790204786391;
constexpr double PISQ = 9.869604401089358;
constexpr double TPISQ = 19.739208802178716;
constexpr double HPISQ = 4.934802200544679;

XY s_forward(LP lp, VORN P) {
    XY xy;
    double p2 = fabs(lp.phi / M_HALFPI);
    if (p2 - TOL > 1.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (p2 > 1.) p2 = 1.;
    if (fabs(lp.phi) <= TOL) {
        xy.x = lp.lam;
        xy.y = 0.;
    } else if (fabs(lp.lam) <= TOL || fabs(p2 - 1.) < TOL) {
        xy.x = 0.;
        xy.y = M_PI * tan(.5 * asin(p2));
        if (lp.phi < 0.) xy.y = -xy.y;
    } else {
        const double al = .5 * fabs(M_PI / lp.lam - lp.lam / M_PI);
        const double al2 = al * al;
        double g = sqrt(1. - p2 * p2);
        g = g / (p2 + g - 1.);
        const double g2 = g * g;
        p2 = g * (2. / p2 - 1.);
        p2 = p2 * p2;
        xy.x = g - p2;
        g = p2 + al2;
        xy.x = M_PI * (al * xy.x + sqrt(al2 * xy.x * xy.x - g * (g2 - p2))) / g;
        if (lp.lam < 0.) xy.x = -xy.x;
        xy.y = fabs(xy.x / M_PI);
        xy.y = 1. - xy.y * (xy.y + 2. * al);
        if (xy.y < -TOL) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        if (xy.y < 0.)
            xy.y = 0.;
        else
            xy.y = sqrt(xy.y) * (lp.phi < 0. ? -M_PI : M_PI);
    }
    return xy;
}

// Inverse by the trigonometric solution of the cubic in the latitude.
LP s_inverse(XY xy, VORN P) {
    LP lp;
    const double x2 = xy.x * xy.x;
    const double ay = fabs(xy.y);
    if (ay < TOL) {
        lp.phi = 0.;
        const double t = x2 * x2 + TPISQ * (x2 + HPISQ);
        lp.lam = fabs(xy.x) <= TOL ? 0. : .5 * (x2 - PISQ + sqrt(t)) / xy.x;
        return lp;
    }
    const double y2 = xy.y * xy.y;
    const double r = x2 + y2;
    // The image is the disc of radius pi.
    if (r > PISQ * (1. + TOL)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double r2 = r * r;
    const double c1 = -M_PI * ay * (r + PISQ);
    const double c3 = r2 + M_TWOPI * (ay * r + M_PI * (y2 + M_PI * (ay + M_HALFPI)));
    double c2 = c1 + PISQ * (r - 3. * y2);
    const double c0 = M_PI * ay;
    c2 /= c3;
    const double al = c1 / c3 - c2 * c2 / 3.;
    const double m = 2. * sqrt(-al / 3.);
    double d = 3. * (C2_27 * c2 * c2 * c2 + (c0 * c0 - c2 * c1 / 3.) / c3) / (al * m);
    const double t = fabs(d);
    if (!(t - TOL <= 1.)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    d = t > 1. ? (d > 0. ? 0. : M_PI) : acos(d);
    lp.phi = M_PI * (m * cos(d / 3. + PI4_3) - c2 / 3.);
    if (xy.y < 0.) lp.phi = -lp.phi;
    const double tt = r2 + TPISQ * (x2 - y2 + HPISQ);
    lp.lam = fabs(xy.x) <= TOL ? 0. : .5 * (r - PISQ + (tt <= 0. ? 0. : sqrt(tt))) / xy.x;
    return lp;
}
}  // namespace

VORN_PROJECTION(vandg, "van der Grinten (I)\n\tMisc Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
