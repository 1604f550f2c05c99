// NTv1 grids: twelve big-endian header records of 16 bytes (degrees, longitudes positive west), then
// rows from the south of cells holding two doubles in arc-seconds, each row running east to west.
#include "grids/vorn_grids_private.h"

#include <stdio.h>

namespace {
// Twelve records of 16 bytes: the cells start right after them.
constexpr size_t header_bytes = 192;
constexpr long long cell_bytes = 16;

// Called only before gi->ct is set, so the grid entry never points at the freed record.
void reject(vornCtx ctx, CTABLE *ct) {
    vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
    vorn_dealloc(ct);
}
}  // namespace

void vorn_gridinfo_init_ntv1(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi) {
    unsigned char h[header_bytes];
    long length;
    if (!vorn_grid_read_header(ctx, fid, h, sizeof h, &length)) return;
    if (vorn_be_int(h + 8) != 12) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "NTv1 grid shift file has wrong record count, corrupt?");
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return;
    }
    // Each 16-byte record holds its value at byte 8, so records 1 to 6 put theirs at 24, 40, 56,
    // 72, 88 and 104.
    const double s_lat = vorn_be_double(h + 24), n_lat = vorn_be_double(h + 40);
    const double e_long = vorn_be_double(h + 56), w_long = vorn_be_double(h + 72);
    const double lat_inc = vorn_be_double(h + 88), long_inc = vorn_be_double(h + 104);
    const long long columns = vorn_grid_node_count(w_long, e_long, long_inc);
    const long long rows = vorn_grid_node_count(n_lat, s_lat, lat_inc);
    // Longitudes count positive west here, so the western limit, negated, becomes the lower-left
    // corner: w_long = 142 gives -142 degrees before the conversion to radians.
    const LP ll{-w_long * DEG_TO_RAD, s_lat * DEG_TO_RAD}, del{long_inc * DEG_TO_RAD, lat_inc * DEG_TO_RAD};
    CTABLE *ct = vorn_ctable_new();
    if (!ct) {
        vorn_ctx_set_errno(ctx, ENOMEM);
        return;
    }
    // The counts stay long long until this test has passed; only then are they narrowed to int for
    // ct->lim.
    if (!vorn_grid_extent_fits(columns, rows, VORN_GRID_MAX_COUNT, cell_bytes, header_bytes, length) ||
        !vorn_grid_steps_ok(ll, del))
        return reject(ctx, ct);
    strcpy(ct->id, "NTv1 Grid Shift File");
    ct->lim = ILP{int(columns), int(rows)};
    vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "NTv1 %dx%d: LL=(%.9g,%.9g) UR=(%.9g,%.9g)", ct->lim.lam, ct->lim.phi,
             -w_long, s_lat, -e_long, n_lat);
    ct->ll = ll;
    ct->del = del;
    gi->ct = ct;
    gi->grid_offset = int(header_bytes);
    gi->format = vorn_grid_formats[VORN_GRID_NTV1].name;
}

// Latitude comes first in a node. A shift of 3600 arc-seconds becomes about 0.01745 radians. The
// longitude shift keeps its file sign, which suits vorn_grid_cvt_inverse: it adds longitude shifts
// but subtracts latitude shifts.
FLP *vorn_grid_load_ntv1(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid) {
    return vorn_grid_load_rows(ctx, gi, fid, cell_bytes, [](const unsigned char *node, FLP &cell) {
        cell.phi = float(vorn_be_double(node) * VORN_SEC_TO_RAD);
        cell.lam = float(vorn_be_double(node + 8) * VORN_SEC_TO_RAD);
    });
}
