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

// Geodetic latitude of authalic latitude beta through the series coefficients APA, radians.
template <class V>
inline V vorn_authlat_k(V beta, const double *APA) {
    using namespace vorn_simd;
    const V t = beta + beta;
    return beta + k<V>(APA[0]) * vorn_simd::sin(t) + k<V>(APA[1]) * vorn_simd::sin(t + t) +
           k<V>(APA[2]) * vorn_simd::sin(t + t + t);
}

#endif
