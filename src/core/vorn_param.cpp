// The parameter list: nodes of definition tokens and their typed lookup.
#include "core/vorn_internal.h"

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

extern "C" VORN_API paralist *vorn_mkparam(char *str) {
    if (*str == '+') ++str;
    size_t len = strlen(str);
    auto *node = static_cast<paralist *>(vorn_malloc(offsetof(paralist, param) + len + 1));
    if (!node) return nullptr;
    node->next = nullptr;
    node->used = 0;
    memcpy(node->param, str, len + 1);
    return node;
}

extern "C" VORN_API VORNVALUE vorn_param(vornCtx ctx, paralist *pl, const char *opt) {
    if (!ctx) ctx = vorn_get_default_ctx();
    const char type = *opt++;
    VORNVALUE value;
    memset(&value, 0, sizeof value);
    // A caller's mistake, not the user's: reported and answered with zero, never ending the host.
    if (type == '\0' || !strchr("tidrsb", type)) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "invalid request to vorn_param: type letter '%c' in \"%s\"",
                 type ? type : '?', opt - 1);
        vorn_ctx_set_errno(ctx, EINVAL);
        return value;
    }
    const size_t len = strlen(opt);
    for (; pl; pl = pl->next) {
        if (strncmp(pl->param, opt, len) == 0 && (pl->param[len] == '\0' || pl->param[len] == '=')) break;
    }

    if (!pl) {
        switch (type) {
        case 't': case 'b': case 'i': value.i = 0; break;
        case 's': value.s = nullptr; break;
        default: value.f = 0.0; break;
        }
        return value;
    }
    if (type == 't') {
        value.i = 1;
        return value;
    }
    pl->used = 1;
    char *text = pl->param + len;
    if (*text == '=') ++text;
    switch (type) {
    case 'i': value.i = atoi(text); break;
    case 'd': value.f = vorn_atof(text); break;
    case 'r': value.f = dmstor_ctx(ctx, text, nullptr); break;
    case 's': value.s = text; break;
    case 'b':
        switch (*text) {
        case '\0': case 'T': case 't': value.i = 1; break;
        case 'F': case 'f': value.i = 0; break;
        default:
            vorn_ctx_set_errno(ctx, VORN_ERR_BAD_BOOLEAN);
            value.i = 0;
            break;
        }
        break;
    }
    return value;
}
