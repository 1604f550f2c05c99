// Error messages.
#include "core/vorn_internal.h"

#include <stdio.h>

namespace {
#define VORN_ERR_TEXT_ROW(code, name, scope, text) text,
const char *const vorn_err_list[] = {VORN_ERROR_LIST(VORN_ERR_TEXT_ROW)};
#undef VORN_ERR_TEXT_ROW
constexpr int err_count = static_cast<int>(sizeof(vorn_err_list) / sizeof(vorn_err_list[0]));

// The message of code c sits at index -c - 1: the rows must run -1, -2, ... without a gap.
#define VORN_ERR_CODE_ROW(code, name, scope, text) code,
constexpr int err_codes[] = {VORN_ERROR_LIST(VORN_ERR_CODE_ROW)};
#undef VORN_ERR_CODE_ROW
constexpr bool rows_in_order() {
    for (int i = 0; i < err_count; ++i)
        if (err_codes[i] != -i - 1) return false;
    return true;
}
static_assert(rows_in_order(), "error rows run from -1 down without a gap");
static_assert(err_count == 49, "one message per code -1 to -49");

// Formatted messages share this buffer; callers copy the text before the next call.
char note[50];
}  // namespace

// The result is either null, a table entry or the shared buffer, so a caller must neither free it
// nor write through it, although the type is a plain char pointer.
extern "C" VORN_API char *vorn_strerrno(int err) {
    if (err == 0) return nullptr;
    // Positive codes are system errno values, such as the ENOMEM that vorn_setup_failed reports;
    // the text gives just their number.
    if (err > 0) {
        snprintf(note, sizeof note, "no system list, errno: %d\n", err);
        return note;
    }
    // Testing the range before negating keeps -err from overflowing for INT_MIN. Code -14 reads
    // index 13, the latitude or longitude message; -49 reads the last, index 48; -50 falls
    // through.
    if (err >= -err_count) return const_cast<char *>(vorn_err_list[-err - 1]);
    // Even the longest 32-bit value, 11 characters with its sign, makes 45 characters and fits the
    // buffer with its terminator.
    snprintf(note, sizeof note, "invalid projection system error (%d)", err);
    return note;
}
