// Per-point arithmetic of the equidistant, equal-area and Mercator cylindricals on the unit earth, written
// once over the number type (a double, or lanes of the bulk path: bulk/vorn_simd.h). Each gives the
// lanes it cannot convert itself, which the caller hands to the unit's own scalar code.
#ifndef VORN_CYLINDRICAL_H
#define VORN_CYLINDRICAL_H

#include "bulk/vorn_simd.h"
#include "geomath/vorn_geomath_kernels.h"

struct vorn_eqc_kernel {
    double rc;    // cosine of the true-scale parallel
    double phi0;  // latitude of origin
};

template <class V>
inline vorn_simd::mask_of<V> vorn_eqc_fwd(const vorn_eqc_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    *x = k<V>(c.rc) * lam;
    *y = phi - k<V>(c.phi0);
    return nothing(lam);
}

template <class V>
inline vorn_simd::mask_of<V> vorn_eqc_inv(const vorn_eqc_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    *lam = x / k<V>(c.rc);
    *phi = y + k<V>(c.phi0);
    return nothing(x);
}

struct vorn_cea_kernel {
    double k0;  // scale along the true-scale parallel
    double e, one_es;
    double qp;      // q at the pole (ellipsoid)
    double apa[3];  // authalic-to-geodetic series (ellipsoid)
};

template <class V>
inline vorn_simd::mask_of<V> vorn_cea_s_fwd(const vorn_cea_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    *x = k<V>(c.k0) * lam;
    *y = vorn_simd::sin(phi) / k<V>(c.k0);
    return nothing(lam);
}

template <class V>
inline vorn_simd::mask_of<V> vorn_cea_e_fwd(const vorn_cea_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    *x = k<V>(c.k0) * lam;
    *y = k<V>(0.5) * vorn_qsfn_k(vorn_simd::sin(phi), c.e, c.one_es) / k<V>(c.k0);
    return nothing(lam);
}

// The sphere's inverse for |k0 y| < 1; the poles and beyond are the scalar code's.
template <class V>
inline vorn_simd::mask_of<V> vorn_cea_s_inv(const vorn_cea_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    y = y * k<V>(c.k0);
    const auto beyond = flip(vorn_simd::abs(y) < k<V>(1.0));
    *phi = vorn_simd::asin(select(beyond, k<V>(0.0), y));
    *lam = x / k<V>(c.k0);
    return beyond;
}

// The ellipsoid's inverse for an authalic sine below 1; the poles and beyond are the scalar code's.
template <class V>
inline vorn_simd::mask_of<V> vorn_cea_e_inv(const vorn_cea_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    const V s = k<V>(2.) * y * k<V>(c.k0) / k<V>(c.qp);
    const auto beyond = flip(vorn_simd::abs(s) < k<V>(1.0));
    *phi = vorn_authlat_k(vorn_simd::asin(select(beyond, k<V>(0.0), s)), c.apa);
    *lam = x / k<V>(c.k0);
    return beyond;
}

struct vorn_merc_kernel {
    double k0;
    double e;
    const double *conformal;  // the conformal latitude's inverse series (ellipsoid), six terms
};

// Within 1e-10 of a pole the scalar code fails the point (a northing beyond the forward's reach
// inverts there too). The inverse's lanes hand it a little more, so that a latitude a few ulps from
// the scalar one is decided by the scalar code.
template <class V>
inline vorn_simd::mask_of<V> vorn_merc_pole(V phi, double band = 1.e-10) {
    using namespace vorn_simd;
    return flip(vorn_simd::abs(vorn_simd::abs(phi) - k<V>(M_HALFPI)) > k<V>(band));
}

template <class V>
inline vorn_simd::mask_of<V> vorn_merc_s_fwd(const vorn_merc_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    *x = k<V>(c.k0) * lam;
    // atanh(sin phi) as the ellipsoid's isometric latitude at e = 0: log(tan(pi/4 + phi/2)) takes the
    // logarithm of a number near 1 at the equator and loses the tangent's rounding there.
    *y = k<V>(c.k0) * vorn_isometric_lat_k(vorn_simd::sin(phi), vorn_simd::cos(phi), 0.0);
    return vorn_merc_pole(phi);
}

template <class V>
inline vorn_simd::mask_of<V> vorn_merc_e_fwd(const vorn_merc_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    *x = k<V>(c.k0) * lam;
    *y = k<V>(c.k0) * vorn_isometric_lat_k(vorn_simd::sin(phi), vorn_simd::cos(phi), c.e);
    return vorn_merc_pole(phi);
}

template <class V>
inline vorn_simd::mask_of<V> vorn_merc_s_inv(const vorn_merc_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    *phi = vorn_gudermann_k(y / k<V>(c.k0));
    *lam = x / k<V>(c.k0);
    return vorn_merc_pole(*phi, 1.e-9);
}

// The latitude by the conformal series, for the figures that have it.
template <class V>
inline vorn_simd::mask_of<V> vorn_merc_e_inv(const vorn_merc_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    *lam = x / k<V>(c.k0);
    *phi = vorn_phi_of_psi_k(y / k<V>(c.k0), c.conformal);
    return vorn_merc_pole(*phi, 1.e-9);
}

#endif
