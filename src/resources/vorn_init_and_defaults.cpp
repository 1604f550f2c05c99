// Reading sections of init files and of the defaults file into a parameter list.
#include "resources/vorn_resources.h"
#include "vorn4/resources.h"

#include <errno.h>
#include <stddef.h>
#include <stdio.h>
#include <string.h>

namespace {
constexpr int max_buffer = 8192;
constexpr int refill_below = 4096;
// Longest token kept. A longer one is skipped whole: cutting it would silently change its value.
constexpr size_t max_token = 301;

struct vorn_read_state {
    vornCtx ctx;
    PAFile fid;
    char buffer[max_buffer + 1];
    int buffer_filled;
    int at_eof;
};

// Keeps at least refill_below unread bytes from last_used on, while the file has them: moves the
// unread rest to the front and reads behind it. A short read counts as the end of the file.
// Gives the new address of last_used.
const char *fill_buffer(vorn_read_state *state, const char *last_used) {
    int unread = state->buffer_filled - static_cast<int>(last_used - state->buffer);
    if (state->at_eof || unread >= refill_below) return last_used;
    memmove(state->buffer, last_used, static_cast<size_t>(unread));
    size_t wanted = static_cast<size_t>(max_buffer - unread);
    size_t got = vorn_ctx_fread(state->ctx, state->buffer + unread, 1, wanted, state->fid);
    if (got < wanted) state->at_eof = 1;
    if (got > wanted) got = wanted;  // a file table that claims more than asked for
    state->buffer_filled = unread + static_cast<int>(got);
    state->buffer[state->buffer_filled] = '\0';
    return state->buffer;
}

// Character stream over the buffer. A NUL byte, like the end of the file, ends the text.
struct reader {
    vorn_read_state *state;
    const char *pos;
    char current() {
        pos = fill_buffer(state, pos);
        return *pos;
    }
    void advance() { ++pos; }
};

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

void skip_to_newline(reader &in) {
    for (char c; (c = in.current()) != '\0' && c != '\n';) in.advance();
}

void skip_word(reader &in) {
    for (char c; (c = in.current()) != '\0' && !is_space(c);) in.advance();
}

void free_nodes(paralist *list) {
    while (list) {
        paralist *next = list->next;
        vorn_dalloc(list);
        list = next;
    }
}

paralist *last_node(paralist *list) {
    if (!list) return nullptr;
    while (list->next) list = list->next;
    return list;
}

// Links node after `after` (at the head when after is null), keeping whatever followed.
void link_after(paralist **start, paralist *after, paralist *node) {
    paralist **slot = after ? &after->next : start;
    node->next = *slot;
    *slot = node;
}

paralist *new_node(const char *text, size_t len) {
    auto *node = static_cast<paralist *>(vorn_malloc(offsetof(paralist, param) + len + 1));
    if (!node) return nullptr;
    node->next = nullptr;
    node->used = 0;
    memcpy(node->param, text, len);
    node->param[len] = '\0';
    return node;
}

// A default ellipsoid never overrides a figure or datum the list already describes.
bool figure_described(vornCtx ctx, paralist *list) {
    static const char *const keys[] = {"tdatum", "tellps", "ta", "tb", "trf", "tf"};
    for (const char *key : keys)
        if (vorn_param(ctx, list, key).i) return true;
    return false;
}

// Whether the list holds the token already: the type-'t' lookup of the whole token text, so a
// bare key matches any value of it.
bool holds_token(const paralist *list, const char *token) {
    const size_t len = strlen(token);
    for (; list; list = list->next)
        if (strncmp(list->param, token, len) == 0 && (list->param[len] == '\0' || list->param[len] == '=')) return true;
    return false;
}

// Whether a token read from a file joins the list from start.
bool joins(vornCtx ctx, paralist *start, const char *token) {
    if (holds_token(start, token)) return false;
    return !(strncmp(token, "ellps=", 6) == 0 && figure_described(ctx, start));
}

// Links the nodes of `section` after `next` by the same rules as a section read from its file,
// releasing those left out. Gives the last node linked, or next.
paralist *merge_section(vornCtx ctx, paralist **start, paralist *next, paralist *section) {
    while (section) {
        paralist *following = section->next;
        if (joins(ctx, *start, section->param)) {
            link_after(start, next, section);
            next = section;
        } else {
            vorn_dalloc(section);
        }
        section = following;
    }
    return next;
}

// get_opt, telling through *out_of_memory whether an allocation failed, in which case what was
// read is kept in the list but the section is incomplete.
paralist *read_section(vornCtx ctx, paralist **start, PAFile fid, const char *name, paralist *next, int *found_def,
                       bool *out_of_memory) {
    *out_of_memory = false;
    if (found_def) *found_def = 0;
    if (!start || !fid || !name) return next;
    if (!next) next = last_node(*start);

    auto *state = static_cast<vorn_read_state *>(vorn_calloc(1, sizeof(vorn_read_state)));
    if (!state) {
        *out_of_memory = true;
        return next;
    }
    state->ctx = ctx;
    state->fid = fid;
    reader in{state, state->buffer};

    char word[max_token + 1];
    bool in_section = false;
    for (;;) {
        char c;
        while (is_space(c = in.current())) in.advance();
        if (c == '\0') break;

        if (c == '<') {
            if (in_section) break;
            in.advance();
            const char *id = name;
            while (*id != '\0' && in.current() == *id) {
                in.advance();
                ++id;
            }
            if (*id == '\0' && in.current() == '>') {
                in.advance();
                in_section = true;
                if (found_def) *found_def = 1;
            } else {
                skip_to_newline(in);
            }
            continue;
        }

        if (c == '#') {
            skip_to_newline(in);
            if (in.current() == '\n') in.advance();
            if (in.current() == '\r') in.advance();
            continue;
        }

        if (!in_section) {
            skip_word(in);
            continue;
        }

        if (c == '+') in.advance();
        size_t len = 0;
        for (; (c = in.current()) != '\0' && !is_space(c); in.advance()) {
            if (len < max_token) word[len] = c;
            ++len;
        }
        if (len > max_token) {
            vorn_log(ctx, LOG_LEVEL_ERROR, "token of %lu characters skipped in section <%s>: at most %lu are allowed",
                     static_cast<unsigned long>(len), name, static_cast<unsigned long>(max_token));
            continue;
        }
        word[len] = '\0';
        if (!joins(ctx, *start, word)) continue;

        paralist *node = new_node(word, len);
        if (!node) {
            *out_of_memory = true;
            break;
        }
        link_after(start, next, node);
        next = node;
    }

    vorn_dealloc(state);
    if (errno == ENOTTY) errno = 0;
    return next;
}
}  // namespace

paralist *get_opt(vornCtx ctx, paralist **start, PAFile fid, const char *name, paralist *next, int *found_def) {
    if (!ctx) ctx = vorn_get_default_ctx();
    bool out_of_memory = false;
    next = read_section(ctx, start, fid, name, next, found_def, &out_of_memory);
    if (out_of_memory) vorn_ctx_set_errno(ctx, ENOMEM);
    return next;
}

paralist *get_init(vornCtx ctx, paralist **start, paralist *next, const char *name, int *found_def) {
    if (!ctx) ctx = vorn_get_default_ctx();
    if (found_def) *found_def = 0;
    if (!start || !name) return nullptr;
    if (!next) next = last_node(*start);

    // Held across the whole expansion, so concurrent first uses of one value fill one cache entry.
    vorn_acquire_lock();
    paralist *result = nullptr;
    paralist *cached = nullptr;
    if (vorn_initcache_lookup(name, &cached)) {
        if (cached) {
            result = merge_section(ctx, start, next, cached);
            if (found_def) *found_def = 1;
        } else {
            vorn_ctx_set_errno(ctx, ENOMEM);
        }
    } else if (const char *colon = strrchr(name, ':')) {
        // The whole value is used, however long: a cut value could name another file or section.
        size_t file_len = static_cast<size_t>(colon - name);
        auto *file_name = static_cast<char *>(vorn_malloc(file_len + 1));
        PAFile fid = nullptr;
        if (file_name) {
            memcpy(file_name, name, file_len);
            file_name[file_len] = '\0';
            errno = 0;
            fid = vorn_open_lib(ctx, file_name, "rt");
            if (!fid) {
                const int err = errno;
                vorn_log_unopened(ctx, "init file", file_name, err);
                errno = err;
            }
            vorn_dealloc(file_name);
        } else {
            errno = ENOMEM;
        }
        if (!fid) {
            // Initialisation fails here, so it must carry a code even where the open set none
            // (HOME unset for a "~/" name, a file table that leaves errno alone).
            if (ctx->last_errno == 0) vorn_ctx_set_errno(ctx, errno != 0 ? errno : ENOENT);
        } else {
            // The cache keeps the section as the file has it: what this definition leaves out of
            // it is no business of the next definition that names the same section.
            int found = 0;
            bool out_of_memory = false;
            paralist *section = nullptr;
            read_section(ctx, &section, fid, colon + 1, nullptr, &found, &out_of_memory);
            vorn_ctx_fclose(ctx, fid);
            if (errno == ENOTTY) errno = 0;
            if (out_of_memory) {
                // Part of a section would build a different object from the one it defines.
                free_nodes(section);
                vorn_ctx_set_errno(ctx, ENOMEM);
            } else {
                if (found_def) *found_def = found;
                if (section) vorn_insert_initcache(name, section);
                result = merge_section(ctx, start, next, section);
            }
        }
    } else {
        vorn_ctx_set_errno(ctx, VORN_ERR_INIT_NO_COLON);
    }
    vorn_release_lock();
    return result;
}

paralist *get_defaults(vornCtx ctx, paralist **start, paralist *next, const char *name, bool *opened) {
    if (!ctx) ctx = vorn_get_default_ctx();
    if (opened) *opened = false;
    if (!start) return next;
    if (!next) next = last_node(*start);

    // A missing defaults file is not an error: the context keeps the code it had. An exhausted
    // heap is, since defaults it kept out would silently change the object.
    int saved_errno = ctx->last_errno;
    bool out_of_memory = false;
    PAFile fid = vorn_open_lib(ctx, "vorn_def.dat", "rt");
    if (opened) *opened = fid != nullptr;
    if (fid) {
        bool general_short = false, own_short = false;
        next = read_section(ctx, start, fid, "general", next, nullptr, &general_short);
        vorn_ctx_fseek(ctx, fid, 0, SEEK_SET);
        if (name) next = read_section(ctx, start, fid, name, next, nullptr, &own_short);
        vorn_ctx_fclose(ctx, fid);
        out_of_memory = general_short || own_short;
    } else {
        out_of_memory = errno == ENOMEM;
    }
    ctx->last_errno = saved_errno;
    if (out_of_memory) vorn_ctx_set_errno(ctx, ENOMEM);
    if (errno == ENOTTY) errno = 0;
    return next;
}
