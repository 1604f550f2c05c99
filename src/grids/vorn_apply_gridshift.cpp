// Horizontal grid shifts of point arrays: by a list text, by an object's list or catalog, by a list.
#include "grids/vorn_grids_private.h"

namespace {
// The extent test of vorn_grid_covers with its bounds worked out.
struct Bounds {
    double lam_lo, lam_hi, phi_lo, phi_hi;
    bool covers(double lam, double phi) const {
        return phi_lo <= phi && phi_hi >= phi && lam_lo <= lam && lam_hi >= lam;
    }
};
constexpr int max_bounds = 16;

// A grid without header covers nothing.
Bounds bounds_of(const CTABLE *ct) {
    if (!ct) return Bounds{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
    const double epsilon = (fabs(ct->del.phi) + fabs(ct->del.lam)) / 10000.0;
    return Bounds{ct->ll.lam - epsilon, ct->ll.lam + (ct->lim.lam - 1) * ct->del.lam + epsilon,
                  ct->ll.phi - epsilon, ct->ll.phi + (ct->lim.phi - 1) * ct->del.phi + epsilon};
}

// Successful shifts of the process, for the first lines naming the grid used.
std::atomic<int> used_count{0};

// The failure lines of a point no listed grid shifted (only when they would be written).
void log_unshifted(vornCtx ctx, VORN_GRIDINFO **tables, int grid_count, double lam, double phi) {
    if (ctx->debug_level < LOG_LEVEL_DEBUG_MAJOR) return;
    vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR,
             "vorn_apply_gridshift(): failed to find a grid shift table for\n                      location (%.7fdW,%.7fdN)",
             lam * RAD_TO_DEG, phi * RAD_TO_DEG);
    for (int i = 0; i < grid_count; ++i)
        vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, i == 0 ? "   tried: %s" : ",%s", tables[i]->gridname);
}
}  // namespace

extern "C" VORN_API int vorn_apply_gridshift(vornCtx ctx, const char *nadgrids, int inverse, long point_count,
                                             int point_offset, double *x, double *y, double *) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    int grid_count = 0;
    VORN_GRIDINFO **gridlist = vorn_gridlist_from_nadgrids(ctx, nadgrids, &grid_count);
    if (!gridlist || grid_count == 0) {
        vorn_gridlist_free(gridlist);
        return vorn_ctx_get_errno(ctx);
    }
    const int ret = vorn_apply_gridshift_3(ctx, gridlist, grid_count, inverse, point_count, point_offset, x, y);
    vorn_gridlist_free(gridlist);
    return ret;
}

extern "C" VORN_API int vorn_apply_gridshift_2(VORN defn, int inverse, long point_count, int point_offset,
                                               double *x, double *y, double *z) {
    if (defn->catalog_name) return vorn_gc_apply_gridshift(defn, inverse, point_count, point_offset, x, y, z);
    if (!defn->gridlist) {
        defn->gridlist = vorn_gridlist_from_nadgrids(vorn_get_ctx(defn),
                                                     vorn_param(defn->ctx, defn->params, "snadgrids").s,
                                                     &defn->gridlist_count);
        if (!defn->gridlist || defn->gridlist_count == 0) return vorn_ctx_get_errno(defn->ctx);
    }
    return vorn_apply_gridshift_3(vorn_get_ctx(defn), defn->gridlist, defn->gridlist_count, inverse, point_count,
                                  point_offset, x, y);
}

extern "C" VORN_API int vorn_apply_gridshift_3(vornCtx ctx, VORN_GRIDINFO **tables, int grid_count, int inverse,
                                               long point_count, int point_offset, double *x, double *y) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    if (!tables || grid_count == 0) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return VORN_ERR_GRID_LOAD;
    }
    vorn_ctx_set_errno(ctx, 0);
    // The extents of the first grids of the list, taken once per call rather than per point.
    Bounds bounds[max_bounds];
    const int bounded = grid_count < max_bounds ? grid_count : max_bounds;
    for (int itable = 0; itable < bounded; ++itable) bounds[itable] = bounds_of(tables[itable]->ct);
    // One loaded grid without sub-grids, the common case: the per-point loop needs none of the list
    // walk, the descent or the check that the cells are there.
    const CTABLE *only = grid_count == 1 && tables[0]->ct && !tables[0]->child && !vorn_grid_is_vertical(tables[0]) &&
                                 vorn_grid_cells(tables[0]->ct)
                             ? tables[0]->ct
                             : nullptr;
    long i = 0;
    if (only) {
        const CTABLE ct = *only;  // a copy the stores into x and y cannot alias
        for (; i < point_count; ++i) {
            const long io = i * point_offset;
            const LP input{x[io], y[io]};
            if (!bounds[0].covers(input.lam, input.phi)) {
                log_unshifted(ctx, tables, grid_count, input.lam, input.phi);
                continue;
            }
            const LP output = vorn_grid_cvt(ctx, input, inverse, &ct);
            if (output.lam == HUGE_VAL) {
                log_unshifted(ctx, tables, grid_count, input.lam, input.phi);
                continue;
            }
            if (vorn_grid_count_use(used_count))
                vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "vorn_apply_gridshift(): used %s", only->id);
            x[io] = output.lam;
            y[io] = output.phi;
        }
    }
    for (; i < point_count; ++i) {
        const long io = i * point_offset;
        const LP input{x[io], y[io]};
        LP output{HUGE_VAL, HUGE_VAL};
        for (int itable = 0; itable < grid_count && output.lam == HUGE_VAL; ++itable) {
            VORN_GRIDINFO *gi = tables[itable];
            if (!gi->ct) continue;
            if (!(itable < bounded ? bounds[itable].covers(input.lam, input.phi)
                                   : vorn_grid_covers(gi->ct, input.lam, input.phi)))
                continue;
            if (vorn_grid_is_vertical(gi)) continue;
            if (gi->child) gi = const_cast<VORN_GRIDINFO *>(vorn_grid_descend(gi, input.lam, input.phi));
            if (!vorn_grid_ready(ctx, gi)) {
                vorn_grid_failed(ctx);
                return vorn_ctx_get_errno(ctx);
            }
            output = vorn_grid_cvt(ctx, input, inverse, gi->ct);
            if (output.lam != HUGE_VAL && vorn_grid_count_use(used_count))
                vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "vorn_apply_gridshift(): used %s", gi->ct->id);
        }
        if (output.lam == HUGE_VAL) {
            log_unshifted(ctx, tables, grid_count, input.lam, input.phi);
        } else {
            x[io] = output.lam;
            y[io] = output.phi;
        }
    }
    return 0;
}
