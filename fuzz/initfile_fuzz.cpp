// Arbitrary bytes as an init file and as the defaults file, read through an in-memory file table:
// the section reader, init expansion (with its cache), the defaults merge and the line reader must
// never crash, overrun or leak.
//
// Input: the first byte gives the length (0 to 31) of the section id that follows it; the rest
// is the file.
#include "support/memory_files.h"
#include "vorn4/vorn4.h"
#include "resources/vorn_resources.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {
// Every name opens the input.
vorn_test::MemoryFiles files;

void free_list(paralist *list) {
    while (list) {
        paralist *next = list->next;
        vorn_dealloc(list);
        list = next;
    }
}

paralist *start_list() {
    char vorn[] = "vorn=merc";
    char lat[] = "lat_0=20";
    paralist *head = vorn_mkparam(vorn);
    head->next = vorn_mkparam(lat);
    return head;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    size_t id_len = data[0] % 32;
    if (id_len > size - 1) id_len = size - 1;
    std::string id(reinterpret_cast<const char *>(data + 1), id_len);
    id = id.c_str();       // a NUL ends the id
    files.reset_counts();  // the names opened would pile up over a run
    files.serve_every_name(std::string(reinterpret_cast<const char *>(data + 1 + id_len), size - 1 - id_len));

    vornCtx ctx = vorn_ctx_alloc();
    files.install(ctx);

    paralist *list = start_list();
    PAFile f = vorn_ctx_fopen(ctx, "fuzz.ini", "rb");
    int found = 0;
    get_opt(ctx, &list, f, id.c_str(), list->next, &found);
    vorn_ctx_fclose(ctx, f);
    free_list(list);

    // Twice: the second expansion comes from the cache when the first found tokens.
    std::string value = "/fuzz.ini:" + id;
    for (int i = 0; i < 2; ++i) {
        list = start_list();
        get_init(ctx, &list, list->next, value.c_str(), &found);
        free_list(list);
    }
    vorn_clear_initcache();

    list = start_list();
    get_defaults(ctx, &list, list->next, id.c_str());
    free_list(list);

    f = vorn_ctx_fopen(ctx, "fuzz.ini", "rb");
    char line[64];
    int line_size = 1 + static_cast<int>(id_len);  // 1 to 32: short lines are cut and resumed
    while (vorn_ctx_fgets(ctx, line, line_size, f)) {
    }
    vorn_ctx_fclose(ctx, f);

    vorn_ctx_free(ctx);
    return 0;
}
