// Arbitrary bytes as a grid shift file of any format, or as a grid catalog, read through an
// in-memory file table: recognition, header and sub-grid reading, cell loading, horizontal shifts
// both ways, geoid heights and catalog shifts must never crash, overrun or leak.
//
// Input: the first byte chooses how the rest is named: 0 a grid ("fuzz.grid": ctable, ctable2,
// NTv1 or NTv2 by its content), 1 a vertical grid ("fuzz.gtx"), 2 a catalog (whose grids open the
// same bytes).
#include "support/memory_files.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"  // the object's geoid-grid list fields

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>

namespace {
vorn_test::MemoryFiles files;

// Points spread over the extent of every descriptor of the tree, and just beyond it.
void shift_over(vornCtx ctx, const char *name, const VORN_GRIDINFO *gi) {
    for (; gi; gi = gi->next) {
        shift_over(ctx, name, gi->child);
        if (!gi->ct) continue;
        const CTABLE *ct = gi->ct;
        for (double f : {-0.01, 0.0, 0.37, 1.0, 1.01}) {
            double x = ct->ll.lam + f * (ct->lim.lam - 1) * ct->del.lam;
            double y = ct->ll.phi + f * (ct->lim.phi - 1) * ct->del.phi;
            for (int inverse : {0, 1}) vorn_apply_gridshift(ctx, name, inverse, 1, 1, &x, &y, nullptr);
        }
    }
}

void heights_over(vornCtx ctx, const VORN_GRIDINFO *gi) {
    VORN P = vorn_init_plus("+vorn=latlong +ellps=WGS84 +geoidgrids=fuzz.gtx");
    if (!P) return;
    vorn_set_ctx(P, ctx);
    if (gi && gi->ct) {
        const CTABLE *ct = gi->ct;
        for (double f : {0.0, 0.5, 1.0}) {
            double x = ct->ll.lam + f * (ct->lim.lam - 1) * ct->del.lam;
            double y = ct->ll.phi + f * (ct->lim.phi - 1) * ct->del.phi, z = 0;
            for (int inverse : {0, 1})
                vorn_apply_vgridshift(P, "sgeoidgrids", &P->vgridlist_geoid, &P->vgridlist_geoid_count, inverse, 1,
                                      1, &x, &y, &z);
        }
    }
    vorn_free(P);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    const int mode = data[0] % 3;
    files.reset_counts();  // the names opened would pile up over a run
    files.serve_every_name(std::string(reinterpret_cast<const char *>(data + 1), size - 1));
    vornCtx ctx = vorn_ctx_alloc();
    if (!ctx) return 0;
    files.install(ctx);

    if (mode == 2) {
        VORN P = vorn_init_plus("+vorn=latlong +ellps=WGS84 +catalog=fuzz.cat +date=2005.5");
        if (P) {
            vorn_set_ctx(P, ctx);
            double x[] = {0.1, -1.7, 0.0}, y[] = {0.2, 0.7, 0.0};
            vorn_apply_gridshift_2(P, 0, 3, 1, x, y, nullptr);
            vorn_apply_gridshift_2(P, 1, 3, 1, x, y, nullptr);
            vorn_free(P);
        }
    } else {
        const char *name = mode == 0 ? "fuzz.grid" : "fuzz.gtx";
        VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx, name);
        if (gi) {
            for (VORN_GRIDINFO *g = gi; g; g = g->next) vorn_gridinfo_load(ctx, g);
            if (mode == 0) {
                shift_over(ctx, name, gi);
            } else {
                heights_over(ctx, gi);
            }
            for (VORN_GRIDINFO *g = gi; g;) {
                VORN_GRIDINFO *next = g->next;
                vorn_gridinfo_free(ctx, g);
                g = next;
            }
        }
    }
    vorn_gc_unloadall(ctx);
    vorn_deallocate_grids();
    vorn_ctx_free(ctx);
    return 0;
}
