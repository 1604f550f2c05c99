// Grid descriptors: recognising a grid file's format, reading its header, loading its cells once
// on first use, and releasing the tree.
#include "grids/vorn_grids_private.h"
#include "resources/vorn_resources.h"

#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>

namespace {
constexpr size_t recognition_bytes = 160;

// A descriptor with the count of its holders (the grid cache, each grid list and catalog entry,
// a parent for its sub-grids, the caller of vorn_gridinfo_init): the memory goes with the last.
struct grid_block {
    VORN_GRIDINFO gi;
    int refs;
};
static_assert(offsetof(grid_block, gi) == 0, "a descriptor's address is its block's");

grid_block *block_of(VORN_GRIDINFO *gi) { return reinterpret_cast<grid_block *>(gi); }

char *copy_text(const char *s) {
    const size_t n = strlen(s) + 1;
    auto *c = static_cast<char *>(vorn_malloc(n));
    if (c) memcpy(c, s, n);
    return c;
}

bool has_text(const unsigned char *header, size_t got, size_t at, const char *text) {
    const size_t n = strlen(text);
    return at + n <= got && memcmp(header + at, text, n) == 0;
}

// Releases a descriptor with the top-level sub-files chained after it; gives null, with ENOMEM on ctx.
VORN_GRIDINFO *no_memory(vornCtx ctx, VORN_GRIDINFO *gi) {
    while (gi) {
        VORN_GRIDINFO *next = gi->next;
        vorn_gridinfo_free(ctx, gi);
        gi = next;
    }
    vorn_ctx_set_errno(ctx, ENOMEM);
    return nullptr;
}

void log_ctable(vornCtx ctx, const char *kind, const CTABLE *ct) {
    vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "%s %s %dx%d: LL=(%.9g,%.9g) UR=(%.9g,%.9g)\n", kind, ct->id, ct->lim.lam,
             ct->lim.phi, ct->ll.lam * RAD_TO_DEG, ct->ll.phi * RAD_TO_DEG,
             (ct->ll.lam + (ct->lim.lam - 1) * ct->del.lam) * RAD_TO_DEG,
             (ct->ll.phi + (ct->lim.phi - 1) * ct->del.phi) * RAD_TO_DEG);
}

bool is_ntv1(const unsigned char *header, size_t got, const char *) {
    return has_text(header, got, 0, "HEADER") && has_text(header, got, 96, "W GRID") &&
           has_text(header, got, 144, "TO      NAD83   ");
}
bool is_ntv2(const unsigned char *header, size_t got, const char *) {
    return has_text(header, got, 0, "NUM_OREC") && has_text(header, got, 48, "GS_TYPE");
}
// GTX files have no signature: the name says it.
bool is_gtx(const unsigned char *, size_t, const char *gridname) {
    const size_t len = strlen(gridname);
    return len >= 5 && (strcmp(gridname + len - 3, "gtx") == 0 || strcmp(gridname + len - 3, "GTX") == 0);
}
bool is_ctable2(const unsigned char *header, size_t got, const char *) { return has_text(header, got, 0, "CTABLE V2"); }
bool any_file(const unsigned char *, size_t, const char *) { return true; }

void read_ctable(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi) {
    CTABLE *ct = nad_ctable_init(ctx, fid);
    if (!ct) {
        vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "CTABLE ct is NULL.");
        return;
    }
    gi->ct = ct;
    gi->format = vorn_grid_formats[VORN_GRID_CTABLE].name;
    log_ctable(ctx, "Ctable", ct);
}
void read_ctable2(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi) {
    CTABLE *ct = nad_ctable2_init(ctx, fid);
    if (!ct) return;
    gi->ct = ct;
    gi->format = vorn_grid_formats[VORN_GRID_CTABLE2].name;
    log_ctable(ctx, "Ctable2", ct);
}
int load_ctable(vornCtx ctx, VORN_GRIDINFO *gi, PAFile fid) { return nad_ctable_load(ctx, gi->ct, fid); }
int load_ctable2(vornCtx ctx, VORN_GRIDINFO *gi, PAFile fid) { return nad_ctable2_load(ctx, gi->ct, fid); }
// The formats whose readers give a new cell array: published into the record, or -38 (ENOMEM kept).
template <FLP *(*cells_of)(vornCtx, const VORN_GRIDINFO *, PAFile)>
int load_cells(vornCtx ctx, VORN_GRIDINFO *gi, PAFile fid) {
    FLP *cells = cells_of(ctx, gi, fid);
    if (!cells) {
        vorn_grid_failed(ctx);
        return 0;
    }
    vorn_grid_publish(gi->ct, cells);
    return 1;
}

// The row of a descriptor's format, null for a missing grid.
const vorn_grid_format *format_of(const VORN_GRIDINFO *gi) {
    for (const vorn_grid_format &f : vorn_grid_formats)
        if (gi->format == f.name) return &f;
    return nullptr;
}
}  // namespace

const vorn_grid_format vorn_grid_formats[VORN_GRID_FORMATS] = {
    {"ntv1", false, is_ntv1, vorn_gridinfo_init_ntv1, load_cells<vorn_grid_load_ntv1>},
    {"ntv2", false, is_ntv2, vorn_gridinfo_init_ntv2, load_cells<vorn_grid_load_ntv2>},
    {"gtx", true, is_gtx, vorn_gridinfo_init_gtx, load_cells<vorn_grid_load_gtx>},
    {"ctable2", false, is_ctable2, read_ctable2, load_ctable2},
    {"ctable", false, any_file, read_ctable, load_ctable},
};

long vorn_grid_file_length(vornCtx ctx, PAFile fid) {
    if (vorn_ctx_fseek(ctx, fid, 0, SEEK_END) != 0) return -1;
    const long length = vorn_ctx_ftell(ctx, fid);
    if (vorn_ctx_fseek(ctx, fid, 0, SEEK_SET) != 0) return -1;
    return length;
}

bool vorn_grid_extent_fits(long long columns, long long rows, long long limit, long long cell_bytes,
                           long long offset, long file_length) {
    if (columns < 1 || columns > limit || rows < 1 || rows > limit) return false;
    if (file_length < 0 || offset < 0 || offset > file_length) return false;
    // Counts are at most 1e6 each and cells at most 16 bytes: the product stays below 2^54.
    return columns * rows * cell_bytes <= file_length - offset && offset <= INT_MAX;
}

long long vorn_grid_node_count(double a, double b, double inc) {
    const double cells = fabs(a - b) / inc + 0.5;
    if (!(inc > 0) || !(cells >= 0) || !(cells < double(VORN_GRID_MAX_COUNT))) return -1;
    return static_cast<long long>(cells) + 1;
}

CTABLE *vorn_ctable_new() { return static_cast<CTABLE *>(vorn_calloc(1, sizeof(CTABLE))); }

VORN_GRIDINFO *vorn_gridinfo_new() {
    auto *b = static_cast<grid_block *>(vorn_calloc(1, sizeof(grid_block)));
    if (!b) return nullptr;
    b->refs = 1;
    return &b->gi;
}

VORN_GRIDINFO *vorn_gridinfo_retain(VORN_GRIDINFO *gi) {
    __atomic_add_fetch(&block_of(gi)->refs, 1, __ATOMIC_RELAXED);
    return gi;
}

extern "C" VORN_API VORN_GRIDINFO *vorn_gridinfo_init(vornCtx ctx, const char *gridname) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);  // a slot other threads write too
    errno = 0;
    vorn_ctx_set_errno(ctx, 0);

    // Running short of memory anywhere gives no descriptor: one without header would be cached as a
    // grid that failed for good.
    VORN_GRIDINFO *gi = vorn_gridinfo_new();
    if (!gi) return no_memory(ctx, nullptr);
    gi->gridname = copy_text(gridname ? gridname : "");
    if (!gi->gridname) return no_memory(ctx, gi);
    gi->format = "missing";

    PAFile fid = vorn_open_lib(ctx, gi->gridname, "rb");
    if (!fid) {
        if (vorn_ctx_get_errno(ctx) == ENOMEM) return no_memory(ctx, gi);
        vorn_log_unopened(ctx, "grid file", gi->gridname, errno);
        vorn_ctx_set_errno(ctx, 0);  // a missing grid matters only to the list that requires it
        return gi;
    }
    gi->filename = copy_text(gi->gridname);
    if (!gi->filename) {
        vorn_ctx_fclose(ctx, fid);
        return no_memory(ctx, gi);
    }

    unsigned char header[recognition_bytes];
    const size_t got = vorn_ctx_fread(ctx, header, 1, sizeof header, fid);
    vorn_ctx_fseek(ctx, fid, 0, SEEK_SET);
    for (const vorn_grid_format &f : vorn_grid_formats) {
        if (!f.recognises(header, got, gi->gridname)) continue;
        f.read_header(ctx, fid, gi);
        break;
    }
    vorn_ctx_fclose(ctx, fid);
    if (vorn_ctx_get_errno(ctx) == ENOMEM) return no_memory(ctx, gi);
    return gi;
}

extern "C" VORN_API int vorn_gridinfo_load(vornCtx ctx, VORN_GRIDINFO *gi) {
    if (!gi || !gi->ct) return 0;
    ctx = ctx ? ctx : vorn_get_default_ctx();
    vorn_acquire_lock();
    // Another caller may have loaded the cells while this one waited for the lock.
    if (vorn_grid_cells(gi->ct)) {
        vorn_release_lock();
        return 1;
    }
    // Cleared so that a reader's ENOMEM is told apart from a code left by an earlier call.
    const int earlier = vorn_ctx_get_errno(ctx);
    vorn_ctx_set_errno(ctx, 0);
    PAFile fid = gi->filename ? vorn_open_lib(ctx, gi->filename, "rb") : nullptr;
    if (!fid) {
        vorn_grid_failed(ctx);
        vorn_release_lock();
        return 0;
    }
    const vorn_grid_format *f = format_of(gi);
    const int loaded = f ? f->load(ctx, gi, fid) : 0;
    vorn_ctx_fclose(ctx, fid);
    if (loaded || vorn_ctx_get_errno(ctx) == 0) vorn_ctx_set_errno(ctx, earlier);
    vorn_release_lock();
    return loaded;
}

extern "C" VORN_API void vorn_gridinfo_free(vornCtx ctx, VORN_GRIDINFO *gi) {
    if (!gi) return;
    // The holder that lets go last releases; the others' uses need no lock. Acquire so that the
    // release sees every write its holders made (the cells a load published among them).
    if (__atomic_sub_fetch(&block_of(gi)->refs, 1, __ATOMIC_ACQ_REL) != 0) return;
    // Children of one parent are released along their sibling chain; only nesting recurses, and the
    // readers bound it.
    VORN_GRIDINFO *child = gi->child;
    while (child) {
        VORN_GRIDINFO *next = child->next;
        vorn_gridinfo_free(ctx, child);
        child = next;
    }
    nad_free(gi->ct);
    vorn_dealloc(gi->gridname);
    vorn_dealloc(gi->filename);
    vorn_dealloc(gi);
}
