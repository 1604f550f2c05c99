// Process-wide cache of init-file sections, keyed by the whole "init=" value. An entry is added
// after a miss and never replaced, so a section read once is served even if its file changes.
#include "core/vorn_internal.h"
#include "resources/vorn_resources.h"
#include "vorn4/resources.h"

#include <stddef.h>
#include <string.h>

namespace {
// Parallel arrays: slot i of one belongs to slot i of the other. Slots below cache_count are
// filled, cache_alloc is the capacity, and all four variables are touched only under the lock.
char **cache_key = nullptr;
paralist **cache_paralist = nullptr;
int cache_count = 0;
int cache_alloc = 0;

void free_list(paralist *list) {
    while (list) {
        paralist *next = list->next;
        vorn_dalloc(list);
        list = next;
    }
}

// Both arrays grow together: 15 entries on the first insertion, then 2 * count + 15. Any failed
// allocation just leaves the value uncached; the caller already has its tokens.
bool grow_locked() {
    // Keeps the next size within int: at the limit of 1073741816 entries, 2 * count + 15 is
    // exactly 2147483647.
    if (cache_count > (0x7fffffff - 15) / 2) return false;
    int grown = 2 * cache_count + 15;
    auto **keys = static_cast<char **>(vorn_calloc(static_cast<size_t>(grown), sizeof(char *)));
    auto **lists = static_cast<paralist **>(vorn_calloc(static_cast<size_t>(grown), sizeof(paralist *)));
    if (!keys || !lists) {
        vorn_dealloc(keys);
        vorn_dealloc(lists);
        return false;
    }
    if (cache_count > 0) {
        memcpy(keys, cache_key, static_cast<size_t>(cache_count) * sizeof(char *));
        memcpy(lists, cache_paralist, static_cast<size_t>(cache_count) * sizeof(paralist *));
    }
    // Only the arrays are released; the keys and lists they pointed to now belong to the new ones.
    // Waiting for both allocations keeps the old cache whole on failure.
    vorn_dealloc(cache_key);
    vorn_dealloc(cache_paralist);
    cache_key = keys;
    cache_paralist = lists;
    cache_alloc = grown;
    return true;
}

// Stores copies, so the caller keeps its list and may relink or free it, as get_init does through
// merge_section. Duplicate keys are not checked for; lookup serves the earlier entry.
void insert_locked(const char *filekey, const paralist *list) {
    if (cache_count == cache_alloc && !grow_locked()) return;
    size_t len = strlen(filekey);
    auto *key = static_cast<char *>(vorn_malloc(len + 1));
    paralist *copy = vorn_clone_paralist(list);
    // A null list also clones to null, so a null copy means failure only when there was something
    // to copy.
    if (!key || (list && !copy)) {
        vorn_dealloc(key);
        free_list(copy);
        return;
    }
    memcpy(key, filekey, len + 1);
    cache_key[cache_count] = key;
    cache_paralist[cache_count] = copy;
    ++cache_count;
}
}  // namespace

extern "C" VORN_API paralist *vorn_clone_paralist(const paralist *list) {
    paralist *head = nullptr;
    // Points at the link to fill next, so the first node needs no special case and the order is
    // kept.
    paralist **tail = &head;
    for (; list; list = list->next) {
        size_t len = strlen(list->param);
        auto *node = static_cast<paralist *>(vorn_malloc(offsetof(paralist, param) + len + 1));
        if (!node) {
            free_list(head);
            return nullptr;
        }
        node->next = nullptr;
        node->used = 0;
        memcpy(node->param, list->param, len + 1);
        *tail = node;
        tail = &node->next;
    }
    return head;
}

bool vorn_initcache_lookup(const char *filekey, paralist **copy) {
    *copy = nullptr;
    if (!filekey) return false;
    bool cached = false;
    // get_init arrives here already holding the lock, so it must allow nested acquisition by one
    // thread.
    vorn_acquire_lock();
    for (int i = 0; i < cache_count; ++i) {
        // An entry stored with a null list counts as a miss.
        if (strcmp(filekey, cache_key[i]) == 0 && cache_paralist[i]) {
            *copy = vorn_clone_paralist(cache_paralist[i]);
            cached = true;
            break;
        }
    }
    vorn_release_lock();
    return cached;
}

extern "C" VORN_API paralist *vorn_search_initcache(const char *filekey) {
    paralist *copy;
    vorn_initcache_lookup(filekey, &copy);
    // Null means either a miss or a failed copy; only vorn_initcache_lookup tells them apart.
    return copy;
}

extern "C" VORN_API void vorn_insert_initcache(const char *filekey, const paralist *list) {
    if (!filekey) return;
    vorn_acquire_lock();
    insert_locked(filekey, list);
    vorn_release_lock();
}

extern "C" VORN_API void vorn_clear_initcache(void) {
    vorn_acquire_lock();
    if (cache_alloc > 0) {
        for (int i = 0; i < cache_count; ++i) {
            vorn_dealloc(cache_key[i]);
            free_list(cache_paralist[i]);
        }
        vorn_dealloc(cache_key);
        vorn_dealloc(cache_paralist);
        // Back to the initial state, so the next insertion allocates 15 slots again.
        cache_key = nullptr;
        cache_paralist = nullptr;
        cache_count = 0;
        cache_alloc = 0;
    }
    vorn_release_lock();
}
