// Icosahedral Snyder equal-area: the sphere onto the twenty faces of an oriented icosahedron,
// given as plane coordinates, as quad coordinates or as hexagon cells of a discrete global grid.
#include "core/vorn_internal.h"

#include <math.h>
#include <string.h>

namespace {
enum isea_address_form {
    ISEA_GEO = 0,
    ISEA_Q2DI = 1,
    ISEA_SEQNUM = 2,
    ISEA_INTERLEAVE = 3,
    ISEA_PLANE = 4,
    ISEA_Q2DD = 5,
    ISEA_PROJTRI = 6,
    ISEA_VERTEX2DD = 7,
    ISEA_HEX = 8
};

struct isea_dgg {
    int polyhedron;
    double o_lat, o_lon, o_az;
    int pole;
    int topology;
    int aperture;
    int resolution;
    double radius;
    int output;
    // The last triangle and quad found belong to each conversion, not to the object: the point
    // functions keep them locally, so an object can serve concurrent conversions.
    int triangle;
    int quad;
    unsigned long serial;
};

struct isea_geo {
    double lon, lat;
};

struct isea_pt {
    double x, y;
};

struct hex {
    int iso;
    int x, y, z;
};

// Per triangle: the sine and cosine of its centre's latitude and the azimuth from its centre to
// its reference vertex, the same values the search would compute for every point.
struct TriangleConstants {
    double sin_lat, cos_lat, vertex_az;
};

struct vorn_opaque {
    isea_dgg dgg;
    TriangleConstants tri[21];
};

constexpr double DEG120 = 2.0943951023931957;
constexpr double RAD_TO_DEGREES = 57.29577951308232;
constexpr double ISEA_STD_LAT = 1.0172219679233507;
constexpr double ISEA_STD_LON = 0.19634954084936207;
constexpr double ISEA_SCALE = 0.8301572857837595;
constexpr double TABLE_G = 0.6615845383;  // triangle edge scale of the plane layout
constexpr double RPRIME = 0.9103832815309029;
constexpr double E_RAD = 0.9184381870218677;   // latitude of the centres of triangles 1-5
constexpr double F_RAD = 0.18871053072122404;  // latitude of the centres of triangles 6-10
constexpr double V_LAT = 0.46364760899944496;  // atan(1/2), latitude of the vertices
constexpr double G_R = 0.652363139773029;      // a triangle's circumradius (angle) and a margin
constexpr double COS_G_R_FAR = 0.7945;         // below cos(G_R) = 0.79465 by far more than rounding
constexpr double SQRT3 = 1.7320508075688774;
constexpr double TAN_G = 0.7639320224822536;
constexpr double COS_G = 0.7946544722986497;
constexpr double SIN_36 = 0.5877852522924731;
constexpr double COS_36 = 0.8090169943749475;
constexpr double RPRIME_TAN_G_SQ = 0.48367983046245816;
constexpr double TRI_AREA = 0.6954709414939335;  // the constant of the radial law
constexpr double TWO_RPRIME_TAN = 1.8207665630618057;
constexpr double DEG36 = 0.6283185307179586;
constexpr double PRECISION = 5e-6;

const isea_geo icostriangles[21] = {
    {0.0, 0.0},
    {-2.5132741228718345, E_RAD},
    {-1.2566370614359172, E_RAD},
    {0.0, E_RAD},
    {1.2566370614359172, E_RAD},
    {2.5132741228718345, E_RAD},
    {-2.5132741228718345, F_RAD},
    {-1.2566370614359172, F_RAD},
    {0.0, F_RAD},
    {1.2566370614359172, F_RAD},
    {2.5132741228718345, F_RAD},
    {-1.8849555921538759, -F_RAD},
    {-0.6283185307179586, -F_RAD},
    {0.6283185307179586, -F_RAD},
    {1.8849555921538759, -F_RAD},
    {3.141592653589793, -F_RAD},
    {-1.8849555921538759, -E_RAD},
    {-0.6283185307179586, -E_RAD},
    {0.6283185307179586, -E_RAD},
    {1.8849555921538759, -E_RAD},
    {3.141592653589793, -E_RAD},
};

const isea_geo vertex[12] = {
    {0.0, M_HALFPI},
    {3.141592653589793, V_LAT},
    {-1.8849555921538759, V_LAT},
    {-0.6283185307179586, V_LAT},
    {0.6283185307179586, V_LAT},
    {1.8849555921538759, V_LAT},
    {-2.5132741228718345, -V_LAT},
    {-1.2566370614359172, -V_LAT},
    {0.0, -V_LAT},
    {1.2566370614359172, -V_LAT},
    {2.5132741228718345, -V_LAT},
    {0.0, -M_HALFPI},
};

const int tri_v1[21] = {0, 0, 0, 0, 0, 0, 6, 7, 8, 9, 10, 2, 3, 4, 5, 1, 11, 11, 11, 11, 11};

// Ordinates of the rows of triangle centres in the plane layout (unit radius).
const double yc_row[4] = {0.869338676773814, 0.1738677353547628, -0.1738677353547628, -0.869338676773814};

double clamp_unit(double v) { return v > 1.0 ? 1.0 : (v < -1.0 ? -1.0 : v); }

// v into [-pi, pi] after a fmod by 2 pi (one turn at most either way).
double into_pi(double v) {
    if (v > M_PI) v -= M_TWOPI;
    if (v < -M_PI) v += M_TWOPI;
    return v;
}

// Azimuth (radians, from north) from point a to point b on the sphere.
double sph_azimuth(double f_lon, double f_lat, double t_lon, double t_lat) {
    return atan2(cos(t_lat) * sin(t_lon - f_lon), cos(f_lat) * sin(t_lat) - sin(f_lat) * cos(t_lat) * cos(t_lon - f_lon));
}

// The point in the icosahedron's frame: its pole at (o_lat, o_lon), turned by o_az.
isea_geo isea_ctran(const isea_dgg *g, double lam, double phi) {
    const double alpha = g->o_lat;
    const double beta = g->o_lon + M_PI;
    const double cosphi = cos(phi), sinphi = sin(phi);
    const double cosl = cos(lam - beta), sinl = sin(lam - beta);
    isea_geo r;
    r.lon = into_pi(fmod(atan2(cosphi * sinl, sin(alpha) * cosphi * cosl + cos(alpha) * sinphi) + beta, M_TWOPI));
    r.lat = asin(clamp_unit(sin(alpha) * sinphi - cos(alpha) * cosphi * cosl));
    r.lon = into_pi(fmod(r.lon - (M_PI - g->o_az + g->o_lon) + M_PI, M_TWOPI));
    return r;
}

// Turn of (x, y) counter-clockwise by the angle whose negative is r (radians).
isea_pt rotate_by(isea_pt p, double cos_r, double sin_r) {
    return isea_pt{p.x * cos_r + p.y * sin_r, -p.x * sin_r + p.y * cos_r};
}

// Snyder's mapping: the point's position in its triangle (unit radius) and the triangle, 1 to 20;
// 0 when no triangle takes the point.
int isea_snyder_forward(const TriangleConstants *tc, isea_geo ll, isea_pt *out) {
    const double sinlat = sin(ll.lat), coslat = cos(ll.lat);
    for (int i = 1; i <= 20; ++i) {
        const isea_geo c = icostriangles[i];
        const double cosdl = cos(ll.lon - c.lon);
        const double cosz = clamp_unit(tc[i].sin_lat * sinlat + tc[i].cos_lat * coslat * cosdl);
        // Most triangles are far: their cosine alone settles it, well clear of rounding.
        if (cosz < COS_G_R_FAR) continue;
        const double z = acos(cosz);
        // Written as "not within", so a NaN takes no triangle.
        if (!(z <= G_R)) continue;
        double Az = atan2(coslat * sin(ll.lon - c.lon), tc[i].cos_lat * sinlat - tc[i].sin_lat * coslat * cosdl) -
                    tc[i].vertex_az;
        if (Az < 0.0) Az += M_TWOPI;
        int k = 0;
        while (Az > DEG120 && k < 3) {
            Az -= DEG120;
            ++k;
        }
        const double q = atan2(TAN_G, cos(Az) + SQRT3 * sin(Az));
        if (!(z <= q + PRECISION)) continue;
        const double H = acos(sin(Az) * SIN_36 * COS_G - cos(Az) * COS_36);
        const double A = Az + DEG36 + H - M_PI;
        double Ap = atan2(2.0 * A, RPRIME_TAN_G_SQ - 2.0 * A * SQRT3);
        const double d = TRI_AREA / (cos(Ap) + SQRT3 * sin(Ap));
        const double f = d / (TWO_RPRIME_TAN * sin(q / 2.0));
        const double rho = TWO_RPRIME_TAN * f * sin(z / 2.0);
        Ap = Ap + DEG120 * k;
        out->x = rho * sin(Ap);
        out->y = rho * cos(Ap);
        return i;
    }
    return 0;
}

bool down_triangle(int tri) { return (((tri - 1) / 5) % 2) == 1; }

// The cell of a point in a quad's hexagon grid, in cube coordinates (x + y + z = 0).
hex hexbin2(double width, double x, double y) {
    x = x / 0.8660254037844387;  // the lattice is skewed by 30 degrees
    y = y - x / 2.0;
    x = x / width;
    y = y / width;
    const double z = -x - y;
    int ix = (int)floor(x + 0.5), iy = (int)floor(y + 0.5), iz = (int)floor(z + 0.5);
    const int s = ix + iy + iz;
    if (s) {
        const double abs_dx = fabs(ix - x), abs_dy = fabs(iy - y), abs_dz = fabs(iz - z);
        if (abs_dx >= abs_dy && abs_dx >= abs_dz)
            ix -= s;
        else if (abs_dy >= abs_dx && abs_dy >= abs_dz)
            iy -= s;
        else
            iz -= s;
    }
    hex h;
    h.iso = 0;
    h.x = ix;
    h.y = iy;
    h.z = -ix - iy;
    return h;
}

// Cell side of the grid: cells along a quad's edge.
int grid_side(const isea_dgg *g) {
    return g->aperture > 0 ? (int)(pow(g->aperture, g->resolution / 2.0) + 0.5) : g->resolution;
}

// The quad a neighbouring bottom quad's edge cell belongs to: the top quad up and to the right,
// wrapping from the last column to the first.
int upper_right_quad(int quad) { return (quad - 5) % 5 + 1; }

// Integer cell of a quad point for aperture 3 at an odd resolution; updates *quad.
isea_pt isea_dddi_ap3odd(const isea_dgg *g, int *quad, isea_pt pt) {
    const double hexwidth = 0.8660254037844387 / ((pow(2.0, g->resolution) + 1) / 2);
    const double sidelength = (pow(2.0, g->resolution) + 1) / 2;
    const int maxcoord = (int)(sidelength * 2.0 + 0.5);
    const hex h = hexbin2(hexwidth, pt.x, pt.y);
    int d = h.x - h.z;
    int i = h.x + h.y + h.y;
    if (*quad <= 5) {
        if (d == 0 && i == maxcoord) {
            *quad = 0;
            d = 0;
            i = 0;
        } else if (i == maxcoord) {
            *quad += 1;
            if (*quad == 6) *quad = 1;
            i = maxcoord - d;
            d = 0;
        } else if (d == maxcoord) {
            *quad += 5;
            d = 0;
        }
    } else {
        if (i == 0 && d == maxcoord) {
            *quad = 11;
            d = 0;
            i = 0;
        } else if (d == maxcoord) {
            *quad += 1;
            if (*quad == 11) *quad = 6;
            d = maxcoord - i;
            i = 0;
        } else if (i == maxcoord) {
            *quad = upper_right_quad(*quad);
            i = 0;
        }
    }
    return isea_pt{(double)d, (double)i};
}

// Integer cell of a quad point; updates *quad.
isea_pt isea_dddi(const isea_dgg *g, int *quad, isea_pt pt) {
    if (g->aperture == 3 && g->resolution % 2 != 0) return isea_dddi_ap3odd(g, quad, pt);
    const int sidelength = grid_side(g);
    const double hexwidth = 1.0 / sidelength;
    pt = rotate_by(pt, 0.8660254037844387, 0.49999999999999994);  // by -30 degrees
    hex h = hexbin2(hexwidth, pt.x, pt.y);
    h.iso = 0;
    if (*quad <= 5) {
        if (h.x == 0 && h.z == -sidelength) {
            *quad = 0;
            h.z = 0;
            h.y = 0;
            h.x = 0;
        } else if (h.z == -sidelength) {
            *quad = *quad + 1;
            if (*quad == 6) *quad = 1;
            h.y = sidelength - h.x;
            h.z = h.x - sidelength;
            h.x = 0;
        } else if (h.x == sidelength) {
            *quad += 5;
            h.y = -h.z;
            h.x = 0;
        }
    } else {
        if (h.z == 0 && h.x == sidelength) {
            *quad = 11;
            h.x = 0;
            h.y = 0;
            h.z = 0;
        } else if (h.x == sidelength) {
            *quad = *quad + 1;
            if (*quad == 11) *quad = 6;
            h.x = h.y + sidelength;
            h.y = 0;
            h.z = -h.x;
        } else if (h.y == -sidelength) {
            *quad = upper_right_quad(*quad);
            h.y = 0;
            h.z = -h.x;
        }
    }
    return isea_pt{(double)h.x, (double)-h.z};
}

XY s_forward(LP lp, VORN P) {
    const isea_dgg *g = &vorn_opaque_of<vorn_opaque>(P)->dgg;
    const isea_geo r = isea_ctran(g, lp.lam, lp.phi);
    isea_pt tri_pt;
    const int tri = isea_snyder_forward(vorn_opaque_of<vorn_opaque>(P)->tri, r, &tri_pt);
    // Every finite point has a triangle; rounding or a NaN that escapes them all fails the point.
    if (!tri) {
        vorn_log(P->ctx, 1, "impossible transform: %f %f is not on any triangle", r.lon * RAD_TO_DEGREES,
                 r.lat * RAD_TO_DEGREES);
        return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    }
    tri_pt.x *= g->radius;
    tri_pt.y *= g->radius;
    XY xy;
    if (g->output == ISEA_PLANE) {
        const int t = (tri - 1) % 20;
        if (down_triangle(tri)) tri_pt = rotate_by(tri_pt, -1.0, -sin(M_PI));
        const double xc = RPRIME * (2.0 * TABLE_G * ((t % 5) - 2) + (t > 9 ? TABLE_G : 0.0)) * g->radius;
        const double yc = yc_row[t / 5] * g->radius;
        xy.x = tri_pt.x + xc;
        xy.y = tri_pt.y + yc;
        return xy;
    }
    // The other forms work on the standard triangle.
    isea_pt p = {tri_pt.x / g->radius * ISEA_SCALE + 0.5, tri_pt.y / g->radius * ISEA_SCALE + 0.28867513459481287};
    const int t = tri - 1;
    int quad = (t % 5) + 5 * (t / 10) + 1;
    if (down_triangle(tri)) {
        p = rotate_by(p, cos(-4.1887902047863905), sin(-4.1887902047863905));
        p.x += 0.5;
        p.y += 0.8660254037844386;
    } else {
        p = rotate_by(p, cos(-1.0471975511965976), sin(-1.0471975511965976));
    }
    if (g->output == ISEA_Q2DD) return XY{p.x, p.y};
    const isea_pt di = isea_dddi(g, &quad, p);
    if (g->output == ISEA_HEX) return XY{di.x * 16 + quad, di.y};
    return XY{di.x, di.y};
}

bool text_is(const char *s, const char *what) { return s && strcmp(s, what) == 0; }
}  // namespace

VORN_PARAMS(isea) = {
    vorn_text("orient", nullptr, "orientation of the icosahedron: isea or pole"),
    vorn_angle("azi", nullptr, "azimuth of the icosahedron"),
    vorn_text("mode", nullptr, "output: plane, di, dd or hex"),
    vorn_flag("rescale", "scale to the unit icosahedron"),
    vorn_integer("resolution", "4", "resolution of the grid"),
    vorn_integer("aperture", "3", "aperture of the grid"),
    {}};
VORN_FACTS(isea, VORN_FAMILY_TESSELLATED, 0, VORN_FORM_SPHERE,
           "+vorn=isea +R=1");
VORN_PROJECTION(isea, "Icosahedral Snyder Equal Area\n\tSph") {
    auto *Q = vorn_opaque_new<vorn_opaque>(P);
    if (!Q) return vorn_setup_failed(P, 0);
    isea_dgg *g = &Q->dgg;
    g->polyhedron = 20;
    g->o_lat = ISEA_STD_LAT;
    g->o_lon = ISEA_STD_LON;
    g->o_az = 0.0;
    g->pole = 0;
    g->topology = 6;
    g->aperture = 4;
    g->resolution = 6;
    g->radius = 1.0;
    g->output = ISEA_PLANE;
    g->serial = 0;

    P->fwd = s_forward;
    if (vorn_given(P, "orient")) {
        const char *opt = vorn_arg_s(P, "orient");
        if (text_is(opt, "isea")) {
            g->o_lat = ISEA_STD_LAT;
            g->o_lon = ISEA_STD_LON;
            g->o_az = 0.0;
        } else if (text_is(opt, "pole")) {
            g->o_lat = M_HALFPI;
            g->o_lon = 0.0;
            g->o_az = 0.0;
        } else {
            return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
        }
    }
    if (vorn_given(P, "azi")) g->o_az = vorn_arg_f(P, "azi");
    if (vorn_given(P, "lon_0")) g->o_lon = vorn_arg_f(P, "lon_0");
    if (vorn_given(P, "lat_0")) g->o_lat = vorn_arg_f(P, "lat_0");
    if (vorn_given(P, "mode")) {
        const char *opt = vorn_arg_s(P, "mode");
        if (text_is(opt, "plane"))
            g->output = ISEA_PLANE;
        else if (text_is(opt, "di"))
            g->output = ISEA_Q2DI;
        else if (text_is(opt, "dd"))
            g->output = ISEA_Q2DD;
        else if (text_is(opt, "hex"))
            g->output = ISEA_HEX;
        else
            return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
    }
    if (vorn_given(P, "rescale")) g->radius = ISEA_SCALE;
    g->resolution = vorn_arg_i(P, "resolution");
    g->aperture = vorn_arg_i(P, "aperture");
    // Cell numbers are ints: a grid too fine (or of no cells) for them is refused, as an
    // unusable mode is.
    if (g->output == ISEA_Q2DI || g->output == ISEA_HEX) {
        const bool odd3 = g->aperture == 3 && g->resolution % 2 != 0;
        const double side = odd3 ? (pow(2.0, g->resolution) + 1) / 2
                                 : (g->aperture > 0 ? floor(pow(g->aperture, g->resolution / 2.0) + 0.5) : g->resolution);
        if (!(side >= 1.0 && side <= 1 << 24)) return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
    }
    for (int i = 1; i <= 20; ++i) {
        const isea_geo c = icostriangles[i], v = vertex[tri_v1[i]];
        Q->tri[i].sin_lat = sin(c.lat);
        Q->tri[i].cos_lat = cos(c.lat);
        Q->tri[i].vertex_az = sph_azimuth(c.lon, c.lat, v.lon, v.lat);
    }
    P->es = 0.0;
    return P;
}
