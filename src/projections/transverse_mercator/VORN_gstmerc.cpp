// Gauss-Schreiber transverse Mercator: the ellipsoid mapped conformally onto a Gaussian sphere,
// then the sphere's transverse Mercator.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

#include <cmath>

namespace {
struct vorn_opaque {
    double lamc;
    double phic;  // origin latitude on the Gaussian sphere
    double c;     // constant of the isometric latitude mapping
    double n1;    // exponent of the mapping, ratio of longitudes
    double n2;    // radius of the Gaussian sphere times k0 times a, metres
    double XS;
    double YS;
    vorn_conformal cf;  // the inverse of the conformal latitude
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    XY xy;
    const double L = Q->n1 * lp.lam;
    const double Ls = Q->c + Q->n1 * log(vorn_tsfn(-lp.phi, -sin(lp.phi), P->e));
    const double sinLs1 = sin(L) / cosh(Ls);
    const double Ls1 = log(vorn_tsfn(-asin(sinLs1), 0.0, 0.0));
    xy.x = (Q->XS + Q->n2 * Ls1) * P->ra;
    // atan2 keeps points beyond 90 degrees of sphere longitude on their own side of the pole.
    xy.y = (Q->YS + Q->n2 * atan2(sinh(Ls), cos(L))) * P->ra;
    return xy;
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double X = (xy.x * P->a - Q->XS) / Q->n2;
    const double Y = (xy.y * P->a - Q->YS) / Q->n2;
    // The forward's sphere angle is an arctangent of two arguments: beyond it the sines would fold
    // the point back onto the map.
    if (!(fabs(Y) <= M_PI)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // Past X = 10 (1 - tanh X some 4e-9) the forward's arcsine keeps too few digits to give the
    // easting back.
    if (!(fabs(X) <= 10.)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double L = atan2(sinh(X), cos(Y));
    const double sinC = sin(Y) / cosh(X);
    const double LC = log(vorn_tsfn(-asin(sinC), 0.0, 0.0));
    lp.lam = L / Q->n1;
    const double phi = vorn_phi_of_ts(exp((LC - Q->c) / Q->n1), &Q->cf);
    if (isnan(phi)) return vorn_point_failed(P, VORN_ERR_INV_PHI2_DIVERGED);
    lp.phi = -phi;
    return lp;
}
}  // namespace

VORN_PARAMS(gstmerc) = {{}};
VORN_FACTS(gstmerc, VORN_FAMILY_TRANSVERSE_MERCATOR, VORN_PROP_CONFORMAL,
           VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=gstmerc +ellps=intl +lat_0=-21.1 +lon_0=55.5 +k_0=1 +x_0=160000 +y_0=50000");
VORN_PROJECTION(gstmerc,
                "Gauss-Schreiber Transverse Mercator (aka Gauss-Laborde Reunion)\n\tCyl, Sph&Ell\n\tlat_0= lon_0= k_0=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->lamc = P->lam0;
    vorn_conformal_fill(P->es, &Q->cf);
    const double c2 = cos(P->phi0) * cos(P->phi0);
    Q->n1 = sqrt(1.0 + P->es * c2 * c2 / (1.0 - P->es));
    Q->phic = asin(sin(P->phi0) / Q->n1);
    Q->c = log(vorn_tsfn(-Q->phic, 0.0, 0.0)) - Q->n1 * log(vorn_tsfn(-P->phi0, -sin(P->phi0), P->e));
    // About the south pole both logarithms are -inf; the isometric latitude is odd, so its
    // mirrored form gives the finite limit there.
    if (!std::isfinite(Q->c))
        Q->c = Q->n1 * log(vorn_tsfn(P->phi0, sin(P->phi0), P->e)) - log(vorn_tsfn(Q->phic, 0.0, 0.0));
    Q->n2 = P->k0 * P->a * sqrt(1.0 - P->es) / (1.0 - P->es * sin(P->phi0) * sin(P->phi0));
    Q->XS = 0.0;
    Q->YS = -Q->n2 * Q->phic;
    P->inv = s_inverse;
    P->fwd = s_forward;
    return P;
}
