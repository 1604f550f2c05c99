// Shared by the grid units: byte order, bounded file reads, header checks and the format readers
// behind vorn_gridinfo_init and vorn_gridinfo_load.
#ifndef VORN_GRIDS_PRIVATE_H
#define VORN_GRIDS_PRIVATE_H

#include "core/vorn_internal.h"
#include "vorn4/grids.h"
#include "vorn4/resources.h"
#include "vorn4/definitions.h"

#include <errno.h>
#include <stdio.h>
#include <stdint.h>
#include <string.h>

#include <atomic>

constexpr double VORN_SEC_TO_RAD = 4.84813681109536e-06;

// Grid files come from outside: every count is held to this before any product is formed, so no
// product of two counts and a cell size overflows 64 bits.
constexpr long long VORN_GRID_MAX_COUNT = 1000000;
// Sub-grid nesting deeper than this is refused, so the tree walks (parent search, release) recurse
// a bounded number of levels.
constexpr int VORN_GRID_MAX_DEPTH = 64;

inline uint32_t vorn_get_le32(const unsigned char *p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint32_t vorn_get_be32(const unsigned char *p) {
    return uint32_t(p[3]) | uint32_t(p[2]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[0]) << 24;
}
inline uint64_t vorn_get_le64(const unsigned char *p) { return vorn_get_le32(p) | uint64_t(vorn_get_le32(p + 4)) << 32; }
inline uint64_t vorn_get_be64(const unsigned char *p) { return vorn_get_be32(p + 4) | uint64_t(vorn_get_be32(p)) << 32; }

inline int32_t vorn_le_int(const unsigned char *p) { return static_cast<int32_t>(vorn_get_le32(p)); }
inline int32_t vorn_be_int(const unsigned char *p) { return static_cast<int32_t>(vorn_get_be32(p)); }
inline double vorn_bits_double(uint64_t u) {
    double d;
    memcpy(&d, &u, sizeof d);
    return d;
}
inline float vorn_bits_float(uint32_t u) {
    float f;
    memcpy(&f, &u, sizeof f);
    return f;
}
inline double vorn_le_double(const unsigned char *p) { return vorn_bits_double(vorn_get_le64(p)); }
inline double vorn_be_double(const unsigned char *p) { return vorn_bits_double(vorn_get_be64(p)); }

// The cells of a grid once they are published; loading stores them with release order, so a reader
// on another thread that sees them sees them whole.
inline FLP *vorn_grid_cells(const CTABLE *ct) { return __atomic_load_n(&ct->cvs, __ATOMIC_ACQUIRE); }
inline void vorn_grid_publish(CTABLE *ct, FLP *cells) { __atomic_store_n(&ct->cvs, cells, __ATOMIC_RELEASE); }

// Length of an open file in bytes, the position left at 0; -1 when the table cannot tell.
long vorn_grid_file_length(vornCtx ctx, PAFile fid);

// True when `bytes` bytes were read in full.
inline bool vorn_grid_read(vornCtx ctx, void *buffer, size_t bytes, PAFile fid) {
    return vorn_ctx_fread(ctx, buffer, 1, bytes, fid) == bytes;
}

// A reader's first step: the file's length into *length and its header of `bytes` bytes; false, with
// -38 on ctx, when the table cannot tell the length or the header is not all there.
inline bool vorn_grid_read_header(vornCtx ctx, PAFile fid, void *header, size_t bytes, long *length) {
    *length = vorn_grid_file_length(ctx, fid);
    if (*length >= 0 && vorn_grid_read(ctx, header, bytes, fid)) return true;
    vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
    return false;
}

// Marks a grid step that failed: -38, unless the step ran short of memory and left ENOMEM, which
// says nothing about the grid and must reach the caller as it is.
inline void vorn_grid_failed(vornCtx ctx) {
    if (vorn_ctx_get_errno(ctx) != ENOMEM) vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
}

// A grid record that could not be allocated: ENOMEM on ctx, null.
template <typename T>
T *vorn_grid_no_memory(vornCtx ctx) {
    vorn_ctx_set_errno(ctx, ENOMEM);
    return nullptr;
}

// True when counts of columns and rows lie in 1..limit and their cells of cell_bytes each, starting at
// offset, end within a file of file_length bytes.
bool vorn_grid_extent_fits(long long columns, long long rows, long long limit, long long cell_bytes,
                           long long offset, long file_length);

// True for a lower-left corner and cell size that interpolation can use (finite, steps above 0).
inline bool vorn_grid_steps_ok(LP ll, LP del) {
    return isfinite(ll.lam) && isfinite(ll.phi) && isfinite(del.lam) && isfinite(del.phi) && del.lam > 0 &&
           del.phi > 0;
}

// Count of nodes spanning |a - b| at spacing inc, rounded as the NTv formats define it; -1 when the
// values give no count within VORN_GRID_MAX_COUNT (non-finite, step not above 0).
long long vorn_grid_node_count(double a, double b, double inc);

// A zeroed CTABLE, or null.
CTABLE *vorn_ctable_new();

// A zeroed descriptor with one holder, or null; vorn_gridinfo_free lets go of one holder's
// reference and releases the descriptor with the last. Every holder took its reference from
// one it already had (or from the cache, under the lock), so a count never rises from 0.
VORN_GRIDINFO *vorn_gridinfo_new();
// One more holder of gi; gives gi.
VORN_GRIDINFO *vorn_gridinfo_retain(VORN_GRIDINFO *gi);

// Lets go of an object's hold on the catalog it shifts through; the last holder frees it; null allowed.
void vorn_gc_release(VORN_GridCatalog *catalog);

// One row per grid file format, in the order a file is tried: its format text, whether it holds
// heights rather than shifts, how the file is recognised (its first bytes, or its name), how its
// header is read and how its cells are loaded (1, or 0 with the code on ctx). A descriptor's format
// is always one of these names (the row's own text, so a pointer comparison tells the row) or
// "missing"; the last row takes any file.
struct vorn_grid_format {
    const char *name;
    bool vertical;
    bool (*recognises)(const unsigned char *header, size_t got, const char *gridname);
    void (*read_header)(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi);
    int (*load)(vornCtx ctx, VORN_GRIDINFO *gi, PAFile fid);
};
enum { VORN_GRID_NTV1,
       VORN_GRID_NTV2,
       VORN_GRID_GTX,
       VORN_GRID_CTABLE2,
       VORN_GRID_CTABLE,
       VORN_GRID_FORMATS };
extern const vorn_grid_format vorn_grid_formats[VORN_GRID_FORMATS];

// Header readers of the formats recognised by vorn_gridinfo_init: fill gi (ct, format, grid_offset,
// and for NTv2 its sub-grid tree) from fid positioned at 0; failures set -38 and leave ct null, an
// allocation that fails sets ENOMEM.
void vorn_gridinfo_init_ntv1(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi);
void vorn_gridinfo_init_ntv2(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi);
void vorn_gridinfo_init_gtx(vornCtx ctx, PAFile fid, VORN_GRIDINFO *gi);

// Cell loaders: the cells of gi read from fid into a new array, or null (nothing kept; ENOMEM on ctx
// when the array could not be allocated).
FLP *vorn_grid_load_ntv1(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid);
FLP *vorn_grid_load_ntv2(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid);
FLP *vorn_grid_load_gtx(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid);
// ctable and ctable2 cells (pairs of LE float32) at offset, or null (ENOMEM on ctx without memory).
FLP *vorn_grid_load_pairs(vornCtx ctx, const CTABLE *ct, PAFile fid, long offset);

// The cells of an NTv grid: rows of `cell_bytes` per node from gi's offset, the nodes of each row
// from east to west, every node turned into its cell by decode(bytes, cell); null as the loaders say.
template <typename Decode>
FLP *vorn_grid_load_rows(vornCtx ctx, const VORN_GRIDINFO *gi, PAFile fid, size_t cell_bytes, Decode decode) {
    const CTABLE *ct = gi->ct;
    const long length = vorn_grid_file_length(ctx, fid);
    if (!vorn_grid_extent_fits(ct->lim.lam, ct->lim.phi, VORN_GRID_MAX_COUNT, (long long)cell_bytes,
                               gi->grid_offset, length))
        return nullptr;
    const size_t columns = size_t(ct->lim.lam), rows = size_t(ct->lim.phi);
    auto *cells = static_cast<FLP *>(vorn_malloc(columns * rows * sizeof(FLP)));
    auto *row = static_cast<unsigned char *>(vorn_malloc(columns * cell_bytes));
    if (!cells || !row) vorn_ctx_set_errno(ctx, ENOMEM);
    bool ok = cells && row && vorn_ctx_fseek(ctx, fid, gi->grid_offset, SEEK_SET) == 0;
    for (size_t r = 0; ok && r < rows; ++r) {
        ok = vorn_grid_read(ctx, row, columns * cell_bytes, fid);
        for (size_t i = 0; ok && i < columns; ++i) decode(row + cell_bytes * i, cells[r * columns + columns - 1 - i]);
    }
    vorn_dealloc(row);
    if (!ok) return static_cast<FLP *>(vorn_dealloc(cells));
    return cells;
}

// Cell index and fraction along one axis for scaled offset s of a grid of n nodes: false outside.
// A position within 1e-11 of a cell beyond the first or last node is taken onto that node; a grid
// of one node interpolates nothing along the axis.
__attribute__((always_inline)) inline bool vorn_grid_axis(double s, int n, int *i0, int *i1, double *f) {
    if (n < 1 || !(s >= -1.0 && s < double(n))) return false;  // also keeps the int conversion defined
    int i = int(s);
    if (s < i) --i;  // floor, for the range just checked
    double fr = s - i;
    if (i < 0) {
        if (i != -1 || !(fr > 0.99999999999)) return false;
        i = 0;
        fr = 0.0;
    } else if (i + 1 >= n) {
        if (i + 1 != n || !(fr < 1e-11)) return false;
        --i;
        fr = 1.0;
    }
    if (n == 1) {
        *i0 = *i1 = 0;
        *f = 0.0;
        return true;
    }
    *i0 = i;
    *i1 = i + 1;
    *f = fr;
    return true;
}

// Shifts (radians, longitude positive west) at offset t (radians) from the grid's lower-left node;
// HUGE_VAL in both members outside the interpolable area or when the cells are not loaded.
__attribute__((always_inline)) inline LP vorn_grid_intr(LP t, const CTABLE *ct) {
    LP val{HUGE_VAL, HUGE_VAL};
    const FLP *cells = ct->cvs;
    int c0, c1, r0, r1;
    double fu, fv;
    const double u = t.lam / ct->del.lam, v = t.phi / ct->del.phi;
    if (u >= 0 && u < double(ct->lim.lam - 1) && v >= 0 && v < double(ct->lim.phi - 1)) {
        // Inside the nodes, away from the edges' tolerances: the common case, without them.
        c0 = int(u), r0 = int(v);
        c1 = c0 + 1, r1 = r0 + 1;
        fu = u - c0, fv = v - r0;
    } else if (!vorn_grid_axis(u, ct->lim.lam, &c0, &c1, &fu) || !vorn_grid_axis(v, ct->lim.phi, &r0, &r1, &fv)) {
        return val;
    }
    if (!cells) return val;
    const size_t row0 = size_t(r0) * size_t(ct->lim.lam), row1 = size_t(r1) * size_t(ct->lim.lam);
    const FLP &f00 = cells[row0 + c0], &f10 = cells[row0 + c1];
    const FLP &f01 = cells[row1 + c0], &f11 = cells[row1 + c1];
    const double m00 = (1.0 - fu) * (1.0 - fv), m10 = fu * (1.0 - fv);
    const double m01 = (1.0 - fu) * fv, m11 = fu * fv;
    val.lam = double(f00.lam) * m00 + double(f10.lam) * m10 + double(f01.lam) * m01 + double(f11.lam) * m11;
    val.phi = double(f00.phi) * m00 + double(f10.phi) * m10 + double(f01.phi) * m01 + double(f11.phi) * m11;
    return val;
}

// The inverse of a grid's shift at offset tb from its lower-left node, by fixed-point iteration; a
// failure to settle is noted in ctx's log.
LP vorn_grid_cvt_inverse(vornCtx ctx, LP tb, LP t, const CTABLE *ct);

// The point (radians) moved by the grid (inverse 0) or moved back (1); HUGE_VAL outside the grid or
// when the inverse iteration does not settle (noted in ctx's log).
__attribute__((always_inline)) inline LP vorn_grid_cvt(vornCtx ctx, LP in, int inverse, const CTABLE *ct) {
    if (in.lam == HUGE_VAL) return in;
    // The longitude offset from the western edge, taken into [0, 2pi).
    LP tb{in.lam - ct->ll.lam, in.phi - ct->ll.phi};
    tb.lam = vorn_adjlon_fast(tb.lam - M_PI) + M_PI;
    const LP t = vorn_grid_intr(tb, ct);
    if (t.lam == HUGE_VAL) return LP{HUGE_VAL, HUGE_VAL};
    if (!inverse) return LP{in.lam - t.lam, in.phi + t.phi};
    return vorn_grid_cvt_inverse(ctx, tb, t, ct);
}

// Extent test of the horizontal shift: inside the nodes with a margin of a ten-thousandth of a cell.
inline bool vorn_grid_covers(const CTABLE *ct, double lam, double phi) {
    const double epsilon = (fabs(ct->del.phi) + fabs(ct->del.lam)) / 10000.0;
    return ct->ll.phi - epsilon <= phi && ct->ll.phi + (ct->lim.phi - 1) * ct->del.phi + epsilon >= phi &&
           ct->ll.lam - epsilon <= lam && ct->ll.lam + (ct->lim.lam - 1) * ct->del.lam + epsilon >= lam;
}

// The deepest sub-grid of gi (gi itself when none) whose extent covers the point.
inline const VORN_GRIDINFO *vorn_grid_descend(const VORN_GRIDINFO *gi, double lam, double phi) {
    for (;;) {
        const VORN_GRIDINFO *child = gi->child;
        while (child && !(child->ct && vorn_grid_covers(child->ct, lam, phi))) child = child->next;
        if (!child) return gi;
        gi = child;
    }
}

// A vertical grid holds one float per node, too few for the horizontal shift's pairs.
inline bool vorn_grid_is_vertical(const VORN_GRIDINFO *gi) {
    return gi->format == vorn_grid_formats[VORN_GRID_GTX].name;
}

// Loads the cells of gi unless they are already there: true when they are present.
inline bool vorn_grid_ready(vornCtx ctx, VORN_GRIDINFO *gi) {
    return vorn_grid_cells(gi->ct) != nullptr || vorn_gridinfo_load(ctx, gi) != 0;
}

// Counts one successful shift on a process-wide counter and tells whether it is among the first
// 20, whose use is logged; past them the counter is only read, so the point path writes nothing shared.
inline bool vorn_grid_count_use(std::atomic<int> &counter) {
    if (counter.load(std::memory_order_relaxed) >= 20) return false;
    return counter.fetch_add(1, std::memory_order_relaxed) < 20;
}

// After a successful set-up: warns on P when its nadgrids= or geoidgrids= list yields no grid at
// all (every grid optional and none usable), or when a required grid of it cannot be used.
void vorn_warn_unusable_gridlists(VORN P);

#endif
