// Numbers and angles of an input line, and where the line's words begin and end.
#include "cli.h"

#include <math.h>
#include <string.h>

#include <charconv>

namespace cli {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

void skip_blanks(const std::string &line, size_t &pos) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
}

// Most characters of an angle the library's angle reader looks at.
constexpr size_t angle_text_max = 63;
// Radians per degree, as the library's angle reader multiplies a plain number of degrees.
constexpr double radians_per_degree = 0.017453292519943295;

// A plain decimal number filling the whole word at s (up to a blank or the end): an optional
// sign, digits with an optional point and exponent. Gives its value and the word's end, or null
// when the word is anything else (hexadecimal, inf, nan, a degree mark, out of range), so that the
// full readers decide. The value is strtod's: both round the decimal text correctly.
const char *plain_number(const char *s, const char *end, double &v) {
    const char *p = s;
    if (p < end && *p == '+') ++p;
    if (p == end || !(is_digit(*p) || *p == '.' || (*p == '-' && p == s))) return nullptr;
    // Degrees of angle text (9d30'E) are common: leave those to the angle reader without a try.
    const char *c = p + (*p == '-');
    while (c < end && is_digit(*c)) ++c;
    if (c < end && (*c == 'd' || *c == 'D')) return nullptr;
    const std::from_chars_result r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec != std::errc() || (r.ptr != end && !is_blank(*r.ptr)) || !isfinite(v)) return nullptr;
    return r.ptr;
}
}  // namespace

bool read_angle(vornCtx ctx, const std::string &line, size_t &pos, double &r, int &code, Axis axis) {
    code = 0;
    skip_blanks(line, pos);
    if (pos >= line.size()) return false;
    const char *start = line.c_str() + pos;
    const char *line_end = line.c_str() + line.size();
    // Plain degrees are most input: read without the angle reader, to the same radians (it
    // multiplies the unsigned number and then applies the sign).
    double deg;
    if (const char *e = plain_number(start, line_end, deg)) {
        if (static_cast<size_t>(e - start) <= angle_text_max) {
            r = fabs(deg) * radians_per_degree;
            if (signbit(deg)) r = -r;
            pos += static_cast<size_t>(e - start);
            return true;
        }
    }
    const char first = *start;
    // dmstor reads an empty field as 0; only a number or a sign starts an angle here.
    if (!((first >= '0' && first <= '9') || first == '.' || first == '+' || first == '-')) return false;
    vorn_ctx_set_errno(ctx, 0);
    char *end = nullptr;
    r = dmstor_ctx(ctx, start, &end);
    code = vorn_ctx_get_errno(ctx);
    if (code || end == start || !isfinite(r)) return false;
    if (*end && !is_blank(*end)) return false;
    // dmstor reads a lone sign or hemisphere letter ("-", "+N") as 0: not an angle here.
    bool digits = false;
    for (const char *c = start; c < end && !digits; ++c) digits = *c >= '0' && *c <= '9';
    if (!digits) return false;
    // "48d8'N 11d34'E" in lon lat order would otherwise convert with the coordinates exchanged.
    const char letter = end[-1];
    const bool ns = strchr("NnSs", letter) != nullptr, ew = strchr("EeWw", letter) != nullptr;
    if ((ns && (axis == Axis::longitude || axis == Axis::none)) || (ew && (axis == Axis::latitude || axis == Axis::none))) {
        code = VORN_ERR_BAD_DMS;
        return false;
    }
    pos += static_cast<size_t>(end - start);
    return true;
}

bool read_number(const std::string &line, size_t &pos, double &v) {
    skip_blanks(line, pos);
    if (pos >= line.size()) return false;
    const char *start = line.c_str() + pos;
    if (const char *e = plain_number(start, line.c_str() + line.size(), v)) {
        pos += static_cast<size_t>(e - start);
        return true;
    }
    char *end = nullptr;
    v = vorn_strtod(start, &end);
    if (end == start || !isfinite(v)) return false;
    if (*end && !is_blank(*end)) return false;
    pos += static_cast<size_t>(end - start);
    return true;
}

bool read_degrees(vornCtx ctx, const std::string &line, size_t &pos, double &deg, int &code, Axis axis) {
    code = 0;
    size_t p = pos;
    if (read_number(line, p, deg)) {
        pos = p;
        return true;
    }
    double r = 0;
    if (!read_angle(ctx, line, pos, r, code, axis)) return false;
    deg = r * (180. / M_PI);
    return true;
}

bool read_fields(vornCtx ctx, const std::string &line, const std::vector<Field> &fields, double *v, size_t &pos,
                 int &code) {
    pos = 0;
    code = 0;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field &f = fields[i];
        const bool read = f.reading == Reading::number    ? read_number(line, pos, v[i])
                          : f.reading == Reading::degrees ? read_degrees(ctx, line, pos, v[i], code, f.axis)
                                                          : read_angle(ctx, line, pos, v[i], code, f.axis);
        if (!read) return false;
    }
    return true;
}

bool passthrough_line(const std::string &line) {
    size_t i = 0;
    skip_blanks(line, i);
    return i == line.size() || line[i] == '#';
}

size_t after_words(const std::string &line, int n) {
    size_t p = 0;
    for (int w = 0; w < n; ++w) {
        size_t q = p;
        skip_blanks(line, q);
        if (q == line.size()) break;  // fewer words: trailing blanks stay with the rest
        while (q < line.size() && !is_blank(line[q])) ++q;
        p = q;
    }
    return p;
}

std::string trimmed(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

}  // namespace cli
