// The projection registry and its self-test twin, generated from the id list.
#include "core/vorn_internal.h"

#include <stdio.h>

namespace {
// Each id becomes its name, entry function and the address of its description. The null row ends
// the table: callers walk it until id is null.
const VORN_LIST vorn_list[] = {
#define VORN_ID(id) {#id, vorn_##id, &vorn_s_##id},
#include "projections/vorn_list.h"
#undef VORN_ID
    {nullptr, nullptr, nullptr}};

// Expanded from the same list, so row n here matches row n of vorn_list.
const VORN_SELFTEST_LIST vorn_selftest_list[] = {
#define VORN_ID(id) {#id, vorn_##id##_selftest},
#include "projections/vorn_list.h"
#undef VORN_ID
    {nullptr, nullptr}};
}  // namespace

extern "C" VORN_API const VORN_LIST *vorn_get_list_ref(void) { return vorn_list; }

extern "C" VORN_API const VORN_SELFTEST_LIST *vorn_get_selftest_list_ref(void) { return vorn_selftest_list; }

// Runs no test and ignores its argument.
extern "C" VORN_API int vorn_run_selftests(int) {
    printf("This version of libvorn is not configured for internal regression tests.\n");
    return 0;
}
