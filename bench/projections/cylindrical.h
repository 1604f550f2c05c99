// Benchmark rows of the cylindrical family.
#include "geomath/vorn_geomath_private.h"

namespace vorn_bench {
namespace cylindrical {

// Ellipsoidal Mercator: y is the isometric latitude, log1p of a ratio of the sine and cosine
// less e atanh(e sin phi) by its odd series: one sincos and one log1p.
void merc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double k0 = P->k0, e = P->e;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi;
        out[i].x = k0 * in[i].lam;
        out[i].y = k0 * vorn_isometric_lat(sin(phi), cos(phi), e);
    }
}

// Its inverse in closed form: the conformal latitude from exp(-|psi|) (one expm1, one atan), then
// its order-6 series in n by Clenshaw's recurrence.
void merc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double k0 = P->k0;
    vorn_conformal cf;
    vorn_conformal_fill(P->es, &cf);
    for (size_t i = 0; i < n; ++i) out[i] = LP{in[i].x / k0, vorn_phi_of_psi(in[i].y / k0, &cf)};
}

// Spherical Mercator: y = log tan(pi/4 + phi/2).
void merc_s_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double k0 = P->k0;
    for (size_t i = 0; i < n; ++i) {
        out[i].x = k0 * in[i].lam;
        out[i].y = k0 * log(tan(M_FORTPI + .5 * in[i].phi));
    }
}

// Its inverse: phi = pi/2 - 2 atan(exp(-y)).
void merc_s_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double k0 = P->k0;
    for (size_t i = 0; i < n; ++i) out[i] = LP{in[i].x / k0, M_HALFPI - 2. * atan(exp(-in[i].y / k0))};
}

const ProjectionRow rows[] = {
    {"cass", nullptr, "+vorn=cass +ellps=WGS84", 3, -60, 70, nullptr, nullptr},
    {"cea", nullptr, "+vorn=cea +ellps=WGS84 +lat_ts=30", 180, -60, 70, nullptr, nullptr},
    {"eqc", nullptr, "+vorn=eqc +ellps=WGS84 +lat_ts=30", 180, -60, 70, nullptr, nullptr},
    {"merc", nullptr, "+vorn=merc +ellps=WGS84", 180, -60, 70, merc_fwd, merc_inv},
    {"merc", "merc_s", "+vorn=merc +R=6371000", 180, -60, 70, merc_s_fwd, merc_s_inv},
    {"calcofi", nullptr, "+vorn=calcofi +ellps=clrk66", 20, 7.15, 61.15, nullptr, nullptr},
    {"cc", nullptr, "+vorn=cc +R=1", 180, -76.5, 76.5, nullptr, nullptr},
    {"comill", nullptr, "+vorn=comill +R=1", 180, -81, 81, nullptr, nullptr},
    {"gall", nullptr, "+vorn=gall +R=1", 180, -81, 81, nullptr, nullptr},
    {"mill", nullptr, "+vorn=mill +R=1", 180, -81, 81, nullptr, nullptr},
    {"ocea", nullptr, "+vorn=ocea +R=1 +lat_1=10 +lon_1=-20 +lat_2=40 +lon_2=30", 180, -81, 81, nullptr, nullptr},
    {"tcc", nullptr, "+vorn=tcc +R=1", 80, -81, 81, nullptr, nullptr},
    {"tcea", nullptr, "+vorn=tcea +R=1 +lat_0=20 +k_0=0.9", 85, -81, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace cylindrical
}  // namespace vorn_bench
