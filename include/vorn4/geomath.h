/** @file
 * Latitude functions and series shared by the projections. Angles are radians; lengths are in
 * units of the semi-major axis (a = 1). Coefficient blocks are owned by the caller and released
 * with vorn_dalloc() (or vorn_dealloc()). Every function is pure apart from the error it reports on
 * its ctx argument: thread-safe. */
#ifndef VORN4_GEOMATH_H
#define VORN4_GEOMATH_H

#include "vorn4/core.h"

#ifdef __cplusplus
extern "C" {
#endif

/** Complex number, passed by value. */
typedef struct {
    double r; /**< real part */
    double i; /**< imaginary part */
} COMPLEX;

/** Conformal mapping of the ellipsoid onto a Gaussian sphere (made by vorn_gauss_ini). */
typedef struct {
    double C;      /**< longitude ratio, exponent of the mapping */
    double K;      /**< scaling constant of the mapping */
    double e;      /**< eccentricity */
    double ratexp; /**< 0.5 * C * e */
} GAUSS;

/** General meridian-distance series (made by vorn_mdist_ini); allocated in one piece with b. */
typedef struct {
    int nb;      /**< index of the last coefficient of b */
    double es;   /**< squared eccentricity */
    double E;    /**< coefficient of the linear term */
    double b[1]; /**< nb + 1 coefficients */
} MDIST;

/** Meridian distance: five new coefficients for squared eccentricity es (release with
 * vorn_dalloc()); null when out of memory. */
VORN_API double *vorn_enfn(double es);
/** Meridian arc from the equator to phi (a = 1); sphi, cphi are sin and cos of phi. */
VORN_API double vorn_mlfn(double phi, double sphi, double cphi, const double *en);
/** Latitude whose meridian arc is arg; sets -17 on ctx when Newton does not converge in 10 steps. */
VORN_API double vorn_inv_mlfn(vornCtx ctx, double arg, double es, const double *en);

/** Radius of the parallel, cos(phi) / sqrt(1 - es sin^2(phi)), for a = 1. */
VORN_API double vorn_msfn(double sinphi, double cosphi, double es);
/** exp(-isometric latitude) of phi: tan(pi/4 - phi/2) corrected for eccentricity e. */
VORN_API double vorn_tsfn(double phi, double sinphi, double e);
/** Latitude of a vorn_tsfn value ts; sets -18 on ctx when 15 iterations do not converge. */
VORN_API double vorn_phi2(vornCtx ctx, double ts, double e);
/** Authalic function q(phi) (2 sin(phi) on the sphere); one_es is 1 - e^2. */
VORN_API double vorn_qsfn(double sinphi, double e, double one_es);

/** Authalic-to-geodetic series: three new coefficients for es (release with vorn_dalloc()); null
 * when out of memory. */
VORN_API double *vorn_authset(double es);
/** Geodetic latitude of the authalic latitude beta. */
VORN_API double vorn_authlat(double beta, const double *APA);

/** Gaussian sphere for eccentricity e about latitude phi0: gives a new GAUSS record (release with
 * vorn_dalloc(); null when out of memory) and writes the conformal latitude of phi0 to *chi and the sphere's radius to *rc. */
VORN_API void *vorn_gauss_ini(double e, double phi0, double *chi, double *rc);
/** Ellipsoid to Gaussian sphere (ctx is unused). */
VORN_API LP vorn_gauss(vornCtx ctx, LP elp, const void *en);
/** Gaussian sphere to ellipsoid; sets -17 on ctx when 20 iterations do not converge. */
VORN_API LP vorn_inv_gauss(vornCtx ctx, LP slp, const void *en);

/** z (C[0] + C[1] z + ... + C[n] z^n) by complex Horner; n + 1 coefficients. */
VORN_API COMPLEX vorn_zpoly1(COMPLEX z, const COMPLEX *C, int n);
/** The same polynomial and, into *der, its derivative in z. */
VORN_API COMPLEX vorn_zpolyd1(COMPLEX z, const COMPLEX *C, int n, COMPLEX *der);

/** Meridian distance series of adaptive length for es: a new MDIST record (release with
 * vorn_dalloc()), null when out of memory. */
VORN_API void *vorn_mdist_ini(double es);
/** Meridian arc from the equator to phi (a = 1) from an MDIST record. */
VORN_API double vorn_mdist(double phi, double sphi, double cphi, const void *b);
/** Latitude whose meridian arc is dist; sets -17 on ctx when 20 Newton steps do not converge. */
VORN_API double vorn_inv_mdist(vornCtx ctx, double dist, const void *b);

#ifdef __cplusplus
}
#endif

#endif
