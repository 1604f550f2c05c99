// The parameter list: nodes of definition tokens and their typed lookup.
#include "core/vorn_internal.h"

#include <errno.h>
#include <limits.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {
constexpr double LATITUDE_TOLERANCE = 1e-12;  // radians, as the frame's pole tolerance

// A value text that reads as nothing usable is the definition's fault, never a silent 0: the code
// goes on the context (initialisation then fails) and the log names the token.
void bad_value(vornCtx ctx, int code, const char *token, const char *why) {
    vorn_log(ctx, LOG_LEVEL_ERROR, "'%.80s' %s", token, why);
    vorn_ctx_set_errno(ctx, code);
}

bool has_digit(const char *text) {
    for (; *text; ++text)
        if (*text >= '0' && *text <= '9') return true;
    return false;
}

// A whole number, optionally signed, and nothing else; an empty text is 0 as before.
int read_whole(vornCtx ctx, const char *token, const char *text) {
    if (!*text) return 0;
    char *end = nullptr;
    errno = 0;
    const long v = strtol(text, &end, 10);
    const bool overflow = errno == ERANGE || v > INT_MAX || v < INT_MIN;
    errno = 0;
    if (end == text || *end != '\0' || overflow || !has_digit(text)) {
        bad_value(ctx, VORN_ERR_UNPARSEABLE, token, "is not a whole number");
        return 0;
    }
    return static_cast<int>(v);
}

// A finite number; what follows it is left to the caller's reading, as before. A non-finite value
// is reported and still handed back, so that a caller's own check of it can name a closer code.
double read_number(vornCtx ctx, const char *token, const char *text) {
    if (!*text) return 0.0;
    char *end = nullptr;
    const double v = vorn_strtod(text, &end);
    if (end == text) {
        bad_value(ctx, VORN_ERR_UNPARSEABLE, token, "is not a number");
        return 0.0;
    }
    if (!isfinite(v)) bad_value(ctx, VORN_ERR_UNPARSEABLE, token, "is not a finite number");
    return v;
}

// A finite angle with at least one digit (the angle reader takes "nan" for a hemisphere letter);
// a key named lat_* must lie within the poles. A bad value is handed back all the same, so that a
// caller's own limit check can still give its closer code.
double read_angle(vornCtx ctx, const char *token, const char *text, size_t key_len) {
    if (!*text) return 0.0;
    const double v = dmstor_ctx(ctx, text, nullptr);
    if (!has_digit(text) || !isfinite(v)) {
        bad_value(ctx, VORN_ERR_BAD_DMS, token, "is not a finite angle");
        return v;
    }
    if (key_len > 4 && strncmp(token, "lat_", 4) == 0 && fabs(v) > M_HALFPI + LATITUDE_TOLERANCE) {
        bad_value(ctx, VORN_ERR_LATLON_LIMITS, token, "is a latitude beyond 90 degrees");
    }
    return v;
}
}  // namespace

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
        case 't':
        case 'b':
        case 'i': value.i = 0; break;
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
    case 'i': value.i = read_whole(ctx, pl->param, text); break;
    case 'd': value.f = read_number(ctx, pl->param, text); break;
    case 'r': value.f = read_angle(ctx, pl->param, text, len); break;
    case 's': value.s = text; break;
    case 'b':
        switch (*text) {
        case '\0':
        case 'T':
        case 't': value.i = 1; break;
        case 'F':
        case 'f': value.i = 0; break;
        default:
            vorn_ctx_set_errno(ctx, VORN_ERR_BAD_BOOLEAN);
            value.i = 0;
            break;
        }
        break;
    }
    return value;
}
