// Release of objects, and the helpers of the projection entry protocol.
#include "core/vorn_internal.h"
#include "grids/vorn_grids_private.h"

#include <errno.h>

extern "C" VORN_API void vorn_free(VORN P) {
    if (!P) return;
    for (paralist *t = P->params, *n; t; t = n) {
        n = t->next;
        vorn_dalloc(t);
    }
    P->params = nullptr;
    // The lists' holds on their grids go with them; the cache keeps its own.
    vorn_gridlist_free(P->gridlist);
    vorn_gridlist_free(P->vgridlist_geoid);
    vorn_gc_release(P->catalog);
    vorn_dealloc(P->catalog_name);
    vorn_free_warnings(P);
    P->pfree(P);
}

void vorn_freeup_plain(VORN P) {
    if (!P) return;
    vorn_dealloc(P->opaque);
    vorn_dealloc(P);
}

VORN vorn_setup_failed(VORN P, int code) {
    if (code)
        vorn_ctx_set_errno(P->ctx, code);
    else if (!P->ctx->last_errno)
        vorn_ctx_set_errno(P->ctx, ENOMEM);
    P->pfree(P);
    return nullptr;
}
