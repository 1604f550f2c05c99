// Cost per point of vorn_transform on arrays of 1e5 points, against straight-line kernels of the
// same mathematics (one fused loop, no frame, no stages), and of each stage on its own.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include <benchmark/benchmark.h>

#include <string.h>

#include <algorithm>
#include <vector>

#include "projection_rows.h"
#include "floor_references.h"

namespace {

// Times moving N points between coordinate systems in three ways: through the library's transform,
// through hand-written loops of the same mathematics, and one stage at a time. Definitions and
// input arrays are prepared before the timed loop. Every pass of the loop first restores the
// working arrays with reset, because the measured calls overwrite their input, and the item count
// is set once the loop is over. The copy-in is therefore part of every figure, and BM_Stage_Reset
// measures it alone so that it can be subtracted.
constexpr long N = 100000;
constexpr double WGS84_A = 6378137.0;
// Squared eccentricity, not the flattening; the geocentric conversions take it right after the
// semi-major axis.
constexpr double WGS84_ES = 0.0066943799901413165;

// Positions over zone 32 and its neighbours: longitudes 3 to 15 degrees, latitudes 30 to 70.
struct Arrays {
    // x0, y0, z0 hold the input and stay fixed while the clock runs; x, y, z are the working
    // copies the measured calls overwrite.
    std::vector<double> x0, y0, z0, x, y, z;
    Arrays() : x0(N), y0(N), z0(N), x(N), y(N), z(N) {
        for (long i = 0; i < N; ++i) {
            // A steady ramp that stops just short of 15 degrees: i = 0 gives 3 and i = 50000 gives
            // 9, the central meridian of zone 32.
            x0[i] = (3.0 + 12.0 * double(i) / N) * DEG_TO_RAD;
            // 7919 shares no factor with N, so the remainder takes each value from 0 to N - 1 once
            // and neighbouring points get scattered latitudes: i = 1 gives 30 + 40 * 0.07919 =
            // 33.17 degrees. The largest product is about 7.9e8, which fits a 32-bit long.
            y0[i] = (30.0 + 40.0 * double((i * 7919) % N) / N) * DEG_TO_RAD;
            z0[i] = double(i % 1000);
        }
    }
    // Every iteration starts from the same input, since the calls work in place.
    void reset() {
        memcpy(x.data(), x0.data(), N * sizeof(double));
        memcpy(y.data(), y0.data(), N * sizeof(double));
        memcpy(z.data(), z0.data(), N * sizeof(double));
    }
    // The inputs as geocentric X, Y, Z on WGS84, for the geocentric source.
    void to_geocentric() {
        // Converts the inputs themselves in place, so call it once and before the timed loop; a
        // second call would read metres as angles. From then on reset hands out geocentric
        // coordinates.
        vorn_geodetic_to_geocentric(WGS84_A, WGS84_ES, N, 1, x0.data(), y0.data(), z0.data());
    }
};

// Stops the program on a definition that cannot be set up, so no benchmark runs with a null
// object. The caller owns the result and releases it with vorn_free.
VORN make(const char *def) {
    VORN P = vorn_init_plus(def);
    if (!P) abort();
    return P;
}

// Counts points rather than passes, so the reported rate is per point: 100 iterations count as
// 10,000,000 items. Call it after the loop, when iterations() has its final value.
void finish(benchmark::State &state) { state.SetItemsProcessed(state.iterations() * N); }

const char *const LATLONG = "+vorn=latlong +datum=WGS84 +no_defs";
const char *const UTM = "+vorn=utm +zone=32 +datum=WGS84 +no_defs";
// A different ellipsoid and seven towgs84 values, so reaching this system from WGS84 needs a real
// datum shift, which UTM does not.
const char *const UTM_7 = "+vorn=utm +zone=32 +ellps=intl +towgs84=-87,-98,-121,0.5,-0.3,1.2,4.5 +no_defs";
const char *const GEOCENT = "+vorn=geocent +datum=WGS84 +no_defs";

// The destination's projection as the frame calls it: central meridian, the unit-earth forward,
// radius and false origin.
inline void project(VORN P, double lam, double phi, double *x, double *y) {
    // lam and phi come by value, so a caller may pass the same array slots as input and output.
    // The longitude difference is not wrapped, which is fine here because the points lie within 6
    // degrees of the central meridian.
    const XY r = P->fwd(LP{lam - P->lam0, phi}, P);
    *x = P->fr_meter * (P->a * r.x + P->x0);
    *y = P->fr_meter * (P->a * r.y + P->y0);
}

// Geodetic latitude, longitude and height to X, Y, Z.
inline void geodetic_to_geocentric(double a, double e2, double lam, double phi, double h, double *X, double *Y,
                                   double *Z) {
    const double s = sin(phi), c = cos(phi);
    // Radius of curvature across the meridian: equal to a on the equator, where s is 0, and
    // growing to a / sqrt(1 - e2) at the poles.
    const double rn = a / sqrt(1.0 - e2 * (s * s));
    *X = (rn + h) * c * cos(lam);
    *Y = (rn + h) * c * sin(lam);
    *Z = (rn * (1 - e2) + h) * s;
}

// X, Y, Z to geodetic latitude, longitude and height by the best method known for points from
// 0.8 a outwards: two of Bowring's steps on the reduced latitude (as a normalised sine-cosine
// pair), the height from the foot point's normal. b is the semi-minor axis.
inline void geocentric_to_geodetic(double a, double b, double e2, double X, double Y, double Z, double *lam,
                                   double *phi, double *h) {
    const double P = sqrt(X * X + Y * Y), pn = P / a, zn = Z / a;
    const double bp = b / a, ep2b = e2 / (1 - e2) * bp;
    *lam = atan2(Y, X);
    double sb = zn, cb = pn * bp, num = 0, den = 0;
    for (int i = 0; i < 2; ++i) {
        const double r = 1.0 / sqrt(sb * sb + cb * cb);
        sb *= r;
        cb *= r;
        num = zn + ep2b * sb * sb * sb;
        den = pn - e2 * cb * cb * cb;
        sb = bp * num;
        cb = den;
    }
    const double rho = sqrt(num * num + den * den), sphi = num / rho, cphi = den / rho;
    *phi = atan2(num, den);
    *h = a * ((pn * cphi + zn * sphi) - sqrt(1.0 - e2 * sphi * sphi));
}

// The kernel must meet the 50-digit references of bench/floor_references.h (latitude to two ulps,
// height to 3e-9 m or 7e-16 of the distance) before it is measured.
bool kernel_meets_references() {
    const double b = WGS84_A * sqrt(1 - WGS84_ES), e2 = (WGS84_A * WGS84_A - b * b) / (WGS84_A * WGS84_A);
    for (const vorn_bench::GeocentricPoint &p : vorn_bench::kGeocentRef) {
        double lam, phi, h;
        geocentric_to_geodetic(WGS84_A, b, e2, p.X, p.Y, p.Z, &lam, &phi, &h);
        const double R = std::max({fabs(p.X), fabs(p.Y), fabs(p.Z), WGS84_A});
        if (!(fabs(phi - p.phi) <= 4.5e-16 && fabs(h - p.h) <= std::max(3e-9, 7e-16 * R))) return false;
    }
    return true;
}

// latlong(WGS84) to utm, same datum.
void BM_Transform_LatlongToUtm(benchmark::State &state) {
    VORN S = make(LATLONG), D = make(UTM);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_transform(S, D, N, 1, a.x.data(), a.y.data(), nullptr));
    }
    finish(state);
    vorn_free(S);
    vorn_free(D);
}
// With 1e5 points per pass, 1 ms in the results means 10 ns per point.
BENCHMARK(BM_Transform_LatlongToUtm)->Unit(benchmark::kMillisecond);

void BM_Kernel_LatlongToUtm(benchmark::State &state) {
    VORN D = make(UTM);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        double *x = a.x.data(), *y = a.y.data();
        // Both sides share the WGS84 datum and the source is already in radians, so the projection
        // is the only mathematics left.
        for (long i = 0; i < N; ++i) project(D, x[i], y[i], &x[i], &y[i]);
        benchmark::DoNotOptimize(x);
    }
    finish(state);
    vorn_free(D);
}
BENCHMARK(BM_Kernel_LatlongToUtm)->Unit(benchmark::kMillisecond);

// latlong(WGS84) to utm on International 1924 with a seven-parameter shift; no heights.
void BM_Transform_LatlongToUtm7(benchmark::State &state) {
    VORN S = make(LATLONG), D = make(UTM_7);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_transform(S, D, N, 1, a.x.data(), a.y.data(), nullptr));
    }
    finish(state);
    vorn_free(S);
    vorn_free(D);
}
BENCHMARK(BM_Transform_LatlongToUtm7)->Unit(benchmark::kMillisecond);

void BM_Kernel_LatlongToUtm7(benchmark::State &state) {
    VORN D = make(UTM_7);
    const double *p = D->datum_params;
    const double dx = p[0], dy = p[1], dz = p[2], rx = p[3], ry = p[4], rz = p[5], m = p[6];
    const double a_dst = D->a_orig, es_dst = D->es_orig;
    const double b_dst = a_dst * sqrt(1 - es_dst);
    const double e2_dst = (a_dst * a_dst - b_dst * b_dst) / (a_dst * a_dst);
    const double b_src = WGS84_A * sqrt(1 - WGS84_ES);
    const double e2_src = (WGS84_A * WGS84_A - b_src * b_src) / (WGS84_A * WGS84_A);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        double *x = a.x.data(), *y = a.y.data();
        for (long i = 0; i < N; ++i) {
            double X, Y, Z, lam, phi, h;
            geodetic_to_geocentric(WGS84_A, e2_src, x[i], y[i], 0.0, &X, &Y, &Z);
            const double Xt = (X - dx) / m, Yt = (Y - dy) / m, Zt = (Z - dz) / m;
            geocentric_to_geodetic(a_dst, b_dst, e2_dst, Xt + rz * Yt - ry * Zt, -rz * Xt + Yt + rx * Zt,
                                   ry * Xt - rx * Yt + Zt, &lam, &phi, &h);
            project(D, lam, phi, &x[i], &y[i]);
        }
        benchmark::DoNotOptimize(x);
    }
    finish(state);
    vorn_free(D);
}
BENCHMARK(BM_Kernel_LatlongToUtm7)->Unit(benchmark::kMillisecond);

// geocentric(WGS84) to latlong(WGS84).
void BM_Transform_GeocentToLatlong(benchmark::State &state) {
    VORN S = make(GEOCENT), D = make(LATLONG);
    Arrays a;
    a.to_geocentric();
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_transform(S, D, N, 1, a.x.data(), a.y.data(), a.z.data()));
    }
    finish(state);
    vorn_free(S);
    vorn_free(D);
}
BENCHMARK(BM_Transform_GeocentToLatlong)->Unit(benchmark::kMillisecond);

void BM_Kernel_GeocentToLatlong(benchmark::State &state) {
    const double b = WGS84_A * sqrt(1 - WGS84_ES);
    const double e2 = (WGS84_A * WGS84_A - b * b) / (WGS84_A * WGS84_A);
    if (!kernel_meets_references()) {
        state.SkipWithError("the geocentric kernel misses its references");
        for (auto _ : state) {
        }
        return;
    }
    Arrays a;
    a.to_geocentric();
    for (auto _ : state) {
        a.reset();
        double *x = a.x.data(), *y = a.y.data(), *z = a.z.data();
        for (long i = 0; i < N; ++i) geocentric_to_geodetic(WGS84_A, b, e2, x[i], y[i], z[i], &x[i], &y[i], &z[i]);
        benchmark::DoNotOptimize(x);
    }
    finish(state);
}
BENCHMARK(BM_Kernel_GeocentToLatlong)->Unit(benchmark::kMillisecond);

// The stages of the seven-parameter case one by one, over the same arrays (the copy-in included).
void BM_Stage_Reset(benchmark::State &state) {
    Arrays a;
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(a.x.data());
    }
    finish(state);
}
BENCHMARK(BM_Stage_Reset)->Unit(benchmark::kMillisecond);

void BM_Stage_GeodeticToGeocentric(benchmark::State &state) {
    Arrays a;
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_geodetic_to_geocentric(WGS84_A, WGS84_ES, N, 1, a.x.data(), a.y.data(), a.z.data()));
    }
    finish(state);
}
BENCHMARK(BM_Stage_GeodeticToGeocentric)->Unit(benchmark::kMillisecond);

void BM_Stage_FromWgs84(benchmark::State &state) {
    VORN D = make(UTM_7);
    Arrays a;
    // This stage expects X, Y, Z, so the inputs are converted once, outside the timing.
    a.to_geocentric();
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_geocentric_from_wgs84(D, N, 1, a.x.data(), a.y.data(), a.z.data()));
    }
    finish(state);
    vorn_free(D);
}
BENCHMARK(BM_Stage_FromWgs84)->Unit(benchmark::kMillisecond);

void BM_Stage_GeocentricToGeodetic(benchmark::State &state) {
    Arrays a;
    a.to_geocentric();
    for (auto _ : state) {
        a.reset();
        // The ellipsoid is given as literals instead of being read from an object; keep them in
        // step with the ellps of UTM_7 if that definition changes.
        benchmark::DoNotOptimize(vorn_geocentric_to_geodetic(6378388.0, 0.0067226700223332915, N, 1, a.x.data(), a.y.data(), a.z.data()));
    }
    finish(state);
}
BENCHMARK(BM_Stage_GeocentricToGeodetic)->Unit(benchmark::kMillisecond);

// The whole datum stage of the seven-parameter case, with its scratch height array.
void BM_Stage_DatumTransform(benchmark::State &state) {
    VORN S = make(LATLONG), D = make(UTM_7);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        benchmark::DoNotOptimize(vorn_datum_transform(S, D, N, 1, a.x.data(), a.y.data(), nullptr));
    }
    finish(state);
    vorn_free(S);
    vorn_free(D);
}
BENCHMARK(BM_Stage_DatumTransform)->Unit(benchmark::kMillisecond);

// The destination stage: the frame's forward per point.
void BM_Stage_DestinationForward(benchmark::State &state) {
    VORN D = make(UTM);
    Arrays a;
    for (auto _ : state) {
        a.reset();
        double *x = a.x.data(), *y = a.y.data();
        for (long i = 0; i < N; ++i) {
            // The result goes to r first because x[i] and y[i] are also the input. The points are
            // those of BM_Kernel_LatlongToUtm, so the difference between the two is what the frame
            // costs.
            const XY r = vorn_fwd(LP{x[i], y[i]}, D);
            x[i] = r.x;
            y[i] = r.y;
        }
        benchmark::DoNotOptimize(x);
    }
    finish(state);
    vorn_free(D);
}
BENCHMARK(BM_Stage_DestinationForward)->Unit(benchmark::kMillisecond);

}  // namespace
