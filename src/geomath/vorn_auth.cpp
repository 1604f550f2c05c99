// Authalic latitude series: from the authalic back to the geodetic latitude.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"
#include "geomath/vorn_geomath_kernels.h"

namespace {
constexpr double P00 = 0.3333333333333333;
constexpr double P01 = 0.17222222222222222;
constexpr double P02 = 0.10257936507936508;
constexpr double P10 = 0.06388888888888888;
constexpr double P11 = 0.0664021164021164;
constexpr double P20 = 0.01677689594356261;
}  // namespace

void vorn_authset_fill(double es, double APA[VORN_APA_SIZE]) {
    double t = es * es;
    APA[0] = es * P00;
    APA[0] += t * P01;
    APA[1] = t * P10;
    t *= es;
    APA[0] += t * P02;
    APA[1] += t * P11;
    APA[2] = t * P20;
}

// Coefficients of the authalic-to-geodetic series for squared eccentricity es.
extern "C" VORN_API double *vorn_authset(double es) {
    auto *APA = static_cast<double *>(vorn_malloc(VORN_APA_SIZE * sizeof(double)));
    if (APA) vorn_authset_fill(es, APA);
    return APA;
}

// Geodetic latitude of authalic latitude beta, radians.
extern "C" VORN_API double vorn_authlat(double beta, const double *APA) { return vorn_authlat_k(beta, APA); }
