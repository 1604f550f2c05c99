// Geostationary satellite view: the angles at which a satellite above the equator sees each point,
// scanning about either axis, on the sphere and the ellipsoid.
#include "core/vorn_internal.h"

#include <string.h>

namespace {
struct vorn_opaque {
    double h;
    double radius_p;
    double radius_p2;
    double radius_p_inv2;
    double radius_g;
    double radius_g_1;
    double C;
    const char *sweep_axis;  // the parameter's text, owned by the parameter list
    int flip_axis;
};

// The scan angles of a visible point (Vy, Vz and the distance tmp along the view axis), about the
// sweep axis the object chose.
XY view_of(const vorn_opaque *Q, double Vy, double Vz, double tmp) {
    if (Q->flip_axis) return XY{Q->radius_g_1 * atan(Vy / hypot(Vz, tmp)), Q->radius_g_1 * atan(Vz / tmp)};
    return XY{Q->radius_g_1 * atan(Vy / tmp), Q->radius_g_1 * atan(Vz / hypot(Vy, tmp))};
}

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const double Vx = cos(lp.lam) * cos(lp.phi);
    const double Vy = sin(lp.lam) * cos(lp.phi);
    const double Vz = sin(lp.phi);
    const double tmp = Q->radius_g - Vx;
    // Hidden behind the limb: the far side would land on the image of the near side.
    if ((tmp * Vx) - (Vy * Vy) - (Vz * Vz) < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return view_of(Q, Vy, Vz, tmp);
}

XY e_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    // Geocentric latitude and radius of the point.
    lp.phi = atan(Q->radius_p2 * tan(lp.phi));
    const double r = Q->radius_p / hypot(Q->radius_p * cos(lp.phi), sin(lp.phi));
    const double Vx = r * cos(lp.lam) * cos(lp.phi);
    const double Vy = r * sin(lp.lam) * cos(lp.phi);
    const double Vz = r * sin(lp.phi);
    const double tmp = Q->radius_g - Vx;
    // Hidden behind the limb.
    if ((tmp * Vx) - (Vy * Vy) - (Vz * Vz * Q->radius_p_inv2) < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return view_of(Q, Vy, Vz, tmp);
}

// The point where the satellite's line of sight first meets the figure; radius_p is 1 on the sphere.
LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    double Vy, Vz;
    if (Q->flip_axis) {
        Vz = tan(xy.y / Q->radius_g_1);
        Vy = tan(xy.x / Q->radius_g_1) * hypot(1.0, Vz);
    } else {
        Vy = tan(xy.x / Q->radius_g_1);
        Vz = tan(xy.y / Q->radius_g_1) * hypot(1.0, Vy);
    }
    const double a = Vz / Q->radius_p;
    const double A = Vy * Vy + a * a + 1.0;
    const double B = -2.0 * Q->radius_g;
    const double det = B * B - 4.0 * A * Q->C;
    // The line of sight misses the figure.
    if (det < 0.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double k = (-B - sqrt(det)) / (2.0 * A);
    lp.lam = atan2(Vy * k, Q->radius_g - k);
    lp.phi = atan(Vz * k * cos(lp.lam) / (Q->radius_g - k));
    return lp;
}

LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp = s_inverse(xy, P);
    if (lp.phi != HUGE_VAL) lp.phi = atan(Q->radius_p_inv2 * tan(lp.phi));
    return lp;
}
}  // namespace

VORN_PARAMS(geos) = {
    vorn_real("h", "0", "satellite height above the surface (m)"),
    vorn_text("sweep", nullptr, "sweep angle axis, x or y (y when absent)"),
    {}};
VORN_FACTS(geos, VORN_FAMILY_AZIMUTHAL, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=geos +h=35785831 +ellps=WGS84");
VORN_PROJECTION(geos, "Geostationary Satellite View\n\tAzi, Sph&Ell\n\th=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->h = vorn_arg_f(P, "h");
    if (!(Q->h > 0.)) return vorn_setup_failed(P, VORN_ERR_H_NONPOSITIVE);
    if (P->phi0 != 0.0) return vorn_setup_failed(P, VORN_ERR_UNKNOWN_PRIME_MERIDIAN);
    Q->sweep_axis = vorn_arg_s(P, "sweep");
    if (!Q->sweep_axis)
        Q->flip_axis = 0;
    else {
        if ((Q->sweep_axis[0] != 'x' && Q->sweep_axis[0] != 'y') || Q->sweep_axis[1] != '\0')
            return vorn_setup_failed(P, VORN_ERR_SWEEP_AXIS);
        Q->flip_axis = Q->sweep_axis[0] == 'x';
    }
    Q->radius_g_1 = Q->h / P->a;
    Q->radius_g = 1. + Q->radius_g_1;
    Q->C = Q->radius_g * Q->radius_g - 1.0;
    if (P->es != 0.0) {
        Q->radius_p = sqrt(P->one_es);
        Q->radius_p2 = P->one_es;
        Q->radius_p_inv2 = P->rone_es;
        P->inv = e_inverse;
        P->fwd = e_forward;
    } else {
        Q->radius_p = Q->radius_p2 = Q->radius_p_inv2 = 1.0;
        P->inv = s_inverse;
        P->fwd = s_forward;
    }
    return P;
}
