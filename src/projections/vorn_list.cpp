// The projection registry and its self-test twin, generated from the id list.
#include "core/vorn_internal.h"

#include <stdio.h>
#include <string.h>

namespace {
const VORN_LIST vorn_list[] = {
#define VORN_ID(id) {#id, vorn_##id, &vorn_s_##id},
#include "projections/vorn_list.h"
#undef VORN_ID
    {nullptr, nullptr, nullptr}};

const VORN_SELFTEST_LIST vorn_selftest_list[] = {
#define VORN_ID(id) {#id, vorn_##id##_selftest},
#include "projections/vorn_list.h"
#undef VORN_ID
    {nullptr, nullptr}};

struct declared_row {
    const char *id;
    const VORN_PARAMETER *params;
};
const declared_row declared_list[] = {
#define VORN_ID(id) {#id, vorn_params_##id},
#include "projections/vorn_list.h"
#undef VORN_ID
    {nullptr, nullptr}};
}  // namespace

extern "C" VORN_API const VORN_PARAMETER *vorn_get_params_ref(const char *id) {
    if (!id) return nullptr;
    for (const declared_row *row = declared_list; row->id; ++row)
        if (strcmp(row->id, id) == 0) return row->params;
    return nullptr;
}

extern "C" VORN_API const VORN_LIST *vorn_get_list_ref(void) { return vorn_list; }

extern "C" VORN_API const VORN_SELFTEST_LIST *vorn_get_selftest_list_ref(void) { return vorn_selftest_list; }

extern "C" VORN_API int vorn_run_selftests(int) {
    printf("This version of libvorn is not configured for internal regression tests.\n");
    return 0;
}
