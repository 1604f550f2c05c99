// Finding resource files by name, the context's file operations and the line reader.
#include "core/vorn_internal.h"
#include "vorn4/resources.h"
#include "resources/vorn_resources.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include <dlfcn.h>
#include <limits.h>

namespace {
// Composed file names (home, VORN_LIB or search directory + '/' + name) must fit this many characters.
constexpr size_t max_path_filename = 1024;
const char dir_chars[] = "/";
constexpr char dir_char = '/';

std::atomic<vorn_finder_fn> vorn_finder{nullptr};

// The search path is replaced by the host while other threads may be opening files, so it is read
// and written only under the lock, and never held across a file open.
char **search_path = nullptr;
int path_count = 0;

bool is_dir_char(char c) { return c != '\0' && strchr(dir_chars, c) != nullptr; }

// Writes head + dir_char + tail into out (max_path_filename + 1 bytes); false when it does not fit,
// in which case out holds the cut text (for the log line only).
bool compose(char *out, const char *head, const char *tail) {
    int n = snprintf(out, max_path_filename + 1, "%s%c%s", head, dir_char, tail);
    return n >= 0 && static_cast<size_t>(n) <= max_path_filename;
}

// A name used as it is: absolute, explicitly relative, or with a drive prefix.
bool is_unchanged_name(const char *name) {
    if (is_dir_char(name[0])) return true;
    if (name[0] == '.' && is_dir_char(name[1])) return true;
    if (name[0] == '.' && name[1] == '.' && is_dir_char(name[2])) return true;
    return name[0] != '\0' && name[1] == ':' && is_dir_char(name[2]);
}

void free_search_path(char **path, int count) {
    for (int i = 0; i < count; ++i) vorn_dealloc(path[i]);
    vorn_dealloc(path);
}

// The installed data directory, from the library file's own location: a prefix moved as a whole
// still finds its data. Empty when the library does not sit in an installed tree.
struct InstalledDir {
    char path[PATH_MAX];
};

InstalledDir find_installed_dir() {
    InstalledDir d{};
#ifdef VORN_DATA_FROM_LIB
    Dl_info info;
    if (!dladdr(reinterpret_cast<void *>(&vorn_open_lib), &info) || !info.dli_fname) return d;
    char lib[PATH_MAX];
    if (!realpath(info.dli_fname, lib)) return d;
    char *slash = strrchr(lib, dir_char);
    if (!slash) return d;
    *slash = '\0';
    char joined[PATH_MAX];
    const int n = snprintf(joined, sizeof joined, "%s%c%s", lib, dir_char, VORN_DATA_FROM_LIB);
    if (n < 0 || static_cast<size_t>(n) >= sizeof joined) return d;
    if (!realpath(joined, d.path) || strlen(d.path) > max_path_filename) d.path[0] = '\0';
#endif
    return d;
}

// A bare name (no directory part) is looked up in the data directories before the working directory.
bool is_bare_name(const char *name) {
    for (const char *c = name; *c; ++c)
        if (is_dir_char(*c)) return false;
    return true;
}

// Calls fn(file, fits) for each file name the resource name stands for, in lookup order, until fn
// gives true. fits is false for a composed name longer than max_path_filename (file then holds
// its cut text). Nothing is called for a "~/" name without HOME.
//   "~/x": HOME/x. Names with a directory part: as they are when absolute or explicitly relative,
//   else the finder's file, else VORN_LIB/x, else x; then each search directory.
//   Bare names: the finder's file or VORN_LIB/x, then each search directory, then the installed
//   data directory, and last, without VORN_LIB, x in the working directory.
template <class Fn>
void for_each_place(const char *name, Fn fn) {
    char composed[max_path_filename + 1];
    const bool bare = is_bare_name(name);
    const char *lib = getenv("VORN_LIB");
    if (name[0] == '~' && is_dir_char(name[1])) {
        const char *home = getenv("HOME");
        if (!home) return;
        const bool fits = compose(composed, home, name + 1);  // keeps the name's own '/', so two slashes appear
        if (fn(composed, fits)) return;
    } else if (is_unchanged_name(name)) {
        if (fn(name, true)) return;
    } else {
        vorn_finder_fn finder = vorn_finder.load();
        const char *found = finder ? finder(name) : nullptr;
        if (found) {
            if (fn(found, true)) return;
        } else if (lib) {
            const bool fits = compose(composed, lib, name);
            if (fn(composed, fits)) return;
        } else if (!bare) {
            if (fn(name, true)) return;
        }
    }
    for (int i = 0;; ++i) {
        vorn_acquire_lock();
        const bool more = i < path_count;
        const bool fits = more && compose(composed, search_path[i], name);
        vorn_release_lock();
        if (!more) break;
        if (fn(composed, fits)) return;
    }
    if (!bare) return;
    if (const char *installed = vorn_get_installed_datadir()) {
        const bool fits = compose(composed, installed, name);
        if (fn(composed, fits)) return;
    }
    if (!lib) fn(name, true);
}

vornFileAPI_t *fileapi_of(vornCtx ctx) { return ctx->fileapi ? ctx->fileapi : vorn_get_default_fileapi(); }
vornCtx ctx_or_default(vornCtx ctx) { return ctx ? ctx : vorn_get_default_ctx(); }
}  // namespace

extern "C" VORN_API void vorn_set_finder(vorn_finder_fn new_finder) { vorn_finder.store(new_finder); }

extern "C" VORN_API void vorn_set_searchpath(int count, const char **path) {
    char **copy = nullptr;
    int copied = 0;
    if (count > 0 && path) {
        copy = static_cast<char **>(vorn_calloc(static_cast<size_t>(count), sizeof(char *)));
        if (!copy) return;  // out of memory: the old path stays in force
        for (; copied < count; ++copied) {
            const char *dir = path[copied] ? path[copied] : "";
            size_t len = strlen(dir);
            copy[copied] = static_cast<char *>(vorn_malloc(len + 1));
            if (!copy[copied]) {
                free_search_path(copy, copied);
                return;
            }
            memcpy(copy[copied], dir, len + 1);
        }
    }
    vorn_acquire_lock();
    char **old = search_path;
    int old_count = path_count;
    search_path = copy;
    path_count = copied;
    vorn_release_lock();
    free_search_path(old, old_count);
}

extern "C" VORN_API const char *vorn_get_installed_datadir(void) {
    static const InstalledDir dir = find_installed_dir();
    return dir.path[0] ? dir.path : nullptr;
}

extern "C" VORN_API PAFile vorn_open_lib(vornCtx ctx, const char *name, const char *mode) {
    ctx = ctx_or_default(ctx);
    if (!name || !mode) return nullptr;

    // A stale errno from before must not be reported as the reason of this open.
    errno = 0;
    PAFile fid = nullptr;
    char last[max_path_filename + 1] = "";
    bool any = false;
    // An open that ran short of memory found its file: a later place would only hide why it failed.
    for_each_place(name, [&](const char *file, bool fits) {
        any = true;
        snprintf(last, sizeof last, "%s", file);
        if (!fits) {
            errno = ENOENT;  // too long to compose: fails like a file that is not there
            return false;
        }
        errno = 0;
        fid = vorn_ctx_fopen(ctx, file, mode);
        if (fid) errno = 0;
        return fid != nullptr || errno == ENOMEM;
    });
    if (!any) return nullptr;  // "~/" without HOME: no code, no log

    int err = errno;
    if (ctx->last_errno == 0 && err != 0) vorn_ctx_set_errno(ctx, err);
    vorn_log(ctx, LOG_LEVEL_DEBUG_MAJOR, "vorn_open_lib(%s): call fopen(%s) - %s\n", name, last,
             fid ? "succeeded" : "failed");
    errno = err;
    return fid;
}

size_t vorn_places_tried(const char *name, char *out, size_t size) {
    if (!out || size == 0) return 0;
    out[0] = '\0';
    size_t used = 0, count = 0;
    if (!name) return 0;
    for_each_place(name, [&](const char *file, bool) {
        const int n = snprintf(out + used, size - used, "%s%s", count ? ", " : "", file);
        ++count;
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            // Cut: mark it, keeping the terminator.
            if (size >= 4) memcpy(out + size - 4, "...", 4);
            used = size - 1;
            return true;
        }
        used += static_cast<size_t>(n);
        return false;
    });
    return count;
}

void vorn_log_unopened(vornCtx ctx, const char *what, const char *name, int err) {
    ctx = ctx_or_default(ctx);
    if (ctx->debug_level < LOG_LEVEL_ERROR || !name) return;
    char tried[places_text_size];
    if (!vorn_places_tried(name, tried, sizeof tried)) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "%s '%s' not found: HOME is not set", what, name);
    } else if (err == 0 || err == ENOENT) {
        vorn_log(ctx, LOG_LEVEL_ERROR, "%s '%s' not found; tried %s", what, name, tried);
    } else {
        vorn_log(ctx, LOG_LEVEL_ERROR, "%s '%s' cannot be opened (%s); tried %s", what, name, strerror(err), tried);
    }
}

extern "C" VORN_API PAFile vorn_ctx_fopen(vornCtx ctx, const char *filename, const char *access) {
    ctx = ctx_or_default(ctx);
    return fileapi_of(ctx)->FOpen(ctx, filename, access);
}

extern "C" VORN_API size_t vorn_ctx_fread(vornCtx ctx, void *buffer, size_t size, size_t nmemb, PAFile file) {
    return fileapi_of(ctx_or_default(ctx))->FRead(buffer, size, nmemb, file);
}

extern "C" VORN_API int vorn_ctx_fseek(vornCtx ctx, PAFile file, long offset, int whence) {
    return fileapi_of(ctx_or_default(ctx))->FSeek(file, offset, whence);
}

extern "C" VORN_API long vorn_ctx_ftell(vornCtx ctx, PAFile file) { return fileapi_of(ctx_or_default(ctx))->FTell(file); }

extern "C" VORN_API void vorn_ctx_fclose(vornCtx ctx, PAFile file) { fileapi_of(ctx_or_default(ctx))->FClose(file); }

extern "C" VORN_API char *vorn_ctx_fgets(vornCtx ctx, char *line, int size, PAFile file) {
    if (!line || size < 1) return nullptr;
    long start = vorn_ctx_ftell(ctx, file);
    line[size - 1] = '\0';
    size_t bytes_read = vorn_ctx_fread(ctx, line, 1, static_cast<size_t>(size - 1), file);
    if (bytes_read == 0) return nullptr;
    if (bytes_read > static_cast<size_t>(size - 1)) bytes_read = static_cast<size_t>(size - 1);
    line[bytes_read] = '\0';
    if (size >= 3) {
        // Only bytes actually read are searched: the rest of the buffer is stale.
        size_t limit = static_cast<size_t>(size - 2);
        if (limit > bytes_read) limit = bytes_read;
        for (size_t i = 0; i < limit; ++i) {
            if (line[i] == '\n') {
                line[i + 1] = '\0';
                // Give back what was read past the newline, so the next call starts at the next line.
                if (start >= 0) {
                    vorn_ctx_fseek(ctx, file, start + static_cast<long>(i + 1), SEEK_SET);
                } else {
                    vorn_ctx_fseek(ctx, file, -static_cast<long>(bytes_read - (i + 1)), SEEK_CUR);
                }
                break;
            }
        }
    }
    return line;
}
