// The definition text of an object: its used parameters.
#include "vorn4/definitions.h"
#include "core/vorn_internal.h"

#include <errno.h>
#include <string.h>

// Joins the parameters marked used, in list order, into one heap string that the caller must
// release. A null object gives an empty string; null means an allocation failed.
extern "C" VORN_API char *vorn_get_def(VORN P, int) {
    size_t size = 10;
    char *text = static_cast<char *>(vorn_malloc(size));
    if (!text) {
        if (P) vorn_ctx_set_errno(P->ctx, ENOMEM);
        return nullptr;
    }
    text[0] = '\0';
    if (!P) return text;

    size_t len = 0;
    for (const paralist *t = P->params; t; t = t->next) {
        if (!t->used) continue;
        const size_t l = strlen(t->param);
        // Each piece needs l + 3 bytes: blank, plus sign, text and terminator. With size 10 and a
        // first text of 9 characters, 15 exceeds 10, so the buffer grows to 35.
        if (len + l + 6 > size) {
            const size_t grown = 2 * size + l + 6;
            char *bigger = static_cast<char *>(vorn_malloc(grown));
            if (!bigger) {
                // A cut text would silently lose parameters.
                vorn_dalloc(text);
                vorn_ctx_set_errno(P->ctx, ENOMEM);
                return nullptr;
            }
            memcpy(bigger, text, len + 1);
            vorn_dalloc(text);
            text = bigger;
            size = grown;
        }
        text[len++] = ' ';
        text[len++] = '+';
        memcpy(text + len, t->param, l + 1);
        len += l;
    }
    return text;
}
