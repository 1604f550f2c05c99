/** @file
 * libvorn4 core: shared types, contexts, errors, logging, memory, parameters,
 * angle and number reading, the conversion frame and the projection registry.
 * Angles are radians everywhere unless a comment says otherwise. The rules of units, ownership,
 * errors and threads that every function follows are on the main page. */
#ifndef VORN4_CORE_H
#define VORN4_CORE_H

#include <stddef.h>

/** Marks the exported functions (visible from the shared library; everything else is hidden). */
#if defined(__GNUC__) || defined(__clang__)
#define VORN_API __attribute__((visibility("default")))
#else
#define VORN_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/** Geographic coordinates in radians, passed by value; a failed conversion gives HUGE_VAL in both. */
typedef struct {
    double lam; /**< longitude, radians east */
    double phi; /**< latitude, radians north */
} LP;
/** Projected coordinates in the object's units (metres by default), passed by value; a failed
 * conversion gives HUGE_VAL in both. */
typedef struct {
    double x; /**< easting (or the first axis) */
    double y; /**< northing (or the second axis) */
} XY;
/** Geographic coordinates with a height: radians, and the height in the object's vertical units. */
typedef struct {
    double lam; /**< longitude, radians east */
    double phi; /**< latitude, radians north */
    double z;   /**< height above the ellipsoid */
} LPZ;
/** Projected (or geocentric) coordinates with a third value, in the object's units. */
typedef struct {
    double x; /**< first coordinate */
    double y; /**< second coordinate */
    double z; /**< height, or geocentric Z */
} XYZ;

/** The coordinate-system object's record, opaque to callers. */
typedef struct VORNconsts VORNconsts;
/** A coordinate-system object: made by vorn_init() and its siblings, owned by the caller, released
 * with vorn_free(). Used by one thread at a time. */
typedef VORNconsts *VORN;
/** The context's record, opaque to callers. */
typedef struct vornCtx_t vornCtx_t;
/** A context: error slot, debug level, logger and its data, file-access table. The default context
 * (vorn_get_default_ctx()) is the library's; others come from vorn_ctx_alloc(). */
typedef vornCtx_t *vornCtx;

/** Datum kind of an object: none given (no datum change is possible). */
#define DATUM_UNKNOWN 0
/** Datum kind: a three-parameter shift to WGS84 (+towgs84=dx,dy,dz, metres). */
#define DATUM_3PARAM 1
/** Datum kind: a seven-parameter Helmert shift to WGS84 (translations, rotations, scale). */
#define DATUM_7PARAM 2
/** Datum kind: horizontal shift grids (+nadgrids=) or a grid catalog. */
#define DATUM_GRIDSHIFT 3
/** Datum kind: WGS84 itself (or a datum equal to it). */
#define DATUM_WGS84 4

/** The error codes, one row each: the code, its name (VORN_ERR_ followed by it), whether in a
 * transformation it fails only the point at hand (POINT) or ends the call (CALL), and its message as
 * vorn_strerrno gives it. The enum below, the messages and the transformation's rule all come from
 * these rows; X is a macro of four arguments applied to each row, in order from -1. */
// clang-format off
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
// clang-format on

/** One row of VORN_ERROR_LIST as an enumerator (used only right below). */
#define VORN_ERR_ENUM_ROW_(code, name, scope, text) VORN_ERR_##name = code,
/** Error codes VORN_ERR_NO_ARGUMENTS (-1) to VORN_ERR_SWEEP_AXIS (-49), one per row of
 * VORN_ERROR_LIST; vorn_strerrno() gives their messages. */
enum { VORN_ERROR_LIST(VORN_ERR_ENUM_ROW_) };
#undef VORN_ERR_ENUM_ROW_

/** Log levels, also the values of a context's debug level: a message reaches the logger when its
 * level does not exceed the context's. */
enum {
    LOG_LEVEL_NONE = 0,        /**< debug level: no messages */
    LOG_LEVEL_ERROR = 1,       /**< errors */
    LOG_LEVEL_DEBUG_MAJOR = 2, /**< major debugging notes (grid loading, for example) */
    LOG_LEVEL_DEBUG_MINOR = 3  /**< minor debugging notes */
};

/** A file opened through a file-access table; what it points to belongs to the table. */
typedef struct vorn_pafile *PAFile;
/** File access: every file the library reads goes through its context's table of these functions,
 * so an application may serve files from elsewhere (an archive, memory). The table must outlive the
 * contexts that use it. */
typedef struct vornFileAPI_t {
    /** Opens filename with an fopen mode; null on failure, with the C errno in errno. */
    PAFile (*FOpen)(vornCtx ctx, const char *filename, const char *access);
    /** Reads nmemb items of size bytes into buffer, as fread; gives the number of items read. */
    size_t (*FRead)(void *buffer, size_t size, size_t nmemb, PAFile file);
    /** Moves the position, as fseek (SEEK_SET, SEEK_CUR, SEEK_END); 0 on success. */
    int (*FSeek)(PAFile file, long offset, int whence);
    /** The position, as ftell; -1 on failure. */
    long (*FTell)(PAFile file);
    /** Closes the file and releases the handle. */
    void (*FClose)(PAFile file);
} vornFileAPI_t;

/** One node of a parameter list; the text (key or key=value, no leading '+') is stored inline. */
typedef struct ARG_list {
    struct ARG_list *next; /**< the next node, null at the end */
    char used;             /**< 1 once initialisation or the projection has read it */
    char param[1];         /**< the text, NUL-terminated, allocated with the node */
} paralist;

/** Result of vorn_param(), the member by its type letter. */
typedef union {
    int i;    /**< 't' (1 when present), 'i' and 'b' (0 or 1) */
    double f; /**< 'd' (as written) and 'r' (an angle, radians) */
    char *s;  /**< 's': the value text inside the list's node (not a copy; null when absent) */
} VORNVALUE;

/** A logger: receives each message (no trailing newline) whose level does not exceed its context's
 * debug level, with the context's app_data. Called on the thread that reports. */
typedef void (*vorn_logger_fn)(void *app_data, int level, const char *msg);

/** @name Contexts
 * Threads: the calls without a context argument (vorn_init, vorn_init_plus, dmstor) work on the
 * one process-wide default context, and objects made by them convert on it, writing its error slot
 * (the host bridge gives each object it makes a context of its own). Threads that work at the same
 * time each take a context of their own (vorn_ctx_alloc) and build their objects with vorn_init_ctx
 * or vorn_init_plus_ctx; a context and its objects are used by one thread at a time. The library's
 * caches are shared safely under the lock hooks. The setters below change only their context.
 * @{ */
/** The process-wide default context, initialised (VORN_DEBUG read) on first use; owned by the
 * library, never released. Thread-safe; the context itself is shared by every caller. */
VORN_API vornCtx vorn_get_default_ctx(void);
/** New context with the default context's settings (debug level, logger, app data, file-access
 * table) and no error; the caller releases it with vorn_ctx_free(). Null when memory runs out.
 * Thread-safe. */
VORN_API vornCtx vorn_ctx_alloc(void);
/** Releases a context of vorn_ctx_alloc(), after every object made in it; null or the default
 * context is ignored. */
VORN_API void vorn_ctx_free(vornCtx ctx);
/** The context P reports on (P not null). */
VORN_API vornCtx vorn_get_ctx(VORN P);
/** Makes P (not null) report on ctx, which must outlive P. */
VORN_API void vorn_set_ctx(VORN P, vornCtx ctx);
/** The last error code reported in ctx, 0 for none. */
VORN_API int vorn_ctx_get_errno(vornCtx ctx);
/** Reports new_errno in ctx; a non-zero code also goes to the process-wide vorn_errno, 0 clears the
 * context's code only. */
VORN_API void vorn_ctx_set_errno(vornCtx ctx, int new_errno);
/** Sets ctx's debug level (LOG_LEVEL_...): messages of a higher level are dropped. */
VORN_API void vorn_ctx_set_debug(vornCtx ctx, int new_debug);
/** Sets the function that receives ctx's messages (vorn_stderr_logger() by default). */
VORN_API void vorn_ctx_set_logger(vornCtx ctx, vorn_logger_fn logger);
/** Sets the pointer handed to ctx's logger; the library never dereferences it. */
VORN_API void vorn_ctx_set_app_data(vornCtx ctx, void *new_app_data);
/** The pointer handed to ctx's logger. */
VORN_API void *vorn_ctx_get_app_data(vornCtx ctx);
/** Makes ctx read every file through fileapi, which the caller keeps alive as long as ctx uses it;
 * with null ctx reads through vorn_get_default_fileapi(). */
VORN_API void vorn_ctx_set_fileapi(vornCtx ctx, vornFileAPI_t *fileapi);
/** Lanes of the vector kernels that vorn_transform uses for arrays of points on ctx (null: the
 * default context): 0 the widest the processor offers, 1 the scalar loop, or at most 2, 4 or 8.
 * Gives the width in effect (1 where the build or the processor has no vector kernels), or -1 for
 * another value, leaving the setting as it was. Results agree with the scalar loop to a few units in
 * the last place. The default context starts from VORN_SIMD_WIDTH (1, 2, 4 or 8), else 0. */
VORN_API int vorn_ctx_set_simd_width(vornCtx ctx, int width);
/** The file-access table ctx reads through. */
VORN_API vornFileAPI_t *vorn_ctx_get_fileapi(vornCtx ctx);
/** The library's table over the C library's stdio, which every new context starts with (static). */
VORN_API vornFileAPI_t *vorn_get_default_fileapi(void);
/** @} */

/** @name Errors
 * @{ */
/** Address of the process-wide vorn_errno, the last non-zero code any context reported (written by
 * every thread that reports; read a thread's own code from its context). */
VORN_API int *vorn_get_errno_ref(void);
/** Message of an error code: static text for the negative codes, strerror's text for a positive
 * (errno) code, formatted into one shared buffer that the next such call overwrites; null for 0. */
VORN_API char *vorn_strerrno(int err);
/** @} */

/** @name Logging
 * @{ */
/** Formats a message (printf format) and hands it to ctx's logger when level does not exceed
 * ctx's debug level; a null ctx is the default context. */
VORN_API void vorn_log(vornCtx ctx, int level, const char *fmt, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;
/** The default logger: writes msg and a newline to standard error. */
VORN_API void vorn_stderr_logger(void *app_data, int level, const char *msg);
/** @} */

/** @name Memory
 * Everything the library allocates goes through these; release with vorn_dalloc() what the library
 * gives as new memory. Thread-safe.
 * @{ */
/** size bytes; null on failure (errno ENOMEM); success leaves errno as it was when it was 0. */
VORN_API void *vorn_malloc(size_t size);
/** n zero-filled items of size bytes; null on failure, an overflowing product included. */
VORN_API void *vorn_calloc(size_t n, size_t size);
/** Releases memory of vorn_malloc() or vorn_calloc(); null is ignored. */
VORN_API void vorn_dalloc(void *ptr);
/** Releases ptr when not null and always gives null, so a failing set-up can return its release. */
VORN_API void *vorn_dealloc(void *ptr);
/** @} */

/** @name Lock hooks
 * One process-wide recursive mutex around every use of process-wide state (caches, the default
 * context's set-up). A thread that acquires must release as often.
 * @{ */
/** Takes the lock (recursively). */
VORN_API void vorn_acquire_lock(void);
/** Gives the lock back once. */
VORN_API void vorn_release_lock(void);
/** Kept for compatibility: the lock lives for the whole process, so this does nothing. */
VORN_API void vorn_cleanup_lock(void);
/** @} */

/** @name Parameters
 * @{ */
/** New unlinked parameter node holding str without one leading '+'; released with vorn_dalloc()
 * (or with the list that takes it). Null when memory runs out. */
VORN_API paralist *vorn_mkparam(char *str);
/** Typed lookup of a key in the list pl: opt is a type letter and the key ("rlat_0", "izone"): 't'
 * presence, 'i' integer, 'd' real, 'r' angle (degrees or angle text, given in radians), 's' text,
 * 'b' boolean. A found node is marked used; an absent key gives zero (null for 's'). A value that
 * does not read is logged and reported on ctx (-44 for a number, -16 for an angle, -8 for a boolean);
 * another type letter reports EINVAL and gives zero. */
VORN_API VORNVALUE vorn_param(vornCtx ctx, paralist *pl, const char *opt);
/** @} */

/** @name Numbers and angles
 * @{ */
/** strtod with '.' as the decimal point whatever the locale; thread-safe. */
VORN_API double vorn_strtod(const char *nptr, char **endptr);
/** vorn_strtod() of the whole text, 0 when none reads. */
VORN_API double vorn_atof(const char *nptr);
/** Angle text (decimal degrees, d ' " marks, r for radians, a hemisphere letter N E S W) to radians;
 * *rs (when rs is not null) gets the first character not read (is itself when nothing reads, giving
 * 0). Marks out of order report -16 on ctx and give HUGE_VAL. */
VORN_API double dmstor_ctx(vornCtx ctx, const char *is, char **rs);
/** dmstor_ctx() on the default context. */
VORN_API double dmstor(const char *is, char **rs);
/** @} */

/** @name Guarded helpers
 * Radians; pure functions, thread-safe.
 * @{ */
/** Longitude into [-pi, pi]. */
VORN_API double adjlon(double lon);
/** asin; for |v| >= 1 gives ±pi/2, reporting -19 on ctx when |v| exceeds 1 by more than 1e-14
 * (or v is NaN). */
VORN_API double aasin(vornCtx ctx, double v);
/** acos; for |v| >= 1 gives 0 or pi, reporting -19 on ctx as aasin() does. */
VORN_API double aacos(vornCtx ctx, double v);
/** sqrt, 0 for v <= 0. */
VORN_API double asqrt(double v);
/** atan2, 0 when both arguments are negligible. */
VORN_API double aatan2(double n, double d);
/** @} */

/** @name Conversion frame
 * Geographic radians to and from projected coordinates in the object's units. A conversion clears
 * the object's context's code first; a failed point gives HUGE_VAL in every member with its code in
 * the context and in vorn_errno (-14 for a latitude or longitude beyond the limits, -15 for invalid
 * x or y, or the projection's own). One thread at a time per object; an object made on the default
 * context shares it with every other such object.
 * @{ */
/** Forward: longitude and latitude (radians) to x, y. */
VORN_API XY vorn_fwd(LP lp, VORN P);
/** Inverse: x, y to longitude and latitude (radians); HUGE_VAL when the projection has no inverse. */
VORN_API LP vorn_inv(XY xy, VORN P);
/** Forward with a height, for projections with a 3D forward; HUGE_VAL for the others, and -15 for
 * a non-finite z. */
VORN_API XYZ vorn_fwd3d(LPZ lpz, VORN P);
/** Inverse with a height, for projections with a 3D inverse; HUGE_VAL for the others, and -15 for
 * a non-finite z. */
VORN_API LPZ vorn_inv3d(XYZ xyz, VORN P);
/** The forward of n points in place: x[i * stride] and y[i * stride] hold longitude and latitude
 * (radians) and receive the projected coordinates, each exactly as vorn_fwd gives it to a few units
 * in the last place (the vector kernels of the bulk path where the object has them; see
 * vorn_ctx_set_simd_width). A failed point becomes HUGE_VAL in both; when codes is not null,
 * codes[i] receives 0 or the point's error code. Gives the number of failed points; P's context
 * ends as vorn_fwd on the last point leaves it. n <= 0 converts nothing; stride >= 1. Uses P's
 * context only, so objects on separate contexts may convert from separate threads. */
VORN_API long vorn_fwd_array(VORN P, long n, int stride, double *x, double *y, int *codes);
/** The inverse of n points in place, as vorn_inv gives each (x, y in the object's units to
 * longitude and latitude in radians), with the conventions of vorn_fwd_array. */
VORN_API long vorn_inv_array(VORN P, long n, int stride, double *x, double *y, int *codes);
/** Releases an object and everything it owns (its grids stay in the shared cache); null is
 * ignored. */
VORN_API void vorn_free(VORN P);
/** @} */

/** @name Projection registry
 * Static tables in the fixed registry order, each ending with a row whose id is null; owned by the
 * library, never changing, thread-safe.
 * @{ */
/** One registered projection. */
typedef struct VORN_LIST {
    const char *id; /**< the id after +vorn= */
    VORN(*vorn)
    (VORN);                   /**< its entry function (the two-call set-up protocol) */
    const char *const *descr; /**< its description text: name, then class and parameters */
} VORN_LIST;
/** One projection's self-test. */
typedef struct VORN_SELFTEST_LIST {
    const char *id;        /**< the projection id */
    int (*testfunc)(void); /**< its self-test: 0 passes */
} VORN_SELFTEST_LIST;

/** The projection table. */
VORN_API const VORN_LIST *vorn_get_list_ref(void);
/** The self-test table. */
VORN_API const VORN_SELFTEST_LIST *vorn_get_selftest_list_ref(void);
/** Writes that this build has no internal regression tests to standard output and gives 0. */
VORN_API int vorn_run_selftests(int verbosity);
/** Comparison driver for self-tests: builds e_args (then s_args) with vorn_init_plus() and compares
 * forward results of fwd_in (degrees) within tolerance_xy and inverse results of inv_in within
 * tolerance_lp (degrees) with the expected arrays (any null skips its part). 0 when all match; 2 or 3
 * when a definition fails; 100 + i, 200 + i, 300 + i, 400 + i for the first mismatch i. Uses the
 * default context. */
VORN_API int vorn_generic_selftest(char *e_args, char *s_args, double tolerance_xy, double tolerance_lp,
                                   int n_fwd, int n_inv, LP *fwd_in, XY *e_fwd_expect, XY *s_fwd_expect,
                                   XY *inv_in, LP *e_inv_expect, LP *s_inv_expect);
/** @} */

#ifdef __cplusplus
}
#endif

#endif
