// Cost of building objects from definitions: splitting, defaults, figure, datum and set-up.
#include "vorn4/vorn4.h"

#include <benchmark/benchmark.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

void build(benchmark::State &state, const char *definition) {
    for (auto _ : state) {
        VORN P = vorn_init_plus(definition);
        if (!P) {
            state.SkipWithError(vorn_strerrno(*vorn_get_errno_ref()));
            break;
        }
        benchmark::DoNotOptimize(P);
        vorn_free(P);
    }
}

// Without a defaults file in reach every build pays one failed open per search rule.
void BM_InitLatLong(benchmark::State &state) { build(state, "+vorn=latlong +ellps=WGS84 +no_defs"); }
BENCHMARK(BM_InitLatLong);

void BM_InitUtm(benchmark::State &state) { build(state, "+vorn=utm +zone=32 +ellps=WGS84 +no_defs"); }
BENCHMARK(BM_InitUtm);

void BM_InitTmercDatum(benchmark::State &state) {
    build(state,
          "+vorn=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 "
          "+datum=OSGB36 +units=m +no_defs");
}
BENCHMARK(BM_InitTmercDatum);

// An "init=" reference: the first use reads the file, every later one is served by the cache.
void BM_InitFromCachedInitFile(benchmark::State &state) {
    char dir[] = "/tmp/vorn_bench_XXXXXX";
    if (!mkdtemp(dir)) {
        state.SkipWithError("no temp dir");
        return;
    }
    std::string file = std::string(dir) + "/bench_init";
    FILE *f = fopen(file.c_str(), "w");
    if (!f) {
        state.SkipWithError("cannot write the init file");
        rmdir(dir);
        return;
    }
    fprintf(f, "# benchmark section\n<32632> +vorn=utm +zone=32 +ellps=WGS84 +units=m +no_defs <>\n");
    fclose(f);
    std::string definition = "+init=" + file + ":32632";
    build(state, definition.c_str());
    vorn_clear_initcache();
    unlink(file.c_str());
    rmdir(dir);
}
BENCHMARK(BM_InitFromCachedInitFile);

}  // namespace
