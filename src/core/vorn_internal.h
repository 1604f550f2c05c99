// Internal records and helpers shared by the library's units.
#ifndef VORN_INTERNAL_H
#define VORN_INTERNAL_H

#include "vorn4/core.h"
#include "vorn4/grids.h"
#include "vorn4/tables.h"

#include <math.h>
#include <string.h>

#ifndef M_PI
#define M_PI 3.141592653589793
#endif
#define M_HALFPI 1.5707963267948966
#define M_FORTPI 0.7853981633974483
#define M_TWOPI 6.283185307179586

#define DEG_TO_RAD 0.017453292519943295
#define RAD_TO_DEG 57.29577951308232

struct vornCtx_t {
    int last_errno;
    int debug_level;
    vorn_logger_fn logger;
    void *app_data;
    vornFileAPI_t *fileapi;
    int simd_width;  // lanes of the bulk path: 0 the widest there is, 1 the scalar loop, 2, 4 or 8
};

struct VORN_GRIDINFO;
struct _VORN_GridCatalog;
struct FACTORS;

struct VORNconsts {
    vornCtx ctx;
    XY(*fwd)
    (LP, VORN);
    LP(*inv)
    (XY, VORN);
    XYZ(*fwd3d)
    (LPZ, VORN);
    LPZ(*inv3d)
    (XYZ, VORN);
    void (*spc)(LP, VORN, struct FACTORS *);
    void (*pfree)(VORN);
    const char *descr;
    paralist *params;
    int over;
    int geoc;
    int is_latlong;
    int is_geocent;
    double a;
    double a_orig;
    double es;
    double es_orig;
    double e;
    double ra;
    double one_es;
    double rone_es;
    double lam0;
    double phi0;
    double x0;
    double y0;
    double k0;
    double to_meter;
    double fr_meter;
    int datum_type;
    double datum_params[7];
    struct VORN_GRIDINFO **gridlist;
    int gridlist_count;
    int has_geoid_vgrids;
    struct VORN_GRIDINFO **vgridlist_geoid;
    int vgridlist_geoid_count;
    double vto_meter;
    double vfr_meter;
    double from_greenwich;
    double long_wrap_center;
    int is_long_wrap_set;
    char axis[4];
    char *catalog_name;
    struct _VORN_GridCatalog *catalog;
    double datum_date;
    struct VORN_GRIDINFO *last_before_grid;
    VORN_Region last_before_region;
    double last_before_date;
    struct VORN_GRIDINFO *last_after_grid;
    VORN_Region last_after_region;
    double last_after_date;
    // The projection's private record. Each unit declares its own `vorn_opaque` in an unnamed
    // namespace and casts, so the differing layouts never collide across units.
    void *opaque;
    // The projection's declared keys, and those of an inner object reading the same list.
    const VORN_PARAMETER *declared;
    const VORN_PARAMETER *inner_declared;
    // Bit i: row i of the declared keys was read (given or not); the check that a unit reads
    // every key it declares.
    unsigned long long declared_read;
    // Warnings about the definition, and the given tokens whose keys nothing declares.
    char **warnings;
    int warning_count;
    char **unknown;
    int unknown_count;
    // The unit's bulk kernels (bulk/vorn_bulk.h), none when 0, and the constants they read.
    int bulk_fwd_kind;
    int bulk_inv_kind;
    const void *bulk_constants;
    // Where the map is centred, for vorn_get_centre: the centre's longitude (radians), set by a
    // set-up whose centre is not its central meridian (omerc and ocea: lonc), else lam0 once
    // initialisation has run the set-up; and, for a projection on a rotated globe (ob_tran), the
    // new pole's longitude and latitude on the original globe (radians).
    double centre_lam;
    int rotated;
    double pole_lam, pole_phi;
};

// The most recent non-zero error code of any context (process-wide).
extern "C" int vorn_errno;

// adjlon with its no-op case inlined, for the per-point paths.
inline double vorn_adjlon_fast(double lon) { return fabs(lon) <= 3.14159265359 ? lon : adjlon(lon); }

// The failed point of any projection's point function: reports `code` on the object's context and
// converts to the HUGE_VAL pair or triple the frame expects, so every failed point carries a code:
//     if (fabs(t) > 1.) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
struct vorn_failed_point {
    operator XY() const { return XY{HUGE_VAL, HUGE_VAL}; }
    operator LP() const { return LP{HUGE_VAL, HUGE_VAL}; }
    operator XYZ() const { return XYZ{HUGE_VAL, HUGE_VAL, HUGE_VAL}; }
    operator LPZ() const { return LPZ{HUGE_VAL, HUGE_VAL, HUGE_VAL}; }
};
inline vorn_failed_point vorn_point_failed(VORN P, int code) {
    vorn_ctx_set_errno(P->ctx, code);
    return vorn_failed_point{};
}

// Newton steps on a series forward fwd from its inverse series' point lp towards xy (unit earth),
// the Jacobian from the forward's differences, the point kept within a quarter turn of the central
// meridian and the poles: where a truncated series pair parts, the inverse gives the point whose
// forward is xy. Where the steps do not bring the forward back onto xy (a series folding far from
// its centre) the point fails with -20.
inline LP vorn_refine_inverse(XY (*fwd)(LP, VORN), XY xy, LP lp, VORN P) {
    const double step = 1e-7;       // radians, the forward's differences
    const double residual = 1e-11;  // unit earth, some 0.06 mm
    for (int it = 0; it < 8; ++it) {
        const double h = lp.lam > 0 ? -step : step, k = lp.phi > 0 ? -step : step;
        const XY f = fwd(lp, P), fl = fwd(LP{lp.lam + h, lp.phi}, P), fp = fwd(LP{lp.lam, lp.phi + k}, P);
        const double a = (fl.x - f.x) / h, b = (fp.x - f.x) / k, c = (fl.y - f.y) / h, e = (fp.y - f.y) / k;
        const double det = a * e - b * c;
        if (!(fabs(det) > 0.)) break;
        const double ex = xy.x - f.x, ey = xy.y - f.y;
        const double dl = (e * ex - b * ey) / det, dp = (a * ey - c * ex) / det;
        if (!(fabs(lp.lam + dl) <= M_HALFPI && fabs(lp.phi + dp) <= M_HALFPI)) break;
        lp.lam += dl, lp.phi += dp;
        if (!(fabs(dl) + fabs(dp) > 1e-15)) break;
    }
    const XY f = fwd(lp, P);
    if (!(hypot(f.x - xy.x, f.y - xy.y) <= residual)) return vorn_point_failed(P, VORN_ERR_TOLERANCE);
    return lp;
}

// Allocates the zero-filled private record T of a projection into opaque (null when out of memory;
// the set-up then fails through vorn_setup_failed).
template <typename T>
T *vorn_opaque_new(VORN P) {
    P->opaque = vorn_calloc(1, sizeof(T));
    return static_cast<T *>(P->opaque);
}

// The private record of a set-up object, for the point functions.
template <typename T>
const T *vorn_opaque_of(VORN P) {
    return static_cast<const T *>(P->opaque);
}

// The row of `id` in a registry or reference table (rows whose first member is `const char *id`,
// ending with a row whose id is null), or null; the one lookup by id of projections, ellipsoids,
// datums, units and prime meridians.
template <typename Row>
const Row *vorn_find_id(const Row *table, const char *id) {
    if (!table || !id) return nullptr;
    for (; table->id; ++table)
        if (strcmp(table->id, id) == 0) return table;
    return nullptr;
}

// Release of a projection whose private record holds only values: the record and the object.
void vorn_freeup_plain(VORN P);

// A failed set-up: reports `code` (when 0, the code a failed helper left, or ENOMEM for an allocation
// that failed), releases the object through its pfree, gives null.
VORN vorn_setup_failed(VORN P, int code);

#include "core/vorn_params.h"

// Every registered projection's entry, second-call set-up, published description, self-test and
// declared keys.
#define VORN_ID(id)                                                     \
    extern const VORN_PARAMETER vorn_params_##id[];                     \
    extern const VORN_PROJECTION_FACTS vorn_facts_##id;                 \
    extern "C" VORN_API VORN vorn_##id(VORN);                           \
    extern "C" VORN_API VORN vorn_projection_specific_setup_##id(VORN); \
    extern "C" VORN_API const char *const vorn_s_##id;                  \
    extern "C" VORN_API int vorn_##id##_selftest(void);
#include "projections/vorn_list.h"
#undef VORN_ID

// Fixed set of names of one projection id: description text and published pointer, entry function,
// exported second-call set-up and self-test. The macro ends with the set-up's head, so a unit writes
//     VORN_PROJECTION(merc, "Mercator\n\tCyl, Sph&Ell\n\tlat_ts=") { ...set-up body... }
// The object is released by vorn_freeup_plain; a unit whose private record owns memory names its
// own release (which ends with vorn_freeup_plain) through VORN_PROJECTION_FREE(id, text, release).
#define VORN_PROJECTION_UNIT(id, text, release, selftest_value)                   \
    static const char des_##id[] = text;                                          \
    extern "C" VORN_API const char *const vorn_s_##id;                            \
    const char *const vorn_s_##id = des_##id;                                     \
    extern "C" VORN_API VORN vorn_##id(VORN P) {                                  \
        if (P) return vorn_projection_specific_setup_##id(P);                     \
        P = static_cast<VORN>(vorn_calloc(1, sizeof(VORNconsts)));                \
        if (!P) return nullptr;                                                   \
        P->pfree = release;                                                       \
        P->descr = des_##id;                                                      \
        P->declared = vorn_params_##id;                                           \
        return P;                                                                 \
    }                                                                             \
    extern "C" VORN_API int vorn_##id##_selftest(void) { return selftest_value; } \
    extern "C" VORN_API VORN vorn_projection_specific_setup_##id(VORN P)

#define VORN_PROJECTION(id, text) VORN_PROJECTION_UNIT(id, text, vorn_freeup_plain, 0)
#define VORN_PROJECTION_FREE(id, text, release) VORN_PROJECTION_UNIT(id, text, release, 0)

#endif
