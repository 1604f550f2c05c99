// Benchmark rows of the cylindrical family.
namespace vorn_bench {
namespace cylindrical {

// Ellipsoidal Mercator: y from the isometric latitude asinh(tan phi) - e atanh(e sin phi).
void merc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double k0 = P->k0, e = P->e;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi, s = sin(phi), c = cos(phi);
        out[i].x = k0 * in[i].lam;
        out[i].y = k0 * (asinh(s / c) - e * atanh(e * s));
    }
}

// Its inverse: tan(phi) of the isometric latitude by Newton's method from sinh(psi) / (1 - e^2).
void merc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double k0 = P->k0, e = P->e, one_es = 1. - P->es;
    for (size_t i = 0; i < n; ++i) {
        const double psi = in[i].y / k0;
        double tau = sinh(psi) / one_es;
        for (int k = 5; k; --k) {
            const double sec = sqrt(1. + tau * tau);
            const double dtau = (psi - (asinh(tau) - e * atanh(e * tau / sec))) * (1. + one_es * tau * tau) / (one_es * sec);
            tau += dtau;
            if (!(fabs(dtau) > 1.5e-9 * (fabs(tau) > 1. ? fabs(tau) : 1.))) break;
        }
        out[i] = LP{in[i].x / k0, atan(tau)};
    }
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
};
const bool added = add_rows(rows);

}  // namespace cylindrical
}  // namespace vorn_bench
