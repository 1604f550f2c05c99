/** @file
 * libvorn4 datum transformation: geodetic <-> geocentric conversion, Helmert shifts towards and away
 * from WGS84, the datum-change stage and the transformation between two coordinate systems.
 * Angles are radians; lengths are in the unit of the semi-major axis (metres for the built-in
 * ellipsoids). Point i of an array lives at index i * point_offset of x, y and z; a point whose x is
 * HUGE_VAL is a failed point and is left untouched. The functions on objects report on the objects'
 * contexts, so threads may transform at the same time with objects of contexts of their own; the
 * functions on a GeocentricInfo touch only their arguments. */
#ifndef VORN4_DATUM_H
#define VORN4_DATUM_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Ellipsoid of the geocentric conversions, filled by vorn_Set_Geocentric_Parameters. */
typedef struct {
    double Geocent_a;   /**< semi-major axis */
    double Geocent_b;   /**< semi-minor axis */
    double Geocent_a2;  /**< a squared */
    double Geocent_b2;  /**< b squared */
    double Geocent_e2;  /**< first eccentricity squared */
    double Geocent_ep2; /**< second eccentricity squared */
} GeocentricInfo;

/** Status of the geocentric functions: success (the others are bits, or-ed together). */
#define GEOCENT_NO_ERROR 0x0000
/** Status bit: a latitude beyond the poles (or NaN). */
#define GEOCENT_ERR_LATITUDE 0x0001
/** Status bit: a semi-major axis not greater than 0. */
#define GEOCENT_ERR_SEMI_MAJOR 0x0004
/** Status bit: a semi-minor axis not greater than 0. */
#define GEOCENT_ERR_SEMI_MINOR 0x0008
/** Status bit: a semi-minor axis greater than the semi-major. */
#define GEOCENT_ERR_AXES_ORDER 0x0010

/** Checks the axes a >= b > 0 and fills gi; the status bits of every failed check (gi unchanged then). */
VORN_API long vorn_Set_Geocentric_Parameters(GeocentricInfo *gi, double a, double b);
/** Copies the semi-major and semi-minor axes of gi out. */
VORN_API void vorn_Get_Geocentric_Parameters(GeocentricInfo *gi, double *a, double *b);
/** Geodetic (radians, height) to geocentric X, Y, Z; GEOCENT_ERR_LATITUDE (outputs untouched) beyond
 * the poles by more than a thousandth of their latitude or for a NaN latitude. */
VORN_API long vorn_Convert_Geodetic_To_Geocentric(GeocentricInfo *gi, double Latitude, double Longitude,
                                                  double Height, double *X, double *Y, double *Z);
/** Geocentric X, Y, Z to geodetic latitude, longitude (radians) and ellipsoidal height of the nearest
 * point of the ellipsoid, for every finite point (within 43 km of the centre too, on the point's side
 * of the equator); latitude within two ulps, height within 3e-9 m near the surface. The centre gives
 * latitude pi/2, longitude 0, height -b; a point within 1e-12 a of the axis longitude 0. A height
 * beyond the doubles (points near the largest doubles) is infinite. */
VORN_API void vorn_Convert_Geocentric_To_Geodetic(GeocentricInfo *gi, double X, double Y, double Z,
                                                  double *Latitude, double *Longitude, double *Height);

/** In place, longitude x, latitude y, height z to X, Y, Z on the ellipsoid (a, es): 0; -45 for a
 * rejected ellipsoid (nothing converted); -14 when some point was rejected (it carries HUGE_VAL). */
VORN_API int vorn_geodetic_to_geocentric(double a, double es, long point_count, int point_offset,
                                         double *x, double *y, double *z);
/** In place, X, Y, Z to longitude x, latitude y, height z on the ellipsoid (a, es): 0, or -45 for a
 * rejected ellipsoid (nothing converted). */
VORN_API int vorn_geocentric_to_geodetic(double a, double es, long point_count, int point_offset,
                                         double *x, double *y, double *z);
/** In place, geocentric coordinates on defn's datum to WGS84 by its three- or seven-parameter shift
 * (other datum kinds: unchanged); always 0. */
VORN_API int vorn_geocentric_to_wgs84(VORN defn, long point_count, int point_offset, double *x, double *y,
                                      double *z);
/** In place, WGS84 geocentric coordinates to defn's datum by the transposed small-angle shift; always 0. */
VORN_API int vorn_geocentric_from_wgs84(VORN defn, long point_count, int point_offset, double *x, double *y,
                                        double *z);
/** 1 when the two objects have the same datum (kind, figure, and shift, grid list or catalog), else 0. */
VORN_API int vorn_compare_datums(VORN srcdefn, VORN dstdefn);
/** In place, geodetic coordinates from the source's datum to the destination's; z may be null (heights
 * 0 then). 0, or the code that ended the change (also left in the context of the object concerned). */
VORN_API int vorn_datum_transform(VORN srcdefn, VORN dstdefn, long point_count, int point_offset, double *x,
                                  double *y, double *z);

/** In place, points from the source's coordinate system to the destination's; geographic coordinates
 * in radians, z may be null unless a system is geocentric or three-dimensional. point_offset 0 means 1.
 * 0 when the call completed (with several points, points that failed carry HUGE_VAL); otherwise the
 * code that ended it, also left in the context of the object concerned. */
VORN_API int vorn_transform(VORN srcdefn, VORN dstdefn, long point_count, int point_offset, double *x,
                            double *y, double *z);

#ifdef __cplusplus
}
#endif

#endif
