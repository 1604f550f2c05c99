// Plain and row-pointer arrays for the approximation tools.
#include "vorn4/tools.h"
#include "core/vorn_internal.h"

#include <stdint.h>

// Allocates flat arrays, and matrices built as an array of row pointers with a separate block per
// row. A matrix must be released through freev2 with its row count, since freeing the pointer
// array alone would leak the rows.
extern "C" VORN_API void *vector1(int nvals, int size) {
    if (nvals < 0 || size < 0) return nullptr;
    return vorn_calloc(static_cast<size_t>(nvals), static_cast<size_t>(size));
}

extern "C" VORN_API void freev2(void **v, int nrows) {
    if (!v) return;
    for (int i = nrows - 1; i >= 0; --i) vorn_dealloc(v[i]);
    vorn_dealloc(v);
}

extern "C" VORN_API void **vector2(int nrows, int ncols, int size) {
    auto **s = static_cast<void **>(vector1(nrows, sizeof(void *)));
    if (!s) return nullptr;
    for (int i = 0; i < nrows; ++i) {
        if (!(s[i] = vector1(ncols, size))) {
            // Only rows 0 to i - 1 exist here, so i is the count to free.
            freev2(s, i);
            return nullptr;
        }
    }
    return s;
}
