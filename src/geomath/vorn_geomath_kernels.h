// Latitude functions of the shared projection mathematics as templates over the number type, for
// the units' per-point code and the bulk kernels alike (see bulk/vorn_simd.h). The exported
// functions of the same names are these at a plain double.
#ifndef VORN_GEOMATH_KERNELS_H
#define VORN_GEOMATH_KERNELS_H

#include "bulk/vorn_simd.h"

// q(phi) = (1 - e^2) (sin / (1 - e^2 sin^2) + atanh(e sin) / e), which is the textbook
// (1 - e^2) (sin / (1 - e^2 sin^2) - ln((1 - e sin) / (1 + e sin)) / (2e)) without the logarithm of a
// ratio near 1 that cost it a few nanometres of the earth near the equator; 2 sin(phi) when e < 1e-7.
template <class V>
inline V vorn_qsfn_k(V sinphi, double e, double one_es) {
    using namespace vorn_simd;
    if (e >= 1.0e-7) {
        const V con = k<V>(e) * sinphi;
        return k<V>(one_es) * (sinphi / (k<V>(1.0) - con * con) + vorn_simd::atanh(con) / k<V>(e));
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
