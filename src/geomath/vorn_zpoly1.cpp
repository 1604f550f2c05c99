// Complex polynomials without constant term, for the complex-series projections.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"

namespace {
// p z + c, the product's real part p.r z.r - p.i z.i and imaginary part p.i z.r + p.r z.i.
inline COMPLEX mul_add(COMPLEX p, COMPLEX z, COMPLEX c) {
    COMPLEX r;
    r.r = (p.r * z.r - p.i * z.i) + c.r;
    r.i = (p.i * z.r + p.r * z.i) + c.i;
    return r;
}

inline COMPLEX mul(COMPLEX p, COMPLEX z) {
    COMPLEX r;
    r.r = p.r * z.r - p.i * z.i;
    r.i = p.i * z.r + p.r * z.i;
    return r;
}
}  // namespace

// z (C[0] + C[1] z + ... + C[n] z^n) by Horner's rule; a negative n is the empty polynomial.
extern "C" VORN_API COMPLEX vorn_zpoly1(COMPLEX z, const COMPLEX *C, int n) {
    COMPLEX a = {0.0, 0.0};
    if (n < 0) return a;
    a = C[n];
    while (n-- > 0) a = mul_add(a, z, C[n]);
    return mul(a, z);
}

// The same polynomial, and its derivative C[0] + 2 C[1] z + ... + (n + 1) C[n] z^n into *der.
extern "C" VORN_API COMPLEX vorn_zpolyd1(COMPLEX z, const COMPLEX *C, int n, COMPLEX *der) {
    COMPLEX a = {0.0, 0.0};
    if (n < 0) {
        *der = a;
        return a;
    }
    COMPLEX b;
    a = b = C[n];
    if (n == 0) {
        // The derivative of C[0] z is C[0] itself.
        *der = b;
        return mul(a, z);
    }
    bool first = true;
    while (n-- > 0) {
        if (first)
            first = false;
        else
            b = mul_add(b, z, a);
        a = mul_add(a, z, C[n]);
    }
    *der = mul_add(b, z, a);
    return mul(a, z);
}
