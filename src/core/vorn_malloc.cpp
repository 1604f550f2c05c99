// Memory helpers: every allocation of the library goes through these.
#include "core/vorn_internal.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern "C" VORN_API void *vorn_malloc(size_t size) {
    int old_errno = errno;
    void *res = malloc(size);
    // A successful allocation must not leave an errno behind for callers that test it.
    if (res && old_errno == 0) errno = 0;
    return res;
}

extern "C" VORN_API void *vorn_calloc(size_t n, size_t size) {
    if (size != 0 && n > SIZE_MAX / size) {
        errno = ENOMEM;
        return nullptr;
    }
    void *res = vorn_malloc(n * size);
    if (res) memset(res, 0, n * size);
    return res;
}

extern "C" VORN_API void vorn_dalloc(void *ptr) { free(ptr); }

extern "C" VORN_API void *vorn_dealloc(void *ptr) {
    if (ptr) free(ptr);
    return nullptr;
}
