// Extended transverse Mercator, and utm: the same series about a zone's central meridian.
// Conformal latitude and trigonometric series of order 6 in the third flattening, accurate far
// from the central meridian.
#include <complex>

#include "vorn4/geomath.h"
#include "core/vorn_internal.h"
#include "bulk/vorn_bulk.h"
#include "geomath/vorn_geomath_private.h"
#include "projections/transverse_mercator/vorn_etmerc_kernel.h"

namespace {
constexpr int ETMERC_ORDER = 6;
constexpr double ETMERC_MAX_CE = VORN_ETMERC_MAX_CE;
// In zone widths (1e-9 of a zone is 0.7 mm on the equator): a central meridian this close to a
// zone boundary is taken to lie on it.
constexpr double ZONE_BOUNDARY_TOL = 1e-9;
constexpr double ETMERC_NORTH_TOL = 1e-9;  // rounding of the series at the far pole
constexpr double ETMERC_REFINE_CE = VORN_ETMERC_REFINE_CE;

// A zone given as text: a whole number of at most two digits, nothing else; 0 when it is not one.
int zone_number(const char *text) {
    if (!text) return 0;
    int zone = 0, digits = 0;
    for (; *text >= '0' && *text <= '9' && digits < 3; ++text, ++digits) zone = 10 * zone + (*text - '0');
    return *text == '\0' && digits >= 1 && digits <= 2 ? zone : 0;
}

struct vorn_opaque : vorn_etmerc_kernel {};

// Powers n^1 .. n^6 of the third flattening in each coefficient; rows as in the struct (the
// Gaussian-to-geodetic ones are the conformal latitude's inverse series, vorn_conformal_coefficients).
const double CBG[6][6] = {
    {-2.0, 0.6666666666666666, 1.3333333333333333, -1.8222222222222222, 0.7111111111111111, 0.9824338624338624},
    {0, 1.6666666666666667, -1.0666666666666667, -1.4444444444444444, 2.86984126984127, -1.6105820105820106},
    {0, 0, -1.7333333333333334, 1.619047619047619, 1.6, -4.474779541446208},
    {0, 0, 0, 1.9634920634920634, -2.4, -1.7518165784832451},
    {0, 0, 0, 0, -2.3301587301587303, 3.5144460477793813},
    {0, 0, 0, 0, 0, 2.8496841430174764}};
const double UTG[6][6] = {
    {-0.5, 0.6666666666666666, -0.3854166666666667, 0.002777777777777778, 0.158203125, -0.15905919312169312},
    {0, -0.020833333333333332, -0.06666666666666667, 0.3034722222222222, -0.4380952380952381, 0.2890188388723545},
    {0, 0, -0.035416666666666666, 0.04404761904761905, 0.046651785714285715, -0.06138668430335097},
    {0, 0, 0, -0.02726314484126984, 0.021825396825396824, 0.11439745921516754},
    {0, 0, 0, 0, -0.02841641865079365, 0.027268468414301746},
    {0, 0, 0, 0, 0, -0.03233083094085698}};
const double GTU[6][6] = {
    {0.5, -0.6666666666666666, 0.3125, 0.22777777777777777, -0.4409722222222222, 0.20875661375661375},
    {0, 0.2708333333333333, -0.6, 0.38680555555555557, 0.44603174603174606, -1.0248393063822752},
    {0, 0, 0.25416666666666665, -0.7357142857142858, 0.5603050595238095, 0.9237378747795415},
    {0, 0, 0, 0.30729786706349205, -1.0654761904761905, 0.9096203979276896},
    {0, 0, 0, 0, 0.4306671626984127, -1.713007555715889},
    {0, 0, 0, 0, 0, 0.6650675310896665}};

// Horner in n of one coefficient's polynomial without constant term.
double poly_n(const double *c, double n) {
    double h = c[5];
    for (int k = 4; k >= 0; --k) h = h * n + c[k];
    return h * n;
}

// sum p[k] sin((k + 1) r) by Clenshaw summation.
inline double clens(const double *p, int len, double r) {
    const double X = 2 * cos(r);
    double h = 0, h1 = p[len - 1], h2 = 0;
    for (int k = len - 2; k >= 0; --k) {
        h = -h2 + X * h1 + p[k];
        h2 = h1;
        h1 = h;
    }
    return sin(r) * h;
}

// Geodetic (lam, phi) to the unit ellipsoid's x, y (vorn_etmerc_fwd).
XY e_forward(LP lp, VORN P) {
    XY xy;
    // Beyond the reach of the series: too far from the central meridian.
    if (vorn_etmerc_fwd<double>(*vorn_opaque_of<vorn_opaque>(P), lp.lam, lp.phi, &xy.x, &xy.y))
        return vorn_point_failed(P, VORN_ERR_LATLON_LIMITS);
    return xy;
}

// Newton steps on the forward's series s + sum gtu[k] sin(2 (k + 1) s) (s = north + i east on the
// conformal sphere) towards the target t = Cn + i Ce, from the inverse series' s.
std::complex<double> refine(const double *gtu, std::complex<double> t, std::complex<double> s) {
    for (int it = 0; it < 4; ++it) {
        std::complex<double> f = s, df = 1;
        for (int k = 0; k < ETMERC_ORDER; ++k) {
            const std::complex<double> a = 2.0 * (k + 1) * s;
            f += gtu[k] * std::sin(a);
            df += 2.0 * (k + 1) * gtu[k] * std::cos(a);
        }
        const std::complex<double> step = (t - f) / df;
        s += step;
        if (!(std::abs(step) > 1e-15)) break;
    }
    return s;
}

// The reverse path: series to the conformal sphere, inverse spherical transverse Mercator,
// Gaussian latitude back to geodetic.
LP e_inverse(XY xy, VORN P) {
    const auto *Q = vorn_opaque_of<vorn_opaque>(P);
    LP lp;
    const double Ce = xy.x / Q->Qn;
    if (!(fabs(Ce) <= ETMERC_MAX_CE)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    const double Cn = (xy.y - Q->Zb) / Q->Qn;
    double north, east;
    vorn_etmerc_to_sphere<double>(*Q, Cn, Ce, &north, &east);
    if (fabs(Ce) > ETMERC_REFINE_CE) {
        const std::complex<double> s = refine(Q->gtu, {Cn, Ce}, {north, east});
        north = s.real(), east = s.imag();
    }
    // The forward's northing on the conformal sphere is a two-argument arctangent: a point beyond
    // the far pole would fold back onto the map.
    if (!(fabs(north) <= M_PI + ETMERC_NORTH_TOL)) return vorn_point_failed(P, VORN_ERR_INVALID_XY);
    // Within the rounding beyond it, the far pole's own line, on this side of the fold.
    if (fabs(north) > M_PI) north = copysign(M_PI, north);
    vorn_etmerc_from_sphere<double>(*Q, north, east, &lp.lam, &lp.phi);
    return lp;
}

// Series coefficients for the object's ellipsoid and origin; installs the point operations.
VORN setup(VORN P) {
    auto *Q = static_cast<vorn_opaque *>(P->opaque);
    if (P->es <= 0) return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
    const double f = P->es / (1 + sqrt(1 - P->es));
    const double n = f / (2 - f);
    vorn_conformal_coefficients(n, Q->cgb);
    for (int k = 0; k < ETMERC_ORDER; ++k) {
        Q->cbg[k] = poly_n(CBG[k], n);
        Q->utg[k] = poly_n(UTG[k], n);
        Q->gtu[k] = poly_n(GTU[k], n);
    }
    const double np = n * n;
    Q->Qn = P->k0 / (1 + n) * (1 + np * (1 / 4.0 + np * (1 / 64.0 + np / 256.0)));
    const double Z = vorn_etmerc_gatg<double>(Q->cbg, P->phi0, sin(2 * P->phi0), cos(2 * P->phi0));
    Q->Zb = -Q->Qn * (Z + clens(Q->gtu, ETMERC_ORDER, 2 * Z));
    P->inv = e_inverse;
    P->fwd = e_forward;
    vorn_bulk_offer(P, VORN_BULK_ETMERC, VORN_BULK_ETMERC, static_cast<const vorn_etmerc_kernel *>(Q));
    return P;
}
}  // namespace

VORN_PARAMS(etmerc) = {{}};
VORN_FACTS(etmerc, VORN_FAMILY_TRANSVERSE_MERCATOR, VORN_PROP_CONFORMAL, VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=etmerc +ellps=GRS80 +lon_0=10 +lat_0=20");
VORN_PROJECTION(etmerc, "Extended Transverse Mercator\n\tCyl, Sph\n\tlat_ts=(0)\nlat_0=(0)") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    return setup(P);
}

VORN_PARAMS(utm) = {
    vorn_text("zone", nullptr, "zone number, 1 to 60 (from lon_0 when absent)"),
    vorn_flag("south", "southern hemisphere (false northing 10000 km)"),
    {}};
VORN_FACTS(utm, VORN_FAMILY_TRANSVERSE_MERCATOR, VORN_PROP_CONFORMAL, VORN_FORM_ELLIPSOID | VORN_FORM_INVERSE,
           "+vorn=utm +zone=32 +ellps=WGS84");
VORN_PROJECTION(utm, "Universal Transverse Mercator (UTM)\n\tCyl, Sph\n\tzone= south") {
    if (!vorn_opaque_new<vorn_opaque>(P)) return vorn_setup_failed(P, 0);
    if (P->es == 0.0) return vorn_setup_failed(P, VORN_ERR_ELLIPSOID_REQUIRED);
    P->y0 = vorn_arg_i(P, "south") ? 10000000. : 0.;
    P->x0 = 500000.;
    int zone;
    if (vorn_given(P, "zone")) {
        zone = zone_number(vorn_arg_s(P, "zone"));
        if (zone < 1 || zone > 60) return vorn_setup_failed(P, VORN_ERR_UTM_ZONE);
        --zone;
    } else {
        // Zone of the central meridian. A meridian on a zone boundary belongs to the zone east
        // of it even when the radians round a hair below; the value is clamped as a double so a
        // non-finite lon_0 cannot reach the integer conversion.
        double t = floor((adjlon(P->lam0) + M_PI) * 30. / M_PI + ZONE_BOUNDARY_TOL);
        if (!(t >= 0.)) t = 0.;
        if (t > 59.) t = 59.;
        zone = static_cast<int>(t);
    }
    P->lam0 = (zone + .5) * M_PI / 30. - M_PI;
    P->k0 = 0.9996;
    P->phi0 = 0.;
    return setup(P);
}
