// Grid shifts while the library has no grid readers: no grid file can be read, so a list naming a
// required grid fails with -38 and a list of optional grids only shifts nothing. The grid units
// replace this one (delete it when they define these two functions).
#include "datum/vorn_datum_private.h"

namespace {
// 0 when every comma-separated name of the list is optional ('@'), else -38 on P's context.
int no_grid_readable(VORN P, const char *list) {
    bool required = false;
    for (const char *s = list ? list : ""; *s;) {
        if (*s != '@' && *s != ',') required = true;
        while (*s && *s != ',') ++s;
        if (*s == ',') ++s;
    }
    if (!required) return 0;
    vorn_ctx_set_errno(P->ctx, VORN_ERR_GRID_LOAD);
    return VORN_ERR_GRID_LOAD;
}
}  // namespace

extern "C" VORN_API int vorn_apply_gridshift_2(VORN defn, int, long, int, double *, double *, double *) {
    if (defn->catalog_name) {
        vorn_ctx_set_errno(defn->ctx, VORN_ERR_GRID_LOAD);
        return VORN_ERR_GRID_LOAD;
    }
    return no_grid_readable(defn, vorn_param(defn->ctx, defn->params, "snadgrids").s);
}

extern "C" VORN_API int vorn_apply_vgridshift(VORN defn, const char *listname, struct VORN_GRIDINFO ***, int *, int,
                                              long, int, double *, double *, double *) {
    return no_grid_readable(defn, vorn_param(defn->ctx, defn->params, listname).s);
}
