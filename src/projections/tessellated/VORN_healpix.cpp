// HEALPix, and rHEALPix with the polar triangles folded into one square at each pole: the
// equal-area layout of an equatorial band and four polar caps, on the sphere or through the
// authalic latitude on the ellipsoid.
#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "geomath/vorn_geomath_private.h"

#include <math.h>

namespace {
constexpr double PHI_STAR = 0.7297276562269663;  // asin(2/3), the edge of the equatorial band
constexpr double THREE_PI_8 = 1.1780972450961724;
constexpr double THREE_PI_4 = 2.356194490192345;
constexpr double THREE_PI = 9.42477796076938;
constexpr double FIVE_PI_4 = 3.9269908169872414;
constexpr double EPS = 1e-15;

struct vorn_opaque {
    int north_square;
    int south_square;
    double qp;
    double rq;  // radius of the sphere of equal area, in units of the ellipsoid's a
    double apa[VORN_APA_SIZE];
};

// Row-major 2x2 rotations by multiples of a quarter turn, indexed by get_rotate_index.
const double rot[7][2][2] = {
    {{1, 0}, {0, 1}},
    {{0, -1}, {1, 0}},
    {{-1, 0}, {0, -1}},
    {{0, 1}, {-1, 0}},
    {{0, 1}, {-1, 0}},
    {{-1, 0}, {0, -1}},
    {{0, -1}, {1, 0}},
};

int get_rotate_index(int k) {
    switch (k) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case -1: return 4;
    case -2: return 5;
    case -3: return 6;
    }
    return 0;
}

double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct Vertex {
    double x, y;
};

// Crossing-number test of a point against a closed outline; vertices themselves are inside.
bool pnpoly(const Vertex *vert, int n, double tx, double ty) {
    for (int i = 0; i < n; ++i)
        if (tx == vert[i].x && ty == vert[i].y) return true;
    int counter = 0;
    Vertex p1 = vert[0];
    for (int i = 1; i <= n; ++i) {
        const Vertex p2 = vert[i % n];
        if (ty > fmin(p1.y, p2.y) && ty <= fmax(p1.y, p2.y) && tx <= fmax(p1.x, p2.x) && p1.y != p2.y) {
            const double xinters = (ty - p1.y) * (p2.x - p1.x) / (p2.y - p1.y) + p1.x;
            if (p1.x == p2.x || tx <= xinters) ++counter;
        }
        p1 = p2;
    }
    return counter % 2 != 0;
}

constexpr double MARGIN = 1e-12;  // far beyond the outline's 1e-15 and the rounding of the tests below

// 1 when (x, y) is inside the outline by more than MARGIN, -1 when outside by more, 0 near it: the
// outline is the band |y| <= pi/4 and, above and below it, the cap triangles (HEALPix) or the
// squares at columns n and s (rHEALPix).
int clearly(double x, double y, bool rhealpix, int n, int s) {
    const double ax = fabs(x), ay = fabs(y);
    if (ax > M_PI + MARGIN || ay > (rhealpix ? THREE_PI_4 : M_HALFPI) + MARGIN) return -1;
    if (ay <= M_FORTPI - MARGIN) return ax <= M_PI - MARGIN ? 1 : 0;
    if (ay < M_FORTPI + MARGIN) return 0;
    double d;  // distance inside the region's sides (negative outside)
    if (!rhealpix) {
        const double cn = floor(2 * x / M_PI + 2);
        const double xc = cn >= 4 ? THREE_PI_4 : -THREE_PI_4 + M_HALFPI * cn;
        d = fmin(M_HALFPI - ay - fabs(x - xc), M_HALFPI - ay);
    } else {
        const double left = -M_PI + (y > 0 ? n : s) * M_HALFPI;
        d = fmin(fmin(x - left, left + M_HALFPI - x), THREE_PI_4 - ay);
    }
    return d > MARGIN ? 1 : (d < -MARGIN ? -1 : 0);
}

// Whether (x, y) lies in the HEALPix image, or with the polar squares at columns n and s in the
// rHEALPix image (unit sphere). Points near the outline take the crossing test of its vertices.
bool in_image(double x, double y, bool rhealpix, int n, int s) {
    const int c = clearly(x, y, rhealpix, n, s);
    if (c) return c > 0;
    if (!rhealpix) {
        const Vertex v[18] = {
            {-M_PI - EPS, M_FORTPI},
            {-THREE_PI_4, M_HALFPI + EPS},
            {-M_HALFPI, M_FORTPI + EPS},
            {-M_FORTPI, M_HALFPI + EPS},
            {0.0, M_FORTPI + EPS},
            {M_FORTPI, M_HALFPI + EPS},
            {M_HALFPI, M_FORTPI + EPS},
            {THREE_PI_4, M_HALFPI + EPS},
            {M_PI + EPS, M_FORTPI},
            {M_PI + EPS, -M_FORTPI},
            {THREE_PI_4, -M_HALFPI - EPS},
            {M_HALFPI, -M_FORTPI - EPS},
            {M_FORTPI, -M_HALFPI - EPS},
            {0.0, -M_FORTPI - EPS},
            {-M_FORTPI, -M_HALFPI - EPS},
            {-M_HALFPI, -M_FORTPI - EPS},
            {-THREE_PI_4, -M_HALFPI - EPS},
            {-M_PI - EPS, -M_FORTPI},
        };
        return pnpoly(v, 18, x, y);
    }
    const double q = M_FORTPI + EPS, t = THREE_PI_4 + EPS;
    const Vertex v[12] = {
        {-M_PI - EPS, q},
        {-M_PI + n * M_HALFPI - EPS, q},
        {-M_PI + n * M_HALFPI - EPS, t},
        {-M_PI + (n + 1) * M_HALFPI + EPS, t},
        {-M_PI + (n + 1) * M_HALFPI + EPS, q},
        {M_PI + EPS, q},
        {M_PI + EPS, -q},
        {-M_PI + (s + 1) * M_HALFPI + EPS, -q},
        {-M_PI + (s + 1) * M_HALFPI + EPS, -t},
        {-M_PI + s * M_HALFPI - EPS, -t},
        {-M_PI + s * M_HALFPI - EPS, -q},
        {-M_PI - EPS, -q},
    };
    return pnpoly(v, 12, x, y);
}

// Authalic latitude of phi on the ellipsoid (radians).
double auth_lat(double phi, VORN P, const vorn_opaque *Q) {
    // The quotient's rounding would move a pole by sqrt(2 eps) through the arcsine.
    if (fabs(phi) == M_HALFPI) return phi;
    double q = vorn_qsfn(sin(phi), P->e, 1.0 - P->es) / Q->qp;
    if (fabs(q) > 1) q = sign(q);
    return asin(q);
}

// HEALPix of the sphere: (lam, phi) radians to unit-sphere (x, y).
XY healpix_sphere(LP lp) {
    XY xy;
    if (fabs(lp.phi) <= PHI_STAR) {
        xy.x = lp.lam;
        xy.y = THREE_PI_8 * sin(lp.phi);
    } else {
        const double cn = floor(2 * lp.lam / M_PI + 2);
        const double lamc = cn >= 4 ? THREE_PI_4 : -THREE_PI_4 + M_HALFPI * cn;
        const double sigma = sqrt(3 * (1 - fabs(sin(lp.phi))));
        xy.x = lamc + (lp.lam - lamc) * sigma;
        xy.y = sign(lp.phi) * M_FORTPI * (2 - sigma);
    }
    return xy;
}

// Inverse HEALPix of the sphere for a point of the image.
LP healpix_sphere_inverse(XY xy) {
    LP lp;
    const double ay = fabs(xy.y);
    if (ay <= M_FORTPI) {
        lp.lam = xy.x;
        lp.phi = asin(8 * xy.y / THREE_PI);
    } else if (ay < M_HALFPI) {
        const double cn = floor(2 * xy.x / M_PI + 2);
        const double xc = cn >= 4 ? THREE_PI_4 : -THREE_PI_4 + M_HALFPI * cn;
        const double tau = 2.0 - 4 * ay / M_PI;
        lp.lam = xc + (xy.x - xc) / tau;
        lp.phi = sign(xy.y) * asin(1.0 - tau * tau / 3.0);
    } else {
        lp.lam = -M_PI;
        lp.phi = sign(xy.y) * M_HALFPI;
    }
    return lp;
}

// The rHEALPix fold (forward) or unfold (inverse) of a point of a polar region.
XY combine_caps(double x, double y, int north_square, int south_square, bool inverse) {
    if (fabs(y) <= M_FORTPI) return XY{x, y};
    const bool north = y > M_FORTPI;
    const int p = north ? north_square : south_square;
    const double Y = north ? M_HALFPI : -M_HALFPI;
    int cn, idx;
    double cx;
    if (!inverse) {
        cn = x < -M_HALFPI ? 0 : (x < 0 ? 1 : (x < M_HALFPI ? 2 : 3));
        cx = -THREE_PI_4 + cn * M_HALFPI;
        idx = get_rotate_index(north ? cn - p : p - cn);
    } else {
        const double d = x - p * M_HALFPI;
        if (north) {
            if (y >= -d - M_FORTPI - EPS && y < d + FIVE_PI_4 - EPS)
                cn = (p + 1) % 4;
            else if (y > -d - M_FORTPI + EPS && y >= d + FIVE_PI_4 - EPS)
                cn = (p + 2) % 4;
            else if (y <= -d - M_FORTPI + EPS && y > d + FIVE_PI_4 + EPS)
                cn = (p + 3) % 4;
            else
                cn = p;
        } else {
            if (y <= d + M_FORTPI + EPS && y > -d - FIVE_PI_4 + EPS)
                cn = (p + 1) % 4;
            else if (y < d + M_FORTPI - EPS && y <= -d - FIVE_PI_4 + EPS)
                cn = (p + 2) % 4;
            else if (y >= d + M_FORTPI - EPS && y < -d - FIVE_PI_4 - EPS)
                cn = (p + 3) % 4;
            else
                cn = p;
        }
        cx = -THREE_PI_4 + p * M_HALFPI;
        idx = get_rotate_index(north ? p - cn : cn - p);
    }
    const double vx = x - cx, vy = y - Y;
    const double base = -THREE_PI_4 + (inverse ? cn : p) * M_HALFPI;
    return XY{base + rot[idx][0][0] * vx + rot[idx][0][1] * vy, Y + rot[idx][1][0] * vx + rot[idx][1][1] * vy};
}

XY s_healpix_forward(LP lp, VORN) { return healpix_sphere(lp); }

XY e_healpix_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    lp.phi = auth_lat(lp.phi, P, Q);
    const XY xy = healpix_sphere(lp);
    return XY{Q->rq * xy.x, Q->rq * xy.y};
}

LP s_healpix_inverse(XY xy, VORN P) {
    if (!in_image(xy.x, xy.y, false, 0, 0)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return healpix_sphere_inverse(xy);
}

LP e_healpix_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    xy.x /= Q->rq;
    xy.y /= Q->rq;
    if (!in_image(xy.x, xy.y, false, 0, 0)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp = healpix_sphere_inverse(xy);
    lp.phi = vorn_authlat(lp.phi, Q->apa);
    return lp;
}

XY s_rhealpix_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    const XY xy = healpix_sphere(lp);
    return combine_caps(xy.x, xy.y, Q->north_square, Q->south_square, false);
}

XY e_rhealpix_forward(LP lp, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    lp.phi = auth_lat(lp.phi, P, Q);
    const XY xy = healpix_sphere(lp);
    const XY r = combine_caps(xy.x, xy.y, Q->north_square, Q->south_square, false);
    return XY{Q->rq * r.x, Q->rq * r.y};
}

LP s_rhealpix_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    if (!in_image(xy.x, xy.y, true, Q->north_square, Q->south_square)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    return healpix_sphere_inverse(combine_caps(xy.x, xy.y, Q->north_square, Q->south_square, true));
}

LP e_rhealpix_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    xy.x /= Q->rq;
    xy.y /= Q->rq;
    if (!in_image(xy.x, xy.y, true, Q->north_square, Q->south_square)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    LP lp = healpix_sphere_inverse(combine_caps(xy.x, xy.y, Q->north_square, Q->south_square, true));
    lp.phi = vorn_authlat(lp.phi, Q->apa);
    return lp;
}

// On the ellipsoid the map is drawn on the sphere of the same area. The object keeps the
// ellipsoid's a, so that its scale factors are relative to the ellipsoid; the points scale by the
// sphere's radius.
void authalic_sphere(VORN P, vorn_opaque *Q) {
    vorn_authset_fill(P->es, Q->apa);
    Q->qp = vorn_qsfn(1.0, P->e, P->one_es);
    Q->rq = sqrt(0.5 * Q->qp);
}
}  // namespace

VORN_PARAMS(healpix) = {{}};
VORN_FACTS(healpix, VORN_FAMILY_TESSELLATED, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=healpix +R=1");
VORN_PROJECTION(healpix, "HEALPix\n\tSph., Ellps.") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    if (P->es != 0.0) {
        authalic_sphere(P, Q);
        P->fwd = e_healpix_forward;
        P->inv = e_healpix_inverse;
    } else {
        P->fwd = s_healpix_forward;
        P->inv = s_healpix_inverse;
    }
    return P;
}

VORN_PARAMS(rhealpix) = {
    vorn_integer("north_square", "0", "position of the north polar square, 0 to 3"),
    vorn_integer("south_square", "0", "position of the south polar square, 0 to 3"),
    {}};
VORN_FACTS(rhealpix, VORN_FAMILY_TESSELLATED, 0, VORN_FORM_SPHERE | VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=rhealpix +R=1 +north_square=2 +south_square=1");
VORN_PROJECTION(rhealpix, "rHEALPix\n\tSph., Ellps.\n\tnorth_square= south_square=") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    Q->north_square = vorn_arg_i(P, "north_square");
    Q->south_square = vorn_arg_i(P, "south_square");
    if (Q->north_square < 0 || Q->north_square > 3 || Q->south_square < 0 || Q->south_square > 3)
        return vorn_setup_failed(P, VORN_ERR_AXIS);
    if (P->es != 0.0) {
        authalic_sphere(P, Q);
        P->fwd = e_rhealpix_forward;
        P->inv = e_rhealpix_inverse;
    } else {
        P->fwd = s_rhealpix_forward;
        P->inv = s_rhealpix_inverse;
    }
    return P;
}
