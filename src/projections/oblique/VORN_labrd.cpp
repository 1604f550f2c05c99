// Laborde: the ellipsoid mapped conformally onto a sphere, transverse series onto the plane, and
// a cubic and quintic correction that turns the grid by the azimuth; the grid of Madagascar.
#include "core/vorn_internal.h"

#include <cmath>

namespace {
constexpr double EPS = 1e-10;
constexpr int NITER = 20;

struct vorn_opaque {
    double kRg;             // scale radius
    double p0s;             // origin latitude on the sphere
    double A, C;            // conformal sphere
    double Ca, Cb, Cc, Cd;  // azimuth correction
};

// Takes the latitude to ps on the conformal sphere, expands the transverse series in powers of the
// longitude about that parallel, then adds c w^3 to w = y + i x, with c = Ca + i Cb. As a
// polynomial in one complex variable, the correction keeps the map conformal.
XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double V1 = Q->A * log(tan(M_FORTPI + .5 * lp.phi));
    const double t = P->e * sin(lp.phi);
    double V2 = .5 * P->e * Q->A * log((1. + t) / (1. - t));
    const double ps = 2. * (atan(exp(V1 - V2 + Q->C)) - M_FORTPI);
    const double I1 = ps - Q->p0s;
    const double cosps = cos(ps);
    const double cosps2 = cosps * cosps;
    const double sinps = sin(ps);
    const double sinps2 = sinps * sinps;
    const double I4 = Q->A * cosps;
    const double I2 = .5 * Q->A * I4 * sinps;
    const double I3 = I2 * Q->A * Q->A * (5. * cosps2 - sinps2) / 12.;
    double I6 = I4 * Q->A * Q->A;
    const double I5 = I6 * (cosps2 - sinps2) / 6.;
    // I5 needs I6 while it is still I4 A^2; only after that may it become the fifth-order
    // coefficient.
    I6 *= Q->A * Q->A * (5. * cosps2 * cosps2 + sinps2 * (sinps2 - 18. * cosps2)) / 120.;
    const double t2 = lp.lam * lp.lam;
    XY xy;
    xy.x = Q->kRg * lp.lam * (I4 + t2 * (I5 + t2 * I6));
    xy.y = Q->kRg * (I1 + t2 * (I2 + t2 * I3));
    const double x2 = xy.x * xy.x;
    const double y2 = xy.y * xy.y;
    // V1 and V2 are reused: from here they hold the imaginary and real parts of (y + i x)^3.
    V1 = 3. * xy.x * y2 - xy.x * x2;
    V2 = xy.y * y2 - 3. * x2 * xy.y;
    // Both corrections come from the uncorrected x and y.
    const double x = xy.x;
    xy.x = x + Q->Ca * V1 + Q->Cb * V2;
    xy.y = xy.y + Q->Ca * V2 - Q->Cb * V1;
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double x2 = xy.x * xy.x;
    const double y2 = xy.y * xy.y;
    const double V1 = 3. * xy.x * y2 - xy.x * x2;
    const double V2 = xy.y * y2 - 3. * x2 * xy.y;
    const double V3 = xy.x * (5. * y2 * y2 + x2 * (x2 - 10. * y2));
    const double V4 = xy.y * (5. * x2 * x2 + y2 * (y2 - 10. * x2));
    // The cubic correction is undone by a reversed series, W - c W^3 + 3 c^2 W^5, with no
    // iteration. V3 and V4 are the imaginary and real parts of W^5, and Cc + i Cd equals 3 c^2.
    // Higher powers are dropped, so the round trip loses accuracy away from the origin.
    const double xc = xy.x - Q->Ca * V1 - Q->Cb * V2 + Q->Cc * V3 + Q->Cd * V4;
    const double yc = xy.y + Q->Cb * V1 - Q->Ca * V2 - Q->Cd * V3 + Q->Cc * V4;
    const double ps = Q->p0s + yc / Q->kRg;
    // The first guess shifts ps by the offset between the two latitudes at the origin, and is
    // exact there. Both latitudes change at nearly the same rate, so each pass adds the residual
    // on the sphere directly.
    double pe = ps + P->phi0 - Q->p0s;
    int i = NITER;
    // A break leaves i at 1 or more even on the last pass, so zero means the passes ran out. A NaN
    // residual ends there too, because its comparison is false.
    for (; i; --i) {
        const double t = P->e * sin(pe);
        const double V1i = Q->A * log(tan(M_FORTPI + .5 * pe));
        const double V2i = .5 * P->e * Q->A * log((1. + t) / (1. - t));
        const double d = ps - 2. * (atan(exp(V1i - V2i + Q->C)) - M_FORTPI);
        pe += d;
        if (fabs(d) < EPS) break;
    }
    // A latitude that does not settle (far outside the grid, or no number) is no point.
    if (!i) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    double t = P->e * sin(pe);
    t = 1. - t * t;
    const double Re = P->one_es / (t * sqrt(t));
    t = tan(ps);
    const double t2 = t * t;
    const double s = Q->kRg * Q->kRg;
    double d = Re * P->k0 * Q->kRg;
    const double X2 = xc * xc;
    LP lp;
    lp.phi = pe + X2 * (-t / (2. * d) + X2 * t * (5. + 3. * t2) / (24. * d * s));
    // d changes meaning here: above it carried the meridian radius Re for the latitude series, now
    // it is the length of one radian of longitude along the parallel ps.
    d = Q->kRg * Q->A * cos(ps);
    lp.lam = xc * (1. / d + X2 * (-(1. + 2. * t2) / (6. * d * s) + X2 * (5. + 28. * t2 + 24. * t2 * t2) / (120. * d * s * s)));
    return lp;
}
}  // namespace

VORN_PARAMS(labrd) = {
    vorn_flag("no_rot", "accepted and without effect: the grid is always turned"),
    vorn_angle("azi", "0", "azimuth of the central line"),
    {}};
VORN_FACTS(labrd, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=labrd +ellps=intl +lon_0=46.4372291 +lat_0=-18.9 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000");
VORN_PROJECTION(labrd, "Laborde\n\tCyl, Sph\n\tSpecial for Madagascar") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    vorn_arg_i(P, "no_rot");  // accepted for compatibility; the grid is always turned
    const double Az = vorn_arg_f(P, "azi");
    const double sinp = sin(P->phi0);
    double t = 1. - P->es * sinp * sinp;
    const double N = 1. / sqrt(t);
    const double R = P->one_es * N / t;
    Q->kRg = P->k0 * sqrt(N * R);
    Q->p0s = atan(sqrt(R / N) * tan(P->phi0));
    // With lat_0=-18.9 on the intl ellipsoid, p0s is about -18.847 degrees and A about 1.0027.
    Q->A = sinp / sin(Q->p0s);
    t = P->e * sinp;
    // C makes the forward's exponent equal log(tan(pi/4 + p0s/2)) at phi0, so ps comes out as p0s
    // and the origin gets y = 0.
    Q->C = .5 * P->e * Q->A * log((1. + t) / (1. - t)) - Q->A * log(tan(M_FORTPI + .5 * P->phi0)) +
           log(tan(M_FORTPI + .5 * Q->p0s));
    t = Az + Az;
    const double b = 1. / (12. * Q->kRg * Q->kRg);
    // A zero azimuth makes all four coefficients vanish and leaves the plain transverse series;
    // azi=18.9 gives factors of about 0.210 here and 0.613 in Cb.
    Q->Ca = (1. - cos(t)) * b;
    Q->Cb = b * sin(t);
    Q->Cc = 3. * (Q->Ca * Q->Ca - Q->Cb * Q->Cb);
    Q->Cd = 6. * Q->Ca * Q->Cb;
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
