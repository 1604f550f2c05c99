// NTv2 grids: an overview header, then sub-files of a 176-byte header and cells of four float32
// (arc-seconds, longitudes positive west) in rows from the south, each running east to west. The
// byte order is the file's own; the sub-files form a tree through their parent names.
#include "grids/vorn_grids_private.h"

#include <stdio.h>

namespace {
constexpr size_t header_bytes = 176;
constexpr long long cell_bytes = 16;

// Reads numbers in the byte order of one file. The header reader and the cell loader each build
// their own, the loader from the must_swap value that the header reader stored.
struct Order {
    bool big;
    int32_t i(const unsigned char *p) const { return big ? vorn_be_int(p) : vorn_le_int(p); }
    double d(const unsigned char *p) const { return big ? vorn_be_double(p) : vorn_le_double(p); }
    float f(const unsigned char *p) const { return vorn_bits_float(big ? vorn_get_be32(p) : vorn_get_le32(p)); }
};

// Depth-first search from gi along its sibling chain for the grid whose id starts with the 8-byte
// name; its nesting depth (0 for gi's level) goes to *depth.
VORN_GRIDINFO *find_parent(VORN_GRIDINFO *gi, const char *name, int level, int *depth) {
    // Siblings are walked in this loop and only children recurse, so the stack grows with nesting
    // depth and not with the number of sub-files. When names repeat, the first match in
    // depth-first order wins.
    for (; gi; gi = gi->next) {
        if (gi->ct && strncmp(gi->ct->id, name, 8) == 0) {
            *depth = level;
            return gi;
        }
        // A miss leaves *depth untouched, so callers may read it only when a grid is returned.
        if (VORN_GRIDINFO *found = find_parent(gi->child, name, level + 1, depth)) return found;
    }
    return nullptr;
}

void append(VORN_GRIDINFO **chain, VORN_GRIDINFO *gi) {
    while (*chain) chain = &(*chain)->next;
    *chain = gi;
}

char *copy_text(const char *s) {
    // A null source and a failed allocation both give null, and the caller treats either as
    // running out of memory.
    if (!s) return nullptr;
    const size_t n = strlen(s) + 1;
    auto *c = static_cast<char *>(vorn_malloc(n));
    if (c) memcpy(c, s, n);
    return c;
}

// The header of one sub-file, or null (-38 on ctx, logged) when it cannot be used, null with ENOMEM
// when its record cannot be allocated.
CTABLE *read_subgrid(vornCtx ctx, const unsigned char *h, Order order, long long offset, long length) {
    if (memcmp(h, "SUB_NAME", 8) != 0) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return nullptr;
    }
    const double s_lat = order.d(h + 72), n_lat = order.d(h + 88);
    const double e_long = order.d(h + 104), w_long = order.d(h + 120);
    const double lat_inc = order.d(h + 136), long_inc = order.d(h + 152);
    const long long gs_count = order.i(h + 168);
    const long long columns = vorn_grid_node_count(w_long, e_long, long_inc);
    const long long rows = vorn_grid_node_count(n_lat, s_lat, lat_inc);
    char name[9];
    memcpy(name, h + 8, 8);
    name[8] = '\0';
    vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "NTv2 %s %dx%d: LL=(%.9g,%.9g) UR=(%.9g,%.9g)\n", name, int(columns),
             int(rows), -w_long / 3600, s_lat / 3600, -e_long / 3600, n_lat / 3600);
    if (columns > 0 && rows > 0 && gs_count != columns * rows) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "GS_COUNT(%d) does not match expected cells (%dx%d=%d)\n", int(gs_count),
                 int(columns), int(rows), int(columns * rows));
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return nullptr;
    }
    const LP ll{-w_long * VORN_SEC_TO_RAD, s_lat * VORN_SEC_TO_RAD};
    const LP del{long_inc * VORN_SEC_TO_RAD, lat_inc * VORN_SEC_TO_RAD};
    if (!vorn_grid_extent_fits(columns, rows, VORN_GRID_MAX_COUNT, cell_bytes, offset, length) ||
        !vorn_grid_steps_ok(ll, del)) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return nullptr;
    }
    CTABLE *ct = vorn_ctable_new();
    if (!ct) return vorn_grid_no_memory<CTABLE>(ctx);
    memcpy(ct->id, name, sizeof name);
    ct->ll = ll;
    ct->del = del;
    ct->lim = ILP{int(columns), int(rows)};
    return ct;
}
// A file whose sub-files cannot all be read is refused as a whole: using the grids before the
// damage would shift the points of a missing sub-grid by its parent, and report success. The
// descriptor keeps no header (the code on ctx stays).
void refuse(vornCtx ctx, VORN_GRIDINFO *gi) {
    for (VORN_GRIDINFO *child = gi->child, *next; child; child = next) {
        next = child->next;
        vorn_gridinfo_free(ctx, child);
    }
    for (VORN_GRIDINFO *sibling = gi->next, *next; sibling; sibling = next) {
        next = sibling->next;
        vorn_gridinfo_free(ctx, sibling);
    }
    gi->child = gi->next = nullptr;
    nad_free(gi->ct);
    gi->ct = nullptr;
    gi->format = "missing";
}
}  // namespace

void vorn_gridinfo_init_ntv2(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi) {
    unsigned char h[header_bytes];
    long length;
    if (!vorn_grid_read_header(ctx, fid, h, sizeof h, &length)) return;
    const Order order{h[8] != 11};
    const int subfiles = order.i(h + 40);
    long long offset = static_cast<long long>(header_bytes);

    for (int k = 0; k < subfiles; ++k) {
        if (!vorn_grid_read(ctx, h, sizeof h, fid)) {
            vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
            return refuse(ctx, gi);
        }
        offset += header_bytes;
        CTABLE *ct = read_subgrid(ctx, h, order, offset, length);
        if (!ct) return refuse(ctx, gi);

        VORN_GRIDINFO *sub = gi;
        if (k > 0) {
            sub = vorn_gridinfo_new();
            if (sub) {
                sub->gridname = copy_text(gi->gridname);
                sub->filename = copy_text(gi->filename);
            }
            if (!sub || !sub->gridname || !sub->filename) {
                if (sub) vorn_gridinfo_free(ctx, sub);
                nad_free(ct);
                vorn_ctx_set_errno(ctx, ENOMEM);
                return refuse(ctx, gi);
            }
        }
        sub->must_swap = order.big;
        sub->ct = ct;
        sub->format = vorn_grid_formats[VORN_GRID_NTV2].name;
        sub->grid_offset = int(offset);

        if (k > 0) {
            if (strncmp(reinterpret_cast<const char *>(h + 24), "NONE", 4) == 0) {
                append(&gi->next, sub);
            } else {
                char parent_name[9];
                memcpy(parent_name, h + 24, 8);
                parent_name[8] = '\0';
                int depth = 0;
                VORN_GRIDINFO *parent = find_parent(gi, parent_name, 0, &depth);
                if (parent && depth + 1 >= VORN_GRID_MAX_DEPTH) {
                    vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
                    vorn_gridinfo_free(ctx, sub);
                    return refuse(ctx, gi);
                }
                if (parent) {
                    append(&parent->child, sub);
                } else {
                    vorn_log(ctx, LOG_LEVEL_ERROR, "vorn_gridinfo_init_ntv2(): failed to find parent %8.8s for %s.\n",
                             parent_name, ct->id);
                    append(&gi->next, sub);
                }
            }
        }
        offset += ct->lim.lam * static_cast<long long>(ct->lim.phi) * cell_bytes;
        if (vorn_ctx_fseek(ctx, fid, static_cast<long>(offset), SEEK_SET) != 0) {
            vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
            return refuse(ctx, gi);
        }
    }
}

FLP *vorn_grid_load_ntv2(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid) {
    // Needs gi->ct, which vorn_gridinfo_load has checked before calling.
    vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "NTv2 - loading grid %s", gi->ct->id);
    const Order order{gi->must_swap != 0};
    return vorn_grid_load_rows(ctx, gi, fid, cell_bytes, [order](const unsigned char *node, FLP &cell) {
        // Only the first two floats of the 16-byte cell are used, latitude shift and then
        // longitude shift; the other eight bytes are passed over.
        cell.phi = float(double(order.f(node)) * VORN_SEC_TO_RAD);
        cell.lam = float(double(order.f(node + 4)) * VORN_SEC_TO_RAD);
    });
}
