// A file-access table over bytes in memory, for fuzz targets that must not reach the file
// system: each target chooses what an open serves; reading, seeking and closing are shared.
#ifndef VORN_FUZZ_MEMORY_FILEAPI_H
#define VORN_FUZZ_MEMORY_FILEAPI_H

#include "vorn4/vorn4.h"

#include <stdio.h>
#include <string.h>

namespace vorn_fuzz {

struct memory_file {
    const unsigned char *data;
    size_t size;
    size_t pos;
};

// A handle reading the size bytes at data (which must outlive it), or null when out of memory.
inline PAFile memory_file_open(const void *data, size_t size) {
    auto *f = static_cast<memory_file *>(vorn_malloc(sizeof(memory_file)));
    if (!f) return nullptr;
    *f = {static_cast<const unsigned char *>(data), size, 0};
    return reinterpret_cast<PAFile>(f);
}

inline size_t memory_file_read(void *buffer, size_t size, size_t nmemb, PAFile file) {
    auto *f = reinterpret_cast<memory_file *>(file);
    if (size == 0 || f->pos >= f->size) return 0;
    size_t items = (f->size - f->pos) / size;
    if (items > nmemb) items = nmemb;
    memcpy(buffer, f->data + f->pos, items * size);
    f->pos += items * size;
    return items;
}

inline int memory_file_seek(PAFile file, long offset, int whence) {
    auto *f = reinterpret_cast<memory_file *>(file);
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long>(f->pos) : static_cast<long>(f->size);
    if (base + offset < 0) return -1;
    f->pos = static_cast<size_t>(base + offset);
    return 0;
}

inline long memory_file_tell(PAFile file) { return static_cast<long>(reinterpret_cast<memory_file *>(file)->pos); }

inline void memory_file_close(PAFile file) { vorn_dealloc(file); }

// The table whose opens go to open (which serves its bytes through memory_file_open).
inline vornFileAPI_t memory_fileapi(PAFile (*open)(vornCtx, const char *name, const char *access)) {
    return vornFileAPI_t{open, memory_file_read, memory_file_seek, memory_file_tell, memory_file_close};
}

}  // namespace vorn_fuzz

#endif
