// Geodesics on an ellipsoid of revolution: direct and inverse problems, geodesic
// lines, polygon perimeter and area. Series in the third flattening and in
// epsilon, all truncated at order 6; angles in degrees at the interface.

#include "vorn4/geodesic.h"
#include "geodesic/vorn_atan2.h"

#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

using vorn_geod::atan2x;

typedef int boolx;

// Module constants. They are compile-time values, so there is no run-time
// set-up for concurrent first callers to race on; each is the double the
// method prescribes.
constexpr double pi = 3.141592653589793;
constexpr double degree = pi / 180;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double tiny = 0x1p-511;  // sqrt of the smallest normal double
constexpr double tol0 = 0x1p-52;   // machine epsilon
constexpr double tol1 = 200 * tol0;
constexpr double tol2 = 0x1p-26;  // sqrt(tol0)
constexpr double tolb = tol0 * tol2;
constexpr double xthresh = 1000 * tol2;
constexpr int maxit1 = 20;
constexpr int maxit2 = maxit1 + std::numeric_limits<double>::digits + 10;

static_assert(tol0 == std::numeric_limits<double>::epsilon(), "tol0 is the machine epsilon");
static_assert(tiny * tiny == std::numeric_limits<double>::min(), "tiny squared is the smallest normal");
static_assert(maxit2 == 83, "53-bit mantissa");

enum {
    CAP_NONE = 0U,
    CAP_C1 = 1U << 0,
    CAP_C1p = 1U << 1,
    CAP_C2 = 1U << 2,
    CAP_C3 = 1U << 3,
    CAP_C4 = 1U << 4,
    CAP_ALL = 0x1FU,
    OUT_ALL = 0x7F80U
};

static_assert(GEOD_LATITUDE == (1U << 7 | CAP_NONE), "mask value");
static_assert(GEOD_LONGITUDE == (1U << 8 | CAP_C3), "mask value");
static_assert(GEOD_AZIMUTH == (1U << 9 | CAP_NONE), "mask value");
static_assert(GEOD_DISTANCE == (1U << 10 | CAP_C1), "mask value");
static_assert(GEOD_DISTANCE_IN == (1U << 11 | CAP_C1 | CAP_C1p), "mask value");
static_assert(GEOD_REDUCEDLENGTH == (1U << 12 | CAP_C1 | CAP_C2), "mask value");
static_assert(GEOD_GEODESICSCALE == (1U << 13 | CAP_C1 | CAP_C2), "mask value");
static_assert(GEOD_AREA == (1U << 14 | CAP_C4), "mask value");
static_assert(GEOD_ALL == (OUT_ALL | CAP_ALL), "mask value");
static_assert(GEOD_LONG_UNROLL == 1U << 15, "flag value");

// Series orders and scratch size.
constexpr int nA1 = 6, nC1 = 6, nC1p = 6, nA2 = 6, nC2 = 6, nA3 = 6, nC3 = 6, nC3x = 15,
              nC4 = 6, nC4x = 21, nC = 7;
static_assert(nA1 == 6 && nA2 == 6 && nC3x == (nC3 * (nC3 - 1)) / 2 && nC4x == (nC4 * (nC4 + 1)) / 2,
              "order-6 series");

inline double sq(double x) { return x * x; }
// sqrt(x^2 + y^2): the plain form wherever the squares neither overflow nor lose bits to
// underflow (every sine-cosine pair here), libm's hypot beyond; both are within an ulp.
inline double hypotx(double x, double y) {
    double r2 = x * x + y * y;
    return r2 > 0x1p-900 && r2 < 0x1p900 ? std::sqrt(r2) : std::hypot(x, y);
}
inline double cbrtx(double x) { return std::cbrt(x); }
inline double copysignx(double x, double y) { return std::copysign(x, y); }

// log(1 + x) without the rounding loss of forming 1 + x; x > -1.
double log1px(double x) {
    double y = 1 + x, z = y - 1;
    return z == 0 ? x : x * std::log(y) / z;
}

// Inverse hyperbolic tangent, |x| < 1.
double atanhx(double x) {
    double y = std::fabs(x);
    y = log1px(2 * y / (1 - y)) / 2;
    return x < 0 ? -y : y;
}

// Error-free sum: returns s = u + v rounded, *t the exact remainder (s + t == u + v).
double sumx(double u, double v, double *t) {
    double s = u + v;
    double up = s - v;
    double vpp = s - up;
    up -= u;
    vpp -= v;
    if (t) *t = -(up + vpp);
    return s;
}

// Horner evaluation of p[0] x^N + ... + p[N]; 0 for N < 0.
double polyval(int N, const double p[], double x) {
    double y = N < 0 ? 0 : *p++;
    while (--N >= 0) y = y * x + *p++;
    return y;
}

// Angle in degrees reduced to [-180, 180).
double AngNormalize(double x) {
    if (!(std::fabs(x) < 360)) x = std::fmod(x, 360.0);  // fmod would give x itself
    return x < -180 ? x + 360 : (x < 180 ? x : x - 360);
}

// Latitude in degrees, NaN when outside [-90, 90].
double LatFix(double x) { return std::fabs(x) > 90 ? NaN : x; }

// Angle in degrees with its lowest bits dropped near zero, so tiny angles become 0.
double AngRound(double x) {
    const double z = 1 / 16.0;
    if (x == 0) return 0;
    double y = std::fabs(x);
    y = y < z ? z - (z - y) : y;
    return x < 0 ? -y : y;
}

// y - x in degrees reduced exactly to [-180, 180]; *e receives the rounding remainder.
double AngDiff(double x, double y, double *e) {
    double t, d = -AngNormalize(sumx(AngNormalize(x), AngNormalize(-y), &t));
    return sumx(d == 180 && t < 0 ? -180 : d, -t, e);
}

// Sine and cosine of x degrees, exact at multiples of 90 degrees.
inline void sincosdx(double x, double *sinx, double *cosx) {
    if (std::fabs(x) < 44) {  // quadrant 0 for certain: no reduction on the way to sin and cos
        double r = x * degree;
        *sinx = std::sin(r);
        *cosx = std::cos(r);
        return;
    }
    double r = std::fabs(x) < 360 ? x : std::fmod(x, 360.0);
    // The quadrant is floor(r / 90 + 0.5) as rounded; a product by 1/90 gives the same floor
    // unless it lands within 1e-9 of an integer, and saves a division on the way to sin and cos.
    // A NaN (or infinite x) has no quadrant; converting it to int would be undefined.
    int q = 0;
    if (!std::isnan(r)) {
        double t = r * (1 / 90.0) + 0.5;  // |t| < 4.5
        q = int(t);
        q -= t < q;
        double frac = t - q;
        if (!(frac > 1e-9 && frac < 1 - 1e-9)) q = int(std::floor(r / 90 + 0.5));
    }
    r -= 90 * q;
    r *= degree;
    double s = std::sin(r), c = std::cos(r);
    // Quadrants 0..3 give (s, c), (c, -s), (-s, -c), (-c, s), negated as 0 - v so that no -0
    // appears; chosen by selects rather than a jump, since the quadrant is rarely predictable.
    bool odd = (q & 1) != 0;
    double a = odd ? c : s, b = odd ? s : c;
    double na = 0 - a, nb = 0 - b;
    *sinx = (q & 2) ? na : a;
    *cosx = ((q + 1) & 2) ? nb : b;
}

// atan2(y, x) in degrees, exact at multiples of 45 degrees; result in [-180, 180].
double atan2dx(double y, double x) {
    int q = 0;
    if (std::fabs(y) > std::fabs(x)) {
        double t = x;
        x = y;
        y = t;
        q = 2;
    }
    if (x < 0) {
        x = -x;
        ++q;
    }
    double ang = atan2x(y, x) / degree;
    switch (q) {
    case 1: ang = (y > 0 ? 180 : -180) - ang; break;
    case 2: ang = 90 - ang; break;
    case 3: ang = -90 + ang; break;
    default: break;
    }
    return ang;
}

// Scale (s, c) to unit length.
inline void norm2(double *sinx, double *cosx) {
    double r = hypotx(*sinx, *cosx);
    *sinx /= r;
    *cosx /= r;
}

// Clenshaw sum of sum c[i] sin(2i x), i = 1..n (sinp) or sum c[i] cos((2i+1) x), i = 0..n-1;
// the order is a compile-time constant so the loop unrolls.
template <int n>
inline double SinCosSeriesN(boolx sinp, double sinx, double cosx, const double c[]) {
    c += (n + sinp);                                // one past the last coefficient
    double ar = 2 * (cosx - sinx) * (cosx + sinx);  // 2 cos(2x)
    double y0 = (n & 1) ? *--c : 0, y1 = 0;
#pragma GCC unroll 4
    for (int k = n / 2; k > 0; --k) {
        y1 = ar * y0 - y1 + *--c;
        y0 = ar * y1 - y0 + *--c;
    }
    return sinp ? 2 * sinx * cosx * y0 : cosx * (y0 - y1);
}

inline double SinCosSeries(boolx sinp, double sinx, double cosx, const double c[], int n) {
    return n == 6 ? SinCosSeriesN<6>(sinp, sinx, cosx, c) : SinCosSeriesN<5>(sinp, sinx, cosx, c);
}

// epsilon of the geodesic series from k2 = ep2 cos^2(alpha0).
inline double epsof(double k2) { return k2 / (2 * (1 + std::sqrt(1 + k2)) + k2); }

// A1 - 1 for the distance integral, as a function of epsilon.
double A1m1f(double eps) {
    double eps2 = sq(eps);
    double t = eps2 * (eps2 * (eps2 + 4) + 64) / 256;
    return (t + eps) / (1 - eps);
}

// Fill c[1..l..6] from a table of (polynomial in eps2, divisor) rows, each times eps^l: Horner
// with the table's fixed degrees 2, 2, 1, 1, 0, 0 written out (rows start at 0, 4, 8, 11, 14, 16).
inline void fillseries(const double k[], double eps, double c[]) {
    double eps2 = sq(eps);
    double d2 = eps * eps, d3 = d2 * eps, d4 = d3 * eps, d5 = d4 * eps, d6 = d5 * eps;
    c[1] = eps * ((k[0] * eps2 + k[1]) * eps2 + k[2]) / k[3];
    c[2] = d2 * ((k[4] * eps2 + k[5]) * eps2 + k[6]) / k[7];
    c[3] = d3 * (k[8] * eps2 + k[9]) / k[10];
    c[4] = d4 * (k[11] * eps2 + k[12]) / k[13];
    c[5] = d5 * k[14] / k[15];
    c[6] = d6 * k[16] / k[17];
}

// Coefficients C1[l] of the distance series in epsilon.
void C1f(double eps, double c[]) {
    static const double coeff[] = {
        -1,
        6,
        -16,
        32,
        -9,
        64,
        -128,
        2048,
        9,
        -16,
        768,
        3,
        -5,
        512,
        -7,
        1280,
        -7,
        2048,
    };
    fillseries(coeff, eps, c);
}

// Coefficients C1'[l] of the inverse distance series in epsilon.
void C1pf(double eps, double c[]) {
    static const double coeff[] = {
        205,
        -432,
        768,
        1536,
        4005,
        -4736,
        3840,
        12288,
        -225,
        116,
        384,
        -7173,
        2695,
        7680,
        3467,
        7680,
        38081,
        61440,
    };
    fillseries(coeff, eps, c);
}

// A2 - 1 for the reduced-length integral, as a function of epsilon.
double A2m1f(double eps) {
    double eps2 = sq(eps);
    double t = eps2 * (eps2 * (-11 * eps2 - 28) - 192) / 256;
    return (t - eps) / (1 + eps);
}

// Coefficients C2[l] of the reduced-length series in epsilon.
void C2f(double eps, double c[]) {
    static const double coeff[] = {
        1,
        2,
        16,
        32,
        35,
        64,
        384,
        2048,
        15,
        80,
        768,
        7,
        35,
        512,
        63,
        1280,
        77,
        2048,
    };
    fillseries(coeff, eps, c);
}

// Coefficients of A3 in epsilon as polynomials in n (highest power of epsilon first).
void A3coeff(geod_geodesic *g) {
    static const double coeff[] = {
        -3,
        128,
        -2,
        -3,
        64,
        -1,
        -3,
        -1,
        16,
        3,
        -1,
        -2,
        8,
        1,
        -1,
        2,
        1,
        1,
    };
    int o = 0, k = 0;
    for (int j = nA3 - 1; j >= 0; --j) {
        int m = nA3 - j - 1 < j ? nA3 - j - 1 : j;
        g->A3x[k++] = polyval(m, coeff + o, g->n) / coeff[o + m + 1];
        o += m + 2;
    }
}

// Coefficients of C3[l] in epsilon as polynomials in n.
void C3coeff(geod_geodesic *g) {
    static const double coeff[] = {
        3,
        128,
        2,
        5,
        128,
        -1,
        3,
        3,
        64,
        -1,
        0,
        1,
        8,
        -1,
        1,
        4,
        5,
        256,
        1,
        3,
        128,
        -3,
        -2,
        3,
        64,
        1,
        -3,
        2,
        32,
        7,
        512,
        -10,
        9,
        384,
        5,
        -9,
        5,
        192,
        7,
        512,
        -14,
        7,
        512,
        21,
        2560,
    };
    int o = 0, k = 0;
    for (int l = 1; l < nC3; ++l) {
        for (int j = nC3 - 1; j >= l; --j) {
            int m = nC3 - j - 1 < j ? nC3 - j - 1 : j;
            g->C3x[k++] = polyval(m, coeff + o, g->n) / coeff[o + m + 1];
            o += m + 2;
        }
    }
}

// Coefficients of C4[l] in epsilon as polynomials in n.
void C4coeff(geod_geodesic *g) {
    static const double coeff[] = {
        97,
        15015,
        1088,
        156,
        45045,
        -224,
        -4784,
        1573,
        45045,
        -10656,
        14144,
        -4576,
        -858,
        45045,
        64,
        624,
        -4576,
        6864,
        -3003,
        15015,
        100,
        208,
        572,
        3432,
        -12012,
        30030,
        45045,
        1,
        9009,
        -2944,
        468,
        135135,
        5792,
        1040,
        -1287,
        135135,
        5952,
        -11648,
        9152,
        -2574,
        135135,
        -64,
        -624,
        4576,
        -6864,
        3003,
        135135,
        8,
        10725,
        1856,
        -936,
        225225,
        -8448,
        4992,
        -1144,
        225225,
        -1440,
        4160,
        -4576,
        1716,
        225225,
        -136,
        63063,
        1024,
        -208,
        105105,
        3584,
        -3328,
        1144,
        315315,
        -128,
        135135,
        -2560,
        832,
        405405,
        128,
        99099,
    };
    int o = 0, k = 0;
    for (int l = 0; l < nC4; ++l) {
        for (int j = nC4 - 1; j >= l; --j) {
            int m = nC4 - j - 1;
            g->C4x[k++] = polyval(m, coeff + o, g->n) / coeff[o + m + 1];
            o += m + 2;
        }
    }
}

// A3 of the longitude integral at epsilon.
inline double A3f(const geod_geodesic *g, double eps) {
    const double *x = g->A3x;
    return ((((x[0] * eps + x[1]) * eps + x[2]) * eps + x[3]) * eps + x[4]) * eps + x[5];
}

// Coefficients C3[1..5] of the longitude series at epsilon.
// c[l] = eps^l times the polynomial of degree 5 - l held at C3x[0, 5, 9, 12, 14].
inline void C3f(const geod_geodesic *g, double eps, double c[]) {
    const double *x = g->C3x;
    double m2 = eps * eps, m3 = m2 * eps, m4 = m3 * eps, m5 = m4 * eps;
    c[1] = eps * ((((x[0] * eps + x[1]) * eps + x[2]) * eps + x[3]) * eps + x[4]);
    c[2] = m2 * (((x[5] * eps + x[6]) * eps + x[7]) * eps + x[8]);
    c[3] = m3 * ((x[9] * eps + x[10]) * eps + x[11]);
    c[4] = m4 * (x[12] * eps + x[13]);
    c[5] = m5 * x[14];
}

// Coefficients C4[0..5] of the area series at epsilon.
// c[l] = eps^l times the polynomial of degree 5 - l held at C4x[0, 6, 11, 15, 18, 20].
inline void C4f(const geod_geodesic *g, double eps, double c[]) {
    const double *x = g->C4x;
    double m2 = eps * eps, m3 = m2 * eps, m4 = m3 * eps, m5 = m4 * eps;
    c[0] = ((((x[0] * eps + x[1]) * eps + x[2]) * eps + x[3]) * eps + x[4]) * eps + x[5];
    c[1] = eps * ((((x[6] * eps + x[7]) * eps + x[8]) * eps + x[9]) * eps + x[10]);
    c[2] = m2 * (((x[11] * eps + x[12]) * eps + x[13]) * eps + x[14]);
    c[3] = m3 * ((x[15] * eps + x[16]) * eps + x[17]);
    c[4] = m4 * (x[18] * eps + x[19]);
    c[5] = m5 * x[20];
}

// Mask m (an output bit with its series) when its output bit is among the outputs out, else 0.
inline unsigned series_of(unsigned out, unsigned m) { return (out & m) ? m : 0U; }

// Line set-up shared by every constructor; azi1 normalised, (salp1, calp1) its sine and cosine.
void geod_lineinit_int(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1, double azi1,
                       double salp1, double calp1, unsigned caps) {
    l->a = g->a;
    l->f = g->f;
    l->b = g->b;
    l->c2 = g->c2;
    l->f1 = g->f1;
    caps = (caps ? caps : GEOD_DISTANCE_IN | GEOD_LONGITUDE) | GEOD_LATITUDE | GEOD_AZIMUTH | GEOD_LONG_UNROLL;
    // A bare output bit without its series would make the line read coefficients never set:
    // each requested output brings its series (no change for masks built from GEOD_* values).
    // Series bits never add output bits, so the six tests are independent.
    unsigned out = caps & OUT_ALL;
    caps |= series_of(out, GEOD_LONGITUDE) | series_of(out, GEOD_DISTANCE) | series_of(out, GEOD_DISTANCE_IN) |
            series_of(out, GEOD_REDUCEDLENGTH) | series_of(out, GEOD_GEODESICSCALE) | series_of(out, GEOD_AREA);
    l->caps = caps;

    l->lat1 = LatFix(lat1);
    l->lon1 = lon1;
    l->azi1 = azi1;
    l->salp1 = salp1;
    l->calp1 = calp1;

    double cbet1, sbet1;
    sincosdx(AngRound(l->lat1), &sbet1, &cbet1);
    sbet1 *= l->f1;
    norm2(&sbet1, &cbet1);
    cbet1 = cbet1 > tiny ? cbet1 : tiny;  // tiny positive at the poles
    l->dn1 = std::sqrt(1 + g->ep2 * sq(sbet1));

    l->salp0 = l->salp1 * cbet1;
    l->calp0 = hypotx(l->calp1, l->salp1 * sbet1);
    l->ssig1 = sbet1;
    l->somg1 = l->salp0 * sbet1;
    l->csig1 = l->comg1 = (sbet1 != 0 || l->calp1 != 0) ? cbet1 * l->calp1 : 1;
    norm2(&l->ssig1, &l->csig1);

    l->k2 = sq(l->calp0) * g->ep2;
    double eps = epsof(l->k2);

    if (l->caps & CAP_C1) {
        l->A1m1 = A1m1f(eps);
        C1f(eps, l->C1a);
        l->B11 = SinCosSeries(1, l->ssig1, l->csig1, l->C1a, nC1);
        double s = std::sin(l->B11), c = std::cos(l->B11);
        l->stau1 = l->ssig1 * c + l->csig1 * s;
        l->ctau1 = l->csig1 * c - l->ssig1 * s;
    }
    if (l->caps & CAP_C1p) C1pf(eps, l->C1pa);
    if (l->caps & CAP_C2) {
        l->A2m1 = A2m1f(eps);
        C2f(eps, l->C2a);
        l->B21 = SinCosSeries(1, l->ssig1, l->csig1, l->C2a, nC2);
    }
    if (l->caps & CAP_C3) {
        C3f(g, eps, l->C3a);
        l->A3c = -l->f * l->salp0 * A3f(g, eps);
        l->B31 = SinCosSeries(1, l->ssig1, l->csig1, l->C3a, nC3 - 1);
    }
    if (l->caps & CAP_C4) {
        C4f(g, eps, l->C4a);
        l->A4 = sq(l->a) * l->calp0 * l->salp0 * g->e2;
        l->B41 = SinCosSeries(0, l->ssig1, l->csig1, l->C4a, nC4);
    }
    l->a13 = l->s13 = NaN;
}

// Distance s12b, reduced length m12b (both over b), m0 and scales M12, M21 for arc sig12; null outputs skipped.
void Lengths(const geod_geodesic *g, double eps, double sig12, double ssig1, double csig1, double dn1,
             double ssig2, double csig2, double dn2, double cbet1, double cbet2, double *ps12b, double *pm12b,
             double *pm0, double *pM12, double *pM21, double Ca[]) {
    double m0 = 0, J12 = 0, A1 = 0, A2 = 0;
    double Cb[nC];
    boolx redlp = pm12b || pm0 || pM12 || pM21;
    if (ps12b || redlp) {
        A1 = A1m1f(eps);
        C1f(eps, Ca);
        if (redlp) {
            A2 = A2m1f(eps);
            C2f(eps, Cb);
            m0 = A1 - A2;
            A2 = 1 + A2;
        }
        A1 = 1 + A1;
    }
    if (ps12b) {
        double B1 = SinCosSeries(1, ssig2, csig2, Ca, nC1) - SinCosSeries(1, ssig1, csig1, Ca, nC1);
        *ps12b = A1 * (sig12 + B1);
        if (redlp) {
            double B2 = SinCosSeries(1, ssig2, csig2, Cb, nC2) - SinCosSeries(1, ssig1, csig1, Cb, nC2);
            J12 = m0 * sig12 + (A1 * B1 - A2 * B2);
        }
    } else if (redlp) {
        for (int l = 1; l <= nC2; ++l) Cb[l] = A1 * Ca[l] - A2 * Cb[l];
        J12 = m0 * sig12 + (SinCosSeries(1, ssig2, csig2, Cb, nC2) - SinCosSeries(1, ssig1, csig1, Cb, nC2));
    }
    if (pm0) *pm0 = m0;
    // The products in parentheses cancel exactly for coincident points.
    if (pm12b) *pm12b = dn2 * (csig1 * ssig2) - dn1 * (ssig1 * csig2) - csig1 * csig2 * J12;
    if (pM12 || pM21) {
        double csig12 = csig1 * csig2 + ssig1 * ssig2;
        double t = g->ep2 * (cbet1 - cbet2) * (cbet1 + cbet2) / (dn1 + dn2);
        if (pM12) *pM12 = csig12 + (t * ssig2 - csig2 * J12) * ssig1 / dn1;
        if (pM21) *pM21 = csig12 - (t * ssig1 - csig1 * J12) * ssig2 / dn2;
    }
}

// Distance s12b (over b) alone for arc sig12, as Lengths gives it; inline for the inverse problem
// asked for distance and azimuths only.
inline double Distance(double eps, double sig12, double ssig1, double csig1, double ssig2, double csig2) {
    double Ca[nC];
    double A1 = A1m1f(eps);
    C1f(eps, Ca);
    A1 = 1 + A1;
    double B1 = SinCosSeries(1, ssig2, csig2, Ca, nC1) - SinCosSeries(1, ssig1, csig1, Ca, nC1);
    return A1 * (sig12 + B1);
}

// Reduced length m12b (over b) alone for arc sig12, as Lengths gives it; inline for the slope of
// Newton's method, which needs nothing else.
inline double ReducedLength(double eps, double sig12, double ssig1, double csig1, double dn1, double ssig2,
                            double csig2, double dn2) {
    double Ca[nC], Cb[nC];
    double A1 = A1m1f(eps), A2 = A2m1f(eps);
    C1f(eps, Ca);
    C2f(eps, Cb);
    double m0 = A1 - A2;
    A1 = 1 + A1;
    A2 = 1 + A2;
    for (int l = 1; l <= nC2; ++l) Cb[l] = A1 * Ca[l] - A2 * Cb[l];
    double J12 = m0 * sig12 + (SinCosSeries(1, ssig2, csig2, Cb, nC2) - SinCosSeries(1, ssig1, csig1, Cb, nC2));
    return dn2 * (csig1 * ssig2) - dn1 * (ssig1 * csig2) - csig1 * csig2 * J12;
}

// Positive root k of k^4 + 2k^3 - (x^2 + y^2 - 1) k^2 - 2 y^2 k - y^2 = 0.
double Astroid(double x, double y) {
    double k;
    double p = sq(x), q = sq(y), r = (p + q - 1) / 6;
    if (!(q == 0 && r <= 0)) {
        double S = p * q / 4, r2 = sq(r), r3 = r * r2;
        double disc = S * (S + 2 * r3);
        double u = r;
        if (disc >= 0) {
            double T3 = S + r3;
            T3 += T3 < 0 ? -std::sqrt(disc) : std::sqrt(disc);
            double T = cbrtx(T3);
            u += T + (T != 0 ? r2 / T : 0);
        } else {
            double ang = atan2x(std::sqrt(-disc), -(S + r3));
            u += 2 * r * std::cos(ang / 3);
        }
        double v = std::sqrt(sq(u) + q);
        double uv = u < 0 ? q / (v - u) : u + v;
        double w = (uv - q) / (2 * v);
        k = uv / (std::sqrt(uv + sq(w)) + w);
    } else {
        k = 0;
    }
    return k;
}

// Starting azimuth for the inverse problem in canonical position; returns sig12 (radians) when
// it has solved a short line outright, else -1.
double InverseStart(const geod_geodesic *g, double sbet1, double cbet1, double dn1, double sbet2, double cbet2,
                    double dn2, double lam12, double slam12, double clam12, double *psalp1, double *pcalp1,
                    double *psalp2, double *pcalp2, double *pdnm, double Ca[]) {
    double salp1, calp1, salp2 = 0, calp2 = 0, dnm = 0;
    double sig12 = -1;
    double sbet12 = sbet2 * cbet1 - cbet2 * sbet1;
    double cbet12 = cbet2 * cbet1 + sbet2 * sbet1;
    double sbet12a = sbet2 * cbet1 + cbet2 * sbet1;
    boolx shortline = cbet12 >= 0 && sbet12 < 0.5 && cbet2 * lam12 < 0.5;
    double somg12, comg12;
    if (shortline) {
        double sbetm2 = sq(sbet1 + sbet2);
        sbetm2 /= sbetm2 + sq(cbet1 + cbet2);
        dnm = std::sqrt(1 + g->ep2 * sbetm2);
        double omg12 = lam12 / (g->f1 * dnm);
        somg12 = std::sin(omg12);
        comg12 = std::cos(omg12);
    } else {
        somg12 = slam12;
        comg12 = clam12;
    }

    salp1 = cbet2 * somg12;
    calp1 = comg12 >= 0 ? sbet12 + cbet2 * sbet1 * sq(somg12) / (1 + comg12)
                        : sbet12a - cbet2 * sbet1 * sq(somg12) / (1 - comg12);

    double ssig12 = hypotx(salp1, calp1);
    double csig12 = sbet1 * sbet2 + cbet1 * cbet2 * comg12;

    if (shortline && ssig12 < g->etol2) {
        salp2 = cbet1 * somg12;
        calp2 = sbet12 - cbet1 * sbet2 * (comg12 >= 0 ? sq(somg12) / (1 + comg12) : 1 - comg12);
        norm2(&salp2, &calp2);
        sig12 = atan2x(ssig12, csig12);
    } else if (std::fabs(g->n) > 0.1 || csig12 >= 0 || ssig12 >= 6 * std::fabs(g->n) * pi * sq(cbet1)) {
        // The spherical estimate took omega12 = lambda12; the longitude integral's leading term,
        // f sin(alpha0) sigma12, is taken out by one fixed-point step on omega12, so that Newton's
        // method starts closer to the root by about a factor f (a step fewer on most lines).
        // The step turns (slam12, clam12), which keep lambda12 exact near 180 degrees.
        double domg = !shortline && ssig12 > 0 ? g->f * (salp1 / ssig12) * cbet1 * atan2x(ssig12, csig12) : 0;
        double sd = std::sin(domg), cd = std::cos(domg);
        double nsomg12 = slam12 * cd + clam12 * sd;
        if (domg != 0 && nsomg12 > 0) {  // past 180 degrees the spherical start stays
            somg12 = nsomg12;
            comg12 = clam12 * cd - slam12 * sd;
            salp1 = cbet2 * somg12;
            calp1 = comg12 >= 0 ? sbet12 + cbet2 * sbet1 * sq(somg12) / (1 + comg12)
                                : sbet12a - cbet2 * sbet1 * sq(somg12) / (1 - comg12);
        }
    } else {
        // Nearly antipodal: scale onto the astroid problem.
        double x, y, lamscale, betscale;
        double lam12x = atan2x(-slam12, -clam12);
        if (g->f >= 0) {
            double k2 = sq(sbet1) * g->ep2;
            double eps = epsof(k2);
            lamscale = g->f * cbet1 * A3f(g, eps) * pi;
            betscale = lamscale * cbet1;
            x = lam12x / lamscale;
            y = sbet12a / betscale;
        } else {
            double cbet12a = cbet2 * cbet1 - sbet2 * sbet1;
            double bet12a = atan2x(sbet12a, cbet12a);
            double m12b, m0;
            Lengths(g, g->n, pi + bet12a, sbet1, -cbet1, dn1, sbet2, cbet2, dn2, cbet1, cbet2, nullptr, &m12b,
                    &m0, nullptr, nullptr, Ca);
            x = -1 + m12b / (cbet1 * cbet2 * m0 * pi);
            betscale = x < -0.01 ? sbet12a / x : -g->f * sq(cbet1) * pi;
            lamscale = betscale / cbet1;
            y = lam12x / lamscale;
        }

        if (y > -tol1 && x > -1 - xthresh) {
            // strip near the cut
            if (g->f >= 0) {
                salp1 = -x < 1 ? -x : 1;
                calp1 = -std::sqrt(1 - sq(salp1));
            } else {
                double lo = x > -tol1 ? 0 : -1;
                calp1 = x > lo ? x : lo;
                salp1 = std::sqrt(1 - sq(calp1));
            }
        } else {
            double k = Astroid(x, y);
            double omg12a = lamscale * (g->f >= 0 ? -x * k / (1 + k) : -y * (1 + k) / k);
            somg12 = std::sin(omg12a);
            comg12 = -std::cos(omg12a);
            salp1 = cbet2 * somg12;
            calp1 = sbet12a - cbet2 * sbet1 * sq(somg12) / (1 - comg12);
        }
    }
    if (!(salp1 <= 0)) {  // a NaN goes this way too
        norm2(&salp1, &calp1);
    } else {
        salp1 = 1;
        calp1 = 0;
    }
    *psalp1 = salp1;
    *pcalp1 = calp1;
    if (shortline) *pdnm = dnm;
    if (sig12 >= 0) {
        *psalp2 = salp2;
        *pcalp2 = calp2;
    }
    return sig12;
}

// Longitude difference (radians) reached with trial azimuth alpha1, minus the wanted one;
// canonical position assumed.
inline double Lambda12(const geod_geodesic *g, double sbet1, double cbet1, double sbet2, double cbet2,
                       double salp1, double calp1, double slam12, double clam12, double *psalp2,
                       double *pcalp2, double *psig12, double *pssig1, double *pcsig1, double *pssig2,
                       double *pcsig2, double *peps, double *pdomg12, double Ca[]) {
    if (sbet1 == 0 && calp1 == 0) calp1 = -tiny;  // break the degeneracy of equatorial lines

    double salp0 = salp1 * cbet1;
    double calp0 = hypotx(calp1, salp1 * sbet1);

    double ssig1 = sbet1, somg1 = salp0 * sbet1;
    double csig1, comg1;
    csig1 = comg1 = calp1 * cbet1;
    norm2(&ssig1, &csig1);

    double salp2 = cbet2 != cbet1 ? salp0 / cbet2 : salp1;
    double calp2 = cbet2 != cbet1 || std::fabs(sbet2) != -sbet1
                       ? std::sqrt(sq(calp1 * cbet1) + (cbet1 < -sbet1 ? (cbet2 - cbet1) * (cbet1 + cbet2)
                                                                       : (sbet1 - sbet2) * (sbet1 + sbet2))) /
                             cbet2
                       : std::fabs(calp1);

    double ssig2 = sbet2, somg2 = salp0 * sbet2;
    double csig2, comg2;
    csig2 = comg2 = calp2 * cbet2;
    norm2(&ssig2, &csig2);

    double t = csig1 * ssig2 - ssig1 * csig2;
    double sig12 = atan2x(t > 0 ? t : 0, csig1 * csig2 + ssig1 * ssig2);
    t = comg1 * somg2 - somg1 * comg2;
    double somg12 = t > 0 ? t : 0;
    double comg12 = comg1 * comg2 + somg1 * somg2;
    double eta = atan2x(somg12 * clam12 - comg12 * slam12, comg12 * clam12 + somg12 * slam12);

    double k2 = sq(calp0) * g->ep2;
    double eps = epsof(k2);
    C3f(g, eps, Ca);
    double B312 = SinCosSeries(1, ssig2, csig2, Ca, nC3 - 1) - SinCosSeries(1, ssig1, csig1, Ca, nC3 - 1);
    double domg12 = -g->f * A3f(g, eps) * salp0 * (sig12 + B312);
    double lam12 = eta + domg12;

    *psalp2 = salp2;
    *pcalp2 = calp2;
    *psig12 = sig12;
    *pssig1 = ssig1;
    *pcsig1 = csig1;
    *pssig2 = ssig2;
    *pcsig2 = csig2;
    *peps = eps;
    *pdomg12 = domg12;
    return lam12;
}

// Derivative of Lambda12 in alpha1 at the point it last gave; only asked for when Newton's
// method takes another step.
inline double Lambda12Slope(const geod_geodesic *g, double sbet1, double dn1, double cbet2, double dn2, double calp2,
                            double sig12, double ssig1, double csig1, double ssig2, double csig2, double eps) {
    if (calp2 == 0) return -2 * g->f1 * dn1 / sbet1;
    return ReducedLength(eps, sig12, ssig1, csig1, dn1, ssig2, csig2, dn2) * (g->f1 / (calp2 * cbet2));
}

// Inverse problem solver: a12 (degrees), the sines and cosines of both azimuths and the
// requested lengths and area; null outputs skipped.
double geod_geninverse_int(const geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                           double *ps12, double *psalp1, double *pcalp1, double *psalp2, double *pcalp2,
                           double *pm12, double *pM12, double *pM21, double *pS12) {
    double s12 = 0, m12 = 0, M12 = 0, M21 = 0, S12 = 0;
    double a12 = 0, sig12, calp1 = 0, salp1 = 0, calp2 = 0, salp2 = 0;
    double omg12 = 0, somg12 = 2, comg12 = 0;  // somg12 > 1 marks "not yet set"
    double Ca[nC];
    boolx wantdist = ps12 != nullptr, wantred = pm12 != nullptr, wantscale = pM12 || pM21,
          wantarea = pS12 != nullptr;

    // A latitude that is NaN or beyond a pole is no point: every output is NaN, whatever the other
    // arguments (the canonical ordering below would otherwise turn it into a finite answer).
    if (!(std::fabs(lat1) <= 90) || !(std::fabs(lat2) <= 90)) {
        for (double *out : {ps12, psalp1, pcalp1, psalp2, pcalp2, pm12, pM12, pM21, pS12})
            if (out) *out = NaN;
        return NaN;
    }

    // Longitude difference, kept exact near 180 degrees through its remainder.
    double lon12s;
    double lon12 = AngDiff(lon1, lon2, &lon12s);
    int lonsign = lon12 >= 0 ? 1 : -1;
    lon12 = lonsign * AngRound(lon12);
    lon12s = AngRound((180 - lon12) - lonsign * lon12s);
    double lam12 = lon12 * degree;
    double slam12, clam12;
    if (lon12 > 90) {
        sincosdx(lon12s, &slam12, &clam12);
        clam12 = -clam12;
    } else {
        sincosdx(lon12, &slam12, &clam12);
    }

    // Canonical position: lat1 <= 0, lat1 <= lat2 <= -lat1, 0 <= lon12 <= 180.
    lat1 = AngRound(LatFix(lat1));
    lat2 = AngRound(LatFix(lat2));
    int swapp = std::fabs(lat1) < std::fabs(lat2) ? -1 : 1;
    if (swapp < 0) {
        lonsign *= -1;
        double t = lat1;
        lat1 = lat2;
        lat2 = t;
    }
    int latsign = lat1 < 0 ? 1 : -1;
    lat1 *= latsign;
    lat2 *= latsign;

    double sbet1, cbet1, sbet2, cbet2;
    sincosdx(lat1, &sbet1, &cbet1);
    sbet1 *= g->f1;
    norm2(&sbet1, &cbet1);
    cbet1 = cbet1 > tiny ? cbet1 : tiny;
    sincosdx(lat2, &sbet2, &cbet2);
    sbet2 *= g->f1;
    norm2(&sbet2, &cbet2);
    cbet2 = cbet2 > tiny ? cbet2 : tiny;

    // Make equal latitudes (or opposite ones) exactly so, for the tests below. Rounding can leave
    // |beta2| an ulp above |beta1| although |lat2| <= |lat1|: that is the same latitude too, and
    // left as it is, Lambda12 would take the root of a negative number for nearly antipodal points.
    if (cbet1 < -sbet1) {
        if (cbet2 <= cbet1) {
            cbet2 = cbet1;
            sbet2 = sbet2 < 0 ? sbet1 : -sbet1;
        }
    } else if (std::fabs(sbet2) >= -sbet1) {
        if (std::fabs(sbet2) > -sbet1) sbet2 = sbet2 < 0 ? sbet1 : -sbet1;
        cbet2 = cbet1;
    }

    double dn1 = std::sqrt(1 + g->ep2 * sq(sbet1));
    double dn2 = std::sqrt(1 + g->ep2 * sq(sbet2));

    boolx meridian = lat1 == -90 || slam12 == 0;
    double ssig1 = 0, csig1 = 0, ssig2 = 0, csig2 = 0;
    if (meridian) {
        calp1 = clam12;
        salp1 = slam12;
        calp2 = 1;
        salp2 = 0;
        ssig1 = sbet1;
        csig1 = calp1 * cbet1;
        ssig2 = sbet2;
        csig2 = calp2 * cbet2;
        double t = csig1 * ssig2 - ssig1 * csig2;
        sig12 = atan2x(t > 0 ? t : 0, csig1 * csig2 + ssig1 * ssig2);
        double s12x, m12x;
        Lengths(g, g->n, sig12, ssig1, csig1, dn1, ssig2, csig2, dn2, cbet1, cbet2, &s12x, &m12x, nullptr,
                wantscale ? &M12 : nullptr, wantscale ? &M21 : nullptr, Ca);
        if (sig12 < 1 || m12x >= 0) {
            if (sig12 < 3 * tiny) sig12 = m12x = s12x = 0;
            m12x *= g->b;
            s12x *= g->b;
            a12 = sig12 / degree;
            s12 = s12x;
            m12 = m12x;
        } else {
            meridian = 0;  // prolate and nearly antipodal: not shortest along the meridian
        }
    }

    if (!meridian && sbet1 == 0 && (g->f <= 0 || lon12s >= g->f * 180)) {
        // Along the equator.
        calp1 = calp2 = 0;
        salp1 = salp2 = 1;
        s12 = g->a * lam12;
        sig12 = omg12 = lam12 / g->f1;
        m12 = g->b * std::sin(sig12);
        M12 = M21 = std::cos(sig12);
        a12 = lon12 / g->f1;
    } else if (!meridian) {
        double dnm = 0;
        sig12 = InverseStart(g, sbet1, cbet1, dn1, sbet2, cbet2, dn2, lam12, slam12, clam12, &salp1, &calp1,
                             &salp2, &calp2, &dnm, Ca);
        if (sig12 >= 0) {
            // Short line solved by the start.
            s12 = sig12 * g->b * dnm;
            m12 = sq(dnm) * g->b * std::sin(sig12 / dnm);
            M12 = M21 = std::cos(sig12 / dnm);
            a12 = sig12 / degree;
            omg12 = lam12 / (g->f1 * dnm);
        } else {
            // Newton's method on alpha1, falling back to bisection of the bracket.
            double eps = 0, domg12 = 0;
            double salp1a = tiny, calp1a = 1, salp1b = tiny, calp1b = -1;
            boolx tripn = 0, tripb = 0;
            for (int numit = 0; numit < maxit2; ++numit) {
                double v = Lambda12(g, sbet1, cbet1, sbet2, cbet2, salp1, calp1, slam12, clam12, &salp2, &calp2,
                                    &sig12, &ssig1, &csig1, &ssig2, &csig2, &eps, &domg12, Ca);
                // Written so that a NaN v also ends the iteration.
                if (tripb || !(std::fabs(v) >= (tripn ? 8 : 1) * tol0)) break;
                double dv = numit < maxit1 ? Lambda12Slope(g, sbet1, dn1, cbet2, dn2, calp2, sig12, ssig1, csig1,
                                                           ssig2, csig2, eps)
                                           : 0;
                if (v > 0 && (numit > maxit1 || calp1 / salp1 > calp1b / salp1b)) {
                    salp1b = salp1;
                    calp1b = calp1;
                } else if (v < 0 && (numit > maxit1 || calp1 / salp1 < calp1a / salp1a)) {
                    salp1a = salp1;
                    calp1a = calp1;
                }
                if (numit < maxit1 && dv > 0) {
                    double dalp1 = -v / dv;
                    double sdalp1 = std::sin(dalp1), cdalp1 = std::cos(dalp1);
                    double nsalp1 = salp1 * cdalp1 + calp1 * sdalp1;
                    if (nsalp1 > 0 && std::fabs(dalp1) < pi) {
                        calp1 = calp1 * cdalp1 - salp1 * sdalp1;
                        salp1 = nsalp1;
                        norm2(&salp1, &calp1);
                        tripn = std::fabs(v) <= 16 * tol0;
                        continue;
                    }
                }
                salp1 = (salp1a + salp1b) / 2;
                calp1 = (calp1a + calp1b) / 2;
                norm2(&salp1, &calp1);
                tripn = 0;
                tripb = (std::fabs(salp1a - salp1) + (calp1a - calp1) < tolb ||
                         std::fabs(salp1 - salp1b) + (calp1 - calp1b) < tolb);
            }
            double s12x = 0, m12x = 0;
            if (wantred || wantscale)
                Lengths(g, eps, sig12, ssig1, csig1, dn1, ssig2, csig2, dn2, cbet1, cbet2,
                        wantdist ? &s12x : nullptr, wantred ? &m12x : nullptr, nullptr,
                        wantscale ? &M12 : nullptr, wantscale ? &M21 : nullptr, Ca);
            else if (wantdist)
                s12x = Distance(eps, sig12, ssig1, csig1, ssig2, csig2);
            s12 = s12x * g->b;
            m12 = m12x * g->b;
            a12 = sig12 / degree;
            if (wantarea) {
                // omega12 = lambda12 - domega12
                double sdomg12 = std::sin(domg12), cdomg12 = std::cos(domg12);
                somg12 = slam12 * cdomg12 - clam12 * sdomg12;
                comg12 = clam12 * cdomg12 + slam12 * sdomg12;
            }
        }
    }

    s12 = 0 + s12;  // no -0
    m12 = 0 + m12;

    if (wantarea) {
        double salp0 = salp1 * cbet1;
        double calp0 = hypotx(calp1, salp1 * sbet1);
        if (calp0 != 0 && salp0 != 0) {
            ssig1 = sbet1;
            csig1 = calp1 * cbet1;
            ssig2 = sbet2;
            csig2 = calp2 * cbet2;
            double k2 = sq(calp0) * g->ep2;
            double eps = epsof(k2);
            double A4 = sq(g->a) * calp0 * salp0 * g->e2;
            norm2(&ssig1, &csig1);
            norm2(&ssig2, &csig2);
            C4f(g, eps, Ca);
            double B41 = SinCosSeries(0, ssig1, csig1, Ca, nC4);
            double B42 = SinCosSeries(0, ssig2, csig2, Ca, nC4);
            S12 = A4 * (B42 - B41);
        } else {
            S12 = 0;  // the line is the equator or a meridian
        }

        if (!meridian) {
            if (somg12 > 1) {
                somg12 = std::sin(omg12);
                comg12 = std::cos(omg12);
            } else {
                norm2(&somg12, &comg12);
            }
        }

        double alp12;
        if (!meridian && comg12 > -0.7071 && sbet2 - sbet1 < 1.75) {
            // Azimuth change from the spherical excess of the trapezium; accurate for short lines.
            double domg12 = 1 + comg12, dbet1 = 1 + cbet1, dbet2 = 1 + cbet2;
            alp12 = 2 * atan2x(somg12 * (sbet1 * dbet2 + sbet2 * dbet1),
                               domg12 * (sbet1 * sbet2 + dbet1 * dbet2));
        } else {
            double salp12 = salp2 * calp1 - calp2 * salp1;
            double calp12 = calp2 * calp1 + salp2 * salp1;
            if (salp12 == 0 && calp12 < 0) {
                salp12 = tiny * calp1;
                calp12 = -1;
            }
            alp12 = atan2x(salp12, calp12);
        }
        S12 += g->c2 * alp12;
        S12 *= swapp * lonsign * latsign;
        S12 += 0;
    }

    // Undo the canonical transformation.
    if (swapp < 0) {
        double t = salp1;
        salp1 = salp2;
        salp2 = t;
        t = calp1;
        calp1 = calp2;
        calp2 = t;
        t = M12;
        M12 = M21;
        M21 = t;
    }
    salp1 *= swapp * lonsign;
    calp1 *= swapp * latsign;
    salp2 *= swapp * lonsign;
    calp2 *= swapp * latsign;

    if (psalp1) *psalp1 = salp1;
    if (pcalp1) *pcalp1 = calp1;
    if (psalp2) *psalp2 = salp2;
    if (pcalp2) *pcalp2 = calp2;
    if (ps12) *ps12 = s12;
    if (pm12) *pm12 = m12;
    if (pM12) *pM12 = M12;
    if (pM21) *pM21 = M21;
    if (pS12) *pS12 = S12;
    return a12;
}

// Exact two-part sums for polygon accumulation.
void accini(double s[]) { s[0] = s[1] = 0; }

void acccopy(const double s[], double t[]) {
    t[0] = s[0];
    t[1] = s[1];
}

// Add y to the two-part sum s without losing its low part.
void accadd(double s[], double y) {
    double u, z = sumx(y, s[1], &u);
    s[0] = sumx(z, s[0], &s[1]);
    if (s[0] == 0)
        s[0] = u;
    else
        s[1] = s[1] + u;
}

// High part of s + y, s unchanged.
double accsum(const double s[], double y) {
    double t[2];
    acccopy(s, t);
    accadd(t, y);
    return t[0];
}

void accneg(double s[]) {
    s[0] = -s[0];
    s[1] = -s[1];
}

// +1 / -1 when the side from lon1 to lon2 (degrees) crosses the prime meridian eastward / westward.
int transit(double lon1, double lon2) {
    lon1 = AngNormalize(lon1);
    lon2 = AngNormalize(lon2);
    double lon12 = AngDiff(lon1, lon2, nullptr);
    return lon1 < 0 && lon2 >= 0 && lon12 > 0 ? 1 : (lon2 < 0 && lon1 >= 0 && lon12 < 0 ? -1 : 0);
}

// Parity of the prime-meridian crossings between unrolled longitudes lon1 and lon2 (degrees).
int transitdirect(double lon1, double lon2) {
    lon1 = std::fmod(lon1, 720.0);
    lon2 = std::fmod(lon2, 720.0);
    return (((lon2 >= 0 && lon2 < 360) || lon2 < -360) ? 0 : 1) -
           (((lon1 >= 0 && lon1 < 360) || lon1 < -360) ? 0 : 1);
}

// Turn a clockwise-positive area sum into the reported area (steps shared by compute and the tests).
double areareduced(double area0, int crossings, boolx reverse, boolx sign, double t[]) {
    if (crossings & 1) accadd(t, (t[0] < 0 ? 1 : -1) * area0 / 2);
    if (!reverse) accneg(t);
    if (sign) {
        if (t[0] > area0 / 2)
            accadd(t, -area0);
        else if (t[0] <= -area0 / 2)
            accadd(t, +area0);
    } else {
        if (t[0] >= area0)
            accadd(t, -area0);
        else if (t[0] < 0)
            accadd(t, +area0);
    }
    return 0 + t[0];
}

// Plain-double variant of areareduced for the tentative sums of the test functions.
double areareducedx(double area0, int crossings, boolx reverse, boolx sign, double tempsum) {
    if (crossings & 1) tempsum += (tempsum < 0 ? 1 : -1) * area0 / 2;
    if (!reverse) tempsum *= -1;
    if (sign) {
        if (tempsum > area0 / 2)
            tempsum -= area0;
        else if (tempsum <= -area0 / 2)
            tempsum += area0;
    } else {
        if (tempsum >= area0)
            tempsum -= area0;
        else if (tempsum < 0)
            tempsum += area0;
    }
    return 0 + tempsum;
}

// geod_direct's problem in one pass: end latitude, longitude and azimuth (degrees) of the line from
// (lat1, lon1) at azi1 after s12 metres, by the same operations as a line set up with the distance
// series and read at s12, but with no line record written and read back and only what those three
// outputs need; returns the arc a12 (degrees).
inline double DirectPoint(const geod_geodesic *g, double lat1, double lon1, double azi1, double s12,
                          double *plat2, double *plon2, double *pazi2) {
    double salp1, calp1;
    sincosdx(AngRound(AngNormalize(azi1)), &salp1, &calp1);

    double cbet1, sbet1;
    sincosdx(AngRound(LatFix(lat1)), &sbet1, &cbet1);
    sbet1 *= g->f1;
    norm2(&sbet1, &cbet1);
    cbet1 = cbet1 > tiny ? cbet1 : tiny;

    double salp0 = salp1 * cbet1;
    double calp0 = hypotx(calp1, salp1 * sbet1);
    double ssig1 = sbet1, somg1 = salp0 * sbet1;
    double csig1, comg1;
    csig1 = comg1 = (sbet1 != 0 || calp1 != 0) ? cbet1 * calp1 : 1;
    norm2(&ssig1, &csig1);

    double k2 = sq(calp0) * g->ep2;
    double eps = epsof(k2);
    double C1a[nC1 + 1], C1pa[nC1p + 1], C3a[nC3];
    double A1m1 = A1m1f(eps);
    C1f(eps, C1a);
    double B11 = SinCosSeries(1, ssig1, csig1, C1a, nC1);
    double sb = std::sin(B11), cb = std::cos(B11);
    double stau1 = ssig1 * cb + csig1 * sb;
    double ctau1 = csig1 * cb - ssig1 * sb;
    C1pf(eps, C1pa);
    C3f(g, eps, C3a);
    double A3c = -g->f * salp0 * A3f(g, eps);
    double B31 = SinCosSeries(1, ssig1, csig1, C3a, nC3 - 1);

    // The distance series inverted for sigma12, through tau12.
    double tau12 = s12 / (g->b * (1 + A1m1));
    double st = std::sin(tau12), ct = std::cos(tau12);
    double B12 = -SinCosSeries(1, stau1 * ct + ctau1 * st, ctau1 * ct - stau1 * st, C1pa, nC1p);
    double sig12 = tau12 - (B12 - B11);
    double ssig12 = std::sin(sig12), csig12 = std::cos(sig12);
    double ssig2, csig2;
    if (std::fabs(g->f) > 0.01) {
        // The inverted series loses accuracy for large flattening: one Newton step on sigma12.
        ssig2 = ssig1 * csig12 + csig1 * ssig12;
        csig2 = csig1 * csig12 - ssig1 * ssig12;
        B12 = SinCosSeries(1, ssig2, csig2, C1a, nC1);
        double serr = (1 + A1m1) * (sig12 + (B12 - B11)) - s12 / g->b;
        sig12 = sig12 - serr / std::sqrt(1 + k2 * sq(ssig2));
        ssig12 = std::sin(sig12);
        csig12 = std::cos(sig12);
    }
    ssig2 = ssig1 * csig12 + csig1 * ssig12;
    csig2 = csig1 * csig12 - ssig1 * ssig12;
    double sbet2 = calp0 * ssig2;
    double cbet2 = hypotx(salp0, calp0 * csig2);
    if (cbet2 == 0) cbet2 = csig2 = tiny;  // at a pole
    double calp2 = calp0 * csig2;

    double somg2 = salp0 * ssig2, comg2 = csig2;
    double omg12 = atan2x(somg2 * comg1 - comg2 * somg1, comg2 * comg1 + somg2 * somg1);
    double lam12 = omg12 + A3c * (sig12 + (SinCosSeries(1, ssig2, csig2, C3a, nC3 - 1) - B31));
    *plon2 = AngNormalize(AngNormalize(lon1) + AngNormalize(lam12 / degree));
    *plat2 = atan2dx(sbet2, g->f1 * cbet2);
    *pazi2 = atan2dx(salp0, calp2);
    return sig12 / degree;
}

}  // namespace

extern "C" {

VORN_API void geod_init(geod_geodesic *g, double a, double f) {
    g->a = a;
    g->f = f;
    g->f1 = 1 - g->f;
    g->e2 = g->f * (2 - g->f);
    g->ep2 = g->e2 / sq(g->f1);
    g->n = g->f / (2 - g->f);
    g->b = g->a * g->f1;
    g->c2 = (sq(g->a) + sq(g->b) * (g->e2 == 0 ? 1
                                               : (g->e2 > 0 ? atanhx(std::sqrt(g->e2)) : std::atan(std::sqrt(-g->e2))) /
                                                     std::sqrt(std::fabs(g->e2)))) /
            2;
    double af = std::fabs(g->f) > 0.001 ? std::fabs(g->f) : 0.001;
    double hf = 1 - g->f / 2 < 1 ? 1 - g->f / 2 : 1;
    g->etol2 = 0.1 * tol2 / std::sqrt(af * hf / 2);
    A3coeff(g);
    C3coeff(g);
    C4coeff(g);
}

VORN_API void geod_lineinit(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1, double azi1,
                            unsigned caps) {
    azi1 = AngNormalize(azi1);
    double salp1, calp1;
    sincosdx(AngRound(azi1), &salp1, &calp1);
    geod_lineinit_int(l, g, lat1, lon1, azi1, salp1, calp1, caps);
}

VORN_API double geod_genposition(const geod_geodesicline *l, unsigned flags, double s12_a12, double *plat2,
                                 double *plon2, double *pazi2, double *ps12, double *pm12, double *pM12,
                                 double *pM21, double *pS12) {
    double lat2 = 0, lon2 = 0, azi2 = 0, s12 = 0, m12 = 0, M12 = 0, M21 = 0, S12 = 0;
    double sig12, ssig12, csig12, B12 = 0, AB1 = 0;
    double omg12, lam12, lon12;
    double ssig2, csig2, sbet2, cbet2, somg2, comg2, salp2, calp2, dn2;
    boolx arcmode = (flags & GEOD_ARCMODE) != 0;
    unsigned outmask = (plat2 ? GEOD_LATITUDE : GEOD_NONE) | (plon2 ? GEOD_LONGITUDE : GEOD_NONE) |
                       (pazi2 ? GEOD_AZIMUTH : GEOD_NONE) | (ps12 ? GEOD_DISTANCE : GEOD_NONE) |
                       (pm12 ? GEOD_REDUCEDLENGTH : GEOD_NONE) |
                       (pM12 || pM21 ? GEOD_GEODESICSCALE : GEOD_NONE) | (pS12 ? GEOD_AREA : GEOD_NONE);

    outmask &= l->caps & OUT_ALL;
    if (!(arcmode || (l->caps & (GEOD_DISTANCE_IN & OUT_ALL)))) return NaN;  // no way to turn s12 into an arc

    if (arcmode) {
        sig12 = s12_a12 * degree;
        sincosdx(s12_a12, &ssig12, &csig12);
    } else {
        // Invert the distance series for sigma12, through tau12.
        double tau12 = s12_a12 / (l->b * (1 + l->A1m1));
        double s = std::sin(tau12), c = std::cos(tau12);
        B12 = -SinCosSeries(1, l->stau1 * c + l->ctau1 * s, l->ctau1 * c - l->stau1 * s, l->C1pa, nC1p);
        sig12 = tau12 - (B12 - l->B11);
        ssig12 = std::sin(sig12);
        csig12 = std::cos(sig12);
        if (std::fabs(l->f) > 0.01) {
            // The inverted series loses accuracy for large flattening: one Newton step on sigma12.
            ssig2 = l->ssig1 * csig12 + l->csig1 * ssig12;
            csig2 = l->csig1 * csig12 - l->ssig1 * ssig12;
            B12 = SinCosSeries(1, ssig2, csig2, l->C1a, nC1);
            double serr = (1 + l->A1m1) * (sig12 + (B12 - l->B11)) - s12_a12 / l->b;
            sig12 = sig12 - serr / std::sqrt(1 + l->k2 * sq(ssig2));
            ssig12 = std::sin(sig12);
            csig12 = std::cos(sig12);
        }
    }

    ssig2 = l->ssig1 * csig12 + l->csig1 * ssig12;
    csig2 = l->csig1 * csig12 - l->ssig1 * ssig12;
    if (outmask & (GEOD_DISTANCE | GEOD_REDUCEDLENGTH | GEOD_GEODESICSCALE)) {
        if (arcmode || std::fabs(l->f) > 0.01) B12 = SinCosSeries(1, ssig2, csig2, l->C1a, nC1);
        AB1 = (1 + l->A1m1) * (B12 - l->B11);
    }
    sbet2 = l->calp0 * ssig2;
    cbet2 = hypotx(l->salp0, l->calp0 * csig2);
    if (cbet2 == 0) cbet2 = csig2 = tiny;  // at a pole
    salp2 = l->salp0;
    calp2 = l->calp0 * csig2;

    if (outmask & GEOD_DISTANCE) s12 = arcmode ? l->b * ((1 + l->A1m1) * sig12 + AB1) : s12_a12;

    if (outmask & GEOD_LONGITUDE) {
        double E = copysignx(1, l->salp0);
        somg2 = l->salp0 * ssig2;
        comg2 = csig2;
        omg12 = (flags & GEOD_LONG_UNROLL)
                    ? E * (sig12 - (atan2x(ssig2, csig2) - atan2x(l->ssig1, l->csig1)) +
                           (atan2x(E * somg2, comg2) - atan2x(E * l->somg1, l->comg1)))
                    : atan2x(somg2 * l->comg1 - comg2 * l->somg1, comg2 * l->comg1 + somg2 * l->somg1);
        lam12 = omg12 + l->A3c * (sig12 + (SinCosSeries(1, ssig2, csig2, l->C3a, nC3 - 1) - l->B31));
        lon12 = lam12 / degree;
        lon2 = (flags & GEOD_LONG_UNROLL) ? l->lon1 + lon12
                                          : AngNormalize(AngNormalize(l->lon1) + AngNormalize(lon12));
    }

    if (outmask & GEOD_LATITUDE) lat2 = atan2dx(sbet2, l->f1 * cbet2);
    if (outmask & GEOD_AZIMUTH) azi2 = atan2dx(salp2, calp2);

    if (outmask & (GEOD_REDUCEDLENGTH | GEOD_GEODESICSCALE)) {
        dn2 = std::sqrt(1 + l->k2 * sq(ssig2));
        double B22 = SinCosSeries(1, ssig2, csig2, l->C2a, nC2);
        double AB2 = (1 + l->A2m1) * (B22 - l->B21);
        double J12 = (l->A1m1 - l->A2m1) * sig12 + (AB1 - AB2);
        if (outmask & GEOD_REDUCEDLENGTH)
            m12 = l->b * ((dn2 * (l->csig1 * ssig2) - l->dn1 * (l->ssig1 * csig2)) - l->csig1 * csig2 * J12);
        if (outmask & GEOD_GEODESICSCALE) {
            double t = l->k2 * (ssig2 - l->ssig1) * (ssig2 + l->ssig1) / (l->dn1 + dn2);
            M12 = csig12 + (t * ssig2 - csig2 * J12) * l->ssig1 / l->dn1;
            M21 = csig12 - (t * l->ssig1 - l->csig1 * J12) * ssig2 / dn2;
        }
    }

    if (outmask & GEOD_AREA) {
        double B42 = SinCosSeries(0, ssig2, csig2, l->C4a, nC4);
        double salp12, calp12;
        if (l->calp0 == 0 || l->salp0 == 0) {
            salp12 = salp2 * l->calp1 - calp2 * l->salp1;
            calp12 = calp2 * l->calp1 + salp2 * l->salp1;
        } else {
            // Azimuth change alpha2 - alpha1 without cancellation.
            salp12 = l->calp0 * l->salp0 *
                     (csig12 <= 0 ? l->csig1 * (1 - csig12) + ssig12 * l->ssig1
                                  : ssig12 * (l->csig1 * ssig12 / (1 + csig12) + l->ssig1));
            calp12 = sq(l->salp0) + sq(l->calp0) * l->csig1 * csig2;
        }
        S12 = l->c2 * atan2x(salp12, calp12) + l->A4 * (B42 - l->B41);
    }

    if (outmask & GEOD_LATITUDE) *plat2 = lat2;
    if (outmask & GEOD_LONGITUDE) *plon2 = lon2;
    if (outmask & GEOD_AZIMUTH) *pazi2 = azi2;
    if (outmask & GEOD_DISTANCE) *ps12 = s12;
    if (outmask & GEOD_REDUCEDLENGTH) *pm12 = m12;
    if (outmask & GEOD_GEODESICSCALE) {
        if (pM12) *pM12 = M12;
        if (pM21) *pM21 = M21;
    }
    if (outmask & GEOD_AREA) *pS12 = S12;

    return arcmode ? s12_a12 : sig12 / degree;
}

VORN_API void geod_setdistance(geod_geodesicline *l, double s13) {
    l->s13 = s13;
    l->a13 = geod_genposition(l, GEOD_NOFLAGS, l->s13, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr);
}

VORN_API void geod_gensetdistance(geod_geodesicline *l, unsigned flags, double s13_a13) {
    if (flags & GEOD_ARCMODE) {
        l->a13 = s13_a13;
        l->s13 = NaN;  // stays NaN when the line cannot give distances
        geod_genposition(l, GEOD_ARCMODE, l->a13, nullptr, nullptr, nullptr, &l->s13, nullptr, nullptr, nullptr,
                         nullptr);
    } else {
        geod_setdistance(l, s13_a13);
    }
}

VORN_API void geod_gendirectline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1,
                                 double azi1, unsigned flags, double a12_s12, unsigned caps) {
    geod_lineinit(l, g, lat1, lon1, azi1, caps);
    geod_gensetdistance(l, flags, a12_s12);
}

VORN_API void geod_directline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1, double azi1,
                              double s12, unsigned caps) {
    geod_gendirectline(l, g, lat1, lon1, azi1, GEOD_NOFLAGS, s12, caps);
}

VORN_API double geod_gendirect(const geod_geodesic *g, double lat1, double lon1, double azi1, unsigned flags,
                               double s12_a12, double *plat2, double *plon2, double *pazi2, double *ps12,
                               double *pm12, double *pM12, double *pM21, double *pS12) {
    if ((flags & (GEOD_ARCMODE | GEOD_LONG_UNROLL)) == 0 && plat2 && plon2 && pazi2 &&
        !(ps12 || pm12 || pM12 || pM21 || pS12))
        return DirectPoint(g, lat1, lon1, azi1, s12_a12, plat2, plon2, pazi2);
    geod_geodesicline l;
    unsigned outmask = (plat2 ? GEOD_LATITUDE : GEOD_NONE) | (plon2 ? GEOD_LONGITUDE : GEOD_NONE) |
                       (pazi2 ? GEOD_AZIMUTH : GEOD_NONE) | (ps12 ? GEOD_DISTANCE : GEOD_NONE) |
                       (pm12 ? GEOD_REDUCEDLENGTH : GEOD_NONE) |
                       (pM12 || pM21 ? GEOD_GEODESICSCALE : GEOD_NONE) | (pS12 ? GEOD_AREA : GEOD_NONE);
    geod_lineinit(&l, g, lat1, lon1, azi1,
                  outmask | ((flags & GEOD_ARCMODE) ? GEOD_NONE : GEOD_DISTANCE_IN));
    return geod_genposition(&l, flags, s12_a12, plat2, plon2, pazi2, ps12, pm12, pM12, pM21, pS12);
}

VORN_API void geod_direct(const geod_geodesic *g, double lat1, double lon1, double azi1, double s12,
                          double *plat2, double *plon2, double *pazi2) {
    if (plat2 && plon2 && pazi2) {
        DirectPoint(g, lat1, lon1, azi1, s12, plat2, plon2, pazi2);
        return;
    }
    geod_gendirect(g, lat1, lon1, azi1, GEOD_NOFLAGS, s12, plat2, plon2, pazi2, nullptr, nullptr, nullptr,
                   nullptr, nullptr);
}

VORN_API void geod_position(const geod_geodesicline *l, double s12, double *plat2, double *plon2,
                            double *pazi2) {
    geod_genposition(l, GEOD_NOFLAGS, s12, plat2, plon2, pazi2, nullptr, nullptr, nullptr, nullptr, nullptr);
}

VORN_API double geod_geninverse(const geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                                double *ps12, double *pazi1, double *pazi2, double *pm12, double *pM12,
                                double *pM21, double *pS12) {
    double salp1, calp1, salp2, calp2;
    double a12 = geod_geninverse_int(g, lat1, lon1, lat2, lon2, ps12, &salp1, &calp1, &salp2, &calp2, pm12, pM12,
                                     pM21, pS12);
    if (pazi1) *pazi1 = atan2dx(salp1, calp1);
    if (pazi2) *pazi2 = atan2dx(salp2, calp2);
    return a12;
}

VORN_API void geod_inverse(const geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                           double *ps12, double *pazi1, double *pazi2) {
    geod_geninverse(g, lat1, lon1, lat2, lon2, ps12, pazi1, pazi2, nullptr, nullptr, nullptr, nullptr);
}

VORN_API void geod_inverseline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1,
                               double lat2, double lon2, unsigned caps) {
    double salp1, calp1;
    double a12 = geod_geninverse_int(g, lat1, lon1, lat2, lon2, nullptr, &salp1, &calp1, nullptr, nullptr,
                                     nullptr, nullptr, nullptr, nullptr);
    double azi1 = atan2dx(salp1, calp1);
    caps = caps ? caps : GEOD_DISTANCE_IN | GEOD_LONGITUDE;
    // A distance for point 3 needs the distance series whenever distances are inputs.
    if (caps & (OUT_ALL & GEOD_DISTANCE_IN)) caps |= GEOD_DISTANCE;
    geod_lineinit_int(l, g, lat1, lon1, azi1, salp1, calp1, caps);
    geod_gensetdistance(l, GEOD_ARCMODE, a12);
}

VORN_API void geod_polygon_clear(geod_polygon *p) {
    p->lat0 = p->lon0 = p->lat = p->lon = NaN;
    accini(p->P);
    accini(p->A);
    p->num = 0;
    p->crossings = 0;
}

VORN_API void geod_polygon_init(geod_polygon *p, int polylinep) {
    p->polyline = (polylinep != 0);
    geod_polygon_clear(p);
}

VORN_API void geod_polygon_addpoint(const geod_geodesic *g, geod_polygon *p, double lat, double lon) {
    lon = AngNormalize(lon);
    if (p->num == 0) {
        p->lat0 = p->lat = lat;
        p->lon0 = p->lon = lon;
    } else {
        double s12, S12 = 0;
        geod_geninverse(g, p->lat, p->lon, lat, lon, &s12, nullptr, nullptr, nullptr, nullptr, nullptr,
                        p->polyline ? nullptr : &S12);
        accadd(p->P, s12);
        if (!p->polyline) {
            accadd(p->A, S12);
            p->crossings += transit(p->lon, lon);
        }
        p->lat = lat;
        p->lon = lon;
    }
    ++p->num;
}

VORN_API void geod_polygon_addedge(const geod_geodesic *g, geod_polygon *p, double azi, double s) {
    if (p->num == 0) return;  // no vertex to start the side from
    double lat = 0, lon = 0, S12 = 0;
    geod_gendirect(g, p->lat, p->lon, azi, GEOD_LONG_UNROLL, s, &lat, &lon, nullptr, nullptr, nullptr, nullptr,
                   nullptr, p->polyline ? nullptr : &S12);
    accadd(p->P, s);
    if (!p->polyline) {
        accadd(p->A, S12);
        p->crossings += transitdirect(p->lon, lon);
    }
    p->lat = lat;
    p->lon = lon;
    ++p->num;
}

VORN_API unsigned geod_polygon_compute(const geod_geodesic *g, const geod_polygon *p, int reverse, int sign,
                                       double *pA, double *pP) {
    if (p->num < 2) {
        if (pP) *pP = 0;
        if (!p->polyline && pA) *pA = 0;
        return p->num;
    }
    if (p->polyline) {
        if (pP) *pP = p->P[0];
        return p->num;
    }
    double s12, S12, t[2];
    geod_geninverse(g, p->lat, p->lon, p->lat0, p->lon0, &s12, nullptr, nullptr, nullptr, nullptr, nullptr, &S12);
    if (pP) *pP = accsum(p->P, s12);
    acccopy(p->A, t);
    accadd(t, S12);
    int crossings = p->crossings + transit(p->lon, p->lon0);
    double area0 = 4 * pi * g->c2;
    double area = areareduced(area0, crossings, reverse, sign, t);
    if (pA) *pA = area;
    return p->num;
}

VORN_API unsigned geod_polygon_testpoint(const geod_geodesic *g, const geod_polygon *p, double lat, double lon,
                                         int reverse, int sign, double *pA, double *pP) {
    unsigned num = p->num + 1;
    if (num == 1) {
        if (pP) *pP = 0;
        if (!p->polyline && pA) *pA = 0;
        return num;
    }
    double perimeter = p->P[0];
    double tempsum = p->polyline ? 0 : p->A[0];
    int crossings = p->crossings;
    for (int i = 0; i < (p->polyline ? 1 : 2); ++i) {
        double s12, S12 = 0;
        double la1 = i == 0 ? p->lat : lat, lo1 = i == 0 ? p->lon : lon;
        double la2 = i != 0 ? p->lat0 : lat, lo2 = i != 0 ? p->lon0 : lon;
        geod_geninverse(g, la1, lo1, la2, lo2, &s12, nullptr, nullptr, nullptr, nullptr, nullptr,
                        p->polyline ? nullptr : &S12);
        perimeter += s12;
        if (!p->polyline) {
            tempsum += S12;
            crossings += transit(lo1, lo2);
        }
    }
    if (pP) *pP = perimeter;
    if (p->polyline) return num;
    double area = areareducedx(4 * pi * g->c2, crossings, reverse, sign, tempsum);
    if (pA) *pA = area;
    return num;
}

VORN_API unsigned geod_polygon_testedge(const geod_geodesic *g, const geod_polygon *p, double azi, double s,
                                        int reverse, int sign, double *pA, double *pP) {
    if (p->num == 0) {
        if (pP) *pP = NaN;
        if (!p->polyline && pA) *pA = NaN;
        return 0;
    }
    unsigned num = p->num + 1;
    double perimeter = p->P[0] + s;
    if (p->polyline) {
        if (pP) *pP = perimeter;
        return num;
    }
    double tempsum = p->A[0];
    int crossings = p->crossings;
    double lat = 0, lon = 0, s12 = 0, S12 = 0;
    geod_gendirect(g, p->lat, p->lon, azi, GEOD_LONG_UNROLL, s, &lat, &lon, nullptr, nullptr, nullptr, nullptr,
                   nullptr, &S12);
    tempsum += S12;
    crossings += transitdirect(p->lon, lon);
    geod_geninverse(g, lat, lon, p->lat0, p->lon0, &s12, nullptr, nullptr, nullptr, nullptr, nullptr, &S12);
    perimeter += s12;
    tempsum += S12;
    crossings += transit(lon, p->lon0);
    if (pP) *pP = perimeter;
    double area = areareducedx(4 * pi * g->c2, crossings, reverse, sign, tempsum);
    if (pA) *pA = area;
    return num;
}

VORN_API void geod_polygonarea(const geod_geodesic *g, const double lats[], const double lons[], int n,
                               double *pA, double *pP) {
    geod_polygon p;
    geod_polygon_init(&p, 0);
    for (int i = 0; i < n; ++i) geod_polygon_addpoint(g, &p, lats[i], lons[i]);
    geod_polygon_compute(g, &p, 0, 1, pA, pP);
}

}  // extern "C"
