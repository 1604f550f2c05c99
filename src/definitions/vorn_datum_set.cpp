// Datum of a definition: named datums, grid shifts, grid catalogs and Helmert parameters.
#include "vorn4/definitions.h"
#include "vorn4/tables.h"
#include "core/vorn_internal.h"
#include "definitions/vorn_culprit.h"
#include "core/vorn_params.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

namespace {
// Radians per arc second.
constexpr double SEC_TO_RAD = 4.84813681109536e-06;
// Longest ellipsoid id a datum row may name.
constexpr size_t max_ellipse_id = 80;

// Appends a node made of `prefix` and at most `max_len` characters of `text` to the end of pl.
bool append_node(paralist *pl, const char *prefix, const char *text, size_t max_len) {
    const size_t plen = strlen(prefix);
    const size_t tlen = strnlen(text, max_len);
    char *buffer = static_cast<char *>(vorn_malloc(plen + tlen + 1));
    if (!buffer) return false;
    memcpy(buffer, prefix, plen);
    memcpy(buffer + plen, text, tlen);
    buffer[plen + tlen] = '\0';
    paralist *node = vorn_mkparam(buffer);
    vorn_dealloc(buffer);
    if (!node) return false;
    while (pl->next) pl = pl->next;
    pl->next = node;
    return true;
}

char *copy_text(const char *text) {
    const size_t len = strlen(text);
    char *copy = static_cast<char *>(vorn_malloc(len + 1));
    if (copy) memcpy(copy, text, len + 1);
    return copy;
}
}  // namespace

extern "C" VORN_API double vorn_gc_parsedate(vornCtx, const char *date_string) {
    if (!date_string) return 0.0;
    if (strlen(date_string) == 10 && date_string[4] == '-' && date_string[7] == '-') {
        const int year = atoi(date_string);
        const int month = atoi(date_string + 5);
        const int day = atoi(date_string + 8);
        return year + ((month - 1) * 31 + (day - 1)) / 372.0;
    }
    return vorn_atof(date_string);
}

extern "C" VORN_API int vorn_datum_set(vornCtx ctx, paralist *pl, VORN vorndef) {
    if (!ctx) ctx = vorn_get_default_ctx();
    vorndef->datum_type = DATUM_UNKNOWN;

    // A named datum expands into an ellipsoid and a shift, both behind the definition's own keys.
    if (const char *name = vorn_param(ctx, pl, "sdatum").s) {
        const VORN_DATUMS *row = vorn_find_id(vorn_get_datums_ref(), name);
        if (!row) {
            vorn_log_unknown(ctx, "datum", name, vorn_get_datums_ref());
            vorn_ctx_set_errno(ctx, VORN_ERR_UNKNOWN_ELLIPSE_PARAM);
            return 1;
        }
        if (row->ellipse_id && row->ellipse_id[0] && !append_node(pl, "ellps=", row->ellipse_id, max_ellipse_id)) {
            vorn_ctx_set_errno(ctx, ENOMEM);
            return 1;
        }
        if (row->defn && row->defn[0] && !append_node(pl, "", row->defn, strlen(row->defn))) {
            vorn_ctx_set_errno(ctx, ENOMEM);
            return 1;
        }
    }

    if (vorn_param(ctx, pl, "tnadgrids").i) {
        vorndef->datum_type = DATUM_GRIDSHIFT;
    } else if (vorn_param(ctx, pl, "tcatalog").i) {
        vorndef->datum_type = DATUM_GRIDSHIFT;
        vorn_dealloc(vorndef->catalog_name);
        vorndef->catalog_name = copy_text(vorn_param(ctx, pl, "scatalog").s);
        if (!vorndef->catalog_name) {
            vorn_ctx_set_errno(ctx, ENOMEM);
            return 1;
        }
        if (vorn_param(ctx, pl, "tdate").i) vorndef->datum_date = vorn_gc_parsedate(ctx, vorn_param(ctx, pl, "sdate").s);
    } else if (vorn_param(ctx, pl, "ttowgs84").i) {
        double *p = vorndef->datum_params;
        for (int i = 0; i < 7; ++i) p[i] = 0.0;
        // Seven comma-separated finite numbers at most (what follows the seventh is not read); a value
        // that is not one makes the list no shift at all.
        const char *s = vorn_param(ctx, pl, "stowgs84").s;
        const char *const all = s;
        int count = 0;
        for (int i = 0; i < 7 && s && *s; ++i, ++count) {
            char *end = nullptr;
            p[i] = vorn_strtod(s, &end);
            if (end == s || !isfinite(p[i]) || (*end != ',' && *end != '\0')) {
                vorn_log(ctx, LOG_LEVEL_ERROR, "'towgs84=%.80s' is not a list of numbers",
                         vorn_param(ctx, pl, "stowgs84").s);
                vorn_ctx_set_errno(ctx, VORN_ERR_UNPARSEABLE);
                return 1;
            }
            s = *end == ',' ? end + 1 : nullptr;
        }
        // Any other count than a translation or a full Helmert shift is almost surely a slip.
        for (; s && *s; s = strchr(s, ',') ? strchr(s, ',') + 1 : nullptr) ++count;
        if (count != 3 && count != 7)
            vorn_add_warning(vorndef, "towgs84=%.200s has %d value%s, not 3 or 7: %s", all ? all : "", count,
                             count == 1 ? "" : "s",
                             count < 7 ? "the missing ones are read as 0" : "those after the seventh are not read");
        if (p[3] == 0.0 && p[4] == 0.0 && p[5] == 0.0 && p[6] == 0.0) {
            vorndef->datum_type = DATUM_3PARAM;
        } else {
            vorndef->datum_type = DATUM_7PARAM;
            // Rotations arrive in arc seconds, the scale difference in parts per million.
            p[3] *= SEC_TO_RAD;
            p[4] *= SEC_TO_RAD;
            p[5] *= SEC_TO_RAD;
            p[6] = p[6] / 1000000.0 + 1.0;
        }
    }
    return 0;
}
