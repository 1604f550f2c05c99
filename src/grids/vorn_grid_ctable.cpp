// ctable grids: a native record header (little-endian) followed by float pairs in radians; also
// the loader of the pairs that ctable2 shares, and the stand-alone loader nad_init.
#include "grids/vorn_grids_private.h"

#include <stdio.h>
#include <stdlib.h>

namespace {
constexpr size_t header_bytes = 124;
constexpr long long max_count = 100000;
constexpr long long pair_bytes = 8;

// Drops trailing spaces and newlines of an id, keeping at least its first character.
void strip_id(char *id) {
    size_t n = strlen(id);
    while (n > 1 && (id[n - 1] == ' ' || id[n - 1] == '\n')) id[--n] = '\0';
}
}  // namespace

FLP *vorn_grid_load_pairs(vornCtx ctx, const CTABLE *ct, PAFile fid, long offset) {
    const long length = vorn_grid_file_length(ctx, fid);
    // A file that shrank since its header was read fails here, before anything is allocated.
    if (!vorn_grid_extent_fits(ct->lim.lam, ct->lim.phi, VORN_GRID_MAX_COUNT, pair_bytes, offset, length))
        return nullptr;
    const size_t count = size_t(ct->lim.lam) * size_t(ct->lim.phi);
    auto *cells = static_cast<FLP *>(vorn_malloc(count * sizeof(FLP)));
    if (!cells) return vorn_grid_no_memory<FLP>(ctx);
    if (vorn_ctx_fseek(ctx, fid, offset, SEEK_SET) != 0 || !vorn_grid_read(ctx, cells, count * sizeof(FLP), fid))
        return static_cast<FLP *>(vorn_dealloc(cells));
    // The file is little-endian whatever the host.
    auto *raw = reinterpret_cast<unsigned char *>(cells);
    for (size_t i = 0; i < count; ++i) {
        cells[i].lam = vorn_bits_float(vorn_get_le32(raw + 8 * i));
        cells[i].phi = vorn_bits_float(vorn_get_le32(raw + 8 * i + 4));
    }
    return cells;
}

namespace {
// The record of a ctable or ctable2 header whose fields (an 80-byte id, then the lower-left corner,
// the cell size and the counts, little-endian) start at `fields`, the cells following a header of
// `header` bytes in a file of `length`; null with -38 when they are rejected, with ENOMEM without memory.
CTABLE *ctable_from(vornCtx ctx, const unsigned char *fields, long header, long length) {
    const LP ll{vorn_le_double(fields + 80), vorn_le_double(fields + 88)};
    const LP del{vorn_le_double(fields + 96), vorn_le_double(fields + 104)};
    const int columns = vorn_le_int(fields + 112), rows = vorn_le_int(fields + 116);
    if (!vorn_grid_extent_fits(columns, rows, max_count, pair_bytes, header, length) ||
        !vorn_grid_steps_ok(ll, del)) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return nullptr;
    }
    CTABLE *ct = vorn_ctable_new();
    if (!ct) return vorn_grid_no_memory<CTABLE>(ctx);
    memcpy(ct->id, fields, 80);
    ct->id[79] = '\0';
    strip_id(ct->id);
    ct->ll = ll;
    ct->del = del;
    ct->lim = ILP{columns, rows};
    return ct;
}
}  // namespace

// Header of a ctable file read from offset 0 of fid; null (-38 on ctx) when it is rejected, null
// with ENOMEM when its record cannot be allocated.
extern "C" VORN_API CTABLE *nad_ctable_init(vornCtx ctx, PAFile fid) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    unsigned char h[header_bytes];
    long length;
    if (!vorn_grid_read_header(ctx, fid, h, sizeof h, &length)) return nullptr;
    return ctable_from(ctx, h, header_bytes, length);
}

// Cells of a ctable file into ct: 1, or 0 with -38 (ENOMEM without memory for them) on ctx.
extern "C" VORN_API int nad_ctable_load(vornCtx ctx, CTABLE *ct, PAFile fid) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    FLP *cells = vorn_grid_load_pairs(ctx, ct, fid, header_bytes);
    if (!cells) {
        if (vorn_ctx_get_errno(ctx) != ENOMEM)
            vorn_log(ctx, LOG_LEVEL_ERROR, "ctable loading failed on fread() - binary incompatible?\n");
        vorn_grid_failed(ctx);
        return 0;
    }
    vorn_grid_publish(ct, cells);
    return 1;
}

// Header of ctable2 read from offset 0 of fid; null (-38 on ctx) when it is rejected, null with
// ENOMEM when its record cannot be allocated.
extern "C" VORN_API CTABLE *nad_ctable2_init(vornCtx ctx, PAFile fid) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    unsigned char h[160];
    long length;
    if (!vorn_grid_read_header(ctx, fid, h, sizeof h, &length)) return nullptr;
    if (memcmp(h, "CTABLE V2", 9) != 0) {
        vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
        return nullptr;
    }
    return ctable_from(ctx, h + 16, sizeof h, length);
}

// Cells of a ctable2 file into ct: 1, or 0 with -38 (ENOMEM without memory for them) on ctx.
extern "C" VORN_API int nad_ctable2_load(vornCtx ctx, CTABLE *ct, PAFile fid) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    FLP *cells = vorn_grid_load_pairs(ctx, ct, fid, 160);
    if (!cells) {
        if (vorn_ctx_get_errno(ctx) != ENOMEM)
            vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "ctable2 loading failed on fread() - binary incompatible?");
        vorn_grid_failed(ctx);
        return 0;
    }
    vorn_grid_publish(ct, cells);
    return 1;
}

extern "C" VORN_API CTABLE *nad_init(vornCtx ctx, char *name) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    vorn_ctx_set_errno(ctx, 0);
    PAFile fid = name ? vorn_open_lib(ctx, name, "rb") : nullptr;
    if (!fid) return nullptr;
    CTABLE *ct = nad_ctable_init(ctx, fid);
    if (ct && !nad_ctable_load(ctx, ct, fid)) {
        nad_free(ct);
        ct = nullptr;
    }
    vorn_ctx_fclose(ctx, fid);
    return ct;
}

extern "C" VORN_API void nad_free(CTABLE *ct) {
    if (!ct) return;
    vorn_dealloc(ct->cvs);
    vorn_dealloc(ct);
}
