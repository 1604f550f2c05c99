// The process-wide grid cache and the grid lists built from it: every grid named once keeps its
// descriptor (a missing or rejected one too, so it fails again without touching the file system).
#include "grids/vorn_grids_private.h"
#include "core/vorn_params.h"
#include "resources/vorn_resources.h"

#include <errno.h>

namespace {
constexpr size_t max_name = 1023;

// Cache of descriptors chained through next, in the order names were first asked for; written
// only under the lock.
VORN_GRIDINFO *grid_list = nullptr;

// Appends gi to the list, growing it by 20 places when only two are left; false without memory.
bool list_append(VORN_GRIDINFO ***list, int *count, int *capacity, VORN_GRIDINFO *gi) {
    if (*count + 2 >= *capacity) {
        const int grown = *capacity + 20;
        auto **bigger = static_cast<VORN_GRIDINFO **>(vorn_calloc(size_t(grown), sizeof(VORN_GRIDINFO *)));
        if (!bigger) return false;
        if (*list) memcpy(bigger, *list, size_t(*count) * sizeof(VORN_GRIDINFO *));
        vorn_dealloc(*list);
        *list = bigger;
        *capacity = grown;
    }
    (*list)[(*count)++] = gi;
    (*list)[*count] = nullptr;
    return true;
}

enum class Found { none,
                   added,
                   failed,
                   no_memory };

// Adds every cached descriptor of the name, in cache order; failed when one has no header.
Found add_cached(const char *name, VORN_GRIDINFO ***list, int *count, int *capacity) {
    Found found = Found::none;
    for (VORN_GRIDINFO *gi = grid_list; gi; gi = gi->next) {
        if (strcmp(gi->gridname, name) != 0) continue;
        if (!gi->ct) return Found::failed;
        if (!list_append(list, count, capacity, gi)) return Found::no_memory;
        vorn_gridinfo_retain(gi);  // the list's own hold: emptying the cache leaves it the grid
        found = Found::added;
    }
    return found;
}

// The next name of a grid list at s (cut to max_name characters), and whether it is optional;
// false at the end of the list. s moves past the name and its comma.
bool next_list_name(const char *&s, char *name, bool &optional) {
    if (!*s) return false;
    optional = *s == '@';
    if (optional) ++s;
    const char *end = strchr(s, ',');
    const size_t len = end ? size_t(end - s) : strlen(s);
    const size_t kept = len < max_name ? len : max_name;
    memcpy(name, s, kept);
    name[kept] = '\0';
    s += len;
    if (*s == ',') ++s;
    return true;
}

// Why the grid name gives no grid: the file it was read from refused, or every place tried.
void describe_unusable(const char *name, const char *file, char *out, size_t size) {
    if (file && *file) {
        snprintf(out, size, "grid '%.200s' (file %.400s) is no grid file of a known format, or its header is refused",
                 name, file);
        return;
    }
    char tried[places_text_size];
    vorn_places_tried(name, tried, sizeof tried);
    snprintf(out, size, "grid '%.200s' not found; tried %s", name, tried);
}

// Whether name has a usable grid in the cache: 1, 0 (the file it was read from in file), or -1
// when the cache does not hold it. Called under the lock.
int cached_usable(const char *name, char *file, size_t size) {
    int usable = -1;
    file[0] = '\0';
    for (const VORN_GRIDINFO *gi = grid_list; gi; gi = gi->next) {
        if (strcmp(gi->gridname, name) != 0) continue;
        usable = gi->ct != nullptr;
        if (!usable) {
            if (gi->filename) snprintf(file, size, "%s", gi->filename);
            break;
        }
    }
    return usable;
}

// The reason the first required name of the list has no usable grid in the cache, for the log
// of a failed list; false when there is none. Called under the lock, after the list was built.
bool first_unusable(const char *nadgrids, char *out, size_t size) {
    char name[max_name + 1], file[max_name + 1];
    bool optional = false;
    for (const char *s = nadgrids; next_list_name(s, name, optional);) {
        if (optional || cached_usable(name, file, sizeof file) == 1) continue;
        describe_unusable(name, file, out, size);
        return true;
    }
    return false;
}

void cache_append(VORN_GRIDINFO *gi) {
    VORN_GRIDINFO **end = &grid_list;
    while (*end) end = &(*end)->next;
    *end = gi;
}
}  // namespace

extern "C" VORN_API VORN_GRIDINFO **vorn_gridlist_from_nadgrids(vornCtx ctx, const char *nadgrids, int *grid_count) {
    ctx = ctx ? ctx : vorn_get_default_ctx();
    __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);  // a slot other threads write too
    *grid_count = 0;
    if (!nadgrids || !*nadgrids) return nullptr;

    VORN_GRIDINFO **list = nullptr;
    int count = 0, capacity = 0;
    char name[max_name + 1];
    vorn_acquire_lock();
    for (const char *s = nadgrids; *s;) {
        const bool optional = *s == '@';
        if (optional) ++s;
        const char *end = strchr(s, ',');
        const size_t len = end ? size_t(end - s) : strlen(s);
        if (len > max_name) {
            vorn_ctx_set_errno(ctx, VORN_ERR_GRID_LOAD);
            vorn_release_lock();
            vorn_gridlist_free(list);
            return nullptr;
        }
        memcpy(name, s, len);
        name[len] = '\0';
        s += len;
        if (*s == ',') ++s;

        Found found = add_cached(name, &list, &count, &capacity);
        if (found == Found::none) {
            // No descriptor means no memory for one: nothing is cached, so a later call reads the file.
            VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx, name);
            if (gi) {
                cache_append(gi);
                found = add_cached(name, &list, &count, &capacity);
            } else {
                found = Found::no_memory;
            }
        }
        // Memory running out fails optional names too: skipping one would change the result unseen.
        if (found == Found::no_memory || (found != Found::added && !optional)) {
            if (found != Found::no_memory && ctx->debug_level >= LOG_LEVEL_ERROR) {
                char why[places_text_size + 512];
                if (first_unusable(nadgrids, why, sizeof why))
                    vorn_log(ctx, LOG_LEVEL_ERROR, "failed to load datum shift file: %s", why);
            }
            vorn_ctx_set_errno(ctx, found == Found::no_memory ? ENOMEM : VORN_ERR_GRID_LOAD);
            vorn_release_lock();
            vorn_gridlist_free(list);
            return nullptr;
        }
        // A matched name added its grids; an optional one that failed is skipped, leaving no trace.
        if (found != Found::added) {
            // Grids of a failed name added before its headerless descriptor was met are dropped.
            while (count > 0 && strcmp(list[count - 1]->gridname, name) == 0) {
                vorn_gridinfo_free(ctx, list[--count]);
                list[count] = nullptr;
            }
        }
        __atomic_store_n(&vorn_errno, 0, __ATOMIC_RELAXED);  // a slot other threads write too
    }
    vorn_release_lock();
    *grid_count = count;
    if (count == 0) return static_cast<VORN_GRIDINFO **>(vorn_dealloc(list));
    return list;
}

extern "C" VORN_API void vorn_gridlist_free(VORN_GRIDINFO **list) {
    if (!list) return;
    vornCtx ctx = vorn_get_default_ctx();
    for (VORN_GRIDINFO **g = list; *g; ++g) vorn_gridinfo_free(ctx, *g);
    vorn_dealloc(list);
}

// The cache lets go of its descriptors; those that lists still hold stay until the last list does.
extern "C" VORN_API void vorn_deallocate_grids(void) {
    vorn_acquire_lock();
    VORN_GRIDINFO *head = grid_list;
    grid_list = nullptr;
    vorn_release_lock();
    vornCtx ctx = vorn_get_default_ctx();
    while (head) {
        VORN_GRIDINFO *gi = head;
        head = gi->next;
        gi->next = nullptr;
        vorn_gridinfo_free(ctx, gi);
    }
}

void vorn_warn_unusable_gridlists(VORN P) {
    static const char *const lists[][3] = {{"snadgrids", "nadgrids", "the datum shift is left out"},
                                           {"sgeoidgrids", "geoidgrids", "heights are not shifted"}};
    vornCtx ctx = P->ctx;
    char name[max_name + 1], file[max_name + 1];
    for (const auto &list : lists) {
        const char *text = vorn_param(ctx, P->params, list[0]).s;
        if (!text || !*text) continue;
        // Names not in the cache are read here without entering it: the object may yet be given
        // another context, whose file table would find other files. Nothing of the look-up may
        // show: not its messages, nor its codes.
        const int level = ctx->debug_level, code = ctx->last_errno;
        const int global = __atomic_load_n(&vorn_errno, __ATOMIC_RELAXED);
        ctx->debug_level = LOG_LEVEL_NONE;
        int usable = 0;
        bool unknown = false, optional = false;
        char why[places_text_size + 512] = "";
        for (const char *s = text; !unknown && next_list_name(s, name, optional);) {
            vorn_acquire_lock();
            int ok = cached_usable(name, file, sizeof file);
            vorn_release_lock();
            if (ok < 0) {
                VORN_GRIDINFO *gi = vorn_gridinfo_init(ctx, name);
                unknown = !gi || ctx->last_errno == ENOMEM;
                ok = gi && gi->ct;
                snprintf(file, sizeof file, "%s", gi && gi->filename ? gi->filename : "");
                // An NTv2 file's further top-level grids are chained after the first.
                while (gi) {
                    VORN_GRIDINFO *next = gi->next;
                    vorn_gridinfo_free(ctx, gi);
                    gi = next;
                }
            }
            usable += ok;
            if (!ok && !optional && !unknown && !why[0]) describe_unusable(name, file, why, sizeof why);
        }
        ctx->debug_level = level;
        ctx->last_errno = code;
        __atomic_store_n(&vorn_errno, global, __ATOMIC_RELAXED);
        if (unknown) continue;  // out of memory: not known either way
        if (why[0])
            vorn_add_warning(P, "%s=%.400s: %s; every point fails with error -38", list[1], text, why);
        else if (usable == 0)
            vorn_add_warning(P, "%s=%.400s yields no grid (none of its optional grids is found or readable): %s",
                             list[1], text, list[2]);
    }
}
