/** @file
 * libvorn4 geodesics on an ellipsoid of revolution: direct and inverse problems,
 * geodesic lines and polygon perimeter and area.
 * Angles (latitudes, longitudes, azimuths, arc lengths) are in degrees, azimuths
 * clockwise from north; lengths are in the unit of the equatorial radius a, areas
 * in its square. These functions use no coordinate-system object, context or
 * error code: bad latitudes (|lat| > 90) and NaN inputs give NaN outputs.
 * Every output pointer may be null: that output is then neither computed nor stored.
 * The functions touch only their arguments: a geod_geodesic (or a geod_geodesicline) may be read by
 * several threads at once; a geod_polygon is changed by one thread at a time. */
#ifndef VORN4_GEODESIC_H
#define VORN4_GEODESIC_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** The ellipsoid; filled by geod_init(), read-only afterwards, so one record may serve several
 * threads at once. The series coefficients at the end are internal. */
typedef struct geod_geodesic {
    double a;     /**< equatorial radius */
    double f;     /**< flattening (negative: prolate, 0: sphere) */
    double f1;    /**< 1 - f */
    double e2;    /**< eccentricity squared, f (2 - f) */
    double ep2;   /**< second eccentricity squared, e2 / f1^2 */
    double n;     /**< third flattening, f / (2 - f) */
    double b;     /**< polar semi-axis */
    double c2;    /**< authalic radius squared */
    double etol2; /**< short-line tolerance of the inverse problem */
    /** @cond INTERNAL */
    double A3x[6];
    double C3x[15];
    double C4x[21];
    /** @endcond */
} geod_geodesic;

/** One geodesic through a point with a given azimuth; immutable after construction
 * except for point 3 (a13, s13), so it may be read by several threads at once. The fields not
 * described are the line's internal constants. */
typedef struct geod_geodesicline {
    double lat1; /**< starting latitude, degrees */
    double lon1; /**< starting longitude, degrees */
    double azi1; /**< starting azimuth, degrees clockwise from north */
    double a;    /**< equatorial radius of its ellipsoid */
    double f;    /**< flattening of its ellipsoid */
    /** @cond INTERNAL */
    double salp1, calp1;
    /** @endcond */
    double a13; /**< arc length to point 3, degrees */
    double s13; /**< distance to point 3 */
    /** @cond INTERNAL */
    double b, c2, f1;
    double salp0, calp0, k2;
    double ssig1, csig1, dn1, stau1, ctau1, somg1, comg1;
    double A1m1, A2m1, A3c, B11, B21, B31, A4, B41;
    double C1a[7], C1pa[7], C2a[7], C3a[6], C4a[6];
    /** @endcond */
    unsigned caps; /**< the capabilities the line supports */
} geod_geodesicline;

/** A polygon or polyline being accumulated vertex by vertex. */
typedef struct geod_polygon {
    double lat;    /**< latitude of the last vertex, degrees */
    double lon;    /**< longitude of the last vertex, degrees */
    double lat0;   /**< latitude of the first vertex, degrees */
    double lon0;   /**< longitude of the first vertex, degrees */
    double A[2];   /**< area as an exact two-part sum */
    double P[2];   /**< perimeter as an exact two-part sum */
    int polyline;  /**< non-zero: no area, no closing side */
    int crossings; /**< signed count of prime-meridian crossings */
    unsigned num;  /**< number of vertices */
} geod_polygon;

/** Output and capability masks: an output bit (7..14) plus the series it needs (bits 0..4). */
enum geod_mask {
    GEOD_NONE = 0U,             /**< nothing */
    GEOD_LATITUDE = 128U,       /**< 1<<7 */
    GEOD_LONGITUDE = 264U,      /**< 1<<8 | C3 */
    GEOD_AZIMUTH = 512U,        /**< 1<<9 */
    GEOD_DISTANCE = 1025U,      /**< 1<<10 | C1 */
    GEOD_DISTANCE_IN = 2051U,   /**< 1<<11 | C1 | C1p */
    GEOD_REDUCEDLENGTH = 4101U, /**< 1<<12 | C1 | C2 */
    GEOD_GEODESICSCALE = 8197U, /**< 1<<13 | C1 | C2 */
    GEOD_AREA = 16400U,         /**< 1<<14 | C4 */
    GEOD_ALL = 32671U           /**< every output and series */
};

/** Flags of the general direct and position functions. */
enum geod_flags {
    GEOD_NOFLAGS = 0U,        /**< distances, longitudes wrapped */
    GEOD_ARCMODE = 1U,        /**< the distance argument is an arc length in degrees */
    GEOD_LONG_UNROLL = 32768U /**< longitudes follow the line instead of wrapping to [-180, 180) */
};

/** Set up ellipsoid g from equatorial radius a (> 0) and flattening f (< 1; 0 sphere, negative prolate);
 * the order-6 series keep lengths to nanometres for |f| up to 1/50, to about a millimetre at |f| = 0.1. */
VORN_API void geod_init(geod_geodesic *g, double a, double f);

/** Direct problem: from lat1, lon1, azi1 (degrees) and distance s12 (unit of a) give lat2, lon2, azi2 (degrees); null outputs skipped. */
VORN_API void geod_direct(const geod_geodesic *g, double lat1, double lon1, double azi1, double s12,
                          double *plat2, double *plon2, double *pazi2);

/** General direct problem: s12_a12 is a distance, or an arc in degrees with GEOD_ARCMODE; also s12, m12 (unit of a), M12, M21 (pure), S12 (unit squared); returns a12 (degrees); null outputs skipped. */
VORN_API double geod_gendirect(const geod_geodesic *g, double lat1, double lon1, double azi1, unsigned flags,
                               double s12_a12, double *plat2, double *plon2, double *pazi2, double *ps12,
                               double *pm12, double *pM12, double *pM21, double *pS12);

/** Set up line l from lat1, lon1, azi1 (degrees) with capabilities caps (GEOD_* masks; 0 means GEOD_DISTANCE_IN | GEOD_LONGITUDE). */
VORN_API void geod_lineinit(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1, double azi1,
                            unsigned caps);

/** As geod_lineinit, and set point 3 at distance s12 (unit of a) along the line. */
VORN_API void geod_directline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1, double azi1,
                              double s12, unsigned caps);

/** As geod_lineinit, and set point 3 at distance a12_s12, or arc a12_s12 (degrees) with GEOD_ARCMODE. */
VORN_API void geod_gendirectline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1,
                                 double azi1, unsigned flags, double a12_s12, unsigned caps);

/** Point at distance s12 (unit of a) along line l: lat2, lon2, azi2 (degrees); null outputs skipped; needs GEOD_DISTANCE_IN. */
VORN_API void geod_position(const geod_geodesicline *l, double s12, double *plat2, double *plon2, double *pazi2);

/** General position along l at distance s12_a12 or arc (degrees, GEOD_ARCMODE); outputs missing from the line's caps or null are not written; returns a12 (degrees), NaN without distance capability in distance mode. */
VORN_API double geod_genposition(const geod_geodesicline *l, unsigned flags, double s12_a12, double *plat2,
                                 double *plon2, double *pazi2, double *ps12, double *pm12, double *pM12,
                                 double *pM21, double *pS12);

/** Move point 3 of l to distance s13 (unit of a); a13 becomes its arc (degrees). */
VORN_API void geod_setdistance(geod_geodesicline *l, double s13);

/** Move point 3 of l to distance s13_a13, or arc s13_a13 (degrees) with GEOD_ARCMODE; the other of a13, s13 is derived (NaN if the line cannot give it). */
VORN_API void geod_gensetdistance(geod_geodesicline *l, unsigned flags, double s13_a13);

/** Inverse problem: shortest geodesic between two points (degrees): s12 (unit of a), azi1, azi2 (degrees); null outputs skipped. */
VORN_API void geod_inverse(const geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                           double *ps12, double *pazi1, double *pazi2);

/** General inverse problem: also m12 (unit of a), M12, M21 (pure), S12 (unit squared); returns a12 in [0, 180] degrees; null outputs skipped. */
VORN_API double geod_geninverse(const geod_geodesic *g, double lat1, double lon1, double lat2, double lon2,
                                double *ps12, double *pazi1, double *pazi2, double *pm12, double *pM12,
                                double *pM21, double *pS12);

/** Set up line l through two points (degrees) with capabilities caps; point 3 is point 2. */
VORN_API void geod_inverseline(geod_geodesicline *l, const geod_geodesic *g, double lat1, double lon1,
                               double lat2, double lon2, unsigned caps);

/** Start an empty polygon, or a polyline (length only) when polylinep is non-zero. */
VORN_API void geod_polygon_init(geod_polygon *p, int polylinep);

/** Empty polygon p, keeping whether it is a polyline. */
VORN_API void geod_polygon_clear(geod_polygon *p);

/** Add vertex lat, lon (degrees) to p. */
VORN_API void geod_polygon_addpoint(const geod_geodesic *g, geod_polygon *p, double lat, double lon);

/** Add a side from the last vertex with azimuth azi (degrees) and length s (unit of a); ignored while p is empty. */
VORN_API void geod_polygon_addedge(const geod_geodesic *g, geod_polygon *p, double azi, double s);

/** Perimeter pP (unit of a) and area pA (unit squared; counter-clockwise positive unless reverse, in (-A0/2, A0/2] with sign else [0, A0)) of the closed polygon; pA untouched for a polyline; returns the vertex count. */
VORN_API unsigned geod_polygon_compute(const geod_geodesic *g, const geod_polygon *p, int reverse, int sign,
                                       double *pA, double *pP);

/** As geod_polygon_compute with lat, lon (degrees) as one more vertex, p unchanged; returns the count including it. */
VORN_API unsigned geod_polygon_testpoint(const geod_geodesic *g, const geod_polygon *p, double lat, double lon,
                                         int reverse, int sign, double *pA, double *pP);

/** As geod_polygon_compute with one more side (azi degrees, s unit of a), p unchanged; on an empty p outputs are NaN and 0 is returned. */
VORN_API unsigned geod_polygon_testedge(const geod_geodesic *g, const geod_polygon *p, double azi, double s,
                                        int reverse, int sign, double *pA, double *pP);

/** Area pA (counter-clockwise positive, signed) and perimeter pP of the polygon of n vertices lats[i], lons[i] (degrees). */
VORN_API void geod_polygonarea(const geod_geodesic *g, const double lats[], const double lons[], int n,
                               double *pA, double *pP);

#ifdef __cplusplus
}
#endif

#endif /* VORN4_GEODESIC_H */
