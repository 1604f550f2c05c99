// The process-wide grid cache and the grid lists built from it: every grid named once keeps its
// descriptor (a missing or rejected one too, so it fails again without touching the file system).
#include "grids/vorn_grids_private.h"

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

enum class Found { none, added, failed, no_memory };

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
