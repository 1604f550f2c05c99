// Benchmark rows of the satellite-track family.
namespace vorn_bench {
namespace satellite {

// The orbit's factors and track series for LANDSAT 4 and 5 on P's figure.
struct Som {
    // p22 is how far the Earth turns per unit of transformed longitude, sa and ca the sine and
    // cosine of the orbit's inclination, and rlm to rlm2 the one-revolution band accepted for that
    // longitude. a2, a4, b, c1 and c3 are the track series' coefficients.
    double a2, a4, b, c1, c3, q, t, u, w, p22, sa, ca, xj, rlm, rlm2;
};

// Of P only es is read. The orbit constants are fixed, so a row for a satellite with another orbit
// would need its own set.
Som landsat45(VORN P) {
    Som m;
    m.p22 = 98.8841202 / 1440.;
    m.sa = sin(1.7139133254584316);
    m.ca = cos(1.7139133254584316);
    m.rlm = 1.6341348883592068;
    m.rlm2 = m.rlm + M_TWOPI;
    const double es = P->es, r = 1. / (1. - es);
    const double esc = es * m.ca * m.ca, ess = es * m.sa * m.sa;
    // w is built in two steps, the square of this quotient less 1. With es = 0, w, q, t and u are
    // all 0 and xj is 1, so the square roots that use them become 1.
    m.w = (1. - esc) * r;
    m.w = m.w * m.w - 1.;
    m.q = ess * r;
    m.t = ess * (2. - es) * r * r;
    m.u = esc * r;
    m.xj = (1. - es) * (1. - es) * (1. - es);
    // The sums must start from zero, since m is declared without an initialiser.
    m.a2 = m.a4 = m.b = m.c1 = m.c3 = 0.;
    // Simpson's rule over 0 to 90 degrees in steps of 9: each pair is an angle and its weight,
    // grouped by weight because the order of summing does not matter.
    const double samples[][2] = {{0, 1}, {9, 4}, {27, 4}, {45, 4}, {63, 4}, {81, 4}, {18, 2}, {36, 2}, {54, 2}, {72, 2}, {90, 1}};
    for (const auto &smp : samples) {
        const double l = smp[0] * DEG_TO_RAD, S = sin(l) * sin(l);
        const double s = m.p22 * m.sa * cos(l) * sqrt((1. + m.t * S) / ((1. + m.w * S) * (1. + m.q * S)));
        const double qs = 1. + m.q * S;
        const double h = sqrt(qs / (1. + m.w * S)) * ((1. + m.w * S) / (qs * qs) - m.p22 * m.ca);
        const double rr = sqrt(m.xj * m.xj + s * s);
        const double f = smp[1] * (h * m.xj - s * s) / rr, g = smp[1] * s * (h + m.xj) / rr;
        m.b += f;
        m.a2 += f * cos(l + l);
        m.a4 += f * cos(l * 4.);
        m.c1 += g * cos(l);
        m.c3 += g * cos(l * 3.);
    }
    // The weights add up to 30, so b / 30 is a mean. A cosine coefficient is twice the mean, and
    // integrating it divides by its multiple: 2 / (30 * 2) = 1 / 30 for a2, 1 / 60 for a4, 1 / 15
    // for c1 and 1 / 45 for c3.
    m.a2 /= 30.;
    m.a4 /= 60.;
    m.b /= 30.;
    m.c1 /= 15.;
    m.c3 /= 45.;
    return m;
}

// Space oblique Mercator forward: transformed longitude by iteration, then the series.
void lsat_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const Som m = landsat45(P);
    const double one_es = P->one_es, es = P->es, tol = 1e-7;
    for (size_t i = 0; i < n; ++i) {
        const double lam = in[i].lam, phi = in[i].phi, tanphi = tan(phi);
        // The search starts a quarter revolution along for northern points and three quarters
        // along for southern ones.
        double lampp = phi >= 0. ? M_HALFPI : 4.71238898038469, lamt = 0., lamdp = 0.;
        for (int l = 0;; ++l) {
            double sav = lampp;
            const double c0 = cos(lam + m.p22 * lampp);
            // atan covers only half a turn; fac adds the missing part. From lampp = pi / 2 it is 0
            // when c0 is not negative and pi when it is.
            const double fac = lampp - sin(lampp) * (c0 < 0. ? -M_HALFPI : M_HALFPI);
            for (int k = 50; k; --k) {
                lamt = lam + m.p22 * sav;
                const double c = cos(lamt);
                if (fabs(c) < tol) lamt -= tol;
                lamdp = atan((one_es * tanphi * m.sa + sin(lamt) * m.ca) / c) + fac;
                if (fabs(fabs(sav) - fabs(lamdp)) < tol) break;
                sav = lamdp;
            }
            // A value inside the band is accepted, and the third pass is accepted wherever it
            // falls. Otherwise the search restarts at 5 pi / 2 from below the band or at pi / 2
            // from above it.
            if (l == 2 || (lamdp > m.rlm && lamdp < m.rlm2)) break;
            lampp = lamdp <= m.rlm ? 7.853981633974483 : M_HALFPI;
        }
        const double sp = sin(phi);
        const double phidp = asin((one_es * m.ca * sp - m.sa * cos(phi) * sin(lamt)) / sqrt(1. - es * sp * sp));
        const double Y = log(tan(M_FORTPI + .5 * phidp));
        const double sd = sin(lamdp), S = sd * sd;
        const double s = m.p22 * m.sa * cos(lamdp) * sqrt((1. + m.t * S) / ((1. + m.w * S) * (1. + m.q * S)));
        const double d = sqrt(m.xj * m.xj + s * s);
        out[i].x = m.b * lamdp + m.a2 * sin(2. * lamdp) + m.a4 * sin(lamdp * 4.) - Y * s / d;
        out[i].y = m.c1 * sd + m.c3 * sin(lamdp * 3.) + Y * m.xj / d;
    }
}

// Its inverse: transformed longitude by iteration on the series, then back through the orbit.
void lsat_inv(VORN P, const XY *in, LP *out, size_t n) {
    const Som m = landsat45(P);
    const double one_es = P->one_es, rone_es = P->rone_es, tol = 1e-7;
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = in[i].y;
        double lamdp = x / m.b, s = 0.;
        for (int k = 50; k; --k) {
            const double sav = lamdp, sd = sin(lamdp), S = sd * sd;
            s = m.p22 * m.sa * cos(lamdp) * sqrt((1. + m.t * S) / ((1. + m.w * S) * (1. + m.q * S)));
            // The forward y equation is solved for Y and put into the x equation, leaving lamdp as
            // the only unknown of this fixed-point step.
            lamdp = (x + y * s / m.xj - m.a2 * sin(2. * lamdp) - m.a4 * sin(lamdp * 4.) -
                     s / m.xj * (m.c1 * sin(lamdp) + m.c3 * sin(lamdp * 3.))) /
                    m.b;
            if (fabs(lamdp - sav) < tol) break;
        }
        const double sl = sin(lamdp);
        // The root equals d / xj of the forward kernel, so the exponent is Y and the next line
        // inverts its log-tangent.
        const double fac = exp(sqrt(1. + s * s / m.xj / m.xj) * (y - m.c1 * sl - m.c3 * sin(lamdp * 3.)));
        const double phidp = 2. * (atan(fac) - M_FORTPI), dd = sl * sl;
        // Moves lamdp off a zero cosine, because the next steps take its tangent and divide by its
        // cosine.
        if (fabs(cos(lamdp)) < tol) lamdp -= tol;
        const double spp = sin(phidp), sppsq = spp * spp;
        double lamt = atan(((1. - sppsq * rone_es) * tan(lamdp) * m.ca -
                            spp * m.sa * sqrt((1. + m.q * dd) * (1. - sppsq) - sppsq * m.u) / cos(lamdp)) /
                           (1. - sppsq * (1. + m.u)));
        // atan loses the half turn when cos(lamdp) is negative. Shifting against the sign keeps
        // lamt within pi: 1.0 becomes -2.14.
        if (cos(lamdp) < 0.) lamt += lamt >= 0. ? -M_PI : M_PI;
        out[i].lam = lamt - m.p22 * lamdp;
        out[i].phi = atan((tan(lamdp) * cos(lamt) - m.ca * sin(lamt)) / (one_es * m.sa));
    }
}

// The kernels do not read lsat or path from the definition; landsat45 holds the orbit for this
// row.
const ProjectionRow rows[] = {
    {"lsat", nullptr, "+vorn=lsat +ellps=GRS80 +lsat=5 +path=27", 17, -62.1, 62.1, lsat_fwd, lsat_inv},
    {"misrsom", nullptr, "+vorn=misrsom +ellps=WGS84 +path=1", 17, -62.1, 62.1, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace satellite
}  // namespace vorn_bench
