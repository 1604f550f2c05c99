// Boggs eumorphic: equal-area, the mean of the sinusoidal and Mollweide ordinates; forward only.
#include "projections/pseudocylindrical/vorn_pseudocylindrical.h"

namespace {
constexpr double FXC = 2.00276, FXC2 = 1.11072, FYC = 0.49931, ROOT2 = 1.4142135623730951;

XY s_forward(LP lp, VORN) {
    double theta = lp.phi, x = 0.;
    // At the poles the meridians meet and the secants below are infinite.
    if (fabs(fabs(lp.phi) - M_HALFPI) >= 1e-7) {
        const double c = M_PI * sin(lp.phi);
        theta = 0.5 * vorn_newton_solve(lp.phi, 20, 1e-7, [c](double t) { return (t + sin(t) - c) / (1. + cos(t)); }).t;
        x = FXC * lp.lam / (1. / cos(lp.phi) + FXC2 / cos(theta));
    }
    return XY{x, FYC * (lp.phi + ROOT2 * sin(theta))};
}
}  // namespace

VORN_PARAMS(boggs) = {{}};
VORN_FACTS(boggs, VORN_FAMILY_PSEUDOCYLINDRICAL, 0, VORN_FORM_SPHERE,
           "+vorn=boggs +R=6371000");
VORN_PROJECTION(boggs, "Boggs Eumorphic\n\tPCyl., no inv., Sph.") { return vorn_pcyl_sphere(P, s_forward, nullptr); }
