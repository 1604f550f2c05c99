// van der Grinten (I): the world in a circle, meridians and parallels as circular arcs.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double TOL = 1.e-10;
constexpr double C2_27 = .07407407407407407;
constexpr double PI4_3 = 4.188790204786391;
constexpr double PI2_3 = 2.0943951023931953;
constexpr double PISQ = 9.869604401089358;

// Forward on the unit sphere, radians in; the textbook P, G, A construction written so that
// every sum has terms of one sign (the plain form cancels A^2-sized terms near the centre).
XY s_forward(LP lp, VORN P) {
    XY xy;
    double s = fabs(lp.phi / M_HALFPI);
    if (s - TOL > 1.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    if (s > 1.) s = 1.;
    if (fabs(lp.phi) <= TOL) {
        xy.x = lp.lam;
        xy.y = 0.;
    } else if (fabs(lp.lam) <= TOL || fabs(s - 1.) < TOL) {
        xy.x = 0.;
        xy.y = M_PI * tan(.5 * asin(s));
        if (lp.phi < 0.) xy.y = -xy.y;
    } else {
        // s = sin(theta), c = cos(theta) of the auxiliary angle.
        const double al = .5 * fabs(M_PI / lp.lam - lp.lam / M_PI);
        const double al2 = al * al;
        const double oms = 1. - s;
        const double c = sqrt(oms * (1. + s));
        const double scm1 = s * (oms + c) / (1. + c);  // s + c - 1
        const double g = c / scm1;
        const double gm1 = oms / scm1;  // g - 1
        const double p = g * (2. / s - 1.);
        const double pg = 4. * g * g * oms / (s * s);   // p^2 - g^2
        const double dd = al2 * (pg + gm1 * gm1) + pg;  // a^2 (p^2 - 2g + 1) + p^2 - g^2
        const double sd = sqrt(dd);
        xy.x = M_PI * pg / (p * sd + al * (pg + g * gm1));
        xy.y = M_PI * (al2 * (g + gm1) + g * g) / (p * (al2 + g) + al * sd);
        if (lp.lam < 0.) xy.x = -xy.x;
        if (lp.phi < 0.) xy.y = -xy.y;
    }
    return xy;
}

// Inverse on the unit sphere: latitude from the cubic in |phi|/pi, longitude from the
// meridian circle; radians out, |x|, |y| within the disc of radius pi.
LP formula_inverse(XY xy, VORN P) {
    LP lp;
    const double x2 = xy.x * xy.x;
    const double ay = fabs(xy.y);
    double r = x2;
    if (ay < TOL) {
        lp.phi = 0.;
    } else {
        const double y2 = xy.y * xy.y;
        r = x2 + y2;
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
        // The middle of the three roots t^3 + c2 t^2 + (c1/c3) t + c0^2/c3 = 0.
        double tm = m * cos(d / 3. + PI4_3) - c2 / 3.;
        // Small beside the roots' spread (near the centre and the equator) the trigonometric
        // form loses tm; the quadratic left by the negative root ts keeps it.
        const double ts = tm < .3 * m ? m * cos(d / 3. + PI2_3) - c2 / 3. : 0.;
        if (ts < 0.) {
            const double prod = -(c0 * c0 / c3) / ts;  // tm * tl
            const double sum = (c1 / c3 - prod) / ts;  // tm + tl
            const double disc = sum * sum - 4. * prod;
            tm = 2. * prod / (sum + (disc > 0. ? sqrt(disc) : 0.));
        }
        lp.phi = M_PI * tm;
        if (xy.y < 0.) lp.phi = -lp.phi;
    }
    // (sqrt(T) - (pi^2 - r)) / 2x with T = (pi^2 - r)^2 + 4 pi^2 x^2, rationalised.
    const double q = PISQ - r;
    const double tt = q * q + 4. * PISQ * x2;
    lp.lam = fabs(xy.x) <= TOL ? 0. : 2. * PISQ * xy.x / (sqrt(tt) + q);
    return lp;
}

// Bounded by the circle of the meridians 180 degrees from the centre: x beyond it is off the map.
LP s_inverse(XY xy, VORN P) { return vorn_pcyl_checked<formula_inverse>(xy, P); }
}  // namespace

VORN_PARAMS(vandg) = {{}};
VORN_FACTS(vandg, VORN_FAMILY_WORLD, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=vandg +R=1");
VORN_PROJECTION(vandg, "van der Grinten (I)\n\tMisc Sph") {
    P->es = 0.;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
