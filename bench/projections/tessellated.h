// Benchmark rows of the tessellated family.
namespace vorn_bench {
namespace tessellated {

constexpr double kPhiStar = 0.7297276562269663;  // asin(2/3)

// HEALPix on the sphere: the equatorial band's cylindrical equal-area, the caps' triangles.
void healpix_fwd(VORN, const LP *in, XY *out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double lam = in[i].lam, phi = in[i].phi;
        if (fabs(phi) <= kPhiStar) {
            // At the band's edge sin phi is 2/3 and y = 1.1780972 * 2/3 = pi/4, the height at
            // which the caps begin.
            out[i] = XY{lam, 1.1780972450961724 * sin(phi)};
        } else {
            // Number of the quarter-turn facet, 0 to 3. For lam = 1 it is floor(2.64) = 2 and the
            // centre is pi/4; lam = pi would give 4 and is folded into the last facet.
            const double cn = floor(2 * lam / M_PI + 2);
            const double lamc = cn >= 4 ? 2.356194490192345 : -2.356194490192345 + M_HALFPI * cn;
            // sigma runs from 1 at the band's edge, where x and y join the band without a step, to
            // 0 at the pole, where the facet closes to a point at |y| = pi/2.
            const double sigma = sqrt(3 * (1 - fabs(sin(phi))));
            out[i] = XY{lamc + (lam - lamc) * sigma, (phi < 0 ? -M_FORTPI : M_FORTPI) * (2 - sigma)};
        }
    }
}

// Its inverse, with the image test written as the band and the four cap triangles.
void healpix_inv(VORN, const XY *in, LP *out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = in[i].y, ay = fabs(y);
        const double cn = floor(2 * x / M_PI + 2);
        const double xc = cn >= 4 ? 2.356194490192345 : -2.356194490192345 + M_HALFPI * cn;
        // A triangle's half width is pi/2 - ay, so pi/4 at its base and 0 at its tip. The negated
        // test also sends NaN input to HUGE_VAL.
        if (!(fabs(x) <= M_PI && (ay <= M_FORTPI || fabs(x - xc) <= M_HALFPI - ay))) {
            out[i] = LP{HUGE_VAL, HUGE_VAL};
        } else if (ay <= M_FORTPI) {
            out[i] = LP{x, asin(8 * y / 9.42477796076938)};
        } else {
            // tau is the forward kernel's sigma recovered from the height.
            const double tau = 2.0 - 4 * ay / M_PI;
            out[i] = LP{xc + (x - xc) / tau, (y < 0 ? -1 : 1) * asin(1.0 - tau * tau / 3.0)};
        }
    }
}

// The second field tells apart rows that share a projection name. Only the spherical healpix row
// has kernels, as they ignore the object and hold no ellipsoidal term.
const ProjectionRow rows[] = {
    {"healpix", nullptr, "+vorn=healpix +R=1", 180, -81, 81, healpix_fwd, healpix_inv},
    {"healpix", "healpix_e", "+vorn=healpix +ellps=WGS84", 180, -81, 81, nullptr, nullptr},
    {"rhealpix", nullptr, "+vorn=rhealpix +R=1 +north_square=2 +south_square=1", 180, -81, 81, nullptr, nullptr},
    {"qsc", nullptr, "+vorn=qsc +R=1", 44, -44, 44, nullptr, nullptr},
    {"isea", nullptr, "+vorn=isea +R=1", 180, -81, 81, nullptr, nullptr},
    {"isea", "isea_hex", "+vorn=isea +R=1 +mode=hex +aperture=3 +resolution=5", 180, -81, 81, nullptr, nullptr},
};
const bool added = add_rows(rows);

}  // namespace tessellated
}  // namespace vorn_bench
