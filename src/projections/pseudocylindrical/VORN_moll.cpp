// Mollweide and Wagner IV, V: elliptical meridians through theta + sin theta = C_p sin phi.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
struct vorn_opaque {
    double C_x, C_y, C_p;
};

// u - sin u (radians) without the cancellation of small u.
double u_minus_sin(double u) {
    if (u >= 1.) return u - sin(u);
    const double v = u * u;  // the series' terms fall below 1e-17 of the first by u^19/19!
    const double tail = 1. - v / 156. * (1. - v / 210. * (1. - v / 272. * (1. - v / 342. * (1. - v / 420.))));
    return u * v / 6. * (1. - v / 20. * (1. - v / 42. * (1. - v / 72. * (1. - v / 110. * tail))));
}

// u = pi - 2 theta of Mollweide for |phi| near pi/2, where t + sin t = pi sin phi has a triple root
// at t = pi that Newton's method on t approaches slowly and to few digits: u = pi - t solves
// u - sin u = d, d = pi (1 - sin|phi|) = 2 pi sin^2((pi/2 - |phi|)/2), well conditioned for u > 0.
double moll_polar_u(double d) {
    double u = cbrt(6. * d);
    for (int i = 0; i < 8 && u > 0.; ++i) {
        const double h = sin(0.5 * u);
        const double step = (u_minus_sin(u) - d) / (2. * h * h);
        u -= step;
        if (fabs(step) <= 1e-15 * u) break;
    }
    return u;
}

// A start for Newton's method on t + sin t = k within 0.013 of the root: the inverted series
// t = k/2 + k^3/96 + k^5/1920 up to k = 2.2, beyond it pi - u for u - sin u = pi - k inverted as
// u = w (1 + w^2/60 + w^4/1400), w = cbrt(6 (pi - k)). Three steps then reach the 1e-7 step.
double theta_start(double k) {
    const double a = fabs(k);
    double t;
    if (a <= 2.2) {
        const double a2 = a * a;
        t = a * (0.5 + a2 * (1. / 96 + a2 * (1. / 1920)));
    } else {
        const double w = cbrt(6. * (M_PI - a)), w2 = w * w;
        t = M_PI - w * (1. + w2 * (1. / 60 + w2 * (1. / 1400)));
    }
    return copysign(t, k);
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (Q->C_p == M_PI) {
        // The pole itself, as the polar branch gives it (u = 0), without its calls: the inverse's
        // check of the pole line asks for it at every point.
        if (fabs(lp.phi) == M_HALFPI) return XY{Q->C_x * lp.lam * 0., copysign(Q->C_y, lp.phi)};
        // pi/2 - |phi| is exact here; the double nearest pi/2 is the pole, as the frame's snap makes it.
        const double h = sin(0.5 * (M_HALFPI - fabs(lp.phi)));
        const double d = 2. * M_PI * h * h;
        if (d < 0.1) {  // |phi| above about 1.32
            // theta = (pi - u)/2 taken through its cosine sin(u/2), which keeps its digits.
            const double u = moll_polar_u(d);
            return XY{Q->C_x * lp.lam * sin(0.5 * u), copysign(Q->C_y * cos(0.5 * u), lp.phi)};
        }
    }
    const double k = Q->C_p * sin(lp.phi);
    const vorn_newton r =
        vorn_newton_solve(theta_start(k), 10, 1e-7, [k](double t) { return (t + sin(t) - k) / (1. + cos(t)); });
    // A loop that does not converge takes the pole.
    const double theta = r.converged ? 0.5 * r.t : vorn_half_pi_of(r.t);
    return XY{Q->C_x * lp.lam * cos(theta), Q->C_y * sin(theta)};
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double theta = aasin(P->ctx, xy.y / Q->C_y);
    const double lam = xy.x / (Q->C_x * cos(theta));
    // Beyond the bounding ellipse; its edge itself, a rounding past pi, belongs to the map.
    if (!(fabs(lam) <= M_PI + 1e-10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return LP{lam, aasin(P->ctx, (theta + theta + sin(theta + theta)) / Q->C_p)};
}

VORN setup(VORN P, vorn_opaque values) {
    return vorn_pcyl_sphere_with(P, values, s_forward, vorn_pcyl_checked<s_inverse>);
}
}  // namespace

// moll and wag4 from the shape angles pi/2 and pi/3: C_p = 2p + sin 2p, r = sqrt(2 pi sin p / C_p),
// C_x = 2r / pi, C_y = r / sin p.
VORN_PARAMS(moll) = {{}};
VORN_FACTS(moll, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=moll +R=6371000");
VORN_PROJECTION(moll, "Mollweide\n\tPCyl., Sph.") {
    return setup(P, {0.9003163161571062, 1.4142135623730951, 3.141592653589793});
}
VORN_PARAMS(wag4) = {{}};
VORN_FACTS(wag4, VORN_FAMILY_PSEUDOCYLINDRICAL, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag4 +R=6371000");
VORN_PROJECTION(wag4, "Wagner IV\n\tPCyl., Sph.") {
    return setup(P, {0.8630951398862577, 1.5654814159993378, 2.960420506177634});
}
VORN_PARAMS(wag5) = {{}};
VORN_FACTS(wag5, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=wag5 +R=6371000");
VORN_PROJECTION(wag5, "Wagner V\n\tPCyl., Sph.") { return setup(P, {0.90977, 1.65014, 3.00896}); }
