// Messages naming what a definition got wrong: the unknown name and the nearest known one.
#ifndef VORN_CULPRIT_H
#define VORN_CULPRIT_H

#include "core/vorn_internal.h"
#include "core/vorn_nearest.h"

// Logs at the error level "unknown WHAT 'NAME'", with "; did you mean ID?" when an id of the
// table (rows up to the one with a null id) is near the name.
template <class Row>
void vorn_log_unknown(vornCtx ctx, const char *what, const char *name, const Row *rows) {
    if (ctx->debug_level < LOG_LEVEL_ERROR || !name) return;
    vorn_nearest nearest(name);
    for (; rows->id; ++rows) nearest.offer(rows->id);
    if (const char *best = nearest.best())
        vorn_log(ctx, LOG_LEVEL_ERROR, "unknown %s '%.80s'; did you mean %s?", what, name, best);
    else
        vorn_log(ctx, LOG_LEVEL_ERROR, "unknown %s '%.80s'", what, name);
}

#endif
