// Projection mathematics shared across families that is not part of the exported interface.
#ifndef VORN_GEOMATH_PRIVATE_H
#define VORN_GEOMATH_PRIVATE_H

#include "geomath/vorn_geomath_kernels.h"

// Coefficient counts of the meridian arc series (vorn_enfn) and the authalic series (vorn_authset),
// so that private records hold them by value.
#define VORN_EN_SIZE 5
#define VORN_APA_SIZE 3

// Meridian arc coefficients for squared eccentricity es, written into en.
void vorn_enfn_fill(double es, double en[VORN_EN_SIZE]);

// Authalic-to-geodetic coefficients for squared eccentricity es, written into apa.
void vorn_authset_fill(double es, double apa[VORN_APA_SIZE]);

// Meridian arc from the equator to phi, a = 1, from sin and cos of phi: vorn_mlfn's operations in
// its order, inlined where a per-point path would otherwise spill every register around the call.
inline double vorn_mlfn_inline(double phi, double sphi, double cphi, const double *en) {
    cphi *= sphi;
    sphi *= sphi;
    return en[0] * phi - cphi * (en[1] + sphi * (en[2] + sphi * (en[3] + sphi * en[4])));
}

// Footpoint of the meridian arc: the rectifying latitude mu = arc / en[0] (vorn_mlfn's own quadrant),
// the inverse arc series phi = mu + sum fp[k] sin(2 (k + 1) mu) to order n^4 in the third
// flattening (1e-14 rad), then one Newton step on vorn_mlfn itself, whose truncation (4e-12) the
// series does not share; the step's square is below rounding.
#define VORN_FOOTPOINT_SIZE 4

// The series' coefficients for squared eccentricity es.
void vorn_footpoint_fill(double es, double fp[VORN_FOOTPOINT_SIZE]);

// Latitude whose vorn_mlfn arc is arg, with its sine and cosine to *sphi and *cphi.
inline double vorn_footpoint(double arg, double es, const double *en, const double *fp, double *sphi, double *cphi) {
    const double mu = arg / en[0];
    const double s2 = sin(2 * mu), c2 = cos(2 * mu), X = 2 * c2;
    // Clenshaw's sum of fp[k] sin(2 (k + 1) mu).
    double h1 = fp[3], h2 = 0;
    for (int k = 2; k >= 0; --k) {
        const double h = X * h1 - h2 + fp[k];
        h2 = h1;
        h1 = h;
    }
    const double phi = mu + h1 * s2;
    const double s = sin(phi), c = cos(phi);
    const double w = 1 - es * s * s;
    const double d = (vorn_mlfn_inline(phi, s, c, en) - arg) * w * sqrt(w) / (1 - es);
    // sin and cos of phi - d to first order: d^2 is below 1e-22.
    *sphi = s - c * d;
    *cphi = c + s * d;
    return phi - d;
}

// Conformal latitude, closed form. The isometric latitude psi = atanh(sin phi) - e atanh(e sin phi)
// has ts = exp(-psi) = tan(pi/4 - chi/2) for the conformal latitude chi; its inverse is the series
// phi = chi + sum c[k] sin(2 (k + 1) chi), of order 6 in the third flattening n.
#define VORN_CONFORMAL_ORDER 6
// Largest |n| for which the order-6 series gives phi within 1e-15 rad: its truncation error is
// 4.6e-16 there, 8e-18 on WGS84 (n = 0.00168), and grows as n^7 (tests/tools/conformal_ref.py).
#define VORN_CONFORMAL_N_MAX 0.003

// A figure's inverse of the conformal latitude, set up once.
struct vorn_conformal {
    double c[VORN_CONFORMAL_ORDER];  // phi - chi in sin(2 chi) .. sin(12 chi)
    double e;
    double one_es;
    int series;  // |n| <= VORN_CONFORMAL_N_MAX: the series; otherwise Newton's method
};

// The record for squared eccentricity es (0 <= es < 1).
void vorn_conformal_fill(double es, vorn_conformal *cf);

// The series' coefficients of phi - chi for third flattening n (also the Gaussian-to-geodetic
// coefficients of the extended transverse Mercator).
void vorn_conformal_coefficients(double n, double c[VORN_CONFORMAL_ORDER]);

// Latitude of isometric latitude psi by Newton's method on tan(phi), for figures beyond the
// series; NaN when five steps do not converge.
double vorn_phi_of_psi_newton(double psi, double e, double one_es);

// sum c[k] sin(2 (k + 1) chi) by Clenshaw's recurrence, from sin 2chi and cos 2chi.
inline double vorn_conformal_sum(const double *c, double sin_2chi, double cos_2chi) {
    static_assert(VORN_CONFORMAL_ORDER == 6, "vorn_conformal_sum_k sums six terms");
    return vorn_conformal_sum_k(c, sin_2chi, cos_2chi);
}

// Geodetic latitude of the conformal latitude chi whose sine and cosine are given (series figures).
inline double vorn_phi_of_chi(double chi, double sin_chi, double cos_chi, const vorn_conformal *cf) {
    return vorn_phi_of_chi_k(chi, sin_chi, cos_chi, cf->c);
}

// Geodetic latitude of u = exp(-|psi|) in [0, 1], given 1 - u too, for the sign of psi (series
// figures). tan(chi/2) = (1 - u) / (1 + u), sin chi = tanh psi and cos chi = 1 / cosh psi as
// rational functions of u: one arctangent and no other call.
inline double vorn_phi_of_u(double u, double one_minus_u, double sign, const vorn_conformal *cf) {
    return vorn_phi_of_u_k(u, one_minus_u, sign, cf->c);
}

// Geodetic latitude of ts = exp(-psi) >= 0, the inverse of vorn_tsfn, to 1e-15 rad; NaN for a NaN
// ts or where Newton's method does not converge.
inline double vorn_phi_of_ts(double ts, const vorn_conformal *cf) {
    if (!cf->series) return vorn_phi_of_psi_newton(-log(ts), cf->e, cf->one_es);
    if (ts > 1) return vorn_phi_of_u(1 / ts, 1 - 1 / ts, -1., cf);
    return vorn_phi_of_u(ts, 1 - ts, 1., cf);
}

// Geodetic latitude of the isometric latitude psi, to 1e-15 rad; NaN as vorn_phi_of_ts.
inline double vorn_phi_of_psi(double psi, const vorn_conformal *cf) {
    if (!cf->series) return vorn_phi_of_psi_newton(psi, cf->e, cf->one_es);
    return vorn_phi_of_psi_k(psi, cf->c);
}

// Geodetic latitude of the conformal latitude chi (sine and cosine given), any figure; NaN as
// vorn_phi_of_ts.
inline double vorn_phi_of_conformal(double chi, double sin_chi, double cos_chi, const vorn_conformal *cf) {
    if (!cf->series) return vorn_phi_of_psi_newton(atanh(sin_chi), cf->e, cf->one_es);
    return vorn_phi_of_chi(chi, sin_chi, cos_chi, cf);
}

// Authalic latitude back to geodetic in closed form: phi = xi + sum c[k] sin(2 (k + 1) xi), order 6
// in the third flattening (Karney's series; within 1.5e-16 rad up to |n| = 0.004, 3e-19 on WGS84,
// tests/tools/conformal_ref.py). Beyond, the units keep their own method.
#define VORN_AUTHALIC_N_MAX 0.004

// The coefficients for squared eccentricity es; false beyond VORN_AUTHALIC_N_MAX.
bool vorn_authalic_fill(double es, double c[VORN_CONFORMAL_ORDER]);

// Geodetic latitude of the authalic latitude xi whose sine is given (|sin_xi| <= 1).
inline double vorn_phi_of_authalic(double xi, double sin_xi, const double *c) {
    const double cos_xi = sqrt((1 - sin_xi) * (1 + sin_xi));
    return xi + vorn_conformal_sum(c, 2 * sin_xi * cos_xi, (cos_xi - sin_xi) * (cos_xi + sin_xi));
}

// e atanh(e s) and the isometric latitude from sin and cos of phi: vorn_e_atanh_k and
// vorn_isometric_lat_k at a double.
inline double vorn_e_atanh(double e, double s) { return vorn_e_atanh_k(e, s); }
inline double vorn_isometric_lat(double s, double c, double e) { return vorn_isometric_lat_k(s, c, e); }

// ts = exp(-psi) = tan(pi/4 - phi/2) exp(e atanh(e sin phi)) from the sine and cosine of phi, the
// tangent of the half angle as c / (1 + s) or (1 - s) / c, whichever does not cancel.
inline double vorn_ts_of(double s, double c, double e) {
    const double t = s >= 0 ? c / (1 + s) : (1 - s) / c;
    return t * exp(vorn_e_atanh(e, s));
}

#endif
