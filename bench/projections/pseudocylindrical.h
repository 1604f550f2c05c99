// Benchmark rows of the pseudocylindrical family (the interrupted maps reuse its kernels).
#ifndef VORN_BENCH_PSEUDOCYLINDRICAL_H
#define VORN_BENCH_PSEUDOCYLINDRICAL_H

namespace vorn_bench {
namespace pseudocylindrical {

// These are 2 sqrt(2) / pi, sqrt(2) and pi. MOLL_CX times pi is twice MOLL_CY, so the whole world
// fills an ellipse twice as wide as it is high.
constexpr double MOLL_CX = 0.9003163161571062, MOLL_CY = 1.4142135623730951, MOLL_CP = 3.141592653589793;

// Mollweide on the unit sphere: t + sin t = pi sin phi (t = 2 theta) by at most ten Newton steps
// from the inverted series' start: k/2 + k^3/96 + k^5/1920 up to k = 2.2, pi - u beyond, with
// u = w (1 + w^2/60 + w^4/1400) and w = cbrt(6 (pi - k)) for u - sin u = pi - k.
inline XY moll(double lam, double phi) {
    // For phi = 30 degrees, k = 1.5708; the series starts at t = 0.8308 and Newton settles on
    // 0.8317, so theta = 0.4159 and y = 0.5713.
    const double k = MOLL_CP * sin(phi), a = fabs(k);
    double t;
    if (a <= 2.2) {
        t = a * (0.5 + a * a * (1. / 96 + a * a * (1. / 1920)));
    } else {
        // Near the pole u - sin u behaves as u^3 / 6, which the cube root inverts. A close start
        // matters here because the Newton divisor 1 + cos t tends to 0 as t nears pi.
        const double w = cbrt(6. * (M_PI - a));
        t = M_PI - w * (1. + w * w * (1. / 60 + w * w * (1. / 1400)));
    }
    // t + sin t is odd, so the start is found for the absolute value and then takes the sign of k.
    t = copysign(t, k);
    // Declared outside the loop because its value afterwards tells whether the loop converged.
    int i = 10;
    for (; i; --i) {
        const double v = (t + sin(t) - k) / (1. + cos(t));
        t -= v;
        // The test follows the update, so the step that passes it has already been applied. Away
        // from the poles the error left is of the order of that step's square.
        if (fabs(v) < 1e-7) break;
    }
    // i is nonzero only when the loop was left by its break, even on the tenth step; t, which is 2
    // theta, is then halved to theta.
    t = i ? 0.5 * t : (t < 0. ? -M_HALFPI : M_HALFPI);
    return XY{MOLL_CX * lam * cos(t), MOLL_CY * sin(t)};
}

// Its inverse: the auxiliary angle from y, then the latitude in closed form.
inline LP moll_inverse(double x, double y) {
    // Here t is theta itself, not the doubled angle that moll iterates on. A y beyond MOLL_CY in
    // size lies off the map and gives NaN.
    const double t = asin(y / MOLL_CY);
    // No iteration is needed this way round, since phi appears only as sin(phi). Going back from y
    // = 0.5713, t = 0.4159 and 2t + sin 2t = 1.5708; divided by pi that is 0.5, so phi is 30
    // degrees.
    return LP{x / (MOLL_CX * cos(t)), asin((t + t + sin(t + t)) / MOLL_CP)};
}

// The object is left unnamed because nothing in it enters the unit-sphere formulas; the parameter
// only keeps the signature shared by the kernels. Unlike moll, this function is not inline, so
// only one translation unit of a program may include the header.
void moll_fwd(VORN, const LP *in, XY *out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = moll(in[i].lam, in[i].phi);
}

void moll_inv(VORN, const XY *in, LP *out, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] = moll_inverse(in[i].x, in[i].y);
}

// Only the moll row carries kernels; the others leave both pointers null.
const ProjectionRow rows[] = {
    {"boggs", nullptr, "+vorn=boggs +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"collg", nullptr, "+vorn=collg +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"crast", nullptr, "+vorn=crast +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"denoy", nullptr, "+vorn=denoy +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck1", nullptr, "+vorn=eck1 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck2", nullptr, "+vorn=eck2 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck3", nullptr, "+vorn=eck3 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck4", nullptr, "+vorn=eck4 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck5", nullptr, "+vorn=eck5 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"eck6", nullptr, "+vorn=eck6 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"fahey", nullptr, "+vorn=fahey +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"fouc", nullptr, "+vorn=fouc +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"fouc_s", nullptr, "+vorn=fouc_s +R=6371000 +n=0.4", 180, -81, 81, nullptr, nullptr},
    {"gins8", nullptr, "+vorn=gins8 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"gn_sinu", nullptr, "+vorn=gn_sinu +R=6371000 +m=2 +n=3", 180, -81, 81, nullptr, nullptr},
    {"hatano", nullptr, "+vorn=hatano +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"kav5", nullptr, "+vorn=kav5 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"kav7", nullptr, "+vorn=kav7 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"loxim", nullptr, "+vorn=loxim +R=6371000 +lat_1=40", 180, -81, 81, nullptr, nullptr},
    {"mbt_s", nullptr, "+vorn=mbt_s +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"mbt_fps", nullptr, "+vorn=mbt_fps +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"mbtfpp", nullptr, "+vorn=mbtfpp +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"mbtfpq", nullptr, "+vorn=mbtfpq +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"mbtfps", nullptr, "+vorn=mbtfps +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"moll", nullptr, "+vorn=moll +R=6371000", 180, -81, 81, moll_fwd, moll_inv},
    {"nell", nullptr, "+vorn=nell +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"nell_h", nullptr, "+vorn=nell_h +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp1", nullptr, "+vorn=putp1 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp2", nullptr, "+vorn=putp2 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp3", nullptr, "+vorn=putp3 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp3p", nullptr, "+vorn=putp3p +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp4p", nullptr, "+vorn=putp4p +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp5", nullptr, "+vorn=putp5 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp5p", nullptr, "+vorn=putp5p +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp6", nullptr, "+vorn=putp6 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"putp6p", nullptr, "+vorn=putp6p +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"qua_aut", nullptr, "+vorn=qua_aut +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"sinu", nullptr, "+vorn=sinu +ellps=WGS84", 180, -81, 81, nullptr, nullptr},
    {"urm5", nullptr, "+vorn=urm5 +R=6371000 +n=0.9 +q=0.5 +alpha=20", 180, -81, 81, nullptr, nullptr},
    {"urmfps", nullptr, "+vorn=urmfps +R=6371000 +n=0.5", 180, -81, 81, nullptr, nullptr},
    {"wag1", nullptr, "+vorn=wag1 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"wag2", nullptr, "+vorn=wag2 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"wag3", nullptr, "+vorn=wag3 +R=6371000 +lat_ts=30", 180, -81, 81, nullptr, nullptr},
    {"wag4", nullptr, "+vorn=wag4 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"wag5", nullptr, "+vorn=wag5 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"wag6", nullptr, "+vorn=wag6 +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"weren", nullptr, "+vorn=weren +R=6371000", 180, -81, 81, nullptr, nullptr},
    {"times", nullptr, "+vorn=times +R=1", 180, -81, 81, nullptr, nullptr},
    {"wink1", nullptr, "+vorn=wink1 +R=1 +lat_ts=50.459", 180, -81, 81, nullptr, nullptr},
    {"wink2", nullptr, "+vorn=wink2 +R=1 +lat_1=40", 180, -81, 81, nullptr, nullptr},
};
// The call runs as a side effect of initialising this constant. The include guard keeps it to one
// run when interrupted.h brings the header in a second time.
const bool added = add_rows(rows);

}  // namespace pseudocylindrical
}  // namespace vorn_bench

#endif
