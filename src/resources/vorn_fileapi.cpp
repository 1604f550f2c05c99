// The default file-access table: the C library's stdio behind the library's file operations.
#include "core/vorn_internal.h"

#include <stdio.h>

struct vorn_pafile;  // completed per table; the stdio table's handle follows

namespace {
struct stdio_pafile {
    vornCtx ctx;
    FILE *fp;
};

// Valid only for handles made by stdio_fopen, since the cast checks nothing.
stdio_pafile *as_stdio(PAFile file) { return reinterpret_cast<stdio_pafile *>(file); }

PAFile stdio_fopen(vornCtx ctx, const char *filename, const char *access) {
    FILE *fp = fopen(filename, access);
    if (!fp) return nullptr;
    auto *pafile = static_cast<stdio_pafile *>(vorn_malloc(sizeof(stdio_pafile)));
    // No handle owns the stream yet, so without this close it would leak.
    if (!pafile) {
        fclose(fp);
        return nullptr;
    }
    pafile->ctx = ctx;
    pafile->fp = fp;
    return reinterpret_cast<PAFile>(pafile);
}

size_t stdio_fread(void *buffer, size_t size, size_t nmemb, PAFile file) {
    return fread(buffer, size, nmemb, as_stdio(file)->fp);
}

int stdio_fseek(PAFile file, long offset, int whence) { return fseek(as_stdio(file)->fp, offset, whence); }

long stdio_ftell(PAFile file) { return ftell(as_stdio(file)->fp); }

// Ends the handle's life: the stream is closed first because its pointer lives in the block freed
// next.
void stdio_fclose(PAFile file) {
    fclose(as_stdio(file)->fp);
    vorn_dalloc(as_stdio(file));
}

// Positional initialisers: their order must follow the table's fields, through which the vorn_ctx_
// functions call them.
vornFileAPI_t default_fileapi = {stdio_fopen, stdio_fread, stdio_fseek, stdio_ftell, stdio_fclose};
}  // namespace

extern "C" VORN_API vornFileAPI_t *vorn_get_default_fileapi(void) { return &default_fileapi; }
