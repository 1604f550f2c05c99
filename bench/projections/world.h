// Benchmark rows of the miscellaneous world family.
namespace vorn_bench {
namespace world {

// Hammer's shape and area factors as the set-up reads them (defaults 1/2 and 1).
void hammer_factors(VORN P, double *w, double *m, double *rm) {
    *w = vorn_param(P->ctx, P->params, "tW").i ? fabs(vorn_param(P->ctx, P->params, "dW").f) : 0.5;
    // The sign of M is dropped. The product m * rm is 1 / w whatever M is, so M stretches x and
    // shrinks y by the same factor. The defaults give rm = 1 and m = 2.
    const double M = vorn_param(P->ctx, P->params, "tM").i ? fabs(vorn_param(P->ctx, P->params, "dM").f) : 1.0;
    *rm = 1. / M;
    *m = M / *w;
}

// Hammer: the equatorial azimuthal equal-area of the scaled longitude, stretched.
void hammer_fwd(VORN P, const LP *in, XY *out, size_t n) {
    double w, m, rm;
    // Read once per batch, so the loop does no parameter lookups.
    hammer_factors(P, &w, &m, &rm);
    for (size_t i = 0; i < n; ++i) {
        const double cosphi = cos(in[i].phi), wl = w * in[i].lam;
        // With w = 1/2 and longitudes within 180 degrees, wl stays within 90 degrees and the
        // divisor is at least 1.
        const double d = sqrt(2. / (1. + cosphi * cos(wl)));
        out[i] = XY{m * d * cosphi * sin(wl), rm * d * sin(in[i].phi)};
    }
}

// Its inverse through the azimuthal equal-area's half-angle cosine z.
void hammer_inv(VORN P, const XY *in, LP *out, size_t n) {
    double w, m, rm;
    hammer_factors(P, &w, &m, &rm);
    for (size_t i = 0; i < n; ++i) {
        // Undoes the stretch: since w * rm * m is 1, X and Y are the plain azimuthal coordinates.
        const double X = w * in[i].x * rm, Y = in[i].y / rm;
        // z equals 1 / d of the forward; it is real only while X * X + Y * Y is at most 4.
        const double z = sqrt(1. - 0.25 * X * X - 0.25 * Y * Y);
        // For x = 2.828, y = 0 and the defaults, X = 1.414 and z = 0.707, so atan2(1, 0) / 0.5
        // gives longitude pi.
        out[i] = LP{atan2(X * z, 2. * z * z - 1.) / w, asin(z * Y)};
    }
}

// Aitoff: twice the azimuthal equidistant of half the longitude, the distance from its sine near
// the centre.
void aitoff_fwd(VORN, const LP *in, XY *out, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const double c = 0.5 * in[i].lam, cosphi = cos(in[i].phi), sinphi = sin(in[i].phi);
        const double cpsc = cosphi * sin(c), cosd = cosphi * cos(c);
        const double sind = sqrt(sinphi * sinphi + cpsc * cpsc);
        // acos loses digits when cosd is near 1, so distances under 45 degrees go through asin.
        const double d = sind < cosd ? asin(sind) : acos(cosd);
        // At the centre d / sind would be 0 / 0; its limit is 1.
        const double r = d != 0. ? d / sind : 1.;
        out[i] = XY{2. * r * cpsc, r * sinphi};
    }
}

// The forward and inverse routines come last, null where this table supplies none. They apply no
// radius, matching +R=1.
const ProjectionRow rows[] = {
    {"aitoff", nullptr, "+vorn=aitoff +R=1", 180, -81, 81, aitoff_fwd, nullptr},
    {"apian", nullptr, "+vorn=apian +R=1", 180, -81, 81, nullptr, nullptr},
    {"august", nullptr, "+vorn=august +R=1", 180, -81, 81, nullptr, nullptr},
    {"bacon", nullptr, "+vorn=bacon +R=1", 180, -81, 81, nullptr, nullptr},
    {"chamb", nullptr, "+vorn=chamb +R=1 +lat_1=40 +lon_1=-100 +lat_2=40 +lon_2=-80 +lat_3=20 +lon_3=-90", 30, 7.5, 52.5, nullptr, nullptr},
    {"hammer", nullptr, "+vorn=hammer +R=1", 180, -81, 81, hammer_fwd, hammer_inv},
    {"lagrng", nullptr, "+vorn=lagrng +R=1 +W=2 +lat_1=10", 180, -81, 81, nullptr, nullptr},
    {"larr", nullptr, "+vorn=larr +R=1", 180, -81, 81, nullptr, nullptr},
    {"lask", nullptr, "+vorn=lask +R=1", 180, -81, 81, nullptr, nullptr},
    {"nicol", nullptr, "+vorn=nicol +R=1", 90, -81, 81, nullptr, nullptr},
    {"oea", nullptr, "+vorn=oea +R=1 +m=2 +n=3 +theta=20 +lat_0=30", 60, -15, 75, nullptr, nullptr},
    {"ortel", nullptr, "+vorn=ortel +R=1", 180, -81, 81, nullptr, nullptr},
    {"vandg", nullptr, "+vorn=vandg +R=1", 170, -81, 81, nullptr, nullptr},
    {"vandg2", nullptr, "+vorn=vandg2 +R=1", 180, -81, 81, nullptr, nullptr},
    {"vandg3", nullptr, "+vorn=vandg3 +R=1", 180, -81, 81, nullptr, nullptr},
    {"vandg4", nullptr, "+vorn=vandg4 +R=1", 180, -81, 81, nullptr, nullptr},
    {"wag7", nullptr, "+vorn=wag7 +R=1", 180, -81, 81, nullptr, nullptr},
    {"wintri", nullptr, "+vorn=wintri +R=1", 180, -81, 81, nullptr, nullptr},
};
// The initialiser registers the rows during static initialisation, so it must follow their
// definition.
const bool added = add_rows(rows);

}  // namespace world
}  // namespace vorn_bench
