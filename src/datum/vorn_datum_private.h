// Shared by the transformation pipeline and the datum stage: which codes fail single points, the
// axis stage, and the grid shifts the datum and height stages call.
#ifndef VORN_DATUM_PRIVATE_H
#define VORN_DATUM_PRIVATE_H

#include "vorn4/datum.h"
#include "core/vorn_internal.h"

// Indexed by a negated error code: 1 where the code concerns only the point at hand. Generated from
// the error rows of the public header, so a code's scope is stated once.
constexpr int VORN_TRANSIENT_ERROR_COUNT = 50;
struct vorn_transient_flags {
    int flag[VORN_TRANSIENT_ERROR_COUNT];
};
constexpr vorn_transient_flags vorn_transient_from_rows() {
    constexpr int CALL = 0, POINT = 1;
#define VORN_ERR_SCOPE_ROW(code, name, scope, text) {code, scope},
    constexpr struct {
        int code, scope;
    } rows[] = {VORN_ERROR_LIST(VORN_ERR_SCOPE_ROW)};
#undef VORN_ERR_SCOPE_ROW
    vorn_transient_flags t{};
    for (const auto &r : rows) t.flag[-r.code] = r.scope;
    return t;
}
inline constexpr vorn_transient_flags transient_error_rows = vorn_transient_from_rows();
inline constexpr const int (&transient_error)[VORN_TRANSIENT_ERROR_COUNT] = transient_error_rows.flag;
static_assert(transient_error[-VORN_ERR_LATLON_LIMITS] == 1 && transient_error[-VORN_ERR_GRID_LOAD] == 0 &&
                  transient_error[0] == 0,
              "scopes follow the error rows");

// True for a code that fails only the point at hand.
constexpr bool vorn_point_code(int code) {
    return code < 0 && code > -VORN_TRANSIENT_ERROR_COUNT && transient_error[-code] != 0;
}

// True for a code that ends a whole call rather than failing one point.
constexpr bool vorn_fatal_code(int code) { return code != 0 && !vorn_point_code(code); }

// Reorders the axes of the arrays to east-north-up (denormalize_flag 0) or from it (1), as the
// object's axis letters say; 0, or -47 on ctx at the first point with a letter outside "ewnsud".
int vorn_adjust_axis(vornCtx ctx, const char *axis, int denormalize_flag, long point_count, int point_offset,
                     double *x, double *y, double *z);

// Horizontal grid shift of longitudes x and latitudes y (radians) through defn's grid list or
// catalog: inverse 0 towards the grids' datum, 1 back. 0 or a code, also left in defn's context.
extern "C" VORN_API int vorn_apply_gridshift_2(VORN defn, int inverse, long point_count, int point_offset,
                                               double *x, double *y, double *z);
// Geoid heights z to ellipsoidal (inverse 0) or back (1) through the grid list named by listname,
// built into *gridlist_p on first use. 0 or a code, also left in defn's context.
extern "C" VORN_API int vorn_apply_vgridshift(VORN defn, const char *listname, struct VORN_GRIDINFO ***gridlist_p,
                                              int *gridlist_count_p, int inverse, long point_count,
                                              int point_offset, double *x, double *y, double *z);

#endif
