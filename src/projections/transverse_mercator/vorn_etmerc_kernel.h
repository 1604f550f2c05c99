// The extended transverse Mercator's per-point arithmetic, written once over the number type (a
// double, or lanes of the bulk path: bulk/vorn_simd.h): the Krueger series of order 6 through the
// conformal sphere.
#ifndef VORN_ETMERC_KERNEL_H
#define VORN_ETMERC_KERNEL_H

#include "bulk/vorn_simd.h"

// Largest normalised easting the series is trusted for.
#define VORN_ETMERC_MAX_CE 2.623395162778
// Beyond this normalised easting the inverse series and the forward's disagree by more than the
// doubles' rounding (centimetres at 2): the inverse's point is refined against the forward's series.
#define VORN_ETMERC_REFINE_CE 1.0

struct vorn_etmerc_kernel {
    double Qn;      // meridian quadrant radius times scale
    double Zb;      // northing offset of the origin latitude
    double cgb[6];  // Gaussian -> geodetic latitude
    double cbg[6];  // geodetic -> Gaussian latitude
    double utg[6];  // ellipsoidal -> spherical normalised northing, easting
    double gtu[6];  // spherical -> ellipsoidal normalised northing, easting
};

// sinh(x) and cosh(x) from one expm1; on |x| so that neither cancels, sinh exact in its
// relative digits near 0.
template <class V>
inline void vorn_etmerc_sinh_cosh(V x, V *sh, V *ch) {
    using namespace vorn_simd;
    const V em = vorn_simd::expm1(vorn_simd::abs(x));
    const V E = k<V>(1.) + em, r = k<V>(1.) / E;
    const V h = k<V>(0.5) * (em + em * r);
    *sh = select(x < k<V>(0.), -h, h);
    *ch = k<V>(0.5) * (E + r);
}

// B + sum p[k] sin(2 (k + 1) B) by Clenshaw summation, from the sine and cosine of 2B.
template <class V>
inline V vorn_etmerc_gatg(const double *p, V B, V sin_2B, V cos_2B) {
    using namespace vorn_simd;
    const V X = k<V>(2.) * cos_2B;
    V h = k<V>(0.), h1 = k<V>(p[5]), h2 = k<V>(0.);
    for (int i = 4; i >= 0; --i) {
        h = -h2 + X * h1 + k<V>(p[i]);
        h2 = h1;
        h1 = h;
    }
    return B + h * sin_2B;
}

// sum p[k] sin((k + 1)(r + i j)) for the imaginary unit j, by complex Clenshaw summation, from
// the sine and cosine of r and the hyperbolic sine and cosine of i; real part to *R, imaginary to *I.
template <class V>
inline void vorn_etmerc_clenS(const double *p, V sin_r, V cos_r, V sinh_i, V cosh_i, V *R, V *I) {
    using namespace vorn_simd;
    const V u = k<V>(2.) * cos_r * cosh_i;
    const V v = k<V>(-2.) * sin_r * sinh_i;
    V hr = k<V>(p[5]), hi = k<V>(0.), hr1 = k<V>(0.), hi1 = k<V>(0.);
    for (int i = 4; i >= 0; --i) {
        const V hr2 = hr1;
        const V hi2 = hi1;
        hr1 = hr;
        hi1 = hi;
        hr = -hr2 + u * hr1 - v * hi1 + k<V>(p[i]);
        hi = -hi2 + v * hr1 + u * hi1;
    }
    const V us = sin_r * cosh_i;
    const V vs = cos_r * sinh_i;
    *R = us * hr - vs * hi;
    *I = us * hi + vs * hr;
}

// Geodetic (lam, phi) to the unit ellipsoid's x, y: Gaussian latitude, spherical transverse
// Mercator on the conformal sphere, then the complex series to the ellipsoid. Latitude and
// longitude in the transverse aspect of the conformal sphere: north is the angle of (q, p) and
// b = |(q, p)|. Since p^2 + q^2 + a^2 = 1, east = asinh(a / b) has cosh 1 / b, which leaves no
// tangent of an arctangent and gives the double angles' sines and cosines, circular and
// hyperbolic, without another call. The lanes beyond the series' reach are flagged.
template <class V>
inline vorn_simd::mask_of<V> vorn_etmerc_fwd(const vorn_etmerc_kernel &c, V lam, V phi, V *x, V *y) {
    using namespace vorn_simd;
    const V phi2 = k<V>(2.) * phi;
    const V chi = vorn_etmerc_gatg(c.cbg, phi, vorn_simd::sin(phi2), vorn_simd::cos(phi2));
    const V sin_chi = vorn_simd::sin(chi), cos_chi = vorn_simd::cos(chi);
    const V sin_lam = vorn_simd::sin(lam), cos_lam = vorn_simd::cos(lam);
    const V p = sin_chi, q = cos_chi * cos_lam, a = sin_lam * cos_chi;
    const V b = vorn_simd::hypot(p, q);
    const V north = vorn_simd::atan2(p, q);
    const V east = vorn_simd::asinh(a / b);
    const V bb = b * b;
    V dn, de;
    vorn_etmerc_clenS(c.gtu, k<V>(2.) * p * q / bb, (q - p) * (q + p) / bb, k<V>(2.) * a / bb,
                      (k<V>(1.) + a * a) / bb, &dn, &de);
    const V Cn = north + dn, Ce = east + de;
    *y = k<V>(c.Qn) * Cn + k<V>(c.Zb);
    *x = k<V>(c.Qn) * Ce;
    return flip(vorn_simd::abs(Ce) <= k<V>(VORN_ETMERC_MAX_CE));
}

// The inverse's first half: normalised Cn, Ce through the series to the conformal sphere's
// transverse north and east.
template <class V>
inline void vorn_etmerc_to_sphere(const vorn_etmerc_kernel &c, V Cn, V Ce, V *north, V *east) {
    using namespace vorn_simd;
    V sinh_2e, cosh_2e;
    vorn_etmerc_sinh_cosh(k<V>(2.) * Ce, &sinh_2e, &cosh_2e);
    const V Cn2 = k<V>(2.) * Cn;
    V dn, de;
    vorn_etmerc_clenS(c.utg, vorn_simd::sin(Cn2), vorn_simd::cos(Cn2), sinh_2e, cosh_2e, &dn, &de);
    *north = Cn + dn;
    *east = Ce + de;
}

// The second half: inverse spherical transverse Mercator, Gaussian latitude back to geodetic. The
// sphere's longitude east = gd(z) has sine tanh(z) and cosine 1 / cosh(z): scaled by cosh(z), the
// arctangents take sinh(z) and 1, and cosh(z)^2 = sin_n^2 + sinh(z)^2 + cos_n^2 gives the conformal
// latitude's double-angle terms without another sine.
template <class V>
inline void vorn_etmerc_from_sphere(const vorn_etmerc_kernel &c, V north, V east, V *lam, V *phi) {
    using namespace vorn_simd;
    V sh, ch;
    vorn_etmerc_sinh_cosh(east, &sh, &ch);
    const V sin_n = vorn_simd::sin(north), cos_n = vorn_simd::cos(north);
    const V rho = vorn_simd::hypot(sh, cos_n);
    const V chch = ch * ch;
    *lam = vorn_simd::atan2(sh, cos_n);
    *phi = vorn_etmerc_gatg(c.cgb, vorn_simd::atan2(sin_n, rho), k<V>(2.) * sin_n * rho / chch,
                            (rho - sin_n) * (rho + sin_n) / chch);
}

// The inverse where neither the refinement far from the central meridian nor the far pole's fold
// is needed; the other lanes are flagged.
template <class V>
inline vorn_simd::mask_of<V> vorn_etmerc_inv(const vorn_etmerc_kernel &c, V x, V y, V *lam, V *phi) {
    using namespace vorn_simd;
    const V Ce = x / k<V>(c.Qn);
    const V Cn = (y - k<V>(c.Zb)) / k<V>(c.Qn);
    V north, east;
    vorn_etmerc_to_sphere(c, Cn, Ce, &north, &east);
    vorn_etmerc_from_sphere(c, north, east, lam, phi);
    return flip(vorn_simd::abs(Ce) <= k<V>(VORN_ETMERC_REFINE_CE)) | flip(vorn_simd::abs(north) <= k<V>(M_PI));
}

#endif
