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

/* Error codes; vorn_strerrno gives their messages. */
enum {
    VORN_ERR_NO_ARGUMENTS = -1,
    VORN_ERR_NO_INIT_OPTIONS = -2,
    VORN_ERR_INIT_NO_COLON = -3,
    VORN_ERR_NOT_NAMED = -4,
    VORN_ERR_UNKNOWN_ID = -5,
    VORN_ERR_ECCENTRICITY_ONE = -6,
    VORN_ERR_UNKNOWN_UNIT = -7,
    VORN_ERR_BAD_BOOLEAN = -8,
    VORN_ERR_UNKNOWN_ELLIPSE_PARAM = -9,
    VORN_ERR_RF_ZERO = -10,
    VORN_ERR_R_LAT_OVER_90 = -11,
    VORN_ERR_ES_NEGATIVE = -12,
    VORN_ERR_NO_MAJOR_AXIS = -13,
    VORN_ERR_LATLON_LIMITS = -14,
    VORN_ERR_INVALID_XY = -15,
    VORN_ERR_BAD_DMS = -16,
    VORN_ERR_INV_MLFN_DIVERGED = -17,
    VORN_ERR_INV_PHI2_DIVERGED = -18,
    VORN_ERR_ASIN_ACOS_RANGE = -19,
    VORN_ERR_TOLERANCE = -20,
    VORN_ERR_CONIC_LAT_OPPOSITE = -21,
    VORN_ERR_LAT1_OVER_90 = -22,
    VORN_ERR_LAT1_ZERO = -23,
    VORN_ERR_LAT_TS_OVER_90 = -24,
    VORN_ERR_NO_CONTROL_DISTANCE = -25,
    VORN_ERR_NOT_ROTATED = -26,
    VORN_ERR_W_M_NONPOSITIVE = -27,
    VORN_ERR_LSAT_RANGE = -28,
    VORN_ERR_PATH_RANGE = -29,
    VORN_ERR_H_NONPOSITIVE = -30,
    VORN_ERR_K_NONPOSITIVE = -31,
    VORN_ERR_LAT0_ALPHA_BAD = -32,
    VORN_ERR_LAT1_LAT2_BAD = -33,
    VORN_ERR_ELLIPSOID_REQUIRED = -34,
    VORN_ERR_UTM_ZONE = -35,
    VORN_ERR_CHEBY_RANGE = -36,
    VORN_ERR_ROTATED_NOT_FOUND = -37,
    VORN_ERR_GRID_LOAD = -38,
    VORN_ERR_N_M_MISSING = -39,
    VORN_ERR_N_RANGE = -40,
    VORN_ERR_LAT1_LAT2_MISSING = -41,
    VORN_ERR_LAT1_LAT2_ABS_EQUAL = -42,
    VORN_ERR_LAT0_HALF_PI_FROM_MEAN = -43,
    VORN_ERR_UNPARSEABLE = -44,
    VORN_ERR_GEOCENTRIC_Z_ELLPS = -45,
    VORN_ERR_UNKNOWN_PRIME_MERIDIAN = -46,
    VORN_ERR_AXIS = -47,
    VORN_ERR_OUTSIDE_GRIDS = -48,
    VORN_ERR_SWEEP_AXIS = -49
};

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
