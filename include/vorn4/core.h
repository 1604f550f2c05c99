/* libvorn4 core: shared types, contexts, errors, logging, memory, parameters,
 * angle and number reading, the conversion frame and the projection registry.
 * Angles are radians everywhere unless a comment says otherwise. */
#ifndef VORN4_CORE_H
#define VORN4_CORE_H

#include <stddef.h>

#if defined(__GNUC__) || defined(__clang__)
#define VORN_API __attribute__((visibility("default")))
#else
#define VORN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Coordinates passed by value to and from every conversion; a failure gives HUGE_VAL in every member. */
typedef struct { double lam, phi; } LP;
typedef struct { double x, y; } XY;
typedef struct { double lam, phi, z; } LPZ;
typedef struct { double x, y, z; } XYZ;

/* The coordinate-system object and the context are opaque to callers. */
typedef struct VORNconsts VORNconsts;
typedef VORNconsts *VORN;
typedef struct vornCtx_t vornCtx_t;
typedef vornCtx_t *vornCtx;

/* Datum kinds of an object. */
#define DATUM_UNKNOWN 0
#define DATUM_3PARAM 1
#define DATUM_7PARAM 2
#define DATUM_GRIDSHIFT 3
#define DATUM_WGS84 4

/* The error codes, one row each: the code, its name (VORN_ERR_ followed by it), whether in a
 * transformation it fails only the point at hand (POINT) or ends the call (CALL), and its message as
 * vorn_strerrno gives it. The enum below, the messages and the transformation's rule all come from
 * these rows; X is a macro of four arguments applied to each row, in order from -1. */
#define VORN_ERROR_LIST(X) \
    X( -1, NO_ARGUMENTS,           CALL,  "no arguments in initialization list") \
    X( -2, NO_INIT_OPTIONS,        CALL,  "no options found in 'init' file") \
    X( -3, INIT_NO_COLON,          CALL,  "no colon in init= string") \
    X( -4, NOT_NAMED,              CALL,  "projection not named") \
    X( -5, UNKNOWN_ID,             CALL,  "unknown projection id") \
    X( -6, ECCENTRICITY_ONE,       CALL,  "effective eccentricity = 1.") \
    X( -7, UNKNOWN_UNIT,           CALL,  "unknown unit conversion id") \
    X( -8, BAD_BOOLEAN,            CALL,  "invalid boolean param argument") \
    X( -9, UNKNOWN_ELLIPSE_PARAM,  CALL,  "unknown elliptical parameter name") \
    X(-10, RF_ZERO,                CALL,  "reciprocal flattening (1/f) = 0") \
    X(-11, R_LAT_OVER_90,          CALL,  "|radius reference latitude| > 90") \
    X(-12, ES_NEGATIVE,            CALL,  "squared eccentricity < 0") \
    X(-13, NO_MAJOR_AXIS,          CALL,  "major axis or radius = 0 or not given") \
    X(-14, LATLON_LIMITS,          POINT, "latitude or longitude exceeded limits") \
    X(-15, INVALID_XY,             POINT, "invalid x or y") \
    X(-16, BAD_DMS,                CALL,  "improperly formed DMS value") \
    X(-17, INV_MLFN_DIVERGED,      POINT, "non-convergent inverse meridional dist") \
    X(-18, INV_PHI2_DIVERGED,      POINT, "non-convergent inverse phi2") \
    X(-19, ASIN_ACOS_RANGE,        POINT, "acos/asin: |arg| >1.+1e-14") \
    X(-20, TOLERANCE,              POINT, "tolerance condition error") \
    X(-21, CONIC_LAT_OPPOSITE,     CALL,  "conic lat_1 = -lat_2") \
    X(-22, LAT1_OVER_90,           CALL,  "lat_1 >= 90") \
    X(-23, LAT1_ZERO,              CALL,  "lat_1 = 0") \
    X(-24, LAT_TS_OVER_90,         CALL,  "lat_ts >= 90") \
    X(-25, NO_CONTROL_DISTANCE,    CALL,  "no distance between control points") \
    X(-26, NOT_ROTATED,            CALL,  "projection not selected to be rotated") \
    X(-27, W_M_NONPOSITIVE,        POINT, "W <= 0 or M <= 0") \
    X(-28, LSAT_RANGE,             CALL,  "lsat not in 1-5 range") \
    X(-29, PATH_RANGE,             CALL,  "path not in range") \
    X(-30, H_NONPOSITIVE,          CALL,  "h <= 0") \
    X(-31, K_NONPOSITIVE,          CALL,  "k <= 0") \
    X(-32, LAT0_ALPHA_BAD,         CALL,  "lat_0 = 0 or 90 or alpha = 90") \
    X(-33, LAT1_LAT2_BAD,          CALL,  "lat_1=lat_2 or lat_1=0 or lat_2=90") \
    X(-34, ELLIPSOID_REQUIRED,     CALL,  "elliptical usage required") \
    X(-35, UTM_ZONE,               CALL,  "invalid UTM zone number") \
    X(-36, CHEBY_RANGE,            CALL,  "arg(s) out of range for Tcheby eval") \
    X(-37, ROTATED_NOT_FOUND,      CALL,  "failed to find projection to be rotated") \
    X(-38, GRID_LOAD,              CALL,  "failed to load datum shift file") \
    X(-39, N_M_MISSING,            CALL,  "both n & m must be spec'd and > 0") \
    X(-40, N_RANGE,                CALL,  "n <= 0, n > 1 or not specified") \
    X(-41, LAT1_LAT2_MISSING,      CALL,  "lat_1 or lat_2 not specified") \
    X(-42, LAT1_LAT2_ABS_EQUAL,    CALL,  "|lat_1| == |lat_2|") \
    X(-43, LAT0_HALF_PI_FROM_MEAN, CALL,  "lat_0 is pi/2 from mean lat") \
    X(-44, UNPARSEABLE,            CALL,  "unparseable coordinate system definition") \
    X(-45, GEOCENTRIC_Z_ELLPS,     CALL,  "geocentric transformation missing z or ellps") \
    X(-46, UNKNOWN_PRIME_MERIDIAN, CALL,  "unknown prime meridian conversion id") \
    X(-47, AXIS,                   CALL,  "illegal axis orientation combination") \
    X(-48, OUTSIDE_GRIDS,          POINT, "point not within available datum shift grids") \
    X(-49, SWEEP_AXIS,             CALL,  "invalid sweep axis, choose x or y")

#define VORN_ERR_ENUM_ROW_(code, name, scope, text) VORN_ERR_##name = code,
/* Error codes; vorn_strerrno gives their messages. */
enum { VORN_ERROR_LIST(VORN_ERR_ENUM_ROW_) };
#undef VORN_ERR_ENUM_ROW_

/* Log levels, also the values of a context's debug level. */
enum {
    LOG_LEVEL_NONE = 0,
    LOG_LEVEL_ERROR = 1,
    LOG_LEVEL_DEBUG_MAJOR = 2,
    LOG_LEVEL_DEBUG_MINOR = 3
};

/* File access: every file the library reads goes through a context's table of these. */
typedef struct vorn_pafile *PAFile;
typedef struct vornFileAPI_t {
    PAFile (*FOpen)(vornCtx ctx, const char *filename, const char *access);
    size_t (*FRead)(void *buffer, size_t size, size_t nmemb, PAFile file);
    int (*FSeek)(PAFile file, long offset, int whence);
    long (*FTell)(PAFile file);
    void (*FClose)(PAFile file);
} vornFileAPI_t;

/* One node of a parameter list; the text (key or key=value, no leading '+') is stored inline. */
typedef struct ARG_list {
    struct ARG_list *next;
    char used;
    char param[1];
} paralist;

/* Result of vorn_param. */
typedef union {
    int i;
    double f;
    char *s;
} VORNVALUE;

typedef void (*vorn_logger_fn)(void *app_data, int level, const char *msg);

/* Contexts. */
/* Threads: the calls without a context argument (vorn_init, vorn_init_plus, dmstor) work on the
 * one process-wide default context, and objects made by them convert on it, writing its error slot
 * (the host bridge gives each object it makes a context of its own). Threads that work at the same
 * time each take a context of their own (vorn_ctx_alloc) and build their objects with vorn_init_ctx
 * or vorn_init_plus_ctx; an object is used by one thread at a time. The library's caches are shared
 * safely under the lock hooks. */
VORN_API vornCtx vorn_get_default_ctx(void);               /* process default, initialised on first use */
VORN_API vornCtx vorn_ctx_alloc(void);                     /* the default's settings, no error; null on failure */
VORN_API void vorn_ctx_free(vornCtx ctx);                  /* release a context of vorn_ctx_alloc; null or the default is ignored */
VORN_API vornCtx vorn_get_ctx(VORN P);                     /* the object's context */
VORN_API void vorn_set_ctx(VORN P, vornCtx ctx);           /* replace the object's context */
VORN_API int vorn_ctx_get_errno(vornCtx ctx);              /* last error reported in ctx, 0 for none */
VORN_API void vorn_ctx_set_errno(vornCtx ctx, int new_errno); /* report an error (also sets vorn_errno unless 0) */
VORN_API void vorn_ctx_set_debug(vornCtx ctx, int new_debug); /* messages above this level are dropped */
VORN_API void vorn_ctx_set_logger(vornCtx ctx, vorn_logger_fn logger);
VORN_API void vorn_ctx_set_app_data(vornCtx ctx, void *new_app_data); /* handed to the logger */
VORN_API void *vorn_ctx_get_app_data(vornCtx ctx);
VORN_API void vorn_ctx_set_fileapi(vornCtx ctx, vornFileAPI_t *fileapi);
/* Lanes of the vector kernels that vorn_transform uses for arrays of points on ctx (null: the
 * default context): 0 the widest the processor offers, 1 the scalar loop, or at most 2, 4 or 8.
 * Gives the width in effect (1 where the build or the processor has no vector kernels), or -1 for
 * another value, leaving the setting as it was. Results agree with the scalar loop to a few units in
 * the last place. The default context starts from VORN_SIMD_WIDTH (1, 2, 4 or 8), else 0. */
VORN_API int vorn_ctx_set_simd_width(vornCtx ctx, int width);
VORN_API vornFileAPI_t *vorn_ctx_get_fileapi(vornCtx ctx);
VORN_API vornFileAPI_t *vorn_get_default_fileapi(void);    /* the stdio table every new context starts with */

/* Errors. */
VORN_API int *vorn_get_errno_ref(void);                    /* address of the process-wide last error */
VORN_API char *vorn_strerrno(int err);                     /* message of a code; null for 0; formatted texts share one buffer */

/* Logging. */
VORN_API void vorn_log(vornCtx ctx, int level, const char *fmt, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
VORN_API void vorn_stderr_logger(void *app_data, int level, const char *msg); /* "msg\n" to stderr */

/* Memory: everything the library allocates goes through these. */
VORN_API void *vorn_malloc(size_t size);                   /* null on failure; success leaves errno as it was when it was 0 */
VORN_API void *vorn_calloc(size_t n, size_t size);         /* zero-filled; an overflowing product fails */
VORN_API void vorn_dalloc(void *ptr);                      /* release */
VORN_API void *vorn_dealloc(void *ptr);                    /* release when not null; always gives null */

/* Process-wide lock hooks, a recursive mutex around every use of process-wide state. */
VORN_API void vorn_acquire_lock(void);
VORN_API void vorn_release_lock(void);
VORN_API void vorn_cleanup_lock(void);

/* Parameters. */
VORN_API paralist *vorn_mkparam(char *str);                /* new unlinked node of str without one leading '+' */
VORN_API VORNVALUE vorn_param(vornCtx ctx, paralist *pl, const char *opt); /* opt: type letter (t i d r s b) + key; another letter: EINVAL, zero */

/* Numbers and angles. */
VORN_API double vorn_strtod(const char *nptr, char **endptr); /* '.' is the decimal point whatever the locale */
VORN_API double vorn_atof(const char *nptr);
VORN_API double dmstor_ctx(vornCtx ctx, const char *is, char **rs); /* angle text (degrees, d ' " r marks, NESW) to radians */
VORN_API double dmstor(const char *is, char **rs);         /* dmstor_ctx on the default context */

/* Guarded helpers (radians). */
VORN_API double adjlon(double lon);                        /* longitude into [-pi, pi] */
VORN_API double aasin(vornCtx ctx, double v);              /* asin tolerating |v| slightly above 1 */
VORN_API double aacos(vornCtx ctx, double v);              /* acos tolerating |v| slightly above 1 */
VORN_API double asqrt(double v);                           /* sqrt, 0 for v <= 0 */
VORN_API double aatan2(double n, double d);                /* atan2, 0 when both arguments are negligible */

/* Conversion frame: geographic radians <-> projected coordinates in the object's units. */
VORN_API XY vorn_fwd(LP lp, VORN P);
VORN_API LP vorn_inv(XY xy, VORN P);
VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P);
VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P);
/* The forward of n points in place: x[i * stride] and y[i * stride] hold longitude and latitude
 * (radians) and receive the projected coordinates, each exactly as vorn_fwd gives it to a few units
 * in the last place (the vector kernels of the bulk path where the object has them; see
 * vorn_ctx_set_simd_width). A failed point becomes HUGE_VAL in both; when codes is not null,
 * codes[i] receives 0 or the point's error code. Gives the number of failed points; P's context
 * ends as vorn_fwd on the last point leaves it. n <= 0 converts nothing; stride >= 1. Uses P's
 * context only, so objects on separate contexts may convert from separate threads. */
VORN_API long vorn_fwd_array(VORN P, long n, int stride, double *x, double *y, int *codes);
/* The inverse of n points in place, as vorn_inv gives each (x, y in the object's units to
 * longitude and latitude in radians), with the conventions of vorn_fwd_array. */
VORN_API long vorn_inv_array(VORN P, long n, int stride, double *x, double *y, int *codes);
VORN_API void vorn_free(VORN P);                           /* release an object; null is ignored */

/* Projection registry, in the fixed registry order, each table ending with a null id. */
typedef struct VORN_LIST {
    const char *id;
    VORN (*vorn)(VORN);
    const char *const *descr;
} VORN_LIST;
typedef struct VORN_SELFTEST_LIST {
    const char *id;
    int (*testfunc)(void);
} VORN_SELFTEST_LIST;

VORN_API const VORN_LIST *vorn_get_list_ref(void);
VORN_API const VORN_SELFTEST_LIST *vorn_get_selftest_list_ref(void);
VORN_API int vorn_run_selftests(int verbosity);
VORN_API int vorn_generic_selftest(char *e_args, char *s_args, double tolerance_xy, double tolerance_lp,
                                   int n_fwd, int n_inv, LP *fwd_in, XY *e_fwd_expect, XY *s_fwd_expect,
                                   XY *inv_in, LP *e_inv_expect, LP *s_inv_expect);

#ifdef __cplusplus
}
#endif

#endif
