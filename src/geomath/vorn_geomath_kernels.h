// Latitude functions of the shared projection mathematics as templates over the number type, for
// the units' per-point code and the bulk kernels alike (see bulk/vorn_simd.h). The exported
// functions of the same names are these at a plain double.
#ifndef VORN_GEOMATH_KERNELS_H
#define VORN_GEOMATH_KERNELS_H

#include "bulk/vorn_simd.h"

// Eccentricities up to which atanh(e sin phi) is taken by its odd series: with (e sin)^2 <= 0.01 the
// terms after x^17 fall below 1e-17 of the first.
#define VORN_ATANH_SERIES_E 0.1

// atanh(x) / x for v = x^2 <= 0.01, by the series 1 + v/3 + v^2/5 + ... + v^8/17.
template <class V>
inline V vorn_atanh_ratio_k(V v) {
    using namespace vorn_simd;
    const V p = k<V>(1. / 13) + v * (k<V>(1. / 15) + v * k<V>(1. / 17));
    return k<V>(1.) + v * (k<V>(1. / 3) + v * (k<V>(1. / 5) + v * (k<V>(1. / 7) + v * (k<V>(1. / 9) + v * (k<V>(1. / 11) + v * p)))));
}

// q(phi) = (1 - e^2) (sin / (1 - e^2 sin^2) + atanh(e sin) / e), which is the textbook
// (1 - e^2) (sin / (1 - e^2 sin^2) - ln((1 - e sin) / (1 + e sin)) / (2e)) without the logarithm of a
// ratio near 1 that cost it a few nanometres of the earth near the equator; atanh(e sin) / e is
// sin (atanh(x) / x) by the series on Earth-like figures, no call at all; 2 sin(phi) when e < 1e-7.
template <class V>
inline V vorn_qsfn_k(V sinphi, double e, double one_es) {
    using namespace vorn_simd;
    if (e >= 1.0e-7) {
        const V con = k<V>(e) * sinphi, v = con * con;
        const V a = e <= VORN_ATANH_SERIES_E ? sinphi * vorn_atanh_ratio_k(v) : vorn_simd::atanh(con) / k<V>(e);
        return k<V>(one_es) * (sinphi / (k<V>(1.0) - v) + a);
    }
    return sinphi + sinphi;
}

// e atanh(e s) for |e s| < 1, by the series of vorn_atanh_ratio_k on Earth-like figures.
template <class V>
inline V vorn_e_atanh_k(double e, V s) {
    using namespace vorn_simd;
    const V x = k<V>(e) * s;
    return e <= VORN_ATANH_SERIES_E ? k<V>(e) * x * vorn_atanh_ratio_k(x * x) : k<V>(e) * vorn_simd::atanh(x);
}

// Isometric latitude atanh(sin phi) - e atanh(e sin phi) from the sine and cosine of phi: the first
// term as log1p(s (1 + c + s) / ((1 + c) c)) = log((1 + s) / c) on |phi|, which keeps its digits at
// the equator and at the poles with no tangent, power or cancellation. Infinite at a pole.
template <class V>
inline V vorn_isometric_lat_k(V s, V c, double e) {
    using namespace vorn_simd;
    const V as = vorn_simd::abs(s);
    const V one = k<V>(1.);
    const V psi = vorn_simd::log1p(as * (one + c + as) / ((one + c) * c)) - vorn_e_atanh_k(e, as);
    return select(s < k<V>(0.), -psi, psi);
}

// sum c[k] sin(2 (k + 1) chi), k = 0 .. 5, by Clenshaw's recurrence, from sin 2chi and cos 2chi.
template <class V>
inline V vorn_conformal_sum_k(const double *c, V sin_2chi, V cos_2chi) {
    using namespace vorn_simd;
    const V X = k<V>(2.) * cos_2chi;
    V h1 = k<V>(c[5]), h2 = k<V>(0.);
    for (int i = 4; i >= 0; --i) {
        const V h = X * h1 - h2 + k<V>(c[i]);
        h2 = h1;
        h1 = h;
    }
    return h1 * sin_2chi;
}

// Geodetic latitude of the conformal latitude chi whose sine and cosine are given, by the series c.
template <class V>
inline V vorn_phi_of_chi_k(V chi, V sin_chi, V cos_chi, const double *c) {
    using namespace vorn_simd;
    return chi + vorn_conformal_sum_k(c, k<V>(2.) * sin_chi * cos_chi, (cos_chi - sin_chi) * (cos_chi + sin_chi));
}

// Geodetic latitude of u = exp(-|psi|) in [0, 1], given 1 - u too, for the sign of psi (series
// figures). tan(chi/2) = (1 - u) / (1 + u), sin chi = tanh psi and cos chi = 1 / cosh psi as
// rational functions of u: one arctangent and no other call.
template <class V>
inline V vorn_phi_of_u_k(V u, V one_minus_u, V sign, const double *c) {
    using namespace vorn_simd;
    const V one = k<V>(1.);
    const V r = one / (one + u * u);
    const V sin_chi = one_minus_u * (one + u) * r, cos_chi = k<V>(2.) * u * r;
    const V chi = k<V>(2.) * vorn_simd::atan(one_minus_u / (one + u));
    return sign * vorn_phi_of_chi_k(chi, sin_chi, cos_chi, c);
}

// The conformal latitude of isometric latitude psi, gd(psi) = 2 atan(tanh(psi / 2)), with
// tanh(|psi| / 2) = -em / (2 + em) for em = expm1(-|psi|): no difference of nearly equal angles at
// the equator, as pi/2 - 2 atan(exp(-psi)) has.
template <class V>
inline V vorn_gudermann_k(V psi) {
    using namespace vorn_simd;
    const V em = vorn_simd::expm1(-vorn_simd::abs(psi));
    const V chi = k<V>(2.) * vorn_simd::atan(-em / (k<V>(2.) + em));
    return select(psi < k<V>(0.), -chi, chi);
}

// Geodetic latitude of the isometric latitude psi by the series c; expm1 keeps 1 - u exact in its
// relative digits at the equator.
template <class V>
inline V vorn_phi_of_psi_k(V psi, const double *c) {
    using namespace vorn_simd;
    const V em = vorn_simd::expm1(-vorn_simd::abs(psi));
    return vorn_phi_of_u_k(k<V>(1.) + em, -em, select(psi < k<V>(0.), k<V>(-1.), k<V>(1.)), c);
}

// Geodetic latitude of authalic latitude beta through the series coefficients APA, radians.
template <class V>
inline V vorn_authlat_k(V beta, const double *APA) {
    using namespace vorn_simd;
    const V t = beta + beta;
    return beta + k<V>(APA[0]) * vorn_simd::sin(t) + k<V>(APA[1]) * vorn_simd::sin(t + t) +
           k<V>(APA[2]) * vorn_simd::sin(t + t + t);
}

#endif
