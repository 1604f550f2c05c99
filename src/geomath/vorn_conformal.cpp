// Inverse of the conformal latitude: the order-6 series in the third flattening, and Newton's
// method on tan(phi) for figures beyond it; the inverse meridian arc's series.
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

namespace {
// Powers n^1 .. n^6 of each coefficient of phi - chi in sin(2 chi) .. sin(12 chi).
const double CGB[VORN_CONFORMAL_ORDER][6] = {
    {2.0, -0.6666666666666666, -2.0, 2.577777777777778, 0.5777777777777777, -4.228148148148148},
    {0, 2.3333333333333335, -1.6, -5.044444444444444, 8.584126984126984, 2.458201058201058},
    {0, 0, 3.7333333333333334, -3.8857142857142857, -12.019047619047619, 26.03668430335097},
    {0, 0, 0, 6.792063492063492, -9.485714285714286, -28.188500881834216},
    {0, 0, 0, 0, 13.250793650793652, -23.22238255571589},
    {0, 0, 0, 0, 0, 27.011268237934903}};

// Powers n^1 .. n^6 of each coefficient of phi - xi for the authalic latitude xi.
const double AUTH[VORN_CONFORMAL_ORDER][6] = {
    {4. / 3, 4. / 45, -16. / 35, -2582. / 14175, 60136. / 467775, 28112932. / 212837625},
    {0, 46. / 45, 152. / 945, -11966. / 14175, -21016. / 51975, 251310128. / 638512875},
    {0, 0, 3044. / 2835, 3802. / 14175, -94388. / 66825, -8797648. / 10945935},
    {0, 0, 0, 6059. / 4725, 41072. / 93555, -1472637812. / 638512875},
    {0, 0, 0, 0, 768272. / 467775, 455935736. / 638512875},
    {0, 0, 0, 0, 0, 4210684958. / 1915538625}};

// Newton's correction to tan(phi), relative; the next one would be below 1e-17.
constexpr double TAU_TOL = 1.5e-9;
constexpr int TAU_ITER = 5;
// Beyond this isometric latitude tan(phi) exceeds 1e16 and phi rounds to the pole.
constexpr double PSI_POLE = 38.0;

// Each coefficient's polynomial without constant term at n, by Horner's rule.
void fill_series(const double (*table)[6], double n, double c[VORN_CONFORMAL_ORDER]) {
    for (int k = 0; k < VORN_CONFORMAL_ORDER; ++k) {
        double h = table[k][5];
        for (int j = 4; j >= 0; --j) h = h * n + table[k][j];
        c[k] = h * n;
    }
}

double third_flattening(double es) {
    const double f = es / (1 + sqrt(1 - es));
    return f / (2 - f);
}
}  // namespace

void vorn_conformal_coefficients(double n, double c[VORN_CONFORMAL_ORDER]) { fill_series(CGB, n, c); }

bool vorn_authalic_fill(double es, double c[VORN_CONFORMAL_ORDER]) {
    const double n = third_flattening(es);
    fill_series(AUTH, n, c);
    return fabs(n) <= VORN_AUTHALIC_N_MAX;
}

// Inverse meridian arc (rectifying to geodetic latitude), to n^4.
void vorn_footpoint_fill(double es, double fp[VORN_FOOTPOINT_SIZE]) {
    const double n = third_flattening(es), n2 = n * n;
    fp[0] = n * (3. / 2 - n2 * (27. / 32));
    fp[1] = n2 * (21. / 16 - n2 * (55. / 32));
    fp[2] = n * n2 * (151. / 96);
    fp[3] = n2 * n2 * (1097. / 512);
}

void vorn_conformal_fill(double es, vorn_conformal *cf) {
    const double n = third_flattening(es);
    vorn_conformal_coefficients(n, cf->c);
    cf->e = sqrt(es);
    cf->one_es = 1 - es;
    cf->series = fabs(n) <= VORN_CONFORMAL_N_MAX;
}

// dpsi/dtau = (1 - e^2) sqrt(1 + tau^2) / (1 + (1 - e^2) tau^2); two or three steps from
// tau = sinh(psi) / (1 - e^2).
double vorn_phi_of_psi_newton(double psi, double e, double one_es) {
    if (!(fabs(psi) <= PSI_POLE)) {
        if (isnan(psi)) return psi;
        return psi < 0 ? -M_HALFPI : M_HALFPI;
    }
    double tau = sinh(psi) / one_es;
    for (int i = TAU_ITER; i; --i) {
        const double sec = sqrt(1. + tau * tau);
        const double dpsi = psi - (asinh(tau) - e * atanh(e * tau / sec));
        const double dtau = dpsi * (1. + one_es * tau * tau) / (one_es * sec);
        tau += dtau;
        if (!(fabs(dtau) > TAU_TOL * (fabs(tau) > 1. ? fabs(tau) : 1.))) return atan(tau);
    }
    return NAN;
}
