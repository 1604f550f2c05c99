// Shared pieces of the vorn tool: options, input lines, number output, errors, data directory.
#include "cli.h"

#include "vorn4/resources.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace cli {

namespace {
// Does the work common to the commands: splitting the command line, opening a definition, walking
// through input lines, reading values and formatting results. Args gathers definition tokens while
// options are read, and open_definition joins them and builds the object on a new context.
// for_each_line hands out lines, along which the readers move a position past each value. The
// readers print nothing and just give false, while the steps around them report through error. The
// data path and the degree-minute-second settings hold for the whole process, so they must be set
// before the calls that rely on them.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// The index is tested before the character, so empty or blank text ends the loop and gives false.
bool starts_definition(const std::string &s) {
    size_t i = 0;
    while (i < s.size() && is_blank(s[i])) ++i;
    return i < s.size() && s[i] == '+';
}
}  // namespace

// command must stay valid as long as the object, since only its pointer is kept; the arguments
// themselves are copied.
Args::Args(const char *command, int argc, char **argv) : command_(command) {
    for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i]);
}

// Works in two stages: first it finishes what the previous option left, either more letters of a
// cluster or a value nobody took, then it walks on to the next option. Arguments that are not
// options are sorted into definition_ and operands_ during that walk, so read those lists only
// after an empty result.
std::string Args::next() {
    if (short_cluster_ && has_inline_ && !inline_value_.empty()) {
        // The rest of "-ab": the next flag.
        current_ = inline_value_.substr(0, 1);
        inline_value_.erase(0, 1);
        has_inline_ = !inline_value_.empty();
        return current_;
    }
    if (has_inline_ && !short_cluster_) {
        error(command_, "option --%s takes no value", current_.c_str());
        failed_ = true;
        has_inline_ = false;
    }
    has_inline_ = false;
    short_cluster_ = false;
    while (pos_ < args_.size()) {
        // pos_ moves on before the argument is judged, so a later value() starts at the one behind
        // the option.
        const std::string &s = args_[pos_++];
        if (starts_definition(s)) {
            definition_.push_back(s);
            continue;
        }
        // After "--" even "-x" lands here, which is how a file whose name starts with a dash can
        // be given.
        if (options_done_ || s == "-" || s.size() < 2 || s[0] != '-') {
            operands_.push_back(s);
            continue;
        }
        if (s == "--") {
            options_done_ = true;
            continue;
        }
        if (s[1] == '-') {
            const size_t eq = s.find('=');
            current_ = s.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos) {
                // The split is at the first '=', so a value may hold more of them:
                // "--from=+vorn=utm" gives the name "from" and the value "+vorn=utm".
                inline_value_ = s.substr(eq + 1);
                has_inline_ = true;
            }
            return current_;
        }
        current_ = s.substr(1, 1);
        if (s.size() > 2) {
            // Whether "3" in "-d3" is a value or another flag is not known yet; the caller decides
            // by calling value() or next().
            inline_value_ = s.substr(2);
            has_inline_ = true;
            short_cluster_ = true;
        }
        return current_;
    }
    return std::string();
}

// Attached text wins over the next argument, and an attached empty text, as in "--x=", is a valid
// value here.
bool Args::value(std::string &out) {
    if (has_inline_) {
        out = inline_value_;
        has_inline_ = false;
        short_cluster_ = false;
        return true;
    }
    if (pos_ < args_.size()) {
        out = args_[pos_++];
        return true;
    }
    error(command_, "option %s%s needs a value", current_.size() == 1 ? "-" : "--", current_.c_str());
    failed_ = true;
    return false;
}

// out is written only on success, so a default placed there by the caller survives a bad value.
bool Args::int_value(int lo, int hi, int &out) {
    std::string v;
    if (!value(v)) return false;
    char *end = nullptr;
    errno = 0;
    const long n = strtol(v.c_str(), &end, 10);
    // With the range checked as a long, the cast to int below cannot lose digits.
    if (v.empty() || *end || errno || n < lo || n > hi) {
        error(command_, "option %s%s wants a whole number from %d to %d, not '%s'",
              current_.size() == 1 ? "-" : "--", current_.c_str(), lo, hi, v.c_str());
        failed_ = true;
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// The letters behind a short flag do not count as an optional value; they stay in place for next()
// to read as flags.
bool Args::optional_value(std::string &out) {
    if (!has_inline_ || short_cluster_) return false;
    out = inline_value_;
    has_inline_ = false;
    return true;
}

// Marks the command line bad and forgets any attached text, so that one wrong argument gives one
// message.
bool Args::unknown() {
    error(command_, "unknown option %s%s (see vorn %s --help)", current_.size() == 1 ? "-" : "--", current_.c_str(),
          command_);
    failed_ = true;
    has_inline_ = false;
    short_cluster_ = false;
    return false;
}

// True means the command ends here, either after the help with EXIT_OK or after a bad option with
// EXIT_USAGE. On false, status holds EXIT_USAGE too and is to be ignored.
bool help_only_options(Args &args, void (*help)(), int &status) {
    for (std::string opt; !(opt = args.next()).empty();) {
        if (opt == "h" || opt == "help") {
            help();
            status = EXIT_OK;
            return true;
        }
        args.unknown();
    }
    status = EXIT_USAGE;
    return args.failed();
}

// Adds the newline itself, so fmt should end without one.
void error(const char *command, const char *fmt, ...) {
    fflush(stdout);
    fprintf(stderr, "vorn %s: ", command);
    va_list ap;
    va_start(ap, fmt);
    vfprintf(stderr, fmt, ap);
    va_end(ap);
    fputc('\n', stderr);
}

// A null message becomes "no error". Positive codes are errno values, so the system's own text is
// added in brackets.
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

// The blank goes in only once there is text, so the result never starts with a separator of its
// own.
std::string join_definition(const std::vector<std::string> &tokens) {
    std::string text;
    for (const std::string &t : tokens) {
        if (!text.empty()) text += ' ';
        text += t;
    }
    return text;
}

namespace {
// Gives an empty string when the path does not exist or cannot be resolved; data_dirs relies on
// that to leave such directories out. The buffer has the size realpath requires.
std::string real_dir(const std::string &path) {
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf)) return std::string();
    return buf;
}

// Relies on Linux's /proc; where that link cannot be read the result is empty, and the directories
// derived from it drop out. For /opt/vorn/bin/vorn it gives /opt/vorn/bin.
std::string exe_dir() {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    // readlink does not terminate its text, which is why one byte of the buffer was held back
    // above.
    buf[n] = '\0';
    char *slash = strrchr(buf, '/');
    if (!slash) return std::string();
    *slash = '\0';
    return real_dir(buf);
}
}  // namespace

// The order matters, as it is the search order: the build tree's data, then data placed relative
// to the executable, then the fixed directory. Each step exists only when its macro was defined
// for the build.
std::vector<std::string> data_dirs() {
    std::vector<std::string> dirs;
    // A directory that turns up twice keeps its first, higher place.
    auto add = [&dirs](const std::string &d) {
        if (d.empty()) return;
        for (const std::string &e : dirs)
            if (e == d) return;
        dirs.push_back(d);
    };
    const std::string here = exe_dir();
#ifdef VORN_BUILD_BIN_DIR
    // Running from the build tree: the source tree's files come first.
    if (!here.empty() && here == real_dir(VORN_BUILD_BIN_DIR)) add(real_dir(VORN_SOURCE_DATA_DIR));
#endif
#ifdef VORN_DATA_FROM_BIN
    // An installed tree moved as a whole still finds its own data.
    if (!here.empty()) add(real_dir(here + "/" VORN_DATA_FROM_BIN));
#endif
#ifdef VORN_DATA_DIR
    // Added as written, without real_dir, so it stays in the list even when the directory does not
    // exist.
    add(VORN_DATA_DIR);
#endif
    return dirs;
}

void set_data_path() {
    const std::vector<std::string> dirs = data_dirs();
    std::vector<const char *> ptrs;
    // The pointers lead into the strings of dirs, which therefore must stay unchanged until the
    // call below is over.
    for (const std::string &d : dirs) ptrs.push_back(d.c_str());
    vorn_set_searchpath(static_cast<int>(ptrs.size()), ptrs.empty() ? nullptr : ptrs.data());
}

// On success the caller owns both and frees P before ctx; on failure both are null and there is
// nothing to free.
bool open_definition(const char *command, const std::vector<std::string> &tokens, vornCtx &ctx, VORN &P) {
    set_data_path();
    P = nullptr;
    ctx = vorn_ctx_alloc();
    if (!ctx) {
        error(command, "out of memory");
        return false;
    }
    const std::string text = join_definition(tokens);
    P = vorn_init_plus_ctx(ctx, text.c_str());
    if (!P) {
        // The code is kept in the context, so it must be fetched before the context is freed.
        const int code = vorn_ctx_get_errno(ctx);
        error(command, "cannot initialise '%s': error %d: %s", text.c_str(), code, error_text(code).c_str());
        vorn_ctx_free(ctx);
        ctx = nullptr;
        return false;
    }
    return true;
}

// Line numbers start again at 1 in each file. The same string is reused for every line, so fn may
// change it but must copy what it wants to keep.
bool for_each_line(const char *command, const std::vector<std::string> &files,
                   const std::function<void(const char *name, long lineno, std::string &line)> &fn) {
    std::vector<std::string> names = files;
    if (names.empty()) names.push_back("-");
    bool ok = true;
    std::string line;
    for (const std::string &name : names) {
        const bool is_stdin = name == "-";
        FILE *fp = is_stdin ? stdin : fopen(name.c_str(), "r");
        if (!fp) {
            error(command, "cannot open %s: %s", name.c_str(), strerror(errno));
            ok = false;
            // A file that does not open spoils the result but not the run: the remaining files are
            // still read.
            continue;
        }
        const char *shown = is_stdin ? "<stdin>" : name.c_str();
        char *buf = nullptr;
        size_t cap = 0;
        long lineno = 0;
        ssize_t n;
        // getline enlarges buf as needed and reuses it. It gives -1 at the end of the file and on
        // an error alike, so ferror has to tell them apart afterwards.
        while ((n = getline(&buf, &cap, fp)) >= 0) {
            ++lineno;
            line.assign(buf, static_cast<size_t>(n));
            // Only the newline goes; the carriage return of a CRLF line stays, and is_blank treats
            // it as a blank. A last line without a newline is delivered like the others.
            if (!line.empty() && line.back() == '\n') line.pop_back();
            fn(shown, lineno, line);
        }
        if (ferror(fp)) {
            error(command, "error reading %s: %s", shown, strerror(errno));
            ok = false;
        }
        // The buffer is the caller's to free even if getline failed.
        free(buf);
        if (!is_stdin) fclose(fp);
    }
    return ok;
}

// A '#' counts after leading blanks too, but not behind other text.
bool passthrough_line(const std::string &line) {
    size_t i = 0;
    while (i < line.size() && is_blank(line[i])) ++i;
    return i == line.size() || line[i] == '#';
}

// For "48.1 11.6 Munich" and n = 2 the result is 9, the end of the second word, so the rest keeps
// its leading blank.
size_t after_words(const std::string &line, int n) {
    size_t p = 0;
    for (int w = 0; w < n; ++w) {
        size_t q = p;
        while (q < line.size() && is_blank(line[q])) ++q;
        if (q == line.size()) break;  // fewer words: trailing blanks stay with the rest
        while (q < line.size() && !is_blank(line[q])) ++q;
        p = q;
    }
    return p;
}

// The second loop stops at b, so text of blanks alone gives an empty string.
std::string trimmed(const std::string &s) {
    size_t b = 0, e = s.size();
    while (b < e && is_blank(s[b])) ++b;
    while (e > b && is_blank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// For "12d30'E 48" with pos 0, r becomes 12.5 degrees in radians, about 0.218, and pos becomes 7.
// On failure pos has moved past leading blanks at most. False with code 0 means the text is not an
// angle, while any other code names the error.
bool read_angle(vornCtx ctx, const std::string &line, size_t &pos, double &r, int &code, Axis axis) {
    code = 0;
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    const char *start = line.c_str() + pos;
    const char first = *start;
    // dmstor reads an empty field as 0; only a number or a sign starts an angle here.
    if (!((first >= '0' && first <= '9') || first == '.' || first == '+' || first == '-')) return false;
    // The context remembers its last error, so a failure on an earlier line would otherwise be
    // blamed on this value.
    vorn_ctx_set_errno(ctx, 0);
    char *end = nullptr;
    r = dmstor_ctx(ctx, start, &end);
    code = vorn_ctx_get_errno(ctx);
    if (code || end == start || !isfinite(r)) return false;
    // Text glued to the angle refuses the whole value; its front part is not accepted alone.
    if (*end && !is_blank(*end)) return false;
    // dmstor reads a lone sign or hemisphere letter ("-", "+N") as 0: not an angle here.
    bool digits = false;
    for (const char *c = start; c < end && !digits; ++c) digits = *c >= '0' && *c <= '9';
    if (!digits) return false;
    // "48d8'N 11d34'E" in lon lat order would otherwise convert with the coordinates exchanged.
    const char letter = end[-1];
    // strchr would also match a terminating zero, but end lies beyond start here, so letter is a
    // character of the angle itself.
    const bool ns = strchr("NnSs", letter) != nullptr, ew = strchr("EeWw", letter) != nullptr;
    // Axis::any lets both kinds of letter through and Axis::none refuses both. "48N" read as a
    // longitude ends here.
    if ((ns && (axis == Axis::longitude || axis == Axis::none)) || (ew && (axis == Axis::latitude || axis == Axis::none))) {
        code = VORN_ERR_BAD_DMS;
        return false;
    }
    pos += static_cast<size_t>(end - start);
    return true;
}

// Takes no angle notation: "12d30'" fails because the number stops at the d, and infinities and
// NaN fail as not finite. v may have been overwritten even when the result is false.
bool read_number(const std::string &line, size_t &pos, double &v) {
    while (pos < line.size() && is_blank(line[pos])) ++pos;
    if (pos >= line.size()) return false;
    const char *start = line.c_str() + pos;
    char *end = nullptr;
    v = vorn_strtod(start, &end);
    if (end == start || !isfinite(v)) return false;
    if (*end && !is_blank(*end)) return false;
    pos += static_cast<size_t>(end - start);
    return true;
}

// rtodms takes its decimals and width from these settings, so this must run before fmt_angle
// writes DMS text.
void apply_format(const Format &f) {
    if (f.dms) set_rtodms(f.dms_decimals, f.dms_fixed);
}

// The largest double has 309 digits before the point, so with a sign, the point and 17 decimals it
// needs 328 characters and fits. With 3 decimals -0.0004 gives "0.000", whereas -0.0006 keeps its
// sign as "-0.001".
std::string fmt_fixed(int decimals, double v) {
    char buf[400];
    snprintf(buf, sizeof buf, "%.*f", decimals, v);
    // A value that rounds to zero is written without a sign.
    if (buf[0] == '-' && strspn(buf + 1, "0.") == strlen(buf + 1)) return buf + 1;
    return buf;
}

std::string fmt_linear(const Format &f, double v) { return fmt_fixed(f.decimals_linear, v); }

// r is in radians in both forms. The letters pos and neg matter only for DMS text; decimal degrees
// show the sign instead.
std::string fmt_angle(const Format &f, double r, int pos, int neg) {
    if (!f.dms) return fmt_fixed(f.decimals_angular, r * (180. / M_PI));
    char buf[RTODMS_TEXT_SIZE];
    rtodms(buf, r, pos, neg);
    return buf;
}

const char *const format_help =
    "  -d, --decimals N     decimals of lengths (default 3) and of decimal degrees (default 9)\n"
    "      --dms[=N]        angles as degree-minute-second text (12d30'45.5\"E) with N decimals\n"
    "                       of the seconds, 0 to 8 (default 3); trailing zeros are dropped\n"
    "      --fixed-width    with --dms: two-digit minutes and seconds, zeros kept (12d05'03.000\"E)\n";

// The result says whether the option belongs here, and ok whether its value was good. ok is only
// ever set to false, so the caller starts it as true and looks at it after the last option.
bool format_option(Args &a, const std::string &opt, Format &f, bool &ok) {
    if (opt == "d" || opt == "decimals") {
        int n = 0;
        if (!a.int_value(0, 17, n)) {
            ok = false;
        } else {
            // One number serves both: "-d 2" also cuts degrees to 2 decimals, about a kilometre on
            // the ground.
            f.decimals_linear = f.decimals_angular = n;
        }
        return true;
    }
    if (opt == "dms") {
        // Set before the value is looked at, so a bare --dms switches the notation on and keeps
        // the default decimals.
        f.dms = true;
        std::string v;
        if (a.optional_value(v)) {
            char *end = nullptr;
            const long n = strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 0 || n > 8) {
                error(a.command(), "option --dms wants a whole number of decimals from 0 to 8, not '%s'", v.c_str());
                ok = false;
            } else {
                f.dms_decimals = static_cast<int>(n);
            }
        }
        return true;
    }
    if (opt == "fixed-width") {
        f.dms_fixed = true;
        return true;
    }
    return false;
}

}  // namespace cli
