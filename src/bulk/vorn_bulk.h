// The bulk path: blocks of points converted by vector kernels under the same per-point rules as
// the scalar frame. A unit offers it by naming its kernel at set-up (vorn_bulk_offer); the
// transformation then runs the object's forward or inverse over whole arrays at once, and every
// lane a kernel cannot convert itself (out of range, at a pole, beyond the fast wrap, a refusal, a
// non-finite result) is converted again by the object's own scalar code.
#ifndef VORN_BULK_H
#define VORN_BULK_H

#include "core/vorn_internal.h"

// The kernels there are; each unit's own header holds its arithmetic and its constants.
enum vorn_bulk_kind {
    VORN_BULK_NONE = 0,
    VORN_BULK_EQC,     // vorn_eqc_kernel
    VORN_BULK_CEA_S,   // vorn_cea_kernel, sphere
    VORN_BULK_CEA_E,   // vorn_cea_kernel, ellipsoid
    VORN_BULK_MERC_S,  // vorn_merc_kernel, sphere
    VORN_BULK_MERC_E,  // vorn_merc_kernel, ellipsoid
    VORN_BULK_ETMERC,  // vorn_etmerc_kernel (etmerc, utm)
    VORN_BULK_KINDS
};

// A unit's set-up names its kernel and the constants it reads (kept in the unit's private record,
// so they live as long as the object).
inline void vorn_bulk_offer(VORN P, int forward_kind, int inverse_kind, const void *constants) {
    P->bulk_fwd_kind = forward_kind;
    P->bulk_inv_kind = inverse_kind;
    P->bulk_constants = constants;
}

// What a kernel needs of the frame: the object's central meridian, figure, origin and units.
struct vorn_bulk_frame {
    double lam0, a, ra, x0, y0, fr_meter, to_meter;
    int over;
};

// One instruction set's kernels: n (a multiple of lanes) points of in1, in2 to out1, out2, with
// redo[i] set for each point the scalar code must convert.
struct vorn_bulk_isa {
    int lanes;
    void (*fwd)(int kind, const void *constants, const vorn_bulk_frame *f, const double *lam, const double *phi,
                double *x, double *y, unsigned char *redo, long n);
    void (*inv)(int kind, const void *constants, const vorn_bulk_frame *f, const double *x, const double *y,
                double *lam, double *phi, unsigned char *redo, long n);
};

// The instruction set conversions on ctx use (by its width setting and the processor), or null for
// the scalar loop.
const vorn_bulk_isa *vorn_bulk_isa_for(vornCtx ctx);

// The widest lane count this processor and build offer: 8, 4, 2 or 1.
int vorn_bulk_widest();

// Points per block of the bulk runner: a few kilobytes of stack, many vectors of any width.
constexpr long VORN_BULK_BLOCK = 256;

// Runs P's forward (forward true) or inverse over the n points at stride off of x and y through its
// kernel, block by block. Each point not yet failed (x != HUGE_VAL) gets the kernel's result, or is
// handed to redo_point(io), the scalar conversion with the transformation's outcome rule, which
// gives false to end the call (the points after it keep their input, as in the scalar loop). The
// last live point always goes through redo_point too, so the context ends in the state the scalar
// loop leaves; where that converts it, the kernel's result stands. Gives true when the call goes on, false when redo_point ended it, and is not to be called
// where vorn_bulk_can is false. With skip_failed false, points already HUGE_VAL are converted too
// (the kernel hands them to redo_point).
template <typename Redo>
bool vorn_bulk_run(VORN P, const vorn_bulk_isa *isa, bool forward, long n, int off, double *x, double *y,
                   Redo redo_point, bool skip_failed = true) {
    const vorn_bulk_frame f{P->lam0, P->a, P->ra, P->x0, P->y0, P->fr_meter, P->to_meter, P->over};
    const int kind = forward ? P->bulk_fwd_kind : P->bulk_inv_kind;
    long last_live = n - 1;
    while (skip_failed && last_live >= 0 && x[last_live * off] == HUGE_VAL) --last_live;
    double in1[VORN_BULK_BLOCK], in2[VORN_BULK_BLOCK], out1[VORN_BULK_BLOCK], out2[VORN_BULK_BLOCK];
    unsigned char redo[VORN_BULK_BLOCK];
    for (long b = 0; b <= last_live; b += VORN_BULK_BLOCK) {
        const long m = last_live + 1 - b < VORN_BULK_BLOCK ? last_live + 1 - b : VORN_BULK_BLOCK;
        for (long j = 0; j < m; ++j) {
            in1[j] = x[(b + j) * off];
            in2[j] = y[(b + j) * off];
        }
        // The tail's lanes are filled with a point every kernel converts, and never read back.
        const long padded = (m + isa->lanes - 1) / isa->lanes * isa->lanes;
        for (long j = m; j < padded; ++j) in1[j] = in2[j] = 0.0;
        if (forward)
            isa->fwd(kind, P->bulk_constants, &f, in1, in2, out1, out2, redo, padded);
        else
            isa->inv(kind, P->bulk_constants, &f, in1, in2, out1, out2, redo, padded);
        for (long j = 0; j < m; ++j) {
            const long io = (b + j) * off;
            if (skip_failed && in1[j] == HUGE_VAL) continue;
            if (redo[j]) {
                if (!redo_point(io)) return false;
                continue;
            }
            // The last point still goes through the scalar code for the context's state, but keeps
            // the kernel's result, so that a point's result does not depend on where a call ends.
            if (b + j == last_live) {
                if (!redo_point(io)) return false;
                if (x[io] == HUGE_VAL) continue;
            }
            x[io] = out1[j];
            y[io] = out2[j];
        }
    }
    return true;
}

// True where P's forward (or inverse) may take the bulk path on ctx's setting: a kernel, no
// geocentric latitudes, and enough points to fill vectors.
inline bool vorn_bulk_can(VORN P, bool forward, long n) {
    const int kind = forward ? P->bulk_fwd_kind : P->bulk_inv_kind;
    return kind != VORN_BULK_NONE && !P->geoc && n >= 16;
}

#endif
