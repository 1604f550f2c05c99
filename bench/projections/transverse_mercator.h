// Benchmark rows of the transverse Mercator family.
#include "geomath/vorn_geomath_private.h"

namespace vorn_bench {
namespace transverse_mercator {

// Meridian arc from the equator, a = 1.
inline double arc(const double *en, double phi, double s, double c) {
    // c becomes sin(phi) cos(phi) and s becomes sin(phi) squared, in that order, since c needs the
    // plain sine. Both are by-value copies, so the caller's sine and cosine stay intact.
    c *= s;
    s *= s;
    return en[0] * phi - c * (en[1] + s * (en[2] + s * (en[3] + s * en[4])));
}

// Ellipsoidal transverse Mercator by its series in the longitude difference.
void tmerc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    double en[VORN_EN_SIZE];
    vorn_enfn_fill(P->es, en);
    const double es = P->es, k0 = P->k0, esp = es / (1. - es);
    // Arc length to the origin parallel; subtracting it makes y zero at phi0 on the central
    // meridian.
    const double ml0 = arc(en, P->phi0, sin(P->phi0), cos(P->phi0));
    for (size_t i = 0; i < n; ++i) {
        const double lam = in[i].lam, phi = in[i].phi;
        const double s = sin(phi), c = cos(phi);
        double t = s / c;
        t *= t;
        double al = c * lam;
        // als has to be taken before the next line scales al by the prime vertical radius: the
        // series runs in powers of cos(phi) lam alone.
        const double als = al * al;
        al /= sqrt(1. - es * s * s);
        const double m = esp * c * c;
        // The nested divisors build factorials: 6, 6 * 20 = 120 and 120 * 42 = 5040, so x runs to
        // the seventh power of lam. In y, 2, 24, 720 and 40320 take it to the eighth.
        out[i].x = k0 * al *
                   (1. + als * (1. / 6.) *
                             (1. - t + m +
                              als * (1. / 20.) * (5. + t * (t - 18.) + m * (14. - 58. * t) + als * (1. / 42.) * (61. + t * (t * (179. - t) - 479.)))));
        out[i].y = k0 * (arc(en, phi, s, c) - ml0 +
                         s * al * lam * .5 *
                             (1. + als * (1. / 12.) *
                                       (5. - t + m * (9. + 4. * m) +
                                        als * (1. / 30.) *
                                            (61. + t * (t - 58.) + m * (270. - 330 * t) + als * (1. / 56.) * (1385. + t * (t * (543. - t) - 3111.))))));
    }
}

// Its inverse: the footpoint latitude by the inverse meridian arc's series and one Newton step on
// the arc, then the series.
void tmerc_inv(VORN P, const XY *in, LP *out, size_t n) {
    double en[VORN_EN_SIZE];
    vorn_enfn_fill(P->es, en);
    double fp[VORN_FOOTPOINT_SIZE];
    vorn_footpoint_fill(P->es, fp);
    const double es = P->es, k0 = P->k0, esp = es / (1. - es);
    const double ml0 = arc(en, P->phi0, sin(P->phi0), cos(P->phi0));
    for (size_t i = 0; i < n; ++i) {
        double s, c;
        // The footpoint is the latitude on the central meridian whose arc equals this northing.
        // Its sine and cosine come back through s and c, and the rest of the loop relies on them.
        const double phi = vorn_footpoint(ml0 + in[i].y / k0, es, en, fp, &s, &c);
        double t = s / c;
        const double m = esp * c * c;
        double con = 1. - es * s * s;
        // d needs con while it is still 1 - es sin^2. Only then is con multiplied by the tangent,
        // and only after that is t squared, so these lines cannot be reordered.
        const double d = in[i].x * sqrt(con) / k0;
        con *= t;
        t *= t;
        const double ds = d * d;
        out[i].phi = phi - (con * ds / (1. - es)) * .5 *
                               (1. - ds * (1. / 12.) *
                                         (5. + t * (3. - 9. * m) + m * (1. - 4 * m) -
                                          ds * (1. / 30.) *
                                              (61. + t * (90. - 252. * m + 45. * t) + 46. * m -
                                               ds * (1. / 56.) * (1385. + t * (3633. + t * (4095. + 1574. * t))))));
        // The closing division by c turns distance along the parallel into longitude, so errors in
        // x weigh more towards the poles.
        out[i].lam = d *
                     (1. - ds * (1. / 6.) *
                               (1. + 2. * t + m - ds * (1. / 20.) * (5. + t * (28. + 24. * t + 8. * m) + 6. * m - ds * (1. / 42.) * (61. + t * (662. + t * (1320. + 720. * t)))))) /
                     c;
    }
}

// Coefficients of the order-6 series in the third flattening (Krueger's series and the
// conformal latitude's forward series); rows are the powers n^1 .. n^6 of each coefficient.
const double ETM_CBG[6][6] = {
    {-2.0, 0.6666666666666666, 1.3333333333333333, -1.8222222222222222, 0.7111111111111111, 0.9824338624338624},
    {0, 1.6666666666666667, -1.0666666666666667, -1.4444444444444444, 2.86984126984127, -1.6105820105820106},
    {0, 0, -1.7333333333333334, 1.619047619047619, 1.6, -4.474779541446208},
    {0, 0, 0, 1.9634920634920634, -2.4, -1.7518165784832451},
    {0, 0, 0, 0, -2.3301587301587303, 3.5144460477793813},
    {0, 0, 0, 0, 0, 2.8496841430174764}};
// Used by etmerc_inv to go from the projected plane back to the sphere. The k-th coefficient
// starts at the k-th power of n, hence the zeros below the diagonal.
const double ETM_UTG[6][6] = {
    {-0.5, 0.6666666666666666, -0.3854166666666667, 0.002777777777777778, 0.158203125, -0.15905919312169312},
    {0, -0.020833333333333332, -0.06666666666666667, 0.3034722222222222, -0.4380952380952381, 0.2890188388723545},
    {0, 0, -0.035416666666666666, 0.04404761904761905, 0.046651785714285715, -0.06138668430335097},
    {0, 0, 0, -0.02726314484126984, 0.021825396825396824, 0.11439745921516754},
    {0, 0, 0, 0, -0.02841641865079365, 0.027268468414301746},
    {0, 0, 0, 0, 0, -0.03233083094085698}};
// The opposite direction, used by etmerc_fwd and for the origin's northing. Its leading terms n /
// 2 - 2 n^2 / 3 are those of ETM_UTG with the signs turned.
const double ETM_GTU[6][6] = {
    {0.5, -0.6666666666666666, 0.3125, 0.22777777777777777, -0.4409722222222222, 0.20875661375661375},
    {0, 0.2708333333333333, -0.6, 0.38680555555555557, 0.44603174603174606, -1.0248393063822752},
    {0, 0, 0.25416666666666665, -0.7357142857142858, 0.5603050595238095, 0.9237378747795415},
    {0, 0, 0, 0.30729786706349205, -1.0654761904761905, 0.9096203979276896},
    {0, 0, 0, 0, 0.4306671626984127, -1.713007555715889},
    {0, 0, 0, 0, 0, 0.6650675310896665}};

// The series' constants for the object's figure and origin.
struct EtmercConstants {
    // Qn is the meridian's mean radius for a = 1, times k0. Zb is the northing shift that puts the
    // origin at y = 0.
    double Qn, Zb, cgb[6], cbg[6], utg[6], gtu[6];
};

// B + sum p[k] sin(2 (k + 1) B).
inline double etm_gatg(const double *p, double B) {
    // Clenshaw's recurrence, so one sine and one cosine serve all six terms. With only p[0]
    // nonzero, h ends as p[0] and the result is B + p[0] sin 2B.
    const double X = 2 * cos(2 * B);
    double h = 0, h1 = p[5], h2 = 0;
    for (int k = 4; k >= 0; --k) {
        h = -h2 + X * h1 + p[k];
        h2 = h1;
        h1 = h;
    }
    return B + h * sin(2 * B);
}

// sum p[k] sin((k + 1)(r + i j)) from sin r, cos r, sinh j, cosh j; real part to R, imaginary to I.
inline void etm_clens(const double *p, double sin_r, double cos_r, double sinh_i, double cosh_i, double &R, double &I) {
    // u + i v is 2 cos(r + i j), the complex counterpart of X in etm_gatg.
    const double u = 2 * cos_r * cosh_i, v = -2 * sin_r * sinh_i;
    double hr = p[5], hi = 0, hr1 = 0, hi1 = 0;
    for (int k = 4; k >= 0; --k) {
        // Both parts of the older term are saved before either is overwritten, because the new hr
        // and hi each need hr1 and hi1 together.
        const double hr2 = hr1, hi2 = hi1;
        hr1 = hr;
        hi1 = hi;
        hr = -hr2 + u * hr1 - v * hi1 + p[k];
        hi = -hi2 + v * hr1 + u * hi1;
    }
    // us + i vs is sin(r + i j), and the complex product with the recurrence's result gives the
    // sum.
    const double us = sin_r * cosh_i, vs = cos_r * sinh_i;
    R = us * hr - vs * hi;
    I = us * hi + vs * hr;
}

// sinh and cosh from one expm1 of |x|.
inline void etm_sinh_cosh(double x, double &sh, double &ch) {
    // expm1 keeps the digits of a small x that subtracting two exponentials near 1 would lose. For
    // x = ln 2, em = 1, E = 2 and r = 0.5, so sinh is 0.75 and cosh 1.25.
    const double em = expm1(fabs(x)), E = 1 + em, r = 1 / E, h = 0.5 * (em + em * r);
    sh = x < 0 ? -h : h;
    ch = 0.5 * (E + r);
}

EtmercConstants etmerc_constants(VORN P) {
    EtmercConstants c;
    const double f = P->es / (1 + sqrt(1 - P->es));
    // The third flattening, about 0.00168 for WGS84; it is small enough for six powers to suffice.
    const double n = f / (2 - f);
    // The Gaussian-to-geodetic coefficients are the conformal latitude's inverse series.
    vorn_conformal_coefficients(n, c.cgb);
    // Horner's rule on three tables at once, from the highest power down. The last multiplication
    // by n is needed because a row's first entry belongs to n, not to a constant term.
    for (int k = 0; k < 6; ++k) {
        double h[3] = {ETM_CBG[k][5], ETM_UTG[k][5], ETM_GTU[k][5]};
        for (int j = 4; j >= 0; --j) {
            h[0] = h[0] * n + ETM_CBG[k][j];
            h[1] = h[1] * n + ETM_UTG[k][j];
            h[2] = h[2] * n + ETM_GTU[k][j];
        }
        c.cbg[k] = h[0] * n;
        c.utg[k] = h[1] * n;
        c.gtu[k] = h[2] * n;
    }
    const double np = n * n;
    c.Qn = P->k0 / (1 + n) * (1 + np * (1 / 4.0 + np * (1 / 64.0 + np / 256.0)));
    const double Z = etm_gatg(c.cbg, P->phi0);
    // The real series at 2Z: the imaginary argument 0 leaves sin((k + 1) 2Z).
    double s = 0;
    for (int k = 0; k < 6; ++k) s += c.gtu[k] * sin((k + 1) * 2 * Z);
    // The negative of the origin's own northing, found by the same two steps as in etmerc_fwd. An
    // origin on the equator gives Z = 0 and no shift.
    c.Zb = -c.Qn * (Z + s);
    return c;
}

// Extended transverse Mercator: conformal latitude, the sphere's transverse Mercator, Krueger's series.
void etmerc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const EtmercConstants c = etmerc_constants(P);
    for (size_t i = 0; i < n; ++i) {
        const double chi = etm_gatg(c.cbg, in[i].phi);
        const double sin_chi = sin(chi), cos_chi = cos(chi);
        const double sin_lam = sin(in[i].lam), cos_lam = cos(in[i].lam);
        // p, q and a are the point's unit vector on the conformal sphere, so b * b = 1 - a * a. At
        // b = 0, a quarter turn from the central meridian on the equator, the easting is infinite.
        const double p = sin_chi, q = cos_chi * cos_lam, a = sin_lam * cos_chi, b = hypot(p, q), bb = b * b;
        const double north = atan2(p, q), east = asinh(a / b);
        double dn, de;
        // The doubled angles' functions come from p, q and a without further trigonometric calls.
        // For chi = 0 and lam = 30 degrees, a = 0.5 and bb = 0.75, so sinh is 1.3333 and cosh
        // 1.6667.
        etm_clens(c.gtu, 2 * p * q / bb, (q - p) * (q + p) / bb, 2 * a / bb, (1 + a * a) / bb, dn, de);
        out[i].x = c.Qn * (east + de);
        out[i].y = c.Qn * (north + dn) + c.Zb;
    }
}

// Its inverse: the series back to the sphere, the sphere's inverse, geodetic from conformal latitude.
void etmerc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const EtmercConstants c = etmerc_constants(P);
    for (size_t i = 0; i < n; ++i) {
        // Removes the shift before the scale, since Zb already contains Qn.
        const double Ce = in[i].x / c.Qn, Cn = (in[i].y - c.Zb) / c.Qn;
        double sh, ch, dn, de;
        etm_sinh_cosh(2 * Ce, sh, ch);
        etm_clens(c.utg, sin(2 * Cn), cos(2 * Cn), sh, ch, dn, de);
        const double north = Cn + dn, sin_n = sin(north), cos_n = cos(north);
        // sh and ch are reused: the first call took twice the raw easting for the series, this one
        // takes the corrected easting itself.
        etm_sinh_cosh(Ce + de, sh, ch);
        // rho squared plus sin_n squared equals chch, so sin_n / ch and rho / ch are the sine and
        // cosine of the conformal latitude.
        const double rho = hypot(sh, cos_n), chch = ch * ch;
        out[i].lam = atan2(sh, cos_n);
        // X is twice the cosine of 2B, formed algebraically. The loop below is the recurrence of
        // etm_gatg written out, so that no sine or cosine of B has to be called.
        const double B = atan2(sin_n, rho), X = 2 * (rho - sin_n) * (rho + sin_n) / chch;
        double h = 0, h1 = c.cgb[5], h2 = 0;
        for (int k = 4; k >= 0; --k) {
            h = -h2 + X * h1 + c.cgb[k];
            h2 = h1;
            h1 = h;
        }
        out[i].phi = B + h * (2 * sin_n * rho / chch);
    }
}

// utm shares the etmerc kernels, which take scale and origin latitude from P. The etmerc and tmerc
// rows use the same definition parameters and ranges, so their two methods can be compared
// directly.
const ProjectionRow rows[] = {
    {"etmerc", nullptr, "+vorn=etmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 3, -60, 70, etmerc_fwd, etmerc_inv},
    {"gstmerc", nullptr, "+vorn=gstmerc +ellps=intl +lat_0=-21.1 +lon_0=55.5 +k_0=1", 3, -60, 70, nullptr, nullptr},
    {"tmerc", nullptr, "+vorn=tmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 3, -60, 70, tmerc_fwd, tmerc_inv},
    {"utm", nullptr, "+vorn=utm +zone=32 +ellps=WGS84", 3, -60, 70, etmerc_fwd, etmerc_inv},
};
// Initialising this constant is what hands the table to add_rows, so it must stay below rows.
const bool added = add_rows(rows);

}  // namespace transverse_mercator
}  // namespace vorn_bench
