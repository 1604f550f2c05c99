// Spherical cross-track height: earth-centred coordinates moved onto a local sphere that
// osculates the ellipsoid at the reference point along its heading, then spherical along-track
// longitude, cross-track latitude and height on that sphere. Works on three coordinates only.
#include "vorn4/datum.h"
#include "core/vorn_internal.h"

#include <cmath>

namespace {
struct vorn_opaque {
    double plat, plon, phdg;  // reference point and heading, radians
    double h0;                // its height, metres
    double transMat[9];       // local-sphere frame to earth-centred, row by row
    double xyzoff[3];         // earth-centred position of the local sphere's centre
    double rcurv;             // radius of the local sphere, metres
    GeocentricInfo sph;
    GeocentricInfo elp_0;
};

XYZ fwd3d(LPZ lpz, VORN P) {
    // The conversion functions take their figure by plain pointer; they only read it.
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    // A height that is no number, or infinite, is no coordinate (the frame checks only lam, phi).
    if (!std::isfinite(lpz.z)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    double X, Y, Z;
    if (vorn_Convert_Geodetic_To_Geocentric(&Q->elp_0, lpz.phi, lpz.lam, lpz.z, &X, &Y, &Z) != GEOCENT_NO_ERROR)
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    X -= Q->xyzoff[0];
    Y -= Q->xyzoff[1];
    Z -= Q->xyzoff[2];
    const double *T = Q->transMat;
    const double Xs = T[0] * X + T[3] * Y + T[6] * Z;
    const double Ys = T[1] * X + T[4] * Y + T[7] * Z;
    const double Zs = T[2] * X + T[5] * Y + T[8] * Z;
    double lat, lon, hs;
    vorn_Convert_Geocentric_To_Geodetic(&Q->sph, Xs, Ys, Zs, &lat, &lon, &hs);
    XYZ xyz;
    xyz.x = Q->rcurv * lon / P->a;
    xyz.y = Q->rcurv * lat / P->a;
    xyz.z = hs;
    return xyz;
}

LPZ inv3d(XYZ xyz, VORN P) {
    // The conversion functions take their figure by plain pointer; they only read it.
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    double X, Y, Z;
    if (vorn_Convert_Geodetic_To_Geocentric(&Q->sph, xyz.y * P->a / Q->rcurv, xyz.x * P->a / Q->rcurv, xyz.z, &X,
                                            &Y, &Z) != GEOCENT_NO_ERROR)
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double *T = Q->transMat;
    const double Xe = T[0] * X + T[1] * Y + T[2] * Z + Q->xyzoff[0];
    const double Ye = T[3] * X + T[4] * Y + T[5] * Z + Q->xyzoff[1];
    const double Ze = T[6] * X + T[7] * Y + T[8] * Z + Q->xyzoff[2];
    LPZ lpz;
    vorn_Convert_Geocentric_To_Geodetic(&Q->elp_0, Xe, Ye, Ze, &lpz.phi, &lpz.lam, &lpz.z);
    return lpz;
}
}  // namespace

VORN_PARAMS(sch) = {
    vorn_angle("plat_0", nullptr, "latitude of the peg point"),
    vorn_angle("plon_0", nullptr, "longitude of the peg point"),
    vorn_angle("phdg_0", nullptr, "heading of the peg point"),
    vorn_real("h_0", "0", "height of the peg point (m)"),
    {}};
VORN_FACTS(sch, VORN_FAMILY_OBLIQUE, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE | VORN_FORM_3D,
           "+vorn=sch +ellps=WGS84 +plat_0=30 +plon_0=-120 +phdg_0=45 +h_0=500");
VORN_PROJECTION(sch, "Spherical Cross-track Height\n\tMisc\n\tplat_0 = ,plon_0 = , phdg_0 = ,[h_0 = ]") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->h0 = 0.0;
    if (!vorn_given(P, "plat_0")) return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);
    Q->plat = vorn_arg_f(P, "plat_0");
    if (!vorn_given(P, "plon_0")) return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);
    Q->plon = vorn_arg_f(P, "plon_0");
    if (!vorn_given(P, "phdg_0")) return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);
    Q->phdg = vorn_arg_f(P, "phdg_0");
    if (vorn_given(P, "h_0")) Q->h0 = vorn_arg_f(P, "h_0");

    if (vorn_Set_Geocentric_Parameters(&Q->elp_0, P->a, P->a * sqrt(1.0 - P->es)) != GEOCENT_NO_ERROR)
        return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);
    const double clt = cos(Q->plat), slt = sin(Q->plat);
    const double clo = cos(Q->plon), slo = sin(Q->plon);
    const double chdg = cos(Q->phdg), shdg = sin(Q->phdg);
    const double temp = sqrt(1.0 - P->es * slt * slt);
    const double reast = P->a / temp;
    const double rnorth = P->a * (1.0 - P->es) / (temp * temp * temp);
    Q->rcurv = Q->h0 + (reast * rnorth) / (reast * chdg * chdg + rnorth * shdg * shdg);
    // A height below the sphere's centre leaves no sphere to work on.
    if (vorn_Set_Geocentric_Parameters(&Q->sph, Q->rcurv, Q->rcurv) != GEOCENT_NO_ERROR)
        return vorn_setup_failed(P, VORN_ERR_ROTATED_NOT_FOUND);

    double *T = Q->transMat;
    T[0] = clt * clo;
    T[1] = -shdg * slo - slt * clo * chdg;
    T[2] = slo * chdg - slt * clo * shdg;
    T[3] = clt * slo;
    T[4] = clo * shdg - slt * slo * chdg;
    T[5] = -clo * chdg - slt * slo * shdg;
    T[6] = slt;
    T[7] = clt * chdg;
    T[8] = clt * shdg;

    double X, Y, Z;
    if (vorn_Convert_Geodetic_To_Geocentric(&Q->elp_0, Q->plat, Q->plon, Q->h0, &X, &Y, &Z) != GEOCENT_NO_ERROR)
        return vorn_setup_failed(P, VORN_ERR_LATLON_LIMITS);
    Q->xyzoff[0] = X - Q->rcurv * clt * clo;
    Q->xyzoff[1] = Y - Q->rcurv * clt * slo;
    Q->xyzoff[2] = Z - Q->rcurv * slt;

    P->fwd3d = fwd3d;
    P->inv3d = inv3d;
    return P;
}
