// Grid catalogs: text files listing grids with their regions and epochs, the process-wide list of
// catalogs read so far, the search by region and date, and shifts interpolated in time.
#include "grids/vorn_grids_private.h"

#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdlib.h>

namespace {
constexpr int max_line = 300;
// Splitting stops at this many fields. A line needs the first five, may give a sixth and seventh,
// and has the rest ignored.
constexpr int max_fields = 30;

// Catalogs read so far, newest first; written only under the lock.
VORN_GridCatalog *grid_catalog_list = nullptr;

char *copy_text(const char *s) {
    const size_t n = strlen(s) + 1;
    auto *c = static_cast<char *>(vorn_malloc(n));
    if (c) memcpy(c, s, n);
    return c;
}

// Compares characters directly, so the result does not depend on the locale or on char being
// signed.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A catalog with the count of its holders (the process-wide list, each object that shifts through
// it); the memory goes with the last.
struct catalog_block {
    VORN_GridCatalog catalog;
    int refs;
};
static_assert(offsetof(catalog_block, catalog) == 0, "a catalog's address is its block's");

int *refs_of(VORN_GridCatalog *catalog) { return &reinterpret_cast<catalog_block *>(catalog)->refs; }

void free_catalog(VORN_GridCatalog *catalog) {
    if (!catalog) return;
    for (int i = 0; i < catalog->entry_count; ++i) {
        vorn_dealloc(catalog->entries[i].definition);
        vorn_gridinfo_free(nullptr, catalog->entries[i].gridinfo);
    }
    vorn_dealloc(catalog->entries);
    vorn_dealloc(catalog->catalog_name);
    vorn_dealloc(catalog);
}

// Edges count as inside, so a point on a border shared by two regions lies in both. A NaN
// coordinate is in no region.
bool inside(const VORN_Region &r, double lam, double phi) {
    return r.ll_long <= lam && lam <= r.ur_long && r.ll_lat <= phi && phi <= r.ur_lat;
}

// The grid of an entry, resolved on first use from its grid-list text; an entry whose text does
// not give exactly one grid is marked unavailable, so later points do not parse it again. Running
// short of memory marks nothing (ENOMEM stays on ctx): the entry is tried again on a later call.
VORN_GRIDINFO *resolve(vornCtx ctx, VORN_GridCatalogEntry *entry) {
    VORN_GRIDINFO *gi = __atomic_load_n(&entry->gridinfo, __ATOMIC_ACQUIRE);
    if (gi) return gi;
    vorn_acquire_lock();
    gi = entry->gridinfo;
    if (!gi && entry->available != -1) {
        int count = 0;
        VORN_GRIDINFO **list = vorn_gridlist_from_nadgrids(ctx, entry->definition, &count);
        if (list && count == 1) {
            // The entry keeps the list's hold on its grid.
            gi = list[0];
            list[0] = nullptr;
            __atomic_store_n(&entry->gridinfo, gi, __ATOMIC_RELEASE);
        } else if (vorn_ctx_get_errno(ctx) != ENOMEM) {
            __atomic_store_n(&entry->available, -1, __ATOMIC_RELAXED);
        }
        vorn_gridlist_free(list);
    }
    vorn_release_lock();
    return gi;
}

// The shifted point through one grid, HUGE_VAL when the grid gives none; -38 in *code when its
// cells cannot be loaded, ENOMEM when memory ran out finding or loading it.
LP shift_by(vornCtx ctx, VORN_GRIDINFO *gi, LP in, int inverse, int *code) {
    const LP none{HUGE_VAL, HUGE_VAL};
    if (!gi && vorn_ctx_get_errno(ctx) == ENOMEM) *code = ENOMEM;
    if (!gi || !gi->ct || vorn_grid_is_vertical(gi)) return none;
    if (!vorn_grid_ready(ctx, gi)) {
        vorn_grid_failed(ctx);
        *code = vorn_ctx_get_errno(ctx);
        return none;
    }
    return vorn_grid_cvt(ctx, in, inverse, gi->ct);
}
}  // namespace

extern "C" VORN_API VORN_GridCatalog *vorn_gc_readcatalog(vornCtx ctx, const char *catalog_name) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    if (!catalog_name) return nullptr;
    PAFile fid = vorn_open_lib(ctx, catalog_name, "r");
    if (!fid) return nullptr;

    auto *block = static_cast<catalog_block *>(vorn_calloc(1, sizeof(catalog_block)));
    VORN_GridCatalog *catalog = block ? &block->catalog : nullptr;
    int capacity = 10;
    if (catalog) {
        block->refs = 1;
        catalog->catalog_name = copy_text(catalog_name);
        catalog->entries = static_cast<VORN_GridCatalogEntry *>(vorn_calloc(size_t(capacity), sizeof(VORN_GridCatalogEntry)));
    }
    if (!catalog || !catalog->catalog_name || !catalog->entries) {
        free_catalog(catalog);
        vorn_ctx_fclose(ctx, fid);
        vorn_ctx_set_errno(ctx, ENOMEM);
        return nullptr;
    }

    char line[max_line + 1];
    bool ok = true;  // false when memory runs out
    const bool has_header = vorn_ctx_fgets(ctx, line, sizeof line, fid) != nullptr;
    while (has_header && vorn_ctx_fgets(ctx, line, sizeof line, fid)) {
        char *p = line;
        while (is_space(*p)) ++p;
        if (*p == '\0' || *p == '#') continue;

        char *fields[max_fields];
        int nfields = 0;
        for (char *s = p; nfields < max_fields;) {
            fields[nfields++] = s;
            char *comma = strchr(s, ',');
            if (!comma) break;
            *comma = '\0';
            s = comma + 1;
        }
        if (nfields < 5) {
            vorn_log(ctx, LOG_LEVEL_ERROR, "Short line in grid catalog.");
            break;
        }
        if (catalog->entry_count == capacity) {
            if (capacity > INT_MAX / 2) {
                ok = false;
                break;
            }
            auto *grown = static_cast<VORN_GridCatalogEntry *>(
                vorn_calloc(size_t(capacity) * 2, sizeof(VORN_GridCatalogEntry)));
            if (!grown) {
                ok = false;
                break;
            }
            memcpy(grown, catalog->entries, size_t(capacity) * sizeof(VORN_GridCatalogEntry));
            vorn_dealloc(catalog->entries);
            catalog->entries = grown;
            capacity *= 2;
        }
        VORN_GridCatalogEntry &entry = catalog->entries[catalog->entry_count];
        entry.definition = copy_text(fields[0]);
        if (!entry.definition) {
            ok = false;
            break;
        }
        ++catalog->entry_count;
        entry.region.ll_long = dmstor_ctx(ctx, fields[1], nullptr);
        entry.region.ll_lat = dmstor_ctx(ctx, fields[2], nullptr);
        entry.region.ur_long = dmstor_ctx(ctx, fields[3], nullptr);
        entry.region.ur_lat = dmstor_ctx(ctx, fields[4], nullptr);
        entry.priority = nfields > 5 ? atoi(fields[5]) : 0;
        entry.date = nfields > 6 ? vorn_gc_parsedate(ctx, fields[6]) : 0.0;
        entry.gridinfo = nullptr;
        entry.available = 0;
    }
    vorn_ctx_fclose(ctx, fid);
    if (!ok) {
        free_catalog(catalog);
        vorn_ctx_set_errno(ctx, ENOMEM);
        return nullptr;
    }
    return catalog;
}

namespace {
// The listed catalog of the name, read on first use; with hold, one more holder of it, taken under
// the lock so that emptying the list cannot release it first.
VORN_GridCatalog *find_catalog(vornCtx ctx, const char *name, bool hold) {
    if (!name) return nullptr;
    vorn_acquire_lock();
    for (VORN_GridCatalog *c = grid_catalog_list; c; c = c->next)
        if (strcmp(c->catalog_name, name) == 0) {
            if (hold) __atomic_add_fetch(refs_of(c), 1, __ATOMIC_RELAXED);
            vorn_release_lock();
            return c;
        }
    vorn_release_lock();

    VORN_GridCatalog *catalog = vorn_gc_readcatalog(ctx, name);
    if (!catalog) return nullptr;
    vorn_acquire_lock();
    // Another caller may have read the same catalog meanwhile: keep the one already listed.
    for (VORN_GridCatalog *c = grid_catalog_list; c; c = c->next)
        if (strcmp(c->catalog_name, name) == 0) {
            if (hold) __atomic_add_fetch(refs_of(c), 1, __ATOMIC_RELAXED);
            vorn_release_lock();
            free_catalog(catalog);
            return c;
        }
    catalog->next = grid_catalog_list;
    grid_catalog_list = catalog;
    if (hold) __atomic_add_fetch(refs_of(catalog), 1, __ATOMIC_RELAXED);
    vorn_release_lock();
    return catalog;
}
}  // namespace

void vorn_gc_release(VORN_GridCatalog *catalog) {
    if (catalog && __atomic_sub_fetch(refs_of(catalog), 1, __ATOMIC_ACQ_REL) == 0) free_catalog(catalog);
}

extern "C" VORN_API VORN_GridCatalog *vorn_gc_findcatalog(vornCtx ctx, const char *name) {
    return find_catalog(ctx, name, false);
}

extern "C" VORN_API VORN_GRIDINFO *vorn_gc_findgrid(vornCtx ctx, VORN_GridCatalog *catalog, int after, LP location,
                                                    double date, VORN_Region *optimal_region, double *grid_date) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    // The first fitting entry in file order wins, so the order of lines in the catalog decides
    // between overlapping regions.
    for (int i = 0; i < catalog->entry_count; ++i) {
        VORN_GridCatalogEntry *entry = catalog->entries + i;
        // An entry dated exactly at date fits both sides. For date 2005, entries of 2005 and 2010
        // fit the after side, those of 1998 and 2005 the before side.
        const bool on_side = after ? date <= entry->date : entry->date <= date;
        if (!on_side || !inside(entry->region, location.lam, location.phi) ||
            __atomic_load_n(&entry->available, __ATOMIC_RELAXED) == -1)
            continue;
        if (grid_date) *grid_date = entry->date;
        // The entry's region goes back with its grid, so the caller reuses the grid for the points inside.
        if (optimal_region) *optimal_region = entry->region;
        // Date and region are already set even if this gives null. An entry that resolve marks
        // unavailable is passed over in the next search.
        return resolve(ctx, entry);
    }
    if (grid_date) *grid_date = 0.0;
    if (optimal_region) *optimal_region = VORN_Region{0, 0, 0, 0};
    return nullptr;
}

extern "C" VORN_API int vorn_gc_apply_gridshift(VORN defn, int inverse, long point_count, int point_offset,
                                                double *x, double *y, double *) {
    vornCtx ctx = defn->ctx;
    if (!defn->catalog) {
        defn->catalog = find_catalog(ctx, defn->catalog_name, true);  // released by vorn_free
        if (!defn->catalog) return vorn_ctx_get_errno(ctx);
    }
    vorn_ctx_set_errno(ctx, 0);
    for (long i = 0; i < point_count; ++i) {
        const long io = i * point_offset;
        const LP input{x[io], y[io]};
        int code = 0;

        if (!defn->last_after_grid || !inside(defn->last_after_region, input.lam, input.phi))
            defn->last_after_grid = vorn_gc_findgrid(ctx, defn->catalog, 1, input, defn->datum_date,
                                                     &defn->last_after_region, &defn->last_after_date);
        const LP a = shift_by(ctx, defn->last_after_grid, input, inverse, &code);
        LP result = a;
        if (a.lam != HUGE_VAL && defn->datum_date != 0) {
            if (!defn->last_before_grid || !inside(defn->last_before_region, input.lam, input.phi))
                defn->last_before_grid = vorn_gc_findgrid(ctx, defn->catalog, 0, input, defn->datum_date,
                                                          &defn->last_before_region, &defn->last_before_date);
            const LP b = shift_by(ctx, defn->last_before_grid, input, inverse, &code);
            result = b;
            if (b.lam != HUGE_VAL) {
                // Grids of one date (one entry serving both sides) leave no interval: the after-grid holds.
                const double span = defn->last_after_date - defn->last_before_date;
                const double w = span != 0 ? (defn->datum_date - defn->last_before_date) / span : 1.0;
                result.lam = (1 - w) * b.lam + w * a.lam;
                result.phi = (1 - w) * b.phi + w * a.phi;
            }
        }
        if (code) {
            vorn_ctx_set_errno(ctx, code);
            return code;
        }
        if (result.lam == HUGE_VAL) {
            if (ctx->debug_level >= LOG_LEVEL_DEBUG_MAJOR)
                vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR,
                         "vorn_apply_gridshift(): failed to find a grid shift table for\n                      location (%.7fdW,%.7fdN)",
                         input.lam * RAD_TO_DEG, input.phi * RAD_TO_DEG);
            continue;
        }
        x[io] = result.lam;
        y[io] = result.phi;
    }
    return 0;
}

extern "C" VORN_API void vorn_gc_unloadall(vornCtx) {
    vorn_acquire_lock();
    VORN_GridCatalog *head = grid_catalog_list;
    grid_catalog_list = nullptr;
    vorn_release_lock();
    // Catalogs that objects still shift through stay with them until vorn_free.
    while (head) {
        VORN_GridCatalog *next = head->next;
        vorn_gc_release(head);
        head = next;
    }
}
