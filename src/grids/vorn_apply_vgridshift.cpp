// Geoid heights from vertical grids: ellipsoidal heights from geoid heights (inverse 0) and back.
#include "grids/vorn_grids_private.h"

#include <stdio.h>

namespace {
// Marks a node without data; compared with the interpolated value.
const double missing_value = double(-88.8888f);

// Successful shifts of the process, for the first lines naming the grid used (apart from the
// horizontal shift's).
std::atomic<int> used_count{0};

// How far, in cells, a point may lie beyond the outer nodes and still be on them: the rounding of
// a position on the edge, as in the horizontal shift's interpolation.
constexpr double edge_cells = 1e-11;

// The extent test in cells against the node counts: the rounded sum of the steps may fall short
// of the last node's position.
bool vcovers(const CTABLE *ct, double lam, double phi) {
    const double gx = (lam - ct->ll.lam) / ct->del.lam, gy = (phi - ct->ll.phi) / ct->del.phi;
    return gx >= -edge_cells && gx <= (ct->lim.lam - 1) + edge_cells && gy >= -edge_cells &&
           gy <= (ct->lim.phi - 1) + edge_cells;
}

// Bilinear value of the grid's floats at a point inside its nodes; the row or column beyond the
// northern or eastern edge has weight 0 and is not read. The missing-data value itself when every
// node that carries weight is missing (rounding of the weights would otherwise disguise it).
double interpolate(const CTABLE *ct, const float *v, double lam, double phi) {
    const double gx = (lam - ct->ll.lam) / ct->del.lam, gy = (phi - ct->ll.phi) / ct->del.phi;
    const int nx = ct->lim.lam, ny = ct->lim.phi;
    // Only a degenerate header puts a covered point outside its nodes (or makes its offset NaN).
    if (!(gx >= -edge_cells && gx < nx && gy >= -edge_cells && gy < ny)) return missing_value;
    int ix = int(floor(gx)), iy = int(floor(gy));
    double fx = gx - ix, fy = gy - iy;
    // Rounding may put an edge point a hair past its last node: it is on the edge.
    if (ix >= nx - 1) ix = nx - 1, fx = 0.0;
    if (iy >= ny - 1) iy = ny - 1, fy = 0.0;
    if (ix < 0) ix = 0, fx = 0.0;
    if (iy < 0) iy = 0, fy = 0.0;
    const size_t row = size_t(iy) * size_t(nx);
    const size_t above = iy + 1 < ny ? row + size_t(nx) : row;
    const int east = ix + 1 < nx ? ix + 1 : ix;
    const double v00 = v[row + ix], v10 = v[row + east], v01 = v[above + ix], v11 = v[above + east];
    const bool all_missing = v00 == missing_value && (fx == 0 || v10 == missing_value) &&
                             (fy == 0 || v01 == missing_value) && (fx == 0 || fy == 0 || v11 == missing_value);
    if (all_missing) return missing_value;
    return ((v00 * (1 - fx) * (1 - fy) + v10 * fx * (1 - fy)) + v01 * (1 - fx) * fy) + v11 * fx * fy;
}

void log_unshifted(vornCtx ctx, VORN_GRIDINFO **tables, int count, double lam, double phi) {
    if (ctx->debug_level < LOG_LEVEL_DEBUG_MAJOR) return;
    vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR,
             "vorn_apply_vgridshift(): failed to find a grid shift table for\n                       location (%.7fdW,%.7fdN)",
             lam * RAD_TO_DEG, phi * RAD_TO_DEG);
    char text[3000];
    size_t len = 0;
    text[0] = '\0';
    for (int i = 0; i < count; ++i) {
        const char *name = tables[i]->gridname;
        if (len + strlen(name) > 2900) {
            snprintf(text + len, sizeof text - len, "...");
            break;
        }
        const int n = snprintf(text + len, sizeof text - len, i == 0 ? "   tried: %s" : ",%s", name);
        if (n < 0) break;
        len += size_t(n);
    }
    vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "%s", text);
}
}  // namespace

extern "C" VORN_API int vorn_apply_vgridshift(VORN defn, const char *listname, VORN_GRIDINFO ***gridlist_p,
                                              int *gridlist_count_p, int inverse, long point_count,
                                              int point_offset, double *x, double *y, double *z) {
    vornCtx ctx = defn->ctx;
    if (!*gridlist_p) {
        *gridlist_p = vorn_gridlist_from_nadgrids(ctx, vorn_param(ctx, defn->params, listname).s, gridlist_count_p);
        if (!*gridlist_p || *gridlist_count_p == 0) return vorn_ctx_get_errno(ctx);
    }
    if (*gridlist_count_p == 0) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return VORN_ERR_GRID_LOAD;
    }
    vorn_ctx_set_errno(ctx, 0);
    VORN_GRIDINFO **tables = *gridlist_p;
    const int count = *gridlist_count_p;
    for (long i = 0; i < point_count; ++i) {
        const long io = i * point_offset;
        const double lam = x[io], phi = y[io];
        bool shifted = false;
        for (int itable = 0; itable < count && !shifted; ++itable) {
            const VORN_GRIDINFO *top = tables[itable];
            if (!top->ct || !vcovers(top->ct, lam, phi)) continue;
            VORN_GRIDINFO *gi = const_cast<VORN_GRIDINFO *>(top);
            for (;;) {
                VORN_GRIDINFO *child = gi->child;
                while (child && !(child->ct && vcovers(child->ct, lam, phi))) child = child->next;
                if (!child) break;
                gi = child;
            }
            if (!vorn_grid_ready(ctx, gi)) {
                vorn_grid_failed(ctx);
                return vorn_ctx_get_errno(ctx);
            }
            const float *values = reinterpret_cast<const float *>(vorn_grid_cells(gi->ct));
            const double value = interpolate(gi->ct, values, lam, phi);
            if (value == missing_value || value > 1000 || value < -1000) continue;
            if (inverse)
                z[io] -= value;
            else
                z[io] += value;
            shifted = true;
            if (vorn_grid_count_use(used_count))
                vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "vorn_apply_gridshift(): used %s", gi->ct->id);
        }
        if (!shifted) {
            log_unshifted(ctx, tables, count, lam, phi);
            vorn_ctx_set_errno(ctx, VORN_ERR_OUTSIDE_GRIDS);
            return VORN_ERR_OUTSIDE_GRIDS;
        }
    }
    return 0;
}
