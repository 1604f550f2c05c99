// Angle text (degrees, minutes, seconds, radians, hemisphere letters) to radians.
#include "core/vorn_internal.h"

#include <stdint.h>
#include <string.h>

#include <charconv>

namespace {
// Radians per degree, minute and second.
const double unit_factor[] = {0.017453292519943295, 0.0002908882086657216, 4.84813681109536e-06};

constexpr int work_size = 64;

bool is_space(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13); }
bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// Reads a number that never extends past a 'd' or 'D' (so hexadecimal or exponent forms cannot
// swallow a degree mark).
double read_number(char *s, char **end) {
    // Digits with an optional point, followed by nothing that could continue them (an exponent,
    // a hexadecimal prefix), are most angle text: converted at once to strtod's correctly rounded
    // value (at most 63 digits, so never out of range).
    char *p = s;
    bool digits = false;
    uint64_t whole = 0;
    while (is_digit(static_cast<unsigned char>(*p))) whole = whole * 10 + static_cast<unsigned>(*p++ - '0'), digits = true;
    const bool point = *p == '.';
    if (point)
        for (++p; is_digit(static_cast<unsigned char>(*p)); ++p) digits = true;
    if (digits && *p != 'e' && *p != 'E' && *p != 'x' && *p != 'X') {
        // Whole degrees and minutes of up to 15 digits are exact doubles.
        if (!point && p - s <= 15) {
            *end = p;
            return static_cast<double>(whole);
        }
        double v;
        const std::from_chars_result r = std::from_chars(s, p, v);
        if (r.ec == std::errc() && r.ptr == p) {
            *end = p;
            return v;
        }
    }
    char *cut = s;
    while (*cut && *cut != 'd' && *cut != 'D') ++cut;
    const char saved = *cut;
    *cut = '\0';
    double v = vorn_strtod(s, end);
    *cut = saved;
    return v;
}
}  // namespace

extern "C" VORN_API double dmstor_ctx(vornCtx ctx, const char *is, char **rs) {
    if (rs) *rs = const_cast<char *>(is);
    while (is_space(static_cast<unsigned char>(*is))) ++is;

    char work[work_size];
    int n = 0;
    while (n < work_size - 1) {
        const unsigned char c = static_cast<unsigned char>(is[n]);
        if (c < 33 || c > 126) break;
        work[n++] = static_cast<char>(c);
    }
    work[n] = '\0';

    char *s = work;
    char sign = '+';
    if (*s == '+' || *s == '-') sign = *s++;

    double v = 0.0;
    for (int field = 0; field < 3;) {
        if (!is_digit(static_cast<unsigned char>(*s)) && *s != '.') break;
        double tv = read_number(s, &s);
        if (tv >= HUGE_VAL) return HUGE_VAL;
        int unit;
        switch (*s) {
        case 'D':
        case 'd': unit = 0; break;
        case '\'': unit = 1; break;
        case '"': unit = 2; break;
        case 'r':
        case 'R':
            if (field != 0) {
                vorn_ctx_set_errno(ctx, VORN_ERR_BAD_DMS);
                return HUGE_VAL;
            }
            ++s;
            v = tv;
            field = 3;
            continue;
        default:
            // No mark: the number counts in the unit that follows the previous field's.
            v += tv * unit_factor[field];
            field = 3;
            continue;
        }
        if (unit < field) {
            vorn_ctx_set_errno(ctx, VORN_ERR_BAD_DMS);
            return HUGE_VAL;
        }
        v += tv * unit_factor[unit];
        ++s;
        field = unit + 1;
    }

    if (*s && strchr("NnEeSsWw", *s)) {
        sign = (*s == 'N' || *s == 'n' || *s == 'E' || *s == 'e') ? '+' : '-';
        ++s;
    }
    if (sign == '-') v = -v;
    if (rs) *rs = const_cast<char *>(is) + (s - work);
    return v;
}

extern "C" VORN_API double dmstor(const char *is, char **rs) { return dmstor_ctx(vorn_get_default_ctx(), is, rs); }
