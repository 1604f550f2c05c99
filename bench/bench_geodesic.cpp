// Cost of the geodesic problems on WGS84: direct, inverse (random and nearly antipodal pairs),
// positions along a line, and the area of a 1000-vertex ring. Each problem is measured over
// arrays of 10^5 inputs against a floor: for the inverse a plain iterative kernel of the
// textbook (Vincenty) formulas, for the direct a straight-line kernel of the library's own
// method (series in the third flattening and in epsilon, order 6). The kernels are checked
// against the library at start-up; a table of ratios closes the run.
#include "vorn4/geodesic.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

// Measures the library's geodesic calls and two hand-written kernels on the same stored inputs,
// then prints how the costs compare. Data builds the inputs once from a fixed seed, and Check runs
// both kernels against the library once; main forces that check before any timing. A kernel that
// strays beyond its tolerance is skipped instead of timed. Each benchmark reports its time per
// point through PerPoint, and RatioReporter collects those figures by benchmark name and divides
// library by floor at the end.
constexpr double kA = 6378137.0;
constexpr double kF = 1 / 298.257223563;
constexpr double kPi = 3.141592653589793;
constexpr double kDeg = kPi / 180;

constexpr size_t kPoints = 100000;

// A small generator with a fixed start, so each run of the program sees the same inputs. The state
// is unsigned and wraps modulo 2^64 by design.
struct Rng {
    uint64_t s = 0x2545F4914F6CDD1Dull;
    double uniform(double lo, double hi) {
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits fill a double exactly, and scaling by 2^-53 gives a fraction from 0 up
        // to but not including 1.
        return lo + (hi - lo) * double(s >> 11) * 0x1p-53;
    }
};

// Initialised on the first call and shared from then on, so the setup does not recur in the timed
// loops.
const geod_geodesic &Wgs84() {
    static const geod_geodesic g = [] {
        geod_geodesic x;
        geod_init(&x, kA, kF);
        return x;
    }();
    return g;
}

// ---------------------------------------------------------------------------------------------
// Inverse floor: Vincenty's iteration on the longitude of the auxiliary sphere, with his
// series for the distance (A, B in u^2). Degrees in and out, lon1 = 0; false when it has not
// converged after 200 rounds (nearly antipodal pairs), leaving its last estimate.
struct VincentyOut {
    double s12, azi1, azi2;
};

inline bool VincentyInverse(double lat1, double lat2, double lon2, VincentyOut *o) {
    constexpr double a = kA, f = kF, b = a * (1 - f);
    // The second eccentricity squared; multiplied by cos2a it becomes the u2 of the distance
    // series.
    constexpr double u2f = (a * a - b * b) / (b * b);
    const double L = lon2 * kDeg;
    // Reduced latitudes, from tan U = (1 - f) tan(lat). The cosine found from the tangent is
    // positive, so the sine carries the hemisphere's sign.
    const double tanU1 = (1 - f) * std::tan(lat1 * kDeg), tanU2 = (1 - f) * std::tan(lat2 * kDeg);
    const double cosU1 = 1 / std::sqrt(1 + tanU1 * tanU1), sinU1 = tanU1 * cosU1;
    const double cosU2 = 1 / std::sqrt(1 + tanU2 * tanU2), sinU2 = tanU2 * cosU2;
    // The latitudes do not change during the iteration, so their products are formed once here.
    const double ss = sinU1 * sinU2, cc = cosU1 * cosU2, cs = cosU1 * sinU2, sc = sinU1 * cosU2;
    double lam = L, sinlam = 0, coslam = 1, sinsig = 0, cossig = 1, sig = 0, cos2a = 1, cos2sm = 0;
    bool converged = false;
    for (int it = 0; it < 200; ++it) {
        sincos(lam, &sinlam, &coslam);
        const double t1 = cosU2 * sinlam, t2 = cs - sc * coslam;
        // sinsig is a square root and so not negative, which keeps sig between 0 and pi.
        sinsig = std::sqrt(t1 * t1 + t2 * t2);
        cossig = ss + cc * coslam;
        sig = std::atan2(sinsig, cossig);
        // The sine of the azimuth at which the geodesic crosses the equator; cos2a below is the
        // square of its cosine.
        const double sina = cc * sinlam / sinsig;
        cos2a = 1 - sina * sina;
        // cos2a is 0 for a line along the equator. The division is avoided there, and the terms
        // that use cos2sm carry a factor that vanishes as well.
        cos2sm = cos2a != 0 ? cossig - 2 * ss / cos2a : 0;
        const double C = f / 16 * cos2a * (4 + f * (4 - 3 * cos2a));
        const double prev = lam;
        // Adds to the true longitude difference L the amount by which the auxiliary sphere's
        // longitude exceeds it. That amount depends on lam itself, hence the iteration.
        lam = L + (1 - C) * f * sina * (sig + C * sinsig * (cos2sm + C * cossig * (-1 + 2 * cos2sm * cos2sm)));
        // 1e-12 radians is about 6 micrometres along the equator.
        if (std::fabs(lam - prev) < 1e-12) {
            converged = true;
            break;
        }
    }
    const double u2 = cos2a * u2f;
    const double A = 1 + u2 / 16384 * (4096 + u2 * (-768 + u2 * (320 - 175 * u2)));
    const double B = u2 / 1024 * (256 + u2 * (-128 + u2 * (74 - 47 * u2)));
    const double c2 = cos2sm * cos2sm;
    // The correction from arc length on the sphere to distance on the ellipsoid, applied as sig -
    // dsig below.
    const double dsig = B * sinsig *
                        (cos2sm + B / 4 * (cossig * (-1 + 2 * c2) - B / 6 * cos2sm * (-3 + 4 * sinsig * sinsig) * (-3 + 4 * c2)));
    o->s12 = b * A * (sig - dsig);
    // sinlam and coslam belong to the value of lam before the last update. After convergence that
    // is less than 1e-12 radians from the final one.
    o->azi1 = std::atan2(cosU2 * sinlam, cs - sc * coslam) / kDeg;
    // The direction of travel at the second point, not the bearing back, so it compares directly
    // with the library's azi2.
    o->azi2 = std::atan2(cosU1 * sinlam, -sc + cs * coslam) / kDeg;
    return converged;
}

// ---------------------------------------------------------------------------------------------
// Direct floor: the library's method written out in one pass. The polynomials in n (A3, C3) are
// set up once for the ellipsoid; per point the series in epsilon by Horner, Clenshaw sums, and
// one inversion of the distance series. Degrees in and out, lon1 = 0.
struct DirectFloor {
    // f1 turns geographic into reduced latitude, ep2 is the second eccentricity squared and b is
    // the polar semi-axis.
    double f1, ep2, b;
    // The 15 values of C3x are five polynomials packed end to end, with 5, 4, 3, 2 and 1
    // coefficients, highest power of epsilon first. FloorDirect reads them at fixed offsets, so
    // the packing must not change on one side only.
    double A3x[6], C3x[15];
};

DirectFloor MakeDirectFloor() {
    DirectFloor d;
    // The third flattening, about 0.00168 for this ellipsoid.
    const double f = kF, n = f / (2 - f);
    d.f1 = 1 - f;
    d.ep2 = f * (2 - f) / (d.f1 * d.f1);
    d.b = kA * d.f1;
    // A3 = sum A3x[k] eps^(5-k)
    const double A3x[6] = {-3.0 / 128, (-2 * n - 3) / 64, ((-n - 3) * n - 1) / 16, ((3 * n - 1) * n - 2) / 8,
                           (n - 1) / 2, 1};
    // C3[l] = eps^l sum over j = 5..l, the polynomial in n of each power
    const double C3x[15] = {3.0 / 128, (2 * n + 5) / 128, ((-n + 3) * n + 3) / 64, (-n * n + 1) / 8, (-n + 1) / 4,
                            5.0 / 256, (n + 3) / 128, ((-3 * n - 2) * n + 3) / 64, ((n - 3) * n + 2) / 32,
                            7.0 / 512, (-10 * n + 9) / 384, ((5 * n - 9) * n + 5) / 192,
                            7.0 / 512, (-14 * n + 7) / 512,
                            21.0 / 2560};
    for (int i = 0; i < 6; ++i) d.A3x[i] = A3x[i];
    for (int i = 0; i < 15; ++i) d.C3x[i] = C3x[i];
    return d;
}

// Clenshaw sum of c[1] sin 2s + ... + c[n] sin 2ns from sin s and cos s.
inline double SinSeries(double ss, double cs, const double c[], int n) {
    // This is 2 cos 2s, the multiplier of the recurrence, written as a product to limit
    // cancellation.
    const double ar = 2 * (cs - ss) * (cs + ss);
    // An odd n takes its last coefficient here, so the loop always handles pairs. With n = 5, c[5]
    // starts the sum and k runs 4, 2; with n = 6, k runs 6, 4, 2. c[0] is never read.
    double y0 = (n & 1) ? c[n] : 0, y1 = 0;
    for (int k = n - (n & 1); k > 0; k -= 2) {
        // Two steps per round let y0 and y1 swap roles without being copied.
        y1 = ar * y0 - y1 + c[k];
        y0 = ar * y1 - y0 + c[k - 1];
    }
    return 2 * ss * cs * y0;
}

// Works on the auxiliary sphere: it finds the start point's arc from the equator crossing, turns
// the distance into an arc, steps to the end point and converts back to latitude, longitude and
// azimuth. Angles are mostly carried as sine and cosine pairs, which saves inverse functions.
inline void FloorDirect(const DirectFloor &d, double lat1, double azi1, double s12, double *lat2, double *lon2,
                        double *azi2) {
    double sbet1, cbet1, salp1, calp1;
    sincos(lat1 * kDeg, &sbet1, &cbet1);
    // Scaling the sine by 1 - f and normalising the pair gives the reduced latitude without
    // calling tan.
    sbet1 *= d.f1;
    const double r1 = std::sqrt(sbet1 * sbet1 + cbet1 * cbet1);
    sbet1 /= r1;
    cbet1 /= r1;
    sincos(azi1 * kDeg, &salp1, &calp1);
    // sin(alpha) cos(beta) is constant along a geodesic, so salp0 holds for the whole line. calp0
    // is a root of a sum of squares, because 1 - salp0 * salp0 would lose digits when salp0 is
    // near 1.
    const double salp0 = salp1 * cbet1, calp0 = std::sqrt(calp1 * calp1 + salp1 * sbet1 * (salp1 * sbet1));
    double ssig1 = sbet1, csig1 = cbet1 * calp1;
    // Taken before the pair is normalised. The two values are used only inside atan2, where their
    // common factor cancels.
    const double somg1 = salp0 * sbet1, comg1 = csig1;
    const double rs = std::sqrt(ssig1 * ssig1 + csig1 * csig1);
    ssig1 /= rs;
    csig1 /= rs;
    const double k2 = calp0 * calp0 * d.ep2;
    // The small parameter of the series that follow, in a form without subtraction. Along the
    // equator calp0 is about 0, so k2, eps and the corrections all but vanish.
    const double eps = k2 / (2 * (1 + std::sqrt(1 + k2)) + k2), e2 = eps * eps;
    // This is A1 less 1; the 1 is added back where the distance is scaled.
    const double A1m1 = (e2 * (e2 * (e2 + 4) + 64) / 256 + eps) / (1 - eps);
    // Coefficients are stored from index 1 to match SinSeries. C1 turns arc into distance, C1p
    // turns distance back into arc, and C3 corrects the longitude.
    double C1[7], C1p[7], C3[6];
    C1[1] = eps * ((-e2 + 6) * e2 - 16) / 32;
    C1[2] = e2 * ((-9 * e2 + 64) * e2 - 128) / 2048;
    C1[3] = e2 * eps * (9 * e2 - 16) / 768;
    C1[4] = e2 * e2 * (3 * e2 - 5) / 512;
    C1[5] = e2 * e2 * eps * -7 / 1280;
    C1[6] = e2 * e2 * e2 * -7 / 2048;
    C1p[1] = eps * ((205 * e2 - 432) * e2 + 768) / 1536;
    C1p[2] = e2 * ((4005 * e2 - 4736) * e2 + 3840) / 12288;
    C1p[3] = e2 * eps * (-225 * e2 + 116) / 384;
    C1p[4] = e2 * e2 * (-7173 * e2 + 2695) / 7680;
    C1p[5] = e2 * e2 * eps * 3467 / 7680;
    C1p[6] = e2 * e2 * e2 * 38081 / 61440;
    // The groups start at x[0], x[5], x[9], x[12] and x[14], following the packing in
    // MakeDirectFloor.
    const double *x = d.C3x;
    C3[1] = eps * ((((x[0] * eps + x[1]) * eps + x[2]) * eps + x[3]) * eps + x[4]);
    C3[2] = e2 * (((x[5] * eps + x[6]) * eps + x[7]) * eps + x[8]);
    C3[3] = e2 * eps * ((x[9] * eps + x[10]) * eps + x[11]);
    C3[4] = e2 * e2 * (x[12] * eps + x[13]);
    C3[5] = e2 * e2 * eps * x[14];
    const double *y = d.A3x;
    const double A3 = ((((y[0] * eps + y[1]) * eps + y[2]) * eps + y[3]) * eps + y[4]) * eps + y[5];

    const double B11 = SinSeries(ssig1, csig1, C1, 6);
    double sb, cb;
    sincos(B11, &sb, &cb);
    // Adds B11 to the start arc by the angle-sum formulas, giving the start point on the scaled
    // distance.
    const double stau1 = ssig1 * cb + csig1 * sb, ctau1 = csig1 * cb - ssig1 * sb;
    // The distance in units in which the series below is a small periodic correction to the arc.
    const double tau12 = s12 / (d.b * (1 + A1m1));
    double st, ct;
    sincos(tau12, &st, &ct);
    const double B12 = -SinSeries(stau1 * ct + ctau1 * st, ctau1 * ct - stau1 * st, C1p, 6);
    // The arc between the points follows from one evaluation of the reverted series, with no root
    // finding.
    const double sig12 = tau12 - (B12 - B11);
    double ssig12, csig12;
    sincos(sig12, &ssig12, &csig12);
    const double ssig2 = ssig1 * csig12 + csig1 * ssig12, csig2 = csig1 * csig12 - ssig1 * ssig12;
    // The end latitude again uses a sum of squares for its cosine, so it keeps its digits near the
    // poles.
    const double sbet2 = calp0 * ssig2, cbet2 = std::sqrt(salp0 * salp0 + calp0 * csig2 * (calp0 * csig2));
    const double somg2 = salp0 * ssig2, comg2 = csig2;
    // The longitude difference on the sphere, from one atan2 of both angles. The result is at most
    // half a turn, which suits the stored distances: they stay below 20 000 km, just under half a
    // meridian circuit.
    const double omg12 = std::atan2(somg2 * comg1 - comg2 * somg1, comg2 * comg1 + somg2 * somg1);
    const double B31 = SinSeries(ssig1, csig1, C3, 5), B32 = SinSeries(ssig2, csig2, C3, 5);
    // Moves from spherical to ellipsoidal longitude; the correction is proportional to the
    // flattening and to salp0, so meridians get none.
    const double lam12 = omg12 - kF * salp0 * A3 * (sig12 + (B32 - B31));
    double lon = lam12 / kDeg;
    // Brings the result into the range from -180 up to but not including 180; exactly 180 becomes
    // -180.
    lon = lon >= 180 ? lon - 360 : (lon < -180 ? lon + 360 : lon);
    *lon2 = lon;
    *lat2 = std::atan2(sbet2, d.f1 * cbet2) / kDeg;
    *azi2 = std::atan2(salp0, calp0 * csig2) / kDeg;
}

const DirectFloor &Floor() {
    static const DirectFloor d = MakeDirectFloor();
    return d;
}

// ---------------------------------------------------------------------------------------------
// Inputs, shared by the library's benchmarks and the kernels'.
struct Inputs {
    // Each vector is flat, with three values per input, so input i starts at index 3 * i.
    std::vector<double> direct;     // lat1, azi1, s12
    std::vector<double> inverse;    // lat1, lat2, lon2 (lon1 = 0)
    std::vector<double> antipodal;  // lat2 = -lat1 +- 0.5, lon2 within 1 degree of 180
};

const Inputs &Data() {
    static const Inputs in = [] {
        Inputs x;
        // One generator feeds the three sets in turn, so changing kPoints or the order of the
        // draws changes the later sets too.
        Rng r;
        for (size_t i = 0; i < kPoints; ++i) {
            x.direct.push_back(r.uniform(-90, 90));
            x.direct.push_back(r.uniform(-180, 180));
            x.direct.push_back(r.uniform(0, 2e7));
        }
        for (int anti = 0; anti < 2; ++anti) {
            std::vector<double> &v = anti ? x.antipodal : x.inverse;
            for (size_t i = 0; i < kPoints; ++i) {
                const double lat1 = r.uniform(-90, 90);
                // With lat1 = 30 the nearly antipodal partner lies between -30.5 and -29.5.
                const double lat2 = anti ? -lat1 + r.uniform(-0.5, 0.5) : r.uniform(-90, 90);
                v.push_back(lat1);
                // The offset can push a latitude past a pole: lat1 = -89.8 with +0.4 gives 90.2,
                // which is held at 90.
                v.push_back(std::fmax(-90, std::fmin(90, lat2)));
                v.push_back(anti ? 180 - r.uniform(0, 1) : r.uniform(0, 180));
            }
        }
        return x;
    }();
    return in;
}

const std::vector<double> &Pairs(bool antipodal) { return antipodal ? Data().antipodal : Data().inverse; }

// The difference is taken on the circle, so 179.9999 and -179.9999 count as 0.0002 degrees apart
// and not almost 360.
double AngErr(double x, double y) { return std::fabs(std::remainder(x - y, 360.0)); }

// Agreement of the kernels with the library on every input: largest differences over the
// converged pairs, and the count of pairs Vincenty's iteration leaves unconverged.
struct Agreement {
    // Index 0 is for the random pairs and index 1 for the nearly antipodal ones. ds is in metres,
    // the angles in degrees.
    double ds[2] = {0, 0}, dazi[2] = {0, 0};
    size_t unconverged[2] = {0, 0};
    double dlat = 0, dlon = 0, dazi2 = 0;
};

// The comparison runs on the first call and is remembered, so the benchmarks can consult it
// without paying for it again.
const Agreement &Check() {
    static const Agreement a = [] {
        Agreement x;
        const geod_geodesic &g = Wgs84();
        for (int anti = 0; anti < 2; ++anti) {
            const std::vector<double> &v = Pairs(anti != 0);
            for (size_t i = 0; i < kPoints; ++i) {
                const double *c = &v[3 * i];
                double s12, azi1, azi2;
                geod_inverse(&g, c[0], 0, c[1], c[2], &s12, &azi1, &azi2);
                VincentyOut o;
                // An unconverged estimate would swamp the maxima, so such a pair is only counted.
                if (!VincentyInverse(c[0], c[1], c[2], &o)) {
                    ++x.unconverged[anti];
                    continue;
                }
                x.ds[anti] = std::fmax(x.ds[anti], std::fabs(o.s12 - s12));
                x.dazi[anti] = std::fmax(x.dazi[anti], std::fmax(AngErr(o.azi1, azi1), AngErr(o.azi2, azi2)));
            }
        }
        const std::vector<double> &v = Data().direct;
        for (size_t i = 0; i < kPoints; ++i) {
            const double *c = &v[3 * i];
            double lat2, lon2, azi2, klat2, klon2, kazi2;
            geod_direct(&g, c[0], 0, c[1], c[2], &lat2, &lon2, &azi2);
            FloorDirect(Floor(), c[0], c[1], c[2], &klat2, &klon2, &kazi2);
            x.dlat = std::fmax(x.dlat, std::fabs(klat2 - lat2));
            x.dlon = std::fmax(x.dlon, AngErr(klon2, lon2));
            x.dazi2 = std::fmax(x.dazi2, AngErr(kazi2, azi2));
        }
        return x;
    }();
    return a;
}

// Vincenty's series are good to about 0.1 mm; near the antipode the azimuths are ill-conditioned
// (a small change of distance turns them a lot), so they are held to less there. The direct kernel
// is the library's method and agrees to rounding, which the poles magnify in longitude and
// azimuth (1e-11 degrees is 1 micrometre on the ground).
bool InverseKernelAgrees(int anti) { return Check().ds[anti] < 1e-3 && Check().dazi[anti] < (anti ? 1e-5 : 1e-7); }
bool DirectKernelAgrees() { return Check().dlat < 1e-11 && Check().dlon < 1e-11 && Check().dazi2 < 1e-11; }

void PerPoint(benchmark::State &state, size_t points) {
    state.SetItemsProcessed(state.iterations() * points);
    // These flags make the counter time divided by points, in seconds. An iteration of 20 ms over
    // 100000 points reads 2e-7, or 200 ns.
    state.counters["per_point"] =
        benchmark::Counter(double(points), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_geod_direct(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    const std::vector<double> &v = Data().direct;
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            const double *c = &v[3 * i];
            double lat2, lon2, azi2;
            geod_direct(&g, c[0], 0, c[1], c[2], &lat2, &lon2, &azi2);
            // Summing the outputs and handing the total to DoNotOptimize keeps the calls from
            // being dropped. The kernel's loop does the same, so both carry the same overhead.
            acc += lat2 + lon2 + azi2;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
}
BENCHMARK(BM_geod_direct);

void BM_floor_direct(benchmark::State &state) {
    // Timing a kernel that gives other answers would make the ratio meaningless. The error also
    // keeps the run out of the reporter's table.
    if (!DirectKernelAgrees()) {
        state.SkipWithError("the direct kernel disagrees with the library");
        return;
    }
    const DirectFloor &d = Floor();
    const std::vector<double> &v = Data().direct;
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            const double *c = &v[3 * i];
            double lat2, lon2, azi2;
            FloorDirect(d, c[0], c[1], c[2], &lat2, &lon2, &azi2);
            acc += lat2 + lon2 + azi2;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
}
BENCHMARK(BM_floor_direct);

// Inverse over random pairs (argument 0) or nearly antipodal pairs (argument 1).
void BM_geod_inverse(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    const std::vector<double> &v = Pairs(state.range(0) != 0);
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            const double *c = &v[3 * i];
            double s12, azi1, azi2;
            geod_inverse(&g, c[0], 0, c[1], c[2], &s12, &azi1, &azi2);
            acc += s12 + azi1 + azi2;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
}
// ArgName puts "antipodal:0" or "antipodal:1" into the benchmark's name, and the reporter looks
// the results up by that text.
BENCHMARK(BM_geod_inverse)->Arg(0)->Arg(1)->ArgName("antipodal");

void BM_vincenty_inverse(benchmark::State &state) {
    const int anti = int(state.range(0));
    if (!InverseKernelAgrees(anti)) {
        state.SkipWithError("Vincenty's kernel disagrees with the library");
        return;
    }
    const std::vector<double> &v = Pairs(anti != 0);
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            const double *c = &v[3 * i];
            VincentyOut o;
            // The return value is not used: pairs that fail to converge run all 200 rounds, and
            // that time is part of the figure. The counter set after the loop shows how many there
            // are.
            VincentyInverse(c[0], c[1], c[2], &o);
            acc += o.s12 + o.azi1 + o.azi2;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
    state.counters["unconverged"] = double(Check().unconverged[anti]);
}
BENCHMARK(BM_vincenty_inverse)->Arg(0)->Arg(1)->ArgName("antipodal");

void BM_geod_position(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    geod_geodesicline l;
    // The line is set up once before timing, so the loop measures only the positions along it.
    geod_lineinit(&l, &g, 40, -75, 51, 0);
    const std::vector<double> &v = Data().direct;
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            double lat2, lon2, azi2;
            // Borrows the distance from each direct input, the third of its three values.
            geod_position(&l, 2 * v[3 * i + 2], &lat2, &lon2, &azi2);  // up to 40 000 km
            acc += lat2 + lon2 + azi2;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
}
BENCHMARK(BM_geod_position);

void BM_geod_lineinit(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    const std::vector<double> &v = Data().direct;
    for (auto _ : state) {
        double acc = 0;
        for (size_t i = 0; i < kPoints; ++i) {
            geod_geodesicline l;
            geod_lineinit(&l, &g, v[3 * i], -75, v[3 * i + 1], 0);
            // Adds two of the computed fields so that the setup has a visible result.
            acc += l.A3c + l.B11;
        }
        benchmark::DoNotOptimize(acc);
    }
    PerPoint(state, kPoints);
}
BENCHMARK(BM_geod_lineinit);

// A ring of 1000 vertices about 1000 km round (40 N, 10 E), radius jittered by up to 10%.
void BM_geod_polygonarea_1000(benchmark::State &state) {
    const geod_geodesic &g = Wgs84();
    const int n = 1000;
    std::vector<double> lats(n), lons(n);
    Rng r;
    for (int i = 0; i < n; ++i) {
        // Azimuths rise in steps of 0.36 degrees, so the vertices run clockwise. The jitter keeps
        // the distance from the centre between 900 and 1100 km.
        double az = 360.0 * i / n, d = 1e6 * (1 + r.uniform(-0.1, 0.1));
        geod_direct(&g, 40, 10, az, d, &lats[i], &lons[i], nullptr);
    }
    for (auto _ : state) {
        double A, P;
        geod_polygonarea(&g, lats.data(), lons.data(), n, &A, &P);
        benchmark::DoNotOptimize(A);
        benchmark::DoNotOptimize(P);
    }
    PerPoint(state, n);  // per vertex
}
BENCHMARK(BM_geod_polygonarea_1000);

// The console's output, then the kernels' agreement and the library's cost over its floor.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps one time per benchmark name for the closing table, after the normal console output.
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // Of the aggregates only the median is of interest; means and deviations are passed
            // over.
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name =
                r.run_name.function_name + (r.run_name.args.empty() ? "" : "/" + r.run_name.args);
            // Once a median is stored, a single repetition no longer replaces it. Without a
            // median, the last repetition reported stands.
            if (!median && medians_.count(name)) continue;
            auto it = r.counters.find("per_point");
            if (it == r.counters.end()) continue;
            // The counter is in seconds per point and the table in nanoseconds.
            ns_[name] = it->second.value * 1e9;
            if (median) medians_[name] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const Agreement &a = Check();
        std::printf("\nKernels against the library on %zu inputs each:\n", kPoints);
        for (int anti = 0; anti < 2; ++anti)
            std::printf("  Vincenty inverse, %s pairs: %zu unconverged; converged: |ds| <= %.3g m, |dazi| <= %.3g deg\n",
                        anti ? "nearly antipodal" : "random", a.unconverged[anti], a.ds[anti], a.dazi[anti]);
        std::printf("  direct floor: |dlat| <= %.3g, |dlon| <= %.3g, |dazi2| <= %.3g deg\n", a.dlat, a.dlon, a.dazi2);
        std::printf("\nCPU ns per point and ratios:\n");
        // These names have to match the registered functions and their argument names exactly, or
        // the row is left out.
        Row("inverse, random pairs", "BM_geod_inverse/antipodal:0", "BM_vincenty_inverse/antipodal:0");
        Row("inverse, nearly antipodal", "BM_geod_inverse/antipodal:1", "BM_vincenty_inverse/antipodal:1");
        Row("direct", "BM_geod_direct", "BM_floor_direct");
    }

private:
    void Row(const char *what, const std::string &lib, const std::string &floor) {
        auto l = ns_.find(lib), f = ns_.find(floor);
        // Either time can be missing, for instance when a filter leaves a benchmark out or a
        // kernel was skipped, and then no ratio is printed.
        if (l == ns_.end() || f == ns_.end()) return;
        std::printf("  %-26s library %8.1f  floor %8.1f  ratio %.3f\n", what, l->second, f->second,
                    l->second / f->second);
    }
    std::map<std::string, double> ns_;
    // Only the presence of a name matters here; the stored value is always true.
    std::map<std::string, bool> medians_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has removed the flags it knows, so whatever is left is a mistake on the command
    // line.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Builds the inputs and runs the comparison now, so that neither happens inside the first
    // benchmark that needs them.
    Check();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
