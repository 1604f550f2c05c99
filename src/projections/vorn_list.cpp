// The projection registry and its self-test twin, generated from the id list.
#include "core/vorn_internal.h"

#include <stdio.h>
#include <string.h>

namespace {
// Each table in this unit expands the same id list under its own VORN_ID, so row i means the same
// id in all three, and a new id needs its entry, description, self-test and facts to exist.
// VORN_ID(cass) becomes {"cass", vorn_cass, &vorn_s_cass} here. The null row ends the walk, as no
// count is exported.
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

const VORN_PROJECTION_FACTS *const facts_list[] = {
#define VORN_ID(id) &vorn_facts_##id,
#include "projections/vorn_list.h"
#undef VORN_ID
    nullptr};

// Indexed directly by family number, so the order is fixed; slot 0 is null because 0 names no
// family.
const char *const family_names[] = {nullptr, "geographic", "cylindrical", "transverse Mercator",
                                    "conic", "azimuthal", "oblique", "pseudocylindrical",
                                    "interrupted", "world", "tessellated", "satellite"};
// Position i names the bit 1 << i: 1 gives "conformal", 4 gives "equidistant along meridians".
const char *const property_names[] = {"conformal", "equal-area", "equidistant along meridians",
                                      "azimuthal", "equidistant from the centre"};
const char *const form_names[] = {"sphere", "ellipsoid", "inverse", "3D"};

// The name of a single bit among names (bit 0 first), or null.
template <size_t N>
const char *bit_name(const char *const (&names)[N], int bit) {
    // The whole value must equal one bit, so a combined mask such as 3 gets null; split a mask
    // before asking for names.
    for (size_t i = 0; i < N; ++i)
        if (bit == (1 << i)) return names[i];
    return nullptr;
}
}  // namespace

extern "C" VORN_API const VORN_PROJECTION_FACTS *vorn_get_projection_facts(const char *id) {
    if (!id) return nullptr;
    // Linear, case-sensitive search that stops at the null pointer closing the table.
    for (const VORN_PROJECTION_FACTS *const *row = facts_list; *row; ++row)
        if (strcmp((*row)->id, id) == 0) return *row;
    return nullptr;
}

extern "C" VORN_API const VORN_PARAMETER *vorn_get_params_ref(const char *id) {
    const VORN_PROJECTION_FACTS *facts = vorn_get_projection_facts(id);
    return facts ? facts->params : nullptr;
}

extern "C" VORN_API const char *vorn_family_name(int family) {
    // With twelve slots, 1 to 11 are accepted; the bounds test runs before the array is read.
    return family > 0 && family < static_cast<int>(sizeof family_names / sizeof *family_names) ? family_names[family]
                                                                                               : nullptr;
}

extern "C" VORN_API const char *vorn_property_name(int property) { return bit_name(property_names, property); }

extern "C" VORN_API const char *vorn_form_name(int form) { return bit_name(form_names, form); }

extern "C" VORN_API const VORN_LIST *vorn_get_list_ref(void) { return vorn_list; }

extern "C" VORN_API const VORN_SELFTEST_LIST *vorn_get_selftest_list_ref(void) { return vorn_selftest_list; }

extern "C" VORN_API int vorn_run_selftests(int) {
    printf("This version of libvorn is not configured for internal regression tests.\n");
    return 0;
}
