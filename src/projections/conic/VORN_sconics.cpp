// Seven simple conics on the sphere with two standard parallels: Euler, Murdoch I to III,
// perspective, Tissot and Vitkovsky I. They differ in the cone constant and the radius law.
#include "core/vorn_internal.h"
#include "projections/conic/vorn_conic.h"

namespace {
constexpr double EPS10 = VORN_CONIC_EPS10;

// Picks the radius law in s_forward and s_inverse and the constants in setup. Four types have no
// case of their own in the first two and share the default law.
enum Type { EULER = 0,
            MURD1 = 1,
            MURD2 = 2,
            MURD3 = 3,
            PCONIC = 4,
            TISSOT = 5,
            VITK1 = 6 };

// Filled once by setup and then only read. rho_c is a radius offset in most laws, but for TISSOT
// it is the constant under the square root, and PCONIC leaves it unused in favour of c1 and c2.
struct vorn_opaque {
    double n;
    double rho_c;
    double rho_0;
    double sig;
    double c1;
    double c2;
    int type;
};

XY s_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    double rho;
    switch (Q->type) {
    case MURD2:
        // A quarter circle from the mean parallel is where the tangent law runs off to infinity.
        if (!(fabs(Q->sig - lp.phi) < M_HALFPI - EPS10)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        rho = Q->rho_c + tan(Q->sig - lp.phi);
        break;
    case PCONIC:
        // The perspective centre sees nothing a quarter circle or more from the mean parallel.
        if (!(fabs(lp.phi - Q->sig) < M_HALFPI - EPS10)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
        rho = Q->c2 * (Q->c1 - tan(lp.phi - Q->sig));
        break;
    case TISSOT:
        // Tissot's law is an equal-area-like square root; the radius keeps the sign of the cone.
        rho = copysign(sqrt((Q->rho_c - 2. * sin(lp.phi)) / Q->n), Q->n);
        break;
    default:
        // EULER, MURD1, MURD3 and VITK1: the radius drops by exactly the latitude gained, so the
        // parallels are evenly spaced along a meridian.
        rho = Q->rho_c - lp.phi;
        break;
    }
    return vorn_conic_xy(rho, lp.lam, Q->n, Q->rho_0);
}

LP s_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    vorn_conic_polar pc;
    LP lp;
    // On failure the helper has already reported the error. On success lp.lam is final and pc.rho
    // carries the sign of n, so the switch has only the latitude left to find.
    if (!vorn_conic_inverse_start(P, xy, Q->rho_0, Q->n, &pc, &lp)) return vorn_failed_point{};
    switch (Q->type) {
    case MURD2:
        lp.phi = Q->sig - atan(pc.rho - Q->rho_c);
        break;
    case PCONIC:
        lp.phi = atan(Q->c1 - pc.rho / Q->c2) + Q->sig;
        break;
    case TISSOT: {
        // The forward's law solved for the sine of the latitude, from n * rho^2 = rho_c - 2
        // sin(phi). Squaring drops the sign of rho, which is the sign of n anyway.
        const double s = .5 * (Q->rho_c - Q->n * pc.rho * pc.rho);
        // Written as a negated test so that a NaN fails too. A sine above 1 by no more than the
        // tolerance is rounding at a pole, and the next line puts it there, since asin would
        // return NaN.
        if (!(fabs(s) <= 1. + EPS10)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
        lp.phi = fabs(s) >= 1. ? copysign(M_HALFPI, s) : asin(s);
        break;
    }
    default:
        lp.phi = Q->rho_c - pc.rho;
        break;
    }
    // A radius outside the annulus between the poles' images has no latitude.
    if (vorn_conic_beyond_pole(lp.phi)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // The check above lets a latitude exceed a pole by the tolerance; this brings it back to
    // exactly a quarter circle.
    lp.phi = vorn_conic_clamp_pole(lp.phi);
    return lp;
}

// Constants of the cone of the given type through lat_1 and lat_2.
VORN setup(VORN P, Type type) {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->type = type;
    // Neither parallel has a default, so both must be given, even for a cone meant to be symmetric
    // about one latitude.
    if (!vorn_given(P, "lat_1") || !vorn_given(P, "lat_2"))
        return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_MISSING);
    const double p1 = vorn_arg_f(P, "lat_1");
    const double p2 = vorn_arg_f(P, "lat_2");
    const double del = .5 * (p2 - p1);
    Q->sig = .5 * (p2 + p1);
    // Equal parallels give del = 0, a divisor in several cases below; opposite ones, such as -30
    // and 30, give sig = 0, where n vanishes and 1 / tan(sig) is infinite. For 20 and 60 degrees
    // del is 20 and sig is 40.
    if (fabs(del) < EPS10 || fabs(Q->sig) < EPS10) return vorn_setup_failed(P, VORN_ERR_LAT1_LAT2_ABS_EQUAL);
    double cs;
    switch (type) {
    case TISSOT:
        Q->n = sin(Q->sig);
        cs = cos(del);
        // A number plus its reciprocal is at least 2 in size, so with cos(del) positive, rho_c - 2
        // sin(phi) never has the opposite sign to n and the root is real. For 20 and 60 degrees n
        // is 0.6428 and rho_c about 2.146.
        Q->rho_c = Q->n / cs + cs / Q->n;
        Q->rho_0 = copysign(sqrt((Q->rho_c - 2. * sin(P->phi0)) / Q->n), Q->n);
        break;
    case MURD1:
        Q->rho_c = sin(del) / (del * tan(Q->sig)) + Q->sig;
        // Here as in the other cases, rho_0 is the type's own radius law taken at phi0, which puts
        // the origin at y = 0. Change a law in s_forward and this must change with it, as must
        // s_inverse.
        Q->rho_0 = Q->rho_c - P->phi0;
        Q->n = sin(Q->sig);
        break;
    case MURD2:
        cs = sqrt(cos(del));
        Q->rho_c = cs / tan(Q->sig);
        Q->rho_0 = Q->rho_c + tan(Q->sig - P->phi0);
        Q->n = sin(Q->sig) * cs;
        break;
    case MURD3:
        Q->rho_c = del / (tan(Q->sig) * tan(del)) + Q->sig;
        Q->rho_0 = Q->rho_c - P->phi0;
        Q->n = sin(Q->sig) * sin(del) * tan(del) / (del * del);
        break;
    case EULER:
        Q->n = sin(Q->sig) * sin(del) / del;
        Q->rho_c = .5 * del / (tan(.5 * del) * tan(Q->sig)) + Q->sig;
        Q->rho_0 = Q->rho_c - P->phi0;
        break;
    case PCONIC:
        // These constants make n * rho equal the cosine of the latitude at both lat_1 and lat_2,
        // so the two parallels keep their true length: at 60 degrees, 0.6428 * 0.7779 = 0.5.
        Q->n = sin(Q->sig);
        Q->c2 = cos(del);
        Q->c1 = 1. / tan(Q->sig);
        if (fabs(P->phi0 - Q->sig) - EPS10 >= M_HALFPI) return vorn_setup_failed(P, VORN_ERR_LAT0_HALF_PI_FROM_MEAN);
        Q->rho_0 = Q->c2 * (Q->c1 - tan(P->phi0 - Q->sig));
        break;
    case VITK1:
        cs = tan(del);
        Q->n = cs * sin(Q->sig) / del;
        // The same rho_c as MURD3, so the two differ only in n: about 0.670 here against 0.657
        // there for 20 and 60 degrees. This n makes the mean parallel true to length, n * (rho_c -
        // sig) being cos(sig).
        Q->rho_c = del / (cs * tan(Q->sig)) + Q->sig;
        Q->rho_0 = Q->rho_c - P->phi0;
        break;
    }
    P->inv = s_inverse;
    P->fwd = s_forward;
    // The formulas are spherical, so an ellipsoid given by the user is treated as a sphere.
    P->es = 0.;
    return P;
}
}  // namespace

VORN_PARAMS(euler) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
VORN_FACTS(euler, VORN_FAMILY_CONIC, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=euler +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(euler, "Euler\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, EULER); }
VORN_PARAMS(murd1) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
VORN_FACTS(murd1, VORN_FAMILY_CONIC, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=murd1 +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(murd1, "Murdoch I\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, MURD1); }
VORN_PARAMS(murd2) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
VORN_FACTS(murd2, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=murd2 +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(murd2, "Murdoch II\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, MURD2); }
VORN_PARAMS(murd3) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
VORN_FACTS(murd3, VORN_FAMILY_CONIC, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=murd3 +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(murd3, "Murdoch III\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, MURD3); }
VORN_PARAMS(pconic) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
// With lat_0=40 equal to the mean of the two parallels, the tangent in rho_0 is zero and rho_0 is
// just c2 * c1, about 1.12.
VORN_FACTS(pconic, VORN_FAMILY_CONIC, 0, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=pconic +R=6371000 +lat_1=20 +lat_2=60 +lat_0=40");
VORN_PROJECTION(pconic, "Perspective Conic\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, PCONIC); }
VORN_PARAMS(tissot) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
// Equal area follows from the radius law: differentiating n * rho^2 = rho_c - 2 sin(phi) gives n *
// rho * drho = -cos(phi) * dphi, the area element of the sphere apart from its sign.
VORN_FACTS(tissot, VORN_FAMILY_CONIC, VORN_PROP_EQUAL_AREA, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=tissot +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(tissot, "Tissot\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, TISSOT); }
VORN_PARAMS(vitk1) = {
    vorn_angle("lat_1", nullptr, "first standard parallel"),
    vorn_angle("lat_2", nullptr, "second standard parallel"),
    {}};
VORN_FACTS(vitk1, VORN_FAMILY_CONIC, VORN_PROP_EQUIDISTANT, VORN_FORM_SPHERE | VORN_FORM_INVERSE,
           "+vorn=vitk1 +R=6371000 +lat_1=20 +lat_2=60");
VORN_PROJECTION(vitk1, "Vitkovsky I\n\tConic, Sph\n\tlat_1= and lat_2=") { return setup(P, VITK1); }
