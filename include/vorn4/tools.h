/** @file
 * libvorn4 analysis tools for hosts: angle text output, scale factors and distortion, polynomial
 * approximation of a projection over a rectangle. The rtodms settings and emess_dat are
 * process-wide; the other functions touch only their arguments (and the object they are given,
 * which one thread uses at a time). */
#ifndef VORN4_TOOLS_H
#define VORN4_TOOLS_H

#include "vorn4/core.h"

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/** Partial derivatives of a projection's forward on its unit earth, per radian. */
typedef struct DERIVS {
    double x_l; /**< dx/dlam */
    double x_p; /**< -dx/dphi */
    double y_l; /**< -dy/dlam */
    double y_p; /**< dy/dphi */
} DERIVS;

/** Bits of FACTORS.code: what the projection supplied analytically (these stay unchanged). */
#define VORN_FACTORS_XL_YL 1 /**< der.x_l and der.y_l */
#define VORN_FACTORS_XP_YP 2 /**< der.x_p and der.y_p */
#define VORN_FACTORS_HK 4    /**< h and k */
#define VORN_FACTORS_CONV 8  /**< conv */

/** Local distortion of a projection at a point. Angles in radians, scales as ratios. */
typedef struct FACTORS {
    DERIVS der;    /**< the derivatives used */
    double h;      /**< scale along the meridian */
    double k;      /**< scale along the parallel */
    double omega;  /**< maximum angular distortion */
    double thetap; /**< angle between projected meridian and parallel */
    double conv;   /**< meridian convergence */
    double s;      /**< areal scale */
    double a;      /**< largest scale, semi-major axis of the distortion ellipse */
    double b;      /**< smallest scale, semi-minor axis */
    int code;      /**< VORN_FACTORS_* bits; set by the caller (normally 0) before the call */
} FACTORS;

/** Numerical derivatives of P->fwd at lp (radians, already reduced to the central meridian) with step
 * h (radians); 0, or 1 when a sample leaves the poles or the projection declines one. */
VORN_API int vorn_deriv(LP lp, double h, VORN P, DERIVS *der);
/** Scale factors and distortion of P at lp (radians, as for vorn_fwd) with derivative step h (radians;
 * below 1e-12: 1e-5); 0, or 1 on failure (-14 for a position out of range). fac->code must be set. */
VORN_API int vorn_factors(LP lp, VORN P, double h, FACTORS *fac);

/** Room that always suffices for one text of rtodms, terminator included. */
#define RTODMS_TEXT_SIZE 32

/** Process-wide (every thread's rtodms() follows it; thread-safe) choice of the seconds' decimals (fract 0 to 8, others change nothing) and of
 * fixed-width output (con_w non-zero: two-digit minutes, zero-padded seconds, zeros kept). */
VORN_API void set_rtodms(int fract, int con_w);

/** Angle r (radians) as degree-minute-second text in dmstor notation ("12d30'45\"E") written into s
 * (RTODMS_TEXT_SIZE bytes suffice); gives s. pos/neg are the hemisphere letters for r >= 0 and
 * r < 0; with pos 0 a negative angle gets a leading '-' and no letter. The decimal point is '.'
 * whatever the locale. NaN gives "nan"; an angle beyond 2^31-1 degrees gives "inf" (with the
 * sign or letter rules above). */
VORN_API char *rtodms(char *s, double r, int pos, int neg);

/** A pair of coordinates of an approximated function (its argument or its result). */
typedef struct vornUV {
    double u; /**< first coordinate (longitude in radians, or x) */
    double v; /**< second coordinate (latitude in radians, or y) */
} vornUV;

/** One row of series coefficients: m kept (0 for an empty row), coefficient k multiplying the k-th
 * basis function of v. */
typedef struct PW_COEF {
    int m;     /**< number of coefficients kept */
    double *c; /**< the coefficients (vorn_malloc'd, owned by the series) */
} PW_COEF;

/** A bivariate series approximating each result coordinate over a rectangle. Chebyshev form
 * (power 0): a = lower + upper corner, b = 1 / (upper - lower); power form (power 1): a, b the
 * lower and upper corners. Rows 0 to mu of cu (0 to mv of cv) exist. */
typedef struct Tseries {
    vornUV a;    /**< Chebyshev form: lower + upper corner; power form: the lower corner */
    vornUV b;    /**< Chebyshev form: 1 / (upper - lower); power form: the upper corner */
    PW_COEF *cu; /**< rows of the series of the first result coordinate */
    PW_COEF *cv; /**< rows of the series of the second result coordinate */
    int mu;      /**< last row index of cu */
    int mv;      /**< last row index of cv */
    int power;   /**< 0 Chebyshev form, 1 power form */
} Tseries;

/** Where a command-line host is in its input, for emess. */
struct EMESS {
    char *File_name; /**< input file being processed, or null */
    char *Prog_name; /**< the host program's name */
    int File_line;   /**< line number; 0 or less for none */
};
/** The process-wide position emess() reports (set by the host; not thread-safe). */
VORN_API extern struct EMESS emess_dat;

/** nvals * size new bytes from vorn_malloc() (release with vorn_dalloc()); null when it fails or the
 * size overflows. */
VORN_API void *vector1(int nvals, int size);
/** nrows new row pointers, each to ncols * size bytes (release with freev2()); null (everything
 * freed) on any failure. */
VORN_API void **vector2(int nrows, int ncols, int size);
/** Frees the rows of v (last to first) and v; nothing for null. */
VORN_API void freev2(void **v, int nrows);
/** Chebyshev coefficients of func over the rectangle from corner a to corner b at nu x nv nodes (1 to
 * VORN_CHEBY_MAX_NODES each), into the nu x nv array f; 0, or 1 for other counts, when func gives
 * HUGE_VAL at a node or memory runs out. */
VORN_API int bchgen(vornUV a, vornUV b, int nu, int nv, vornUV **f, vornUV (*func)(vornUV));
/** The Chebyshev coefficients of c (over corners a, b) in place into power-series coefficients in the
 * untransformed variables; 1, or 0 for nu < 1, nv < 1 or out of memory. */
VORN_API int bch2bps(vornUV a, vornUV b, vornUV **c, int nu, int nv);
/** The series of func over corners a, b at nu x nv nodes (1 to VORN_CHEBY_MAX_NODES each; others give
 * null with errno EINVAL) with coefficients below res dropped (Chebyshev form, or power form when
 * power is set); resid receives the sums of the dropped magnitudes (u negated when res could not be
 * met); null on failure. Release with vorn_free_tseries. */
VORN_API Tseries *mk_cheby(vornUV a, vornUV b, double res, vornUV *resid, vornUV (*func)(vornUV), int nu, int nv,
                           int power);
/** Releases a series of mk_cheby; nothing for null. */
VORN_API void vorn_free_tseries(Tseries *T);
/** Value of a Chebyshev series at in; outside its rectangle (normalised magnitude above 1.00001)
 * HUGE_VAL in both and vorn_errno -36. */
VORN_API vornUV bcheval(vornUV in, Tseries *T);
/** Value of a power series at in. */
VORN_API vornUV bpseval(vornUV in, Tseries *T);
/** Value of either form at in. */
VORN_API vornUV biveval(vornUV in, Tseries *T);
/** Writes T to file, coefficients with the first 17 characters of the printf format fmt. */
VORN_API void p_series(Tseries *T, FILE *file, char *fmt);
/** Largest node count along either axis that gen_cheb, mk_cheby and bchgen accept: the work grows as
 * the cube of it. */
#define VORN_CHEBY_MAX_NODES 256
/** Results of gen_cheb. */
enum {
    VORN_APPROX_OK = 0,          /**< the series was written */
    VORN_APPROX_BAD_REQUEST = 1, /**< the request is malformed */
    VORN_APPROX_FAILED = 2       /**< the series could not be generated */
};
/** Command-line host driver: builds and prints (standard output) the series of vorn for the request s
 * "u_low,u_high,v_low,v_high[,res[,NU[,NV[,P]]]]" (degrees for a forward request; NU and NV from 2
 * to VORN_CHEBY_MAX_NODES). VORN_APPROX_OK; VORN_APPROX_BAD_REQUEST for a malformed request and
 * VORN_APPROX_FAILED when the series cannot be generated, each with its reason logged at the error
 * level on P's context and nothing written to standard output. Never ends the process. */
VORN_API int gen_cheb(int inverse, vornUV (*vorn)(vornUV), char *s, VORN P, int iargc, char **iargv);
/** Error report of a command-line host to standard error (the release text, the host's name and the
 * place in its input, then the message); gives code back for the host to act on. Never ends the
 * process. */
VORN_API int emess(int code, char *fmt, ...);

#ifdef __cplusplus
}
#endif

#endif
