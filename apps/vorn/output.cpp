// Standard output and its failure, messages on standard error, and the formatting of numbers.
#include "cli.h"

#include <errno.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

namespace cli {

namespace {
// Carries the tool's results to one output stream, its messages to standard error, and formats the
// numbers and quoted text in both. Text goes through put to out_stream, and the first write that
// fails is remembered in the state below, which output_failed reports to the loops that convert
// points and finish_output turns into a message at the end. The number functions build on
// put_fixed, which computes the digits with integers where it can and falls back to printf. The
// add_ functions append one value to a line under construction, and escaped makes foreign text
// printable. The state is plain statics without locks.
bool write_failed = false;
// The errno of the first failure; later ones do not overwrite it.
int write_errno = 0;
FILE *out_stream = stdout;
// Standard output's buffer when it is not a terminal: fewer, larger writes.
char stdout_block[1 << 16];

// The index is the number of decimals. put_fixed admits 0 to 17 because the table ends there, so
// the two must change together.
const uint64_t pow10_table[18] = {1ull,
                                  10ull,
                                  100ull,
                                  1000ull,
                                  10000ull,
                                  100000ull,
                                  1000000ull,
                                  10000000ull,
                                  100000000ull,
                                  1000000000ull,
                                  10000000000ull,
                                  100000000000ull,
                                  1000000000000ull,
                                  10000000000000ull,
                                  100000000000000ull,
                                  1000000000000000ull,
                                  10000000000000000ull,
                                  100000000000000000ull};

// m * f as a 128-bit pair, by 32-bit limbs (no 128-bit type on every target).
void multiply_wide(uint64_t m, uint64_t f, uint64_t &hi, uint64_t &lo) {
    // With m = m1 * 2^32 + m0 and f split alike, the four partial products each fit 64 bits. mid
    // sums three values below 2^32, so it cannot overflow, and its upper half is the carry into
    // hi.
    const uint64_t m0 = m & 0xffffffffu, m1 = m >> 32, f0 = f & 0xffffffffu, f1 = f >> 32;
    const uint64_t p00 = m0 * f0, p01 = m0 * f1, p10 = m1 * f0, p11 = m1 * f1;
    const uint64_t mid = (p00 >> 32) + (p01 & 0xffffffffu) + (p10 & 0xffffffffu);
    lo = (mid << 32) | (p00 & 0xffffffffu);
    hi = p11 + (p01 >> 32) + (p10 >> 32) + (mid >> 32);
}

// round(|v| * 10^decimals) to nearest, ties to even, computed exactly from v's binary digits, as
// printf rounds; false when v is not finite or the result needs more than 64 bits.
bool scaled_integer(double v, int decimals, uint64_t &q) {
    uint64_t bits;
    memcpy(&bits, &v, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    uint64_t m = bits & ((1ull << 52) - 1);
    if (biased == 0x7ff) return false;
    if (biased == 0 && m == 0) {
        q = 0;
        return true;
    }
    // 1075 is the exponent bias 1023 plus the 52 fraction bits, which makes m a whole number.
    int e = biased - 1075;  // |v| = m * 2^e
    if (biased) {
        m |= 1ull << 52;
    } else {
        // Subnormal numbers have no implicit leading bit and share the lowest exponent.
        e = -1074;
    }
    if (e >= 0) return false;  // |v| >= 2^52: left to printf
    const int s = -e;
    // m is below 2^53 and 10^17 below 2^57, which bounds the product. Returning here also keeps
    // the shifts below within the 128 bits.
    if (s > 110) {  // m * 10^decimals < 2^110, so |v| * 10^decimals < 1/2
        q = 0;
        return true;
    }
    uint64_t hi, lo;
    multiply_wide(m, pow10_table[decimals], hi, lo);
    // t = the product shifted right by s - 1: the whole part and the halving bit below it;
    // sticky: whether any bit below that is set.
    const int k = s - 1;
    uint64_t t;
    bool sticky;
    // Handled apart because the general case would shift hi by 64, which is undefined. Bits left
    // in hi mean the result does not fit, and printf takes over.
    if (k == 0) {
        if (hi) return false;
        t = lo, sticky = false;
    } else if (k < 64) {
        if (hi >> k) return false;
        t = (lo >> k) | (hi << (64 - k));
        sticky = (lo & ((1ull << k) - 1)) != 0;
    } else {
        t = hi >> (k - 64);
        sticky = lo != 0 || (k > 64 && (hi & ((1ull << (k - 64)) - 1)) != 0);
    }
    uint64_t whole = t >> 1;
    // Rounds up above one half, or at exactly one half when whole is odd. For 0.125 with 2
    // decimals t is 25: whole is 12, the halving bit is set and sticky is clear, so the even 12
    // stays and the text is 0.12. 3.5 with no decimals gives t = 7, and the odd 3 becomes 4.
    if ((t & 1) && (sticky || (whole & 1))) {
        if (whole == UINT64_MAX) return false;
        ++whole;
    }
    q = whole;
    return true;
}

// The two digits of n, for n from 0 to 99, start at index 2 * n, which saves put_scaled half of
// its divisions.
const char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839404142434445464748495"
    "05152535455565758596061626364656667686970717273747576777879808182838485868788899091929394959697989"
    "9";

// Writes q / 10^decimals with its decimals at p (decimals 0 to 17); the end.
char *put_scaled(char *p, uint64_t q, int decimals) {
    // Filled from the end backwards. 24 bytes hold the 20 digits of the largest 64-bit number as
    // well as the 18 that padding for 17 decimals can need.
    char digits[24];
    char *t = digits + sizeof digits;
    while (q >= 100) {
        const unsigned pair = static_cast<unsigned>(q % 100);
        q /= 100;
        t -= 2;
        memcpy(t, digit_pairs + 2 * pair, 2);
    }
    if (q >= 10) {
        t -= 2;
        memcpy(t, digit_pairs + 2 * q, 2);
    } else {
        *--t = static_cast<char>('0' + q);
    }
    while (digits + sizeof digits - t < decimals + 1) *--t = '0';
    // The padding above leaves at least one digit before the point: q = 5 with 3 decimals is
    // padded to 0005 and written as 0.005.
    const size_t whole = static_cast<size_t>(digits + sizeof digits - t) - static_cast<size_t>(decimals);
    memcpy(p, t, whole);
    p += whole;
    if (decimals) {
        *p++ = '.';
        memcpy(p, t + whole, static_cast<size_t>(decimals));
        p += decimals;
    }
    return p;
}

void note_write_failure() {
    // Callers come here straight after the failed call, while errno still belongs to it.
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
    // Bytes 0x80 to 0xc1 cannot start a sequence: they are continuation bytes or would start an
    // overlong form of ASCII.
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
    // Refuses overlong forms, values past the end of Unicode and surrogates: e0 80 80 decodes to
    // 0, below the minimum 0x800 for three bytes.
    if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}
}  // namespace

void use_output_block() {
    // A terminal keeps its own buffering, so results show up as they are made. The buffer is
    // static because stdio may still flush it while the program exits.
    if (out_stream == stdout && !isatty(fileno(stdout))) setvbuf(stdout, stdout_block, _IOFBF, sizeof stdout_block);
}

// Null goes back to standard output. The stream left behind is not flushed, and a failure noted
// earlier stays noted.
void set_output(FILE *fp) { out_stream = fp ? fp : stdout; }

void put(const char *s, size_t n) {
    // The unlocked call skips the stream's lock, so only one thread at a time may write.
    if (n && fwrite_unlocked(s, 1, n, out_stream) != n) note_write_failure();
}

void put(const std::string &s) { put(s.data(), s.size()); }

void put_fields(const std::vector<std::string> &values, const std::string &line, size_t rest_at, bool rest) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += '\t';
        out += values[i];
    }
    // No tab is added here: the rest brings whatever separator stands at rest_at in the input
    // line.
    if (rest && rest_at < line.size()) out.append(line, rest_at, std::string::npos);
    out += '\n';
    put(out);
}

bool output_failed() { return write_failed; }

bool finish_output(const char *who) {
    // Cleared so that a reason left by some earlier call is not reported for this flush.
    errno = 0;
    const bool flushed = fflush(out_stream) == 0;
    if (!flushed) note_write_failure();
    // ferror also catches failures of text that went to the stream by printf, such as the help,
    // without passing through put.
    if (!write_failed && !ferror(out_stream)) return true;
    const int err = write_failed ? write_errno : 0;
    fprintf(stderr, "%s: cannot write to standard output%s%s\n", who, err ? ": " : "", err ? strerror(err) : "");
    return false;
}

void error(const char *command, const char *fmt, ...) {
    // Results written so far go out first, so a message appears after the lines before it when
    // both streams share a terminal. A failed flush is only noted, for finish_output to report.
    if (fflush(out_stream) != 0) note_write_failure();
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
        // limit counts bytes of the input, not of the longer escaped text, and a sequence is never
        // cut: with limit 64, a two-byte character starting at byte 63 is left out whole and "..."
        // follows.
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
            // A byte that is not part of well-formed UTF-8 is shown as hex, and reading resumes at
            // the next byte.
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
    // Positive codes are system errno values, so the system's own text is added.
    if (code > 0) {
        s += " (";
        s += strerror(code);
        s += ")";
    }
    return s;
}

std::string error_with_code(int code) {
    const std::string fixed = error_text(code), detail = take_library_message();
    std::string s = "error " + std::to_string(code) + ": ";
    if (detail.empty()) return s + fixed;
    // Avoids saying the same thing twice: a detail that begins with the fixed text replaces it,
    // any other detail follows it.
    if (detail.compare(0, fixed.size(), fixed) == 0) return s + escaped(detail);
    return s + fixed + ": " + escaped(detail);
}

void apply_format(const Format &f) {
    // rtodms takes no precision of its own, so this has to run before add_angle writes in degrees,
    // minutes and seconds.
    if (f.dms) set_rtodms(f.dms_decimals, f.dms_fixed);
}

// Writes v at p without a terminating null and returns the end. p needs room for fixed_text_size
// bytes; a text that would not fit writes nothing and returns p itself.
char *put_fixed(char *p, int decimals, double v) {
    uint64_t q;
    if (decimals >= 0 && decimals <= 17 && scaled_integer(v, decimals, q)) {
        // A value that rounds to zero gets no sign: -0.0004 with 3 decimals is 0.000.
        if (q && signbit(v)) *p++ = '-';
        return put_scaled(p, q, decimals);
    }
    char buf[fixed_text_size];
    const int n = snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (n < 0 || static_cast<size_t>(n) >= sizeof buf) return p;
    const char *from = buf;
    // The same rule for printf's text: the minus is skipped when only zeros and a point follow it.
    if (buf[0] == '-' && strspn(buf + 1, "0.") == strlen(buf + 1)) ++from;
    const size_t len = strlen(from);
    memcpy(p, from, len);
    return p + len;
}

std::string fmt_fixed(int decimals, double v) {
    char buf[fixed_text_size];
    return std::string(buf, put_fixed(buf, decimals, v));
}

std::string fmt_linear(const Format &f, double v) { return fmt_fixed(f.decimals_linear, v); }

void add_fixed(std::string &out, int decimals, double v) {
    // One byte more than put_fixed may fill, for the tab.
    char buf[fixed_text_size + 1];
    char *p = buf;
    if (!out.empty()) *p++ = '\t';
    out.append(buf, put_fixed(p, decimals, v));
}

void add_text(std::string &out, const char *text) {
    // A non-empty out is what marks a later column, so callers start each line with out cleared.
    if (!out.empty()) out += '\t';
    out += text;
}

void add_linear(std::string &out, const Format &f, double v) { add_fixed(out, f.decimals_linear, v); }

void add_angle(std::string &out, const Format &f, double r, int pos, int neg) {
    // r is in radians. pos and neg go to rtodms only; decimal degrees carry their sign instead.
    if (!f.dms) return add_fixed(out, f.decimals_angular, r * (180. / M_PI));
    char buf[RTODMS_TEXT_SIZE];
    rtodms(buf, r, pos, neg);
    add_text(out, buf);
}

void add_degrees(std::string &out, const Format &f, double deg, int pos, int neg) {
    // Only the DMS form goes through radians; decimal output prints deg directly and so avoids the
    // rounding of a conversion there and back.
    if (f.dms) return add_angle(out, f, deg * (M_PI / 180.), pos, neg);
    add_fixed(out, f.decimals_angular, deg);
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
