// Benchmark rows of the oblique family.
namespace vorn_bench {
namespace oblique {

// Hotine's constants of a central-point definition with alpha alone.
struct HotineConsts {
    // singam and cosgam belong to the central line's azimuth where it crosses W = 1, sinrot and
    // cosrot to alpha, the turn from (u, v) to (x, y). u0 is the distance along the line from that
    // crossing to the centre.
    double A, B, E, ArB, BrA, singam, cosgam, sinrot, cosrot, u0;
};

// Reads alpha in radians and uses it both as the line's azimuth at the centre and as the grid
// rotation. phi0 must not be a pole, since D divides by its cosine.
HotineConsts hotine(VORN P) {
    HotineConsts h;
    const double alpha = vorn_param(P->ctx, P->params, "ralpha").f;
    const double es = P->es, e = P->e, phi0 = P->phi0;
    const double s = sin(phi0), c = cos(phi0), con = 1. - es * s * s, com = sqrt(1. - es);
    h.B = sqrt(1. + es * c * c * c * c / (1. - es));
    h.A = P->k0 * h.B * com / con;
    const double D = h.B * com / (c * sqrt(con));
    double F = D * D - 1.;
    // F takes the sign of phi0, so the F + D that follows is above 1 north of the equator and
    // below 1 south of it.
    F = F <= 0. ? 0. : (phi0 < 0. ? -sqrt(F) : sqrt(F));
    F += D;
    const double ts = tan(0.5 * (M_HALFPI - phi0)) / pow((1. - e * s) / (1. + e * s), 0.5 * e);
    // Scaling by ts^B makes E / ts^B equal F at phi0, which is what ties W in both kernels to the
    // centre.
    h.E = F * pow(ts, h.B);
    // D is at least 1 at any latitude short of the poles, so the argument stays within asin's
    // range.
    const double gamma0 = asin(sin(alpha) / D);
    h.singam = sin(gamma0);
    h.cosgam = cos(gamma0);
    h.sinrot = sin(alpha);
    h.cosrot = cos(alpha);
    h.ArB = h.A / h.B;
    h.BrA = 1. / h.ArB;
    h.u0 = fabs(h.ArB * atan2(sqrt(D * D - 1.), cos(alpha)));
    if (phi0 < 0.) h.u0 = -h.u0;
    return h;
}

// Oblique Mercator away from the poles and the central line's poles.
void omerc_fwd(VORN P, const LP *in, XY *out, size_t n) {
    const HotineConsts h = hotine(P);
    const double e = P->e, he = 0.5 * e;
    for (size_t i = 0; i < n; ++i) {
        const double phi = in[i].phi, es = e * sin(phi);
        const double ts = tan(0.5 * (M_HALFPI - phi)) / pow((1. - es) / (1. + es), he);
        // S and T are the hyperbolic sine and cosine of log W, hence T >= 1 and the division by T
        // below cannot fail.
        const double W = h.E / pow(ts, h.B), rW = 1. / W;
        const double S = .5 * (W - rW), T = .5 * (W + rW);
        const double Bl = h.B * in[i].lam, V = sin(Bl);
        const double U = (S * h.singam - V * h.cosgam) / T;
        const double v = 0.5 * h.ArB * log((1. - U) / (1. + U));
        // Where W = 1 and lam = 0 this gives v = 0 and u = -u0, so lam has to be counted from the
        // meridian of that crossing and not from the centre's.
        const double u = h.ArB * atan2(S * h.cosgam + V * h.singam, cos(Bl)) - h.u0;
        out[i].x = v * h.cosrot + u * h.sinrot;
        // With alpha = 0 the pair is x = v, y = u; with alpha = 90 degrees it is x = u, y = -v.
        // The inverse applies the transposed rotation.
        out[i].y = u * h.cosrot - v * h.sinrot;
    }
}

// Its inverse, with the latitude by the same fixed-point iteration as vorn_phi2.
void omerc_inv(VORN P, const XY *in, LP *out, size_t n) {
    const HotineConsts h = hotine(P);
    const double e = P->e, he = 0.5 * e, rB = 1. / h.B;
    for (size_t i = 0; i < n; ++i) {
        const double x = in[i].x, y = in[i].y;
        const double v = x * h.cosrot - y * h.sinrot;
        const double u = y * h.cosrot + x * h.sinrot + h.u0;
        const double Qp = exp(-h.BrA * v), rQ = 1. / Qp;
        const double Sp = .5 * (Qp - rQ), Tp = .5 * (Qp + rQ);
        const double Vp = sin(h.BrA * u);
        const double Up = (Vp * h.cosgam + Sp * h.singam) / Tp;
        // The square root is W again, so E / W is ts^B and the power rB leaves ts.
        const double ts = pow(h.E / sqrt((1. + Up) / (1. - Up)), rB);
        // The starting value is the latitude for e = 0; on a sphere the first step then changes
        // nothing and the loop ends.
        double phi = M_HALFPI - 2. * atan(ts);
        for (int k = 15; k; --k) {
            const double con = e * sin(phi);
            const double dphi = M_HALFPI - 2. * atan(ts * pow((1. - con) / (1. + con), he)) - phi;
            phi += dphi;
            // Written as a negated comparison so that a NaN step also leaves the loop. After 15
            // steps the last value is kept without any signal.
            if (!(fabs(dphi) > 1e-10)) break;
        }
        out[i] = LP{-rB * atan2(Sp * h.cosgam - Vp * h.singam, cos(h.BrA * u)), phi};
    }
}

// The omerc definition gives alpha and no separate rectification angle, which is the one case
// hotine() covers.
const ProjectionRow rows[] = {
    {"krovak", nullptr, "+vorn=krovak +ellps=bessel", 12, 40.5, 58.5, nullptr, nullptr},
    {"labrd", nullptr, "+vorn=labrd +ellps=intl +lon_0=46.4372291 +lat_0=-18.9 +azi=18.9 +k_0=0.9995 +x_0=400000 +y_0=800000", 4, -25.3, -12.7, nullptr, nullptr},
    {"nzmg", nullptr, "+vorn=nzmg +ellps=intl", 7, -47.3, -34.7, nullptr, nullptr},
    {"ob_tran", nullptr, "+vorn=ob_tran +o_vorn=eqc +o_lat_p=37.5 +o_lon_p=20 +R=6371000", 180, -72, 72, nullptr, nullptr},
    {"omerc", nullptr, "+vorn=omerc +ellps=WGS84 +lat_0=4 +lonc=115 +alpha=53.31582047 +k=0.99984 +x_0=590476.87 +y_0=442857.65", 30, -23, 31, omerc_fwd, omerc_inv},
    {"somerc", nullptr, "+vorn=somerc +ellps=bessel +lat_0=46.95240555555556 +lon_0=7.439583333333333 +k_0=1 +x_0=600000 +y_0=200000", 60, 11, 83, nullptr, nullptr},
    {"tpeqd", nullptr, "+vorn=tpeqd +ellps=WGS84 +lat_1=40 +lon_1=-10 +lat_2=50 +lon_2=20", 60, 9, 81, nullptr, nullptr},
};
// Registration happens during static initialisation; rows has to stay above this line so that it
// is initialised first.
const bool added = add_rows(rows);

}  // namespace oblique
}  // namespace vorn_bench
