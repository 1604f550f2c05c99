// Arbitrary bytes as a definition text: splitting, initialisation (with init and defaults files
// served from memory, so no input reaches the file system) and the queries on whatever object it
// builds must never crash, overrun or leak.
#include "support/memory_files.h"
#include "vorn4/vorn4.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {
// Served by the last component of the name the library composes.
vorn_test::MemoryFiles files;

vornCtx fuzz_context() {
    static vornCtx ctx = [] {
        files.match_base_names(true);
        files.add("vorn_def.dat", "# defaults\n<general>\nellps=WGS84\n<>\n<merc>\nlat_ts=0\n<>\n<utm>\nzone=32 south=F\n<>\n");
        files.add("fuzz.init",
                  "<4326> +vorn=latlong +datum=WGS84 <>\n"
                  "<32632>\nvorn=utm zone=32 # comment\n ellps=WGS84 units=m\n<>\n"
                  "<self> init=fuzz.init:self <>\n");
        vornCtx c = vorn_ctx_alloc();
        files.install(c);
        return c;
    }();
    return ctx;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    vornCtx ctx = fuzz_context();
    files.reset_counts();  // the names opened would pile up over a run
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
