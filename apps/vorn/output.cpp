// Standard output and its failure, messages on standard error, and the formatting of numbers.
#include "cli.h"

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

namespace cli {

namespace {
bool write_failed = false;
int write_errno = 0;

void note_write_failure() {
    if (write_failed) return;
    write_failed = true;
    write_errno = errno;
}

// Length of the well-formed UTF-8 sequence at s (n bytes left) and its code point; 0 when the
// bytes there are not one.
size_t utf8_sequence(const unsigned char *s, size_t n, unsigned &cp) {
    const unsigned char c = s[0];
    size_t len;
    unsigned min;
    if (c >= 0xc2 && c <= 0xdf) {
        len = 2, cp = c & 0x1fu, min = 0x80;
    } else if (c >= 0xe0 && c <= 0xef) {
        len = 3, cp = c & 0x0fu, min = 0x800;
    } else if (c >= 0xf0 && c <= 0xf4) {
        len = 4, cp = c & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (len > n) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3fu);
    }
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}
}  // namespace

void put(const char *s, size_t n) {
    if (n && fwrite(s, 1, n, stdout) != n) note_write_failure();
}

void put(const std::string &s) { put(s.data(), s.size()); }

void put_fields(const std::vector<std::string> &values, const std::string &line, size_t rest_at, bool rest) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += '\t';
        out += values[i];
    }
    if (rest && rest_at < line.size()) out.append(line, rest_at, std::string::npos);
    out += '\n';
    put(out);
}

bool output_failed() { return write_failed; }

bool finish_output(const char *who) {
    errno = 0;
    const bool flushed = fflush(stdout) == 0;
    if (!flushed) note_write_failure();
    if (!write_failed && !ferror(stdout)) return true;
    const int err = write_failed ? write_errno : 0;
    fprintf(stderr, "%s: cannot write to standard output%s%s\n", who, err ? ": " : "", err ? strerror(err) : "");
    return false;
}

void error(const char *command, const char *fmt, ...) {
    if (fflush(stdout) != 0) note_write_failure();
    fprintf(stderr, "vorn %s: ", command);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
}

std::string escaped(const std::string &s, size_t limit) {
    std::string out;
    const unsigned char *b = reinterpret_cast<const unsigned char *>(s.data());
    const size_t n = s.size();
    char hex[12];
    size_t i = 0;
    while (i < n) {
        const unsigned char c = b[i];
        unsigned cp = 0;
        size_t len = c < 0x80 ? 1 : utf8_sequence(b + i, n - i, cp);
        if (i + (len ? len : 1) > limit) break;
        if (c < 0x80) {
            if (c == '\t') {
                out += "\\t";
            } else if (c == '\n') {
                out += "\\n";
            } else if (c == '\r') {
                out += "\\r";
            } else if (c == '\\') {
                out += "\\\\";
            } else if (c < 0x20 || c == 0x7f) {
                snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        } else if (!len) {
            snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
            len = 1;
        } else if (cp <= 0x9f) {
            // C1 controls steer terminals as the C0 ones do.
            snprintf(hex, sizeof hex, "\\u%04x", cp);
            out += hex;
        } else {
            out.append(s, i, len);
        }
        i += len;
    }
    if (i < n) out += "...";
    return out;
}

std::string shown_input(const std::string &s) { return escaped(s, max_quoted_input); }

std::string error_text(int code) {
    const char *m = vorn_strerrno(code);
    std::string s = m ? m : "no error";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    if (code > 0) {
        s += " (";
        s += strerror(code);
        s += ")";
    }
    return s;
}

std::string error_with_code(int code) { return "error " + std::to_string(code) + ": " + error_text(code); }

void apply_format(const Format &f) {
    if (f.dms) set_rtodms(f.dms_decimals, f.dms_fixed);
}

std::string fmt_fixed(int decimals, double v) {
    char buf[400];
    snprintf(buf, sizeof buf, "%.*f", decimals, v);
    // A value that rounds to zero is written without a sign.
    if (buf[0] == '-' && strspn(buf + 1, "0.") == strlen(buf + 1)) return buf + 1;
    return buf;
}

std::string fmt_linear(const Format &f, double v) { return fmt_fixed(f.decimals_linear, v); }

std::string fmt_angle(const Format &f, double r, int pos, int neg) {
    if (!f.dms) return fmt_fixed(f.decimals_angular, r * (180. / M_PI));
    char buf[RTODMS_TEXT_SIZE];
    rtodms(buf, r, pos, neg);
    return buf;
}

std::string fmt_degrees(const Format &f, double deg, int pos, int neg) {
    if (f.dms) return fmt_angle(f, deg * (M_PI / 180.), pos, neg);
    return fmt_fixed(f.decimals_angular, deg);
}

// The angle reader looks at 63 characters of a coordinate at most; longer ones do not read.
const char *const angle_limits_help =
    "Limits: a definition has at most 199 tokens; a coordinate read as an angle has\n"
    "at most 63 characters (longer ones do not read); a message quotes at most 64 bytes of a\n"
    "failing line, with control characters escaped.\n";
const char *const degree_limits_help =
    "Limits: an angle written as text (45d30'N) has at most 63 characters; a message quotes\n"
    "at most 64 bytes of a failing line, with control characters escaped.\n";

}  // namespace cli
