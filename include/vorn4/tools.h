/* libvorn4 analysis tools for hosts: angle text output, scale factors and distortion, polynomial
 * approximation of a projection over a rectangle. */
#ifndef VORN4_TOOLS_H
#define VORN4_TOOLS_H

#include "vorn4/core.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Partial derivatives of a projection's forward on its unit earth, per radian. */
typedef struct DERIVS {
    double x_l; /* dx/dlam */
    double x_p; /* -dx/dphi */
    double y_l; /* -dy/dlam */
    double y_p; /* dy/dphi */
} DERIVS;

/* Bits of FACTORS.code: what the projection supplied analytically (these stay unchanged). */
#define VORN_FACTORS_XL_YL 1 /* der.x_l and der.y_l */
#define VORN_FACTORS_XP_YP 2 /* der.x_p and der.y_p */
#define VORN_FACTORS_HK 4    /* h and k */
#define VORN_FACTORS_CONV 8  /* conv */

/* Local distortion of a projection at a point. Angles in radians, scales as ratios. */
typedef struct FACTORS {
    DERIVS der;    /* the derivatives used */
    double h;      /* scale along the meridian */
    double k;      /* scale along the parallel */
    double omega;  /* maximum angular distortion */
    double thetap; /* angle between projected meridian and parallel */
    double conv;   /* meridian convergence */
    double s;      /* areal scale */
    double a;      /* largest scale, semi-major axis of the distortion ellipse */
    double b;      /* smallest scale, semi-minor axis */
    int code;      /* VORN_FACTORS_* bits; set by the caller (normally 0) before the call */
} FACTORS;

/* Numerical derivatives of P->fwd at lp (radians, already reduced to the central meridian) with step
 * h (radians); 0, or 1 when a sample leaves the poles or the projection declines one. */
VORN_API int vorn_deriv(LP lp, double h, VORN P, DERIVS *der);
/* Scale factors and distortion of P at lp (radians, as for vorn_fwd) with derivative step h (radians;
 * below 1e-12: 1e-5); 0, or 1 on failure (-14 for a position out of range). fac->code must be set. */
VORN_API int vorn_factors(LP lp, VORN P, double h, FACTORS *fac);

/* Room that always suffices for one text of rtodms, terminator included. */
#define RTODMS_TEXT_SIZE 32

/* Process-wide choice of the seconds' decimals (fract 0 to 8, others change nothing) and of
 * fixed-width output (con_w non-zero: two-digit minutes, zero-padded seconds, zeros kept). */
VORN_API void set_rtodms(int fract, int con_w);

/* Angle r (radians) as degree-minute-second text in dmstor notation ("12d30'45\"E") written into s
 * (RTODMS_TEXT_SIZE bytes suffice); gives s. pos/neg are the hemisphere letters for r >= 0 and
 * r < 0; with pos 0 a negative angle gets a leading '-' and no letter. The decimal point is '.'
 * whatever the locale. NaN gives "nan"; an angle beyond 2^31-1 degrees gives "inf" (with the
 * sign or letter rules above). */
VORN_API char *rtodms(char *s, double r, int pos, int neg);

#ifdef __cplusplus
}
#endif

#endif
