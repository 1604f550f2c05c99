// Arbitrary bytes as a definition text: splitting, initialisation (with init and defaults files
// served from memory, so no input reaches the file system) and the queries on whatever object it
// builds must never crash, overrun or leak.
#include "vorn4/vorn4.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {
struct resource {
    const char *name;
    const char *text;
};

const resource resources[] = {
    {"vorn_def.dat",
     "# defaults\n<general>\nellps=WGS84\n<>\n<merc>\nlat_ts=0\n<>\n<utm>\nzone=32 south=F\n<>\n"},
    {"fuzz.init",
     "<4326> +vorn=latlong +datum=WGS84 <>\n"
     "<32632>\nvorn=utm zone=32 # comment\n ellps=WGS84 units=m\n<>\n"
     "<self> init=fuzz.init:self <>\n"},
};

struct memory_file {
    const char *data;
    size_t size;
    size_t pos;
};

// Serves the resources by the last component of the composed name.
PAFile mem_open(vornCtx, const char *filename, const char *) {
    const char *base = strrchr(filename, '/');
    base = base ? base + 1 : filename;
    for (const resource &r : resources) {
        if (strcmp(base, r.name) != 0) continue;
        auto *f = static_cast<memory_file *>(vorn_malloc(sizeof(memory_file)));
        if (!f) return nullptr;
        *f = {r.text, strlen(r.text), 0};
        return reinterpret_cast<PAFile>(f);
    }
    return nullptr;
}

size_t mem_read(void *buffer, size_t size, size_t nmemb, PAFile file) {
    auto *f = reinterpret_cast<memory_file *>(file);
    if (size == 0 || f->pos >= f->size) return 0;
    size_t items = (f->size - f->pos) / size;
    if (items > nmemb) items = nmemb;
    memcpy(buffer, f->data + f->pos, items * size);
    f->pos += items * size;
    return items;
}

int mem_seek(PAFile file, long offset, int whence) {
    auto *f = reinterpret_cast<memory_file *>(file);
    long base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<long>(f->pos) : static_cast<long>(f->size);
    if (base + offset < 0) return -1;
    f->pos = static_cast<size_t>(base + offset);
    return 0;
}

long mem_tell(PAFile file) { return static_cast<long>(reinterpret_cast<memory_file *>(file)->pos); }

void mem_close(PAFile file) { vorn_dealloc(file); }

vornFileAPI_t memory_api = {mem_open, mem_read, mem_seek, mem_tell, mem_close};

vornCtx fuzz_context() {
    static vornCtx ctx = [] {
        vornCtx c = vorn_ctx_alloc();
        vorn_ctx_set_fileapi(c, &memory_api);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vornCtx ctx = fuzz_context();
    const std::string text(reinterpret_cast<const char *>(data), size);
    VORN P = vorn_init_plus_ctx(ctx, text.c_str());
    if (P) {
        vorn_dalloc(vorn_get_def(P, 0));
        double a = 0, es = 0;
        vorn_get_spheroid_defn(P, &a, &es);
        vorn_free(vorn_latlong_from_vorn(P));
        vorn_free(P);
    } else if (vorn_ctx_get_errno(ctx) == 0) {
        fprintf(stderr, "no object and no error code for: %s\n", text.c_str());
        __builtin_trap();
    }
    // Every distinct init= value would stay cached for the process.
    vorn_clear_initcache();
    return 0;
}
