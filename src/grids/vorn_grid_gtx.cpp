// GTX vertical grids: a big-endian header of the south-west node and steps in degrees and the row
// and column counts, then one float32 per node in rows from the south, each from the west.
#include "grids/vorn_grids_private.h"

#include <stdio.h>

namespace {
constexpr size_t header_bytes = 40;
constexpr long long value_bytes = 4;
}  // namespace

void vorn_gridinfo_init_gtx(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi) {
    unsigned char h[header_bytes];
    long length;
    if (!vorn_grid_read_header(ctx, fid, h, sizeof h, &length)) return;
    const double lat = vorn_be_double(h), lat_step = vorn_be_double(h + 16);
    double lon = vorn_be_double(h + 8);
    const double lon_step = vorn_be_double(h + 24);
    const int rows = vorn_be_int(h + 32), columns = vorn_be_int(h + 36);
    if (!(lat >= -90 && lat <= 90 && lon >= -360 && lon <= 360)) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "gtx file header has invalid extents, corrupt?");
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return;
    }
    if (!vorn_grid_extent_fits(columns, rows, VORN_GRID_MAX_COUNT, value_bytes, header_bytes, length) ||
        !vorn_grid_steps_ok(LP{lon * DEG_TO_RAD, lat * DEG_TO_RAD}, LP{lon_step * DEG_TO_RAD, lat_step * DEG_TO_RAD})) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return;
    }
    CTABLE *ct = vorn_ctable_new();
    if (!ct) {
        vorn_ctx_set_errno(ctx, ENOMEM);
        return;
    }
    if (lon >= 180) lon -= 360;
    strcpy(ct->id, "GTX Vertical Grid Shift File");
    if (lon >= 0 && lon + columns * lon_step > 180)
        vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "This GTX spans the dateline!  This will cause problems.");
    vorn_log(ctx, LOG_LEVEL_DEBUG_MINOR, "GTX %dx%d: LL=(%.9g,%.9g) UR=(%.9g,%.9g)", columns, rows, lon, lat,
             lon + (columns - 1) * lon_step, lat + (rows - 1) * lat_step);
    ct->ll = LP{lon * DEG_TO_RAD, lat * DEG_TO_RAD};
    ct->del = LP{lon_step * DEG_TO_RAD, lat_step * DEG_TO_RAD};
    ct->lim = ILP{columns, rows};
    gi->ct = ct;
    gi->grid_offset = int(header_bytes);
    gi->format = vorn_grid_formats[VORN_GRID_GTX].name;
}

// The values, one float per node, stored in the cell array's memory.
FLP *vorn_grid_load_gtx(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid) {
    const CTABLE *ct = gi->ct;
    const long length = vorn_grid_file_length(ctx, fid);
    if (!vorn_grid_extent_fits(ct->lim.lam, ct->lim.phi, VORN_GRID_MAX_COUNT, value_bytes, gi->grid_offset, length))
        return nullptr;
    const size_t count = size_t(ct->lim.lam) * size_t(ct->lim.phi);
    // Whole cell pairs, so the array is an FLP array like every other grid's.
    auto *cells = static_cast<FLP *>(vorn_malloc((count + 1) / 2 * sizeof(FLP)));
    if (!cells) return vorn_grid_no_memory<FLP>(ctx);
    auto *values = reinterpret_cast<float *>(cells);
    if (vorn_ctx_fseek(ctx, fid, gi->grid_offset, SEEK_SET) != 0 ||
        !vorn_grid_read(ctx, values, count * sizeof(float), fid))
        return static_cast<FLP *>(vorn_dealloc(cells));
    const auto *raw = reinterpret_cast<const unsigned char *>(values);
    for (size_t i = 0; i < count; ++i) values[i] = vorn_bits_float(vorn_get_be32(raw + 4 * i));
    return cells;
}
