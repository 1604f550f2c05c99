// Robinson: lengths of the parallels and their spacing interpolated from 5-degree tables.
#include "projections/interrupted/vorn_interrupted.h"

#include <math.h>

namespace {
// One table node: a cubic in the offset z (degrees) into its 5-degree band, stored in single precision.
struct COEFS {
    float c0, c1, c2, c3;
};

// Parallel lengths, nodes at 0, 5, ..., 90 degrees.
const COEFS X[] = {
    {1.0f, 2.2199e-17f, -7.15515e-05f, 3.1103e-06f},
    {0.9986f, -0.000482243f, -2.4897e-05f, -1.3309e-06f},
    {0.9954f, -0.00083103f, -4.48605e-05f, -9.86701e-07f},
    {0.99f, -0.00135364f, -5.9661e-05f, 3.6777e-06f},
    {0.9822f, -0.00167442f, -4.49547e-06f, -5.72411e-06f},
    {0.973f, -0.00214868f, -9.03571e-05f, 1.8736e-08f},
    {0.96f, -0.00305085f, -9.00761e-05f, 1.64917e-06f},
    {0.9427f, -0.00382792f, -6.53386e-05f, -2.6154e-06f},
    {0.9216f, -0.00467746f, -0.00010457f, 4.81243e-06f},
    {0.8962f, -0.00536223f, -3.23831e-05f, -5.43432e-06f},
    {0.8679f, -0.00609363f, -0.000113898f, 3.32484e-06f},
    {0.835f, -0.00698325f, -6.40253e-05f, 9.34959e-07f},
    {0.7986f, -0.00755338f, -5.00009e-05f, 9.35324e-07f},
    {0.7597f, -0.00798324f, -3.5971e-05f, -2.27626e-06f},
    {0.7186f, -0.00851367f, -7.01149e-05f, -8.6303e-06f},
    {0.6732f, -0.00986209f, -0.000199569f, 1.91974e-05f},
    {0.6213f, -0.010418f, 8.83923e-05f, 6.24051e-06f},
    {0.5722f, -0.00906601f, 0.000182f, 6.24051e-06f},
    {0.5322f, -0.00677797f, 0.000275608f, 6.24051e-06f},
};

// Distances of the parallels from the equator, same nodes.
const COEFS Y[] = {
    {-5.20417e-18f, 0.0124f, 1.21431e-18f, -8.45284e-11f},
    {0.062f, 0.0124f, -1.26793e-09f, 4.22642e-10f},
    {0.124f, 0.0124f, 5.07171e-09f, -1.60604e-09f},
    {0.186f, 0.0123999f, -1.90189e-08f, 6.00152e-09f},
    {0.248f, 0.0124002f, 7.10039e-08f, -2.24e-08f},
    {0.31f, 0.0123992f, -2.64997e-07f, 8.35986e-08f},
    {0.372f, 0.0124029f, 9.88983e-07f, -3.11994e-07f},
    {0.434f, 0.0123893f, -3.69093e-06f, -4.35621e-07f},
    {0.4958f, 0.0123198f, -1.02252e-05f, -3.45523e-07f},
    {0.5571f, 0.0121916f, -1.54081e-05f, -5.82288e-07f},
    {0.6176f, 0.0119938f, -2.41424e-05f, -5.25327e-07f},
    {0.6769f, 0.011713f, -3.20223e-05f, -5.16405e-07f},
    {0.7346f, 0.0113541f, -3.97684e-05f, -6.09052e-07f},
    {0.7903f, 0.0109107f, -4.89042e-05f, -1.04739e-06f},
    {0.8435f, 0.0103431f, -6.4615e-05f, -1.40374e-09f},
    {0.8936f, 0.00969686f, -6.4636e-05f, -8.547e-06f},
    {0.9394f, 0.00840947f, -0.000192841f, -4.2106e-06f},
    {0.9761f, 0.00616527f, -0.000256f, -4.2106e-06f},
    {1.0f, 0.00328947f, -0.000319159f, -4.2106e-06f},
};

constexpr int NODES = sizeof Y / sizeof Y[0];
constexpr double FXC = 0.8487, FYC = 1.3523;
constexpr double C1 = 11.459155902616464, RC1 = 0.08726646259971647, R2D = 57.29577951308232,
                 D2R = 0.017453292519943295;
constexpr double ONEEPS = 1.000001, EPS = 1e-8;

// The node's cubic and its derivative at z, in double precision.
double V(const COEFS &C, double z) { return C.c0 + z * (C.c1 + z * (C.c2 + z * C.c3)); }
double DV(const COEFS &C, double z) { return C.c1 + z * (C.c2 + C.c2 + z * 3. * C.c3); }

XY s_forward(LP lp, VORN P) {
    if (vorn_either_nan(lp.lam, lp.phi)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    const double dphi = fabs(lp.phi);
    // The pole lies at the end of the last band, not at the start of a band past the table.
    const double band = floor(dphi * C1);
    const int i = band < NODES - 2 ? static_cast<int>(band) : NODES - 2;
    const double z = R2D * (dphi - RC1 * i);
    const double y = V(Y[i], z) * FYC;
    return XY{V(X[i], z) * FXC * lp.lam, lp.phi < 0. ? -y : y};
}

LP s_inverse(XY xy, VORN P) {
    if (vorn_either_nan(xy.x, xy.y)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    LP lp;
    lp.lam = xy.x / FXC;
    lp.phi = fabs(xy.y / FYC);
    // The pole line where the forward puts it: the last band's cubics at the band's end. Beyond
    // it the pseudocylindrical check fails the point.
    const double z_pole = R2D * (M_HALFPI - RC1 * (NODES - 2));
    if (lp.phi >= V(Y[NODES - 2], z_pole)) {
        if (lp.phi > ONEEPS) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        lp.phi = xy.y < 0. ? -M_HALFPI : M_HALFPI;
        // The pole line's length as the forward has it, so that its points come back.
        lp.lam /= V(X[NODES - 2], z_pole);
        return lp;
    }
    // The band whose node ordinates bracket phi; the first guess is at most one band off, and the
    // ordinates rise from below 0 to 1, so the search stays within [0, NODES - 2]. The pole line
    // lies 5e-8 above the last node's ordinate 1, so ordinates between them belong to the last
    // band, where the guess is held (beyond it the search would read past the table).
    int i = static_cast<int>(floor(lp.phi * (NODES - 1)));
    if (i > NODES - 2) i = NODES - 2;
    for (int k = 0; k < NODES; ++k) {
        if (Y[i].c0 > lp.phi && i > 0)
            --i;
        else if (Y[i + 1].c0 <= lp.phi && i < NODES - 2)
            ++i;
        else
            break;
    }
    const COEFS &T = Y[i];
    double t = 5. * (lp.phi - T.c0) / static_cast<float>(Y[i + 1].c0 - T.c0);
    // The constant term relative to the target, in the tables' precision.
    const float d = static_cast<float>(T.c0 - lp.phi);
    const vorn_newton r = vorn_newton_solve(
        t, VORN_POLY_STEPS, EPS, [&T, d](double v) { return (d + v * (T.c1 + v * (T.c2 + v * T.c3))) / DV(T, v); });
    if (!r.converged) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    t = r.t;
    lp.phi = (5 * i + t) * D2R;
    if (xy.y < 0.) lp.phi = -lp.phi;
    lp.lam /= V(X[i], t);
    return lp;
}
}  // namespace

VORN_PARAMS(robin) = {{}};
VORN_FACTS(robin, VORN_FAMILY_INTERRUPTED, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=robin +R=6371000");
VORN_PROJECTION(robin, "Robinson\n\tPCyl., Sph.") {
    return vorn_pcyl_sphere(P, s_forward, vorn_pcyl_checked<s_inverse, 8>);
}
