// Lanes of doubles for the bulk kernels. A kernel is written once as a template over its number
// type V: a plain double on the scalar path, or a vector of doubles of the width its translation
// unit is built for (VORN_BULK_LANES 2, 4 or 8, with the matching instruction set). Both have the
// same operators and the functions below, so the scalar and vector paths cannot drift apart; only
// the elementary functions differ (the C library's for one lane, 1-ulp vector functions for more).
#ifndef VORN_SIMD_H
#define VORN_SIMD_H

#include <math.h>
#include <string.h>

#if defined(VORN_BULK_LANES) && VORN_BULK_LANES > 1
#include <sleef.h>
#endif

namespace vorn_simd {

// The scalar lane: the C library and plain comparisons.
inline double splat(double v, double) { return v; }
inline double load(const double *p, double) { return *p; }
inline void store(double *p, double v) { *p = v; }
inline double select(bool m, double a, double b) { return m ? a : b; }
inline void flags(bool m, unsigned char *out) { out[0] = m; }
inline bool either(bool a, bool b) { return a || b; }
inline bool flip(bool a) { return !a; }
inline bool nothing(double) { return false; }
inline double abs(double v) { return fabs(v); }
inline bool not_finite(double v) { return !isfinite(v); }
inline double sin(double v) { return ::sin(v); }
inline double cos(double v) { return ::cos(v); }
inline double log(double v) { return ::log(v); }
inline double log1p(double v) { return ::log1p(v); }
inline double exp(double v) { return ::exp(v); }
inline double expm1(double v) { return ::expm1(v); }
inline double tan(double v) { return ::tan(v); }
inline double atan(double v) { return ::atan(v); }
inline double atan2(double y, double x) { return ::atan2(y, x); }
inline double asinh(double v) { return ::asinh(v); }
inline double hypot(double a, double b) { return ::hypot(a, b); }
inline double asin(double v) { return ::asin(v); }
inline double atanh(double v) { return ::atanh(v); }
inline double sqrt(double v) { return ::sqrt(v); }

#if defined(VORN_BULK_LANES) && VORN_BULK_LANES > 1
// GCC's vector extensions: arithmetic lane by lane, comparisons give all-ones lanes, ?: selects.
typedef double lanes_t __attribute__((vector_size(8 * VORN_BULK_LANES)));
using lanes_mask = decltype(lanes_t{} < lanes_t{});
constexpr int width = VORN_BULK_LANES;

inline lanes_t splat(double v, lanes_t) { return lanes_t{} + v; }
inline lanes_t load(const double *p, lanes_t) {
    lanes_t v;
    memcpy(&v, p, sizeof v);
    return v;
}
inline void store(double *p, lanes_t v) { memcpy(p, &v, sizeof v); }
inline lanes_t select(lanes_mask m, lanes_t a, lanes_t b) { return m ? a : b; }
inline void flags(lanes_mask m, unsigned char *out) {
    long v[width];
    static_assert(sizeof v == sizeof m, "one long a lane");
    memcpy(v, &m, sizeof v);
    for (int i = 0; i < width; ++i) out[i] = v[i] != 0;
}
inline lanes_mask either(lanes_mask a, lanes_mask b) { return a | b; }
inline lanes_mask flip(lanes_mask a) { return ~a; }
inline lanes_mask nothing(lanes_t) { return lanes_mask{}; }
// The sign of a zero is not kept; the kernels use it only for magnitudes.
inline lanes_t abs(lanes_t v) { return v < lanes_t{} ? -v : v; }
inline lanes_mask not_finite(lanes_t v) {
    const lanes_t d = v - v;  // 0 in finite lanes, NaN in the others
    return !(d == d);
}
// SLEEF's functions of W lanes for instruction set ISA, 1-ulp (0.5 for the square root).
#define VORN_SIMD_SLEEF(W, ISA)                                                             \
    inline lanes_t sin(lanes_t v) { return Sleef_sind##W##_u10##ISA(v); }                   \
    inline lanes_t cos(lanes_t v) { return Sleef_cosd##W##_u10##ISA(v); }                   \
    inline lanes_t log(lanes_t v) { return Sleef_logd##W##_u10##ISA(v); }                   \
    inline lanes_t log1p(lanes_t v) { return Sleef_log1pd##W##_u10##ISA(v); }               \
    inline lanes_t exp(lanes_t v) { return Sleef_expd##W##_u10##ISA(v); }                   \
    inline lanes_t expm1(lanes_t v) { return Sleef_expm1d##W##_u10##ISA(v); }               \
    inline lanes_t tan(lanes_t v) { return Sleef_tand##W##_u10##ISA(v); }                   \
    inline lanes_t atan(lanes_t v) { return Sleef_atand##W##_u10##ISA(v); }                 \
    inline lanes_t atan2(lanes_t y, lanes_t x) { return Sleef_atan2d##W##_u10##ISA(y, x); } \
    inline lanes_t asinh(lanes_t v) { return Sleef_asinhd##W##_u10##ISA(v); }               \
    inline lanes_t hypot(lanes_t a, lanes_t b) { return Sleef_hypotd##W##_u05##ISA(a, b); } \
    inline lanes_t asin(lanes_t v) { return Sleef_asind##W##_u10##ISA(v); }                 \
    inline lanes_t atanh(lanes_t v) { return Sleef_atanhd##W##_u10##ISA(v); }               \
    inline lanes_t sqrt(lanes_t v) { return Sleef_sqrtd##W##_u05##ISA(v); }
#if VORN_BULK_LANES == 8
VORN_SIMD_SLEEF(8, avx512f)
#elif VORN_BULK_LANES == 4
VORN_SIMD_SLEEF(4, avx2)
#elif VORN_BULK_LANES == 2
VORN_SIMD_SLEEF(2, sse2)
#else
#error "VORN_BULK_LANES must be 2, 4 or 8"
#endif
#undef VORN_SIMD_SLEEF
#endif

// The constant v in the lanes of V.
template <class V>
inline V k(double v) {
    return splat(v, V{});
}

// The mask type of V: bool for a double, a vector of all-ones or zero lanes otherwise.
template <class V>
using mask_of = decltype(V{} < V{});

}  // namespace vorn_simd

#endif
