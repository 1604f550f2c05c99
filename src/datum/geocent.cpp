// Geodetic <-> geocentric conversion of single points on an ellipsoid record.
#include "vorn4/datum.h"
#include "core/vorn_internal.h"

namespace {
// Latitudes up to a thousandth beyond a pole are rounding of the pole itself.
constexpr double POLE_TOLERANCE_LAT = 1.5723671231216914;  // 1.001 * pi/2
// Relative distance from the axis (and from the centre) below which the point is on it.
constexpr double AXIS_EPS = 1.0e-12;
// Squared change of latitude (radians) at which the iteration has converged.
constexpr double GENAU2 = 1.0e-24;
constexpr int MAX_ITERATIONS = 30;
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

// Latitude, longitude (radians) and height from X, Y, Z by fixed-point iteration on the latitude's
// sine and cosine; stops at a change below 1e-12 rad, after at most 30 rounds.
inline void geocentric_to_geodetic(const GeocentricInfo *gi, double X, double Y, double Z, double *Latitude,
                                   double *Longitude, double *Height) {
    const double a = gi->Geocent_a;
    const double e2 = gi->Geocent_e2;
    const double P = sqrt(X * X + Y * Y);
    const double RR = sqrt(X * X + Y * Y + Z * Z);

    if (P / a < AXIS_EPS) {
        *Longitude = 0.0;
        if (RR / a < AXIS_EPS) {
            *Latitude = M_HALFPI;
            *Height = -gi->Geocent_b;
            return;
        }
    } else {
        *Longitude = atan2(Y, X);
    }

    const double CT = Z / RR;
    const double ST = P / RR;
    double RX = 1.0 / sqrt(1.0 - e2 * (2.0 - e2) * ST * ST);
    double CPHI0 = ST * (1.0 - e2) * RX;
    double SPHI0 = CT * RX;
    double CPHI = CPHI0, SPHI = SPHI0;
    double h = 0.0;
    for (int iter = 0; iter < MAX_ITERATIONS; ++iter) {
        const double RN = a / sqrt(1.0 - e2 * SPHI0 * SPHI0);
        h = P * CPHI0 + Z * SPHI0 - RN * (1.0 - e2 * SPHI0 * SPHI0);
        const double RK = e2 * RN / (RN + h);
        RX = 1.0 / sqrt(1.0 - RK * (2.0 - RK) * ST * ST);
        CPHI = ST * (1.0 - RK) * RX;
        SPHI = CT * RX;
        const double SDPHI = SPHI * CPHI0 - CPHI * SPHI0;
        CPHI0 = CPHI;
        SPHI0 = SPHI;
        if (SDPHI * SDPHI <= GENAU2) break;
    }
    *Latitude = atan(SPHI / fabs(CPHI));
    *Height = h;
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
