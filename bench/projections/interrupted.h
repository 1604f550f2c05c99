// Benchmark rows of the tabulated and interrupted world maps.
#include "projections/pseudocylindrical.h"

namespace vorn_bench {
namespace interrupted {

constexpr double PHI_G = 0.7109879899933945;

// Central meridian of the interrupted Goode lobe holding (u, v), longitude or x and latitude or y.
inline double lobe_meridian(double u, double v) {
    constexpr double D = 0.017453292519943295;
    if (v >= 0.) return u <= -40 * D ? -100 * D : 30 * D;
    return u <= -100 * D ? -160 * D : u <= -20 * D ? -60 * D
                                  : u <= 80 * D    ? 20 * D
                                                   : 140 * D;
}

// Interrupted Goode homolosine: the sinusoidal within the Goode latitudes, the Mollweide moved
// by dy0 beyond, about each lobe's meridian.
void igh_fwd(VORN, const LP *in, XY *out, size_t n) {
    const double dy0 = PHI_G - pseudocylindrical::moll(0., PHI_G).y;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi, lam0 = lobe_meridian(in[i].lam, phi), lam = in[i].lam - lam0;
        if (fabs(phi) < PHI_G) {
            out[i] = XY{lam * cos(phi) + lam0, phi};
        } else {
            const XY m = pseudocylindrical::moll(lam, phi);
            out[i] = XY{m.x + lam0, m.y + (phi < 0. ? -dy0 : dy0)};
        }
    }
}

// Its inverse, with the lobe's longitude range checked as the library checks it.
void igh_inv(VORN, const XY *in, LP *out, size_t n) {
    const double dy0 = PHI_G - pseudocylindrical::moll(0., PHI_G).y;
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = in[i].y, lam0 = lobe_meridian(x, y);
        LP lp;
        if (fabs(y) < PHI_G) {
            lp = LP{(x - lam0) / cos(y), y};
        } else {
            lp = pseudocylindrical::moll_inverse(x - lam0, y < 0. ? y + dy0 : y - dy0);
        }
        lp.lam += lam0;
        if (!(fabs(lp.lam) <= M_PI + 1e-10 && fabs(lp.phi) <= M_HALFPI + 1e-10)) lp = LP{HUGE_VAL, HUGE_VAL};
        out[i] = lp;
    }
}

const ProjectionRow rows[] = {
    {"goode", nullptr, "+vorn=goode +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"igh", nullptr, "+vorn=igh +R=6371000", 180, -81, 81, igh_fwd, igh_inv},
    {"natearth", nullptr, "+vorn=natearth +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"natearth2", nullptr, "+vorn=natearth2 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"patterson", nullptr, "+vorn=patterson +R=6371000", 180, -80.1, 80.1, nullptr, nullptr},
    {"robin", nullptr, "+vorn=robin +R=6371000", 180, -81, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace interrupted
}  // namespace vorn_bench
