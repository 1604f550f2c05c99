// Geodetic <-> geocentric conversion of single points on an ellipsoid record.
#include "vorn4/datum.h"
#include "core/vorn_internal.h"

namespace {
// Latitudes up to a thousandth beyond a pole are rounding of the pole itself.
constexpr double POLE_TOLERANCE_LAT = 1.5723671231216914;  // 1.001 * pi/2
// Relative distance from the axis (and from the centre) below which the point is on it.
constexpr double AXIS_EPS = 1.0e-12;
}  // namespace

extern "C" VORN_API long vorn_Set_Geocentric_Parameters(GeocentricInfo *gi, double a, double b) {
    long status = GEOCENT_NO_ERROR;
    // A NaN or infinite axis (b of an eccentricity above 1, say) would turn every point into NaN.
    if (!(a > 0.0 && isfinite(a))) status |= GEOCENT_ERR_SEMI_MAJOR;
    if (!(b > 0.0 && isfinite(b))) status |= GEOCENT_ERR_SEMI_MINOR;
    if (a < b) status |= GEOCENT_ERR_AXES_ORDER;
    if (status) return status;
    gi->Geocent_a = a;
    gi->Geocent_b = b;
    gi->Geocent_a2 = a * a;
    gi->Geocent_b2 = b * b;
    gi->Geocent_e2 = (gi->Geocent_a2 - gi->Geocent_b2) / gi->Geocent_a2;
    gi->Geocent_ep2 = (gi->Geocent_a2 - gi->Geocent_b2) / gi->Geocent_b2;
    return GEOCENT_NO_ERROR;
}

extern "C" VORN_API void vorn_Get_Geocentric_Parameters(GeocentricInfo *gi, double *a, double *b) {
    *a = gi->Geocent_a;
    *b = gi->Geocent_b;
}

namespace {
// X, Y, Z from latitude and longitude (radians) and height, in the unit of a; latitude within the poles.
// The array loops call these directly, not through the exported (interposable) names.
inline long geodetic_to_geocentric(const GeocentricInfo *gi, double Latitude, double Longitude, double Height,
                                   double *X, double *Y, double *Z) {
    if (Latitude < -M_HALFPI && Latitude > -POLE_TOLERANCE_LAT)
        Latitude = -M_HALFPI;
    else if (Latitude > M_HALFPI && Latitude < POLE_TOLERANCE_LAT)
        Latitude = M_HALFPI;
    else if (!(Latitude >= -M_HALFPI && Latitude <= M_HALFPI))  // a NaN is no latitude either
        return GEOCENT_ERR_LATITUDE;

    if (Longitude > M_PI) Longitude -= M_TWOPI;
    const double Sin_Lat = sin(Latitude);
    const double Cos_Lat = cos(Latitude);
    const double Rn = gi->Geocent_a / sqrt(1.0 - gi->Geocent_e2 * (Sin_Lat * Sin_Lat));
    *X = (Rn + Height) * Cos_Lat * cos(Longitude);
    *Y = (Rn + Height) * Cos_Lat * sin(Longitude);
    *Z = (Rn * (1 - gi->Geocent_e2) + Height) * Sin_Lat;
    return GEOCENT_NO_ERROR;
}

// Beyond this distance from the centre, in units of a, the geodetic latitude is the geocentric one
// to within 1e-18 rad, and the squares of the closed form would overflow for the largest doubles.
constexpr double FAR_OUT = 1152921504606846976.0;  // 2^60
constexpr double SQRT3 = 1.7320508075688772;
// From (0.8 a)^2 outwards two of Bowring's steps are as accurate as the closed form and cheaper
// (no cube root); deeper they are not (1e-13 rad at 0.5 a, wrong near the centre).
constexpr double BOWRING_INNER = 0.64;

// Latitude, longitude (radians) and height from X, Y, Z in closed form, for every finite point.
// With p = (X^2 + Y^2) / a^2 and q = (1 - e^2) Z^2 / a^2, the foot point of the normal through the
// point is (D, Z (1 - e^2)) / k for D = k sqrt(p) / (k + e^2), where k > 0 is the one positive root of
// k^2 (1 - p / (k + e^2)^2) = q; it follows from the one positive root u of the cubic
// u^2 (u - 3r) = e^4 p q / 2, r = (p + q - e^4) / 6, as k = sqrt(u + v + w^2) - w with
// v = sqrt(u^2 + e^4 q), w = e^2 (u + v - q) / (2v) (Vermeille's solution). Outside the evolute of the
// meridian ellipse the cubic has one real root, by Cardano's formula written without a division by
// r; within it (points less than a e^2 from the centre) three, the positive one by the trigonometric
// form. Latitude and height are then sign-exact on both sides of the equator, down to the centre.
inline void geocentric_to_geodetic(const GeocentricInfo *gi, double X, double Y, double Z, double *Latitude,
                                   double *Longitude, double *Height) {
    const double a = gi->Geocent_a;
    const double e2 = gi->Geocent_e2;
    const double e4 = e2 * e2;
    double P = sqrt(X * X + Y * Y);
    if (!(P < HUGE_VAL)) P = hypot(X, Y);
    *Longitude = P / a < AXIS_EPS ? 0.0 : atan2(Y, X);
    const double pn = P / a, zn = Z / a;
    if (!(pn < FAR_OUT && fabs(zn) < FAR_OUT)) {
        // Far out (or not a number): the normal points at the centre.
        const double R = hypot(pn, zn);
        const double sphi = zn / R;
        *Latitude = atan2(zn, pn);
        *Height = a * (R - sqrt(1.0 - e2 * sphi * sphi));
        return;
    }
    if (pn * pn + zn * zn >= BOWRING_INNER && pn > 0.0) {
        // Two of Bowring's steps on the reduced latitude beta (tan beta = (b / a) tan phi), as a
        // normalised pair so that no tangent overflows near the axis; from the geocentric direction
        // they reach an ulp here and beyond (tests/tools/geocent_ref.py).
        const double bp = gi->Geocent_b / a, ep2b = gi->Geocent_ep2 * bp;
        double sb = zn, cb = pn * bp, num = 0.0, den = 0.0;
        for (int i = 0; i < 2; ++i) {
            const double n = 1.0 / sqrt(sb * sb + cb * cb);
            sb *= n;
            cb *= n;
            num = zn + ep2b * sb * sb * sb;
            den = pn - e2 * cb * cb * cb;
            sb = bp * num;
            cb = den;
        }
        const double rho = sqrt(num * num + den * den), sphi = num / rho, cphi = den / rho;
        *Latitude = atan2(num, den);
        *Height = a * ((pn * cphi + zn * sphi) - sqrt(1.0 - e2 * sphi * sphi));
        return;
    }
    const double p = pn * pn, q = (1.0 - e2) * zn * zn;
    const double r = (p + q - e4) / 6.0, c = 0.25 * e4 * p * q;
    const double r3 = r * r * r;
    double u;
    if (2.0 * r3 + c >= 0.0) {
        // One real root: (r t)^3 = r^3 + c + sqrt(c (2 r^3 + c)) for Vermeille's t, u = r + r t + r / t.
        const double m = cbrt(r3 + c + sqrt(c * (2.0 * r3 + c)));
        u = m != 0.0 ? r + m + r * r / m : 0.0;
    } else {
        // Within the evolute: r < 0 and s = c / r^3 in (-2, 0); cos(3 d) = 1 + s, and
        // u = r (1 + 2 cos(d + 2 pi / 3)) = -r (sqrt(3) sin d - 2 sin^2(d / 2)) without cancellation.
        const double s = c / r3;
        const double d = atan2(sqrt(-s * (2.0 + s)), 1.0 + s) / 3.0;
        const double h = sin(0.5 * d);
        u = -r * (SQRT3 * sin(d) - 2.0 * h * h);
    }
    const double v = sqrt(u * u + e4 * q);
    if (v == 0.0) {
        // In the equatorial plane within the evolute (u = q = 0): of the two nearest points, the one
        // on the side of Z (the northern one for Z = 0), whose normal meets the plane at the point:
        // tan^2(phi) = (e^4 - p) / (p (1 - e^2)), the difference taken as a product of exact factors.
        if (p == 0.0) {
            // The centre: the pole, at the depth of the semi-minor axis exactly.
            *Latitude = Z < 0.0 ? -M_HALFPI : M_HALFPI;
            *Height = -gi->Geocent_b;
            return;
        }
        const double phi = atan2(sqrt((e2 - pn) * (e2 + pn)), pn * sqrt(1.0 - e2));
        const double sphi = sin(phi);
        *Latitude = Z < 0.0 ? -phi : phi;
        *Height = -a * (1.0 - e2) / sqrt(1.0 - e2 * sphi * sphi);
        return;
    }
    const double w = e2 * (u + v - q) / (2.0 * v);
    const double uv = u + v, g = sqrt(uv + w * w);
    const double k = w >= 0.0 ? uv / (g + w) : g - w;
    const double D = k * pn / (k + e2);
    *Latitude = atan2(zn, D);
    *Height = a * (k + e2 - 1.0) / k * sqrt(D * D + zn * zn);
}

// The record of the array functions' ellipsoid (a, es): b = a sqrt(1 - es), exactly a on a sphere.
long ellipsoid_record(GeocentricInfo *gi, double a, double es) {
    const double b = es == 0.0 ? a : a * sqrt(1 - es);
    return vorn_Set_Geocentric_Parameters(gi, a, b);
}
}  // namespace

extern "C" VORN_API long vorn_Convert_Geodetic_To_Geocentric(GeocentricInfo *gi, double Latitude, double Longitude,
                                                             double Height, double *X, double *Y, double *Z) {
    return geodetic_to_geocentric(gi, Latitude, Longitude, Height, X, Y, Z);
}

extern "C" VORN_API void vorn_Convert_Geocentric_To_Geodetic(GeocentricInfo *gi, double X, double Y, double Z,
                                                             double *Latitude, double *Longitude, double *Height) {
    geocentric_to_geodetic(gi, X, Y, Z, Latitude, Longitude, Height);
}

extern "C" VORN_API int vorn_geodetic_to_geocentric(double a, double es, long point_count, int point_offset,
                                                    double *x, double *y, double *z) {
    GeocentricInfo gi;
    if (ellipsoid_record(&gi, a, es) != 0) return VORN_ERR_GEOCENTRIC_Z_ELLPS;
    int ret = 0;
    for (long i = 0; i < point_count; ++i) {
        const long io = i * point_offset;
        if (x[io] == HUGE_VAL) continue;
        double X, Y, Z;
        // An infinite or NaN longitude or height would come out as a NaN position: a failed point too.
        if (geodetic_to_geocentric(&gi, y[io], x[io], z[io], &X, &Y, &Z) != 0 ||
            !(isfinite(X) && isfinite(Y) && isfinite(Z))) {
            x[io] = y[io] = HUGE_VAL;
            ret = VORN_ERR_LATLON_LIMITS;
            continue;
        }
        x[io] = X;
        y[io] = Y;
        z[io] = Z;
    }
    return ret;
}

extern "C" VORN_API int vorn_geocentric_to_geodetic(double a, double es, long point_count, int point_offset,
                                                    double *x, double *y, double *z) {
    GeocentricInfo gi;
    if (ellipsoid_record(&gi, a, es) != 0) return VORN_ERR_GEOCENTRIC_Z_ELLPS;
    for (long i = 0; i < point_count; ++i) {
        const long io = i * point_offset;
        if (x[io] == HUGE_VAL) continue;
        double lat, lon, h;
        geocentric_to_geodetic(&gi, x[io], y[io], z[io], &lat, &lon, &h);
        // An infinite, NaN or overflowing coordinate has no position: it fails instead of giving NaN.
        if (!(isfinite(lat) && isfinite(lon) && isfinite(h))) {
            x[io] = y[io] = HUGE_VAL;
            continue;
        }
        x[io] = lon;
        y[io] = lat;
        z[io] = h;
    }
    return 0;
}
