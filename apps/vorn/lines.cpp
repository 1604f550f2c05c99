// Input files line by line, and the per-line driver of the commands that convert points.
#include "cli.h"

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

namespace cli {

namespace {
constexpr size_t read_block = 1 << 16;

// One input read in large blocks: the bytes in [begin, end) of buf are not handed out yet, and
// those up to begin + scanned hold no newline.
struct LineReader {
    int fd = -1;
    std::vector<char> buf;
    size_t begin = 0, end = 0, scanned = 0;
    bool eof = false;
    int err = 0;
};

// The next line of r, without its newline, into line; false at the end of the input or on a read
// error (its errno in r.err). Whatever read gives is used at once, so a terminal's lines are
// converted as they are typed.
bool next_line(LineReader &r, std::string &line) {
    for (;;) {
        const char *b = r.buf.data() + r.begin;
        const size_t held = r.end - r.begin;
        const void *nl = memchr(b + r.scanned, '\n', held - r.scanned);
        if (nl) {
            const size_t n = static_cast<size_t>(static_cast<const char *>(nl) - b);
            line.clear();
            line.append(b, n);
            r.begin += n + 1;
            r.scanned = 0;
            return true;
        }
        r.scanned = held;
        if (r.eof) {
            if (!held) return false;
            line.assign(b, held);
            r.begin = r.end;
            r.scanned = 0;
            return true;
        }
        // Keep the partial line at the front; a line longer than the buffer doubles it.
        if (r.begin) {
            memmove(r.buf.data(), b, held);
            r.begin = 0;
            r.end = held;
        }
        if (r.end == r.buf.size()) r.buf.resize(r.buf.size() * 2);
        ssize_t n;
        do {
            n = read(r.fd, r.buf.data() + r.end, r.buf.size() - r.end);
        } while (n < 0 && errno == EINTR);
        if (n < 0) {
            r.err = errno;
            return false;
        }
        if (n == 0) {
            r.eof = true;
        } else {
            r.end += static_cast<size_t>(n);
        }
    }
}
}  // namespace

bool for_each_line(const char *command, const std::vector<std::string> &files,
                   const std::function<bool(const char *name, long lineno, std::string &line)> &fn) {
    std::vector<std::string> names = files;
    if (names.empty()) names.push_back("-");
    bool ok = true;
    std::string line;
    LineReader r;
    r.buf.resize(read_block);
    for (const std::string &name : names) {
        const bool is_stdin = name == "-";
        const std::string shown = is_stdin ? "<stdin>" : escaped(name);
        const int fd = is_stdin ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error(command, "cannot open %s: %s", shown.c_str(), strerror(errno));
            ok = false;
            continue;
        }
        r.fd = fd;
        r.begin = r.end = r.scanned = 0;
        r.eof = false;
        r.err = 0;
        long lineno = 0;
        bool go_on = true;
        while (go_on && next_line(r, line)) {
            ++lineno;
            // A UTF-8 byte-order mark at the start of an input is no part of its text.
            if (lineno == 1 && line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
            go_on = fn(shown.c_str(), lineno, line);
        }
        if (go_on && r.err) {
            error(command, "error reading %s: %s", shown.c_str(), strerror(r.err));
            ok = false;
        }
        if (!is_stdin) close(fd);
        if (!go_on) break;
    }
    return ok;
}

namespace {
// Whether the line's first word is an angle marked N or S.
bool first_is_latitude(const std::string &line) {
    const size_t end = after_words(line, 1);
    return end > 0 && strchr("NnSs", line[end - 1]) != nullptr;
}
}  // namespace

int run_points(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job) {
    if (job.io.delimited || job.io.json) return run_records(command, ctx, files, job);
    long failures = 0;
    std::vector<double> in(job.fields.size());
    std::string markers;
    for (size_t i = 0; i < job.outputs; ++i) add_text(markers, "*");
    // The output line and the reason of a failure, reused from line to line.
    std::string out, why;
    out.reserve(256);
    const int words = static_cast<int>(job.fields.size());
    const bool files_ok = for_each_line(command, files, [&](const char *name, long lineno, std::string &line) {
        if (passthrough_line(line)) {
            line += '\n';
            put(line);
            return !output_failed();
        }
        size_t pos = 0;
        int code = 0;
        out.clear();
        why.clear();
        forget_library_message();
        if (!read_fields(ctx, line, job.fields, in.data(), pos, code)) {
            why = "cannot read " + job.what;
            if (code) why += ": " + error_with_code(code);
            if (code == VORN_ERR_BAD_DMS && job.swap_hint && first_is_latitude(line)) why += "; latitude first? use --swap";
            // The rest of a line whose values cannot be read starts after as many words.
            pos = after_words(line, words);
        } else if (!job.convert(in.data(), out, why)) {
            if (why.empty()) why = "no result";
        }
        if (!why.empty()) out = markers;
        if (job.rest && pos < line.size()) out.append(line, pos, std::string::npos);
        out += '\n';
        put(out);
        if (!why.empty()) {
            ++failures;
            error(command, "%s:%ld: '%s': %s", name, lineno, shown_input(trimmed(line.substr(0, pos))).c_str(),
                  why.c_str());
        }
        return !output_failed();
    });
    return (failures == 0 && files_ok && !output_failed()) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
