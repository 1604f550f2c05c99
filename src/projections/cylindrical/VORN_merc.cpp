// Mercator, normal aspect, on the sphere and the ellipsoid.
#include "vorn4/geomath.h"
#include "bulk/vorn_bulk.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/cylindrical/vorn_cylindrical.h"

namespace {
constexpr double EPS10 = 1.e-10;

struct vorn_opaque {
    vorn_conformal cf;  // ellipsoid: the inverse of the conformal latitude
    vorn_merc_kernel kernel;
};

const vorn_merc_kernel &kernel_of(VORN P) { return vorn_opaque_of<vorn_opaque>(P)->kernel; }

XY e_forward(LP lp, VORN P) {
    XY xy = {0.0, 0.0};
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    vorn_merc_e_fwd(kernel_of(P), lp.lam, lp.phi, &xy.x, &xy.y);
    return xy;
}

XY s_forward(LP lp, VORN P) {
    XY xy = {0.0, 0.0};
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    vorn_merc_s_fwd(kernel_of(P), lp.lam, lp.phi, &xy.x, &xy.y);
    return xy;
}

// Latitude of the isometric latitude in closed form: the conformal latitude, then its series.
LP e_inverse(XY xy, VORN P) {
    LP lp;
    lp.lam = xy.x / P->k0;
    lp.phi = vorn_phi_of_psi(xy.y / P->k0, &vorn_opaque_of<vorn_opaque>(P)->cf);
    if (isnan(lp.phi)) return vorn_point_failed(P, isnan(xy.y) ? VORN_ERR_INVALID_XY : VORN_ERR_INV_PHI2_DIVERGED);
    // A northing beyond the forward's reach rounds to the pole, which the forward refuses.
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}

LP s_inverse(XY xy, VORN P) {
    LP lp;
    vorn_merc_s_inv(kernel_of(P), xy.x, xy.y, &lp.lam, &lp.phi);
    if (fabs(fabs(lp.phi) - M_HALFPI) <= EPS10) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return lp;
}
}  // namespace

VORN_PARAMS(merc) = {
    vorn_angle("lat_ts", nullptr, "latitude of true scale"),
    {}};
VORN_FACTS(merc, VORN_FAMILY_CYLINDRICAL, VORN_PROP_CONFORMAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=merc +ellps=WGS84 +lat_ts=30");
VORN_PROJECTION(merc, "Mercator\n\tCyl, Sph&Ell\n\tlat_ts=") {
    const int is_phits = vorn_given(P, "lat_ts");
    double phits = 0.0;
    if (is_phits) {
        phits = fabs(vorn_arg_f(P, "lat_ts"));
        if (phits >= M_HALFPI) return vorn_setup_failed(P, VORN_ERR_LAT_TS_OVER_90);
    }
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (P->es != 0.0) {
        if (is_phits) P->k0 = vorn_msfn(sin(phits), cos(phits), P->es);
        vorn_conformal_fill(P->es, &Q->cf);
        P->inv = e_inverse;
        P->fwd = e_forward;
        // Figures beyond the conformal series invert by Newton's method, on the scalar path.
        vorn_bulk_offer(P, VORN_BULK_MERC_E, Q->cf.series ? VORN_BULK_MERC_E : VORN_BULK_NONE, &Q->kernel);
    } else {
        if (is_phits) P->k0 = cos(phits);
        P->inv = s_inverse;
        P->fwd = s_forward;
        vorn_bulk_offer(P, VORN_BULK_MERC_S, VORN_BULK_MERC_S, &Q->kernel);
    }
    Q->kernel = {P->k0, P->e, Q->cf.c};
    return P;
}
