// Benchmark rows of the transverse Mercator family.
#include "geomath/vorn_geomath_private.h"

namespace vorn_bench {
namespace transverse_mercator {

// Meridian arc from the equator, a = 1.
inline double arc(const double *en, double phi, double s, double c) {
    c *= s;
    s *= s;
    return en[0] * phi - c * (en[1] + s * (en[2] + s * (en[3] + s * en[4])));
}

// Ellipsoidal transverse Mercator by its series in the longitude difference.
void tmerc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    double en[VORN_EN_SIZE];
    vorn_enfn_fill(P->es, en);
    const double es = P->es, k0 = P->k0, esp = es / (1. - es);
    const double ml0 = arc(en, P->phi0, sin(P->phi0), cos(P->phi0));
    for (size_t i = 0; i < n; ++i) {
        const double lam = in[i].lam, phi = in[i].phi;
        const double s = sin(phi), c = cos(phi);
        double t = s / c;
        t *= t;
        double al = c * lam;
        const double als = al * al;
        al /= sqrt(1. - es * s * s);
        const double m = esp * c * c;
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

// Its inverse: the footpoint latitude by Newton's method on the arc, then the series.
void tmerc_inv(VORN P, const XY *in, LP *out, size_t n) {
    double en[VORN_EN_SIZE];
    vorn_enfn_fill(P->es, en);
    const double es = P->es, k0 = P->k0, esp = es / (1. - es), k = 1. / (1. - es);
    const double ml0 = arc(en, P->phi0, sin(P->phi0), cos(P->phi0));
    for (size_t i = 0; i < n; ++i) {
        const double target = ml0 + in[i].y / k0;
        double phi = target;
        for (int it = 10; it; --it) {
            const double s = sin(phi);
            double d = 1. - es * s * s;
            d = (arc(en, phi, s, cos(phi)) - target) * d * sqrt(d) * k;
            phi -= d;
            if (fabs(d) < 1e-11) break;
        }
        const double s = sin(phi), c = cos(phi);
        double t = s / c;
        const double m = esp * c * c;
        double con = 1. - es * s * s;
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
        out[i].lam = d *
                     (1. - ds * (1. / 6.) *
                               (1. + 2. * t + m - ds * (1. / 20.) * (5. + t * (28. + 24. * t + 8. * m) + 6. * m - ds * (1. / 42.) * (61. + t * (662. + t * (1320. + 720. * t)))))) /
                     c;
    }
}

const ProjectionRow rows[] = {
    {"etmerc", nullptr, "+vorn=etmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 3, -60, 70, nullptr, nullptr},
    {"gstmerc", nullptr, "+vorn=gstmerc +ellps=intl +lat_0=-21.1 +lon_0=55.5 +k_0=1", 3, -60, 70, nullptr, nullptr},
    {"tmerc", nullptr, "+vorn=tmerc +ellps=WGS84 +lon_0=9 +k_0=0.9996", 3, -60, 70, tmerc_fwd, tmerc_inv},
    {"utm", nullptr, "+vorn=utm +zone=32 +ellps=WGS84", 3, -60, 70, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace transverse_mercator
}  // namespace vorn_bench
