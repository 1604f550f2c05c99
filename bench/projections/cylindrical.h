// Benchmark rows of the cylindrical family.
namespace vorn_bench {
namespace cylindrical {

// Ellipsoidal Mercator: y from the isometric latitude.
void merc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const double k0 = P->k0, e = P->e, he = 0.5 * e;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi, s = e * sin(phi);
        out[i].x = k0 * in[i].lam;
        out[i].y = -k0 * log(tan(0.5 * (M_HALFPI - phi)) / pow((1. - s) / (1. + s), he));
    }
}

// Its inverse: the latitude of the isometric latitude by the same fixed-point iteration.
void merc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const double k0 = P->k0, e = P->e, he = 0.5 * e;
    for (size_t i = 0; i < n; ++i) {
        const double ts = exp(-in[i].y / k0);
        double phi = M_HALFPI - 2. * atan(ts);
        for (int k = 15; k; --k) {
            const double con = e * sin(phi);
            const double dphi = M_HALFPI - 2. * atan(ts * pow((1. - con) / (1. + con), he)) - phi;
            phi += dphi;
            if (!(fabs(dphi) > 1e-10)) break;
        }
        out[i] = LP{in[i].x / k0, phi};
    }
}

const ProjectionRow rows[] = {
    {"cass", nullptr, "+vorn=cass +ellps=WGS84", 3, -60, 70, nullptr, nullptr},
    {"cea", nullptr, "+vorn=cea +ellps=WGS84 +lat_ts=30", 180, -60, 70, nullptr, nullptr},
    {"eqc", nullptr, "+vorn=eqc +ellps=WGS84 +lat_ts=30", 180, -60, 70, nullptr, nullptr},
    {"merc", nullptr, "+vorn=merc +ellps=WGS84", 180, -60, 70, merc_fwd, merc_inv},
};
const bool added = add_rows(rows);

}  // namespace cylindrical
}  // namespace vorn_bench
