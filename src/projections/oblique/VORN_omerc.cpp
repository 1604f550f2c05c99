// Hotine oblique Mercator: the ellipsoid mapped conformally onto a surface of constant curvature,
// a Mercator about the great circle of the central line there, then (u, v) turned onto (x, y).
// One set of formulas serves sphere and ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

#include <cmath>

namespace {
// Set-up turns one of two descriptions of the central line, a centre with an angle or two points
// on the line, into the constants A, B, E and the azimuth gamma0. It also replaces lam0, because
// the formulas count longitude from the natural origin and not from lonc. The forward gives u
// along the line and v across it. Unless no_rot is set, u is then shifted by u_0 and the pair
// turned by rot, which the inverse undoes first.
constexpr double TOL = 1e-7;
constexpr double EPS = 1e-10;

struct vorn_opaque {
    double A, B, E, AB, ArB, BrA, rB;
    double singam, cosgam;  // azimuth of the central line at the natural origin
    double sinrot, cosrot;  // turn of the (u, v) frame onto (x, y)
    double v_pole_n, v_pole_s;
    double u_0;  // u of the projection centre
    int no_rot;
    vorn_conformal cf;  // the inverse of the conformal latitude
};

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double u, v;
    if (fabs(fabs(lp.phi) - M_HALFPI) > EPS) {
        const double W = Q->E / pow(vorn_tsfn(lp.phi, sin(lp.phi), P->e), Q->B);
        const double temp = 1. / W;
        const double S = .5 * (W - temp);
        const double T = .5 * (W + temp);
        const double V = sin(Q->B * lp.lam);
        const double U = (S * Q->singam - V * Q->cosgam) / T;
        if (fabs(fabs(U) - 1.0) < EPS) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        v = 0.5 * Q->ArB * log((1. - U) / (1. + U));
        // atan2 is exact where cos(B lam) vanishes (along the centre's meridian when alpha is 90
        // degrees); both its arguments vanish only at the central circle's pole, rejected above.
        u = Q->ArB * atan2((S * Q->cosgam + V * Q->singam), cos(Q->B * lp.lam));
    } else {
        v = lp.phi > 0 ? Q->v_pole_n : Q->v_pole_s;
        // A central line through a pole puts that pole at infinity.
        if (!std::isfinite(v)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        u = Q->ArB * lp.phi;
    }
    XY xy;
    if (Q->no_rot) {
        xy.x = u;
        xy.y = v;
    } else {
        u -= Q->u_0;
        xy.x = v * Q->cosrot + u * Q->sinrot;
        xy.y = u * Q->cosrot - v * Q->sinrot;
    }
    return xy;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double u, v;
    if (Q->no_rot) {
        v = xy.y;
        u = xy.x;
    } else {
        v = xy.x * Q->cosrot - xy.y * Q->sinrot;
        u = xy.y * Q->cosrot + xy.x * Q->sinrot + Q->u_0;
    }
    // The forward stops where |U| comes within EPS of 1, the oblique poles lying at infinite v:
    // a v beyond that belongs to no point it maps.
    if (!(fabs(v) <= 0.5 * fabs(Q->ArB) * log((2. - EPS) / EPS))) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double Qp = exp(-Q->BrA * v);
    const double temp = 1. / Qp;
    const double Sp = .5 * (Qp - temp);
    const double Tp = .5 * (Qp + temp);
    const double Vp = sin(Q->BrA * u);
    const double Up = (Vp * Q->cosgam + Sp * Q->singam) / Tp;
    // Far beyond the image exp overflows and Up is no number: no latitude to iterate on.
    if (!std::isfinite(Up)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp;
    if (fabs(fabs(Up) - 1.) < EPS) {
        lp.lam = 0.;
        lp.phi = Up < 0. ? -M_HALFPI : M_HALFPI;
    } else {
        lp.phi = vorn_phi_of_ts(pow(Q->E / sqrt((1. + Up) / (1. - Up)), 1. / Q->B), &Q->cf);
        if (isnan(lp.phi)) return vorn_point_failed(P, VORN_ERR_INV_PHI2_DIVERGED);
        lp.lam = -Q->rB * atan2((Sp * Q->cosgam - Vp * Q->singam), cos(Q->BrA * u));
    }
    return lp;
}
}  // namespace

VORN_PARAMS(omerc) = {
    vorn_angle("alpha", nullptr, "azimuth of the central line at the centre"),
    vorn_angle("gamma", nullptr, "angle from the central line to the grid north"),
    vorn_angle("lonc", "0", "longitude of the centre"),
    vorn_flag("no_off", "origin at the natural origin, not the centre"),
    vorn_flag("no_uoff", "no_off by its other name"),
    vorn_flag("no_rot", "x and y left unrotated"),
    vorn_angle("lat_1", "0", "latitude of the first point"),
    vorn_angle("lon_1", "0", "longitude of the first point"),
    vorn_angle("lat_2", "0", "latitude of the second point"),
    vorn_angle("lon_2", "0", "longitude of the second point"),
    {}};
VORN_FACTS(omerc, VORN_FAMILY_OBLIQUE, VORN_PROP_CONFORMAL, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=omerc +ellps=WGS84 +lat_0=4 +lonc=115 +alpha=53.31582047 +k=0.99984 +x_0=590476.87 +y_0=442857.65");
VORN_PROJECTION(omerc,
                "Oblique Mercator\n\tCyl, Sph&Ell no_rot\n\talpha= [gamma=] [no_off] lonc= or\n\t lon_1= lat_1= lon_2= lat_2=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->no_rot = vorn_given(P, "no_rot");
    vorn_conformal_fill(P->es, &Q->cf);
    double alpha_c = 0., gamma = 0., lamc = 0., lam1 = 0., lam2 = 0., phi1 = 0., phi2 = 0.;
    const int alp = vorn_given(P, "alpha");
    if (alp) alpha_c = vorn_arg_f(P, "alpha");
    const int gam = vorn_given(P, "gamma");
    if (gam) gamma = vorn_arg_f(P, "gamma");
    int no_off = 0;
    if (alp || gam) {
        lamc = vorn_arg_f(P, "lonc");
        no_off = vorn_given(P, "no_off") || vorn_given(P, "no_uoff");
        if (no_off) {
            // Either spelling counts as used.
            vorn_param(P->ctx, P->params, "sno_uoff");
            vorn_param(P->ctx, P->params, "sno_off");
        }
    } else {
        lam1 = vorn_arg_f(P, "lon_1");
        phi1 = vorn_arg_f(P, "lat_1");
        lam2 = vorn_arg_f(P, "lon_2");
        phi2 = vorn_arg_f(P, "lat_2");
        if (fabs(phi1 - phi2) <= TOL || fabs(phi1) <= TOL || fabs(fabs(phi1) - M_HALFPI) <= TOL ||
            fabs(fabs(P->phi0) - M_HALFPI) <= TOL || fabs(fabs(phi2) - M_HALFPI) <= TOL)
            return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_BAD);
    }
    const double com = sqrt(P->one_es);
    double D, F;
    if (fabs(P->phi0) > EPS) {
        const double sinph0 = sin(P->phi0);
        const double cosph0 = cos(P->phi0);
        const double con = 1. - P->es * sinph0 * sinph0;
        Q->B = cosph0 * cosph0;
        Q->B = sqrt(1. + P->es * Q->B * Q->B / P->one_es);
        Q->A = P->k0 * Q->B * com / con;
        D = Q->B * com / (cosph0 * sqrt(con));
        F = D * D - 1.;
        if (F <= 0.)
            F = 0.;
        else {
            F = sqrt(F);
            if (P->phi0 < 0.) F = -F;
        }
        F += D;
        Q->E = F * pow(vorn_tsfn(P->phi0, sinph0, P->e), Q->B);
    } else {
        Q->B = 1. / com;
        Q->A = P->k0;
        Q->E = D = F = 1.;
    }
    double gamma0, rot;
    if (alp || gam) {
        if (alp) {
            gamma0 = aasin(P->ctx, sin(alpha_c) / D);
            if (!gam) gamma = alpha_c;
        } else {
            gamma0 = gamma;
            // A gamma steeper than the ellipsoid allows at lat_0 has no central line.
            alpha_c = aasin(P->ctx, D * sin(gamma0));
        }
        if (P->ctx->last_errno) return vorn_setup_failed(P, 0);
        if (fabs(alpha_c) <= TOL || fabs(fabs(alpha_c) - M_PI) <= TOL || fabs(fabs(P->phi0) - M_HALFPI) <= TOL)
            return vorn_setup_failed(P, VORN_ERR_LAT0_ALPHA_BAD);
        // asin(G tan gamma0), G = (F - 1/F) / 2, is asin of 1 on a central line at azimuth 90 degrees,
        // where asin loses half the digits (13 cm on the Hungarian grid). G^2 = D^2 - 1 and
        // sin gamma0 = sin alpha / D make the cosine of that angle |cos alpha|, free of cancellation.
        P->centre_lam = lamc;
        P->lam0 = lamc - atan2(.5 * (F - 1. / F) * sin(gamma0), fabs(cos(alpha_c))) / Q->B;
        rot = gamma;
    } else {
        const double H = pow(vorn_tsfn(phi1, sin(phi1), P->e), Q->B);
        const double L = pow(vorn_tsfn(phi2, sin(phi2), P->e), Q->B);
        const double Fp = Q->E / H;
        const double p = (L - H) / (L + H);
        const double J = (Q->E * Q->E - L * H) / (Q->E * Q->E + L * H);
        const double con = lam1 - lam2;
        if (con < -M_PI)
            lam2 -= M_TWOPI;
        else if (con > M_PI)
            lam2 += M_TWOPI;
        P->lam0 = adjlon(.5 * (lam1 + lam2) - atan(J * tan(.5 * Q->B * (lam1 - lam2)) / p) / Q->B);
        gamma0 = atan(2. * sin(Q->B * adjlon(lam1 - P->lam0)) / (Fp - 1. / Fp));
        rot = alpha_c = aasin(P->ctx, D * sin(gamma0));
    }
    if (P->ctx->last_errno) return vorn_setup_failed(P, 0);
    Q->singam = sin(gamma0);
    Q->cosgam = cos(gamma0);
    Q->sinrot = sin(rot);
    Q->cosrot = cos(rot);
    Q->rB = 1. / Q->B;
    Q->ArB = Q->A * Q->rB;
    Q->BrA = 1. / Q->ArB;
    Q->AB = Q->A * Q->B;
    if (no_off)
        Q->u_0 = 0.;
    else {
        Q->u_0 = fabs(Q->ArB * atan2(asqrt(D * D - 1.), cos(alpha_c)));
        if (P->phi0 < 0.) Q->u_0 = -Q->u_0;
    }
    F = 0.5 * gamma0;
    Q->v_pole_n = Q->ArB * log(tan(M_FORTPI - F));
    Q->v_pole_s = Q->ArB * log(tan(M_FORTPI + F));
    P->inv = e_inverse;
    P->fwd = e_forward;
    return P;
}
