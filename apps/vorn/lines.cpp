// Input files line by line, and the per-line driver of the commands that convert points.
#include "cli.h"

#include <algorithm>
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
    const std::function<bool()> *idle = nullptr;  // called before each read; false stops
    bool stopped = false;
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
        if (r.idle && *r.idle && !(*r.idle)()) {
            r.stopped = true;
            return false;
        }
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
                   const std::function<bool(const char *name, long lineno, std::string &line)> &fn,
                   const std::function<bool()> &idle) {
    std::vector<std::string> names = files;
    if (names.empty()) names.push_back("-");
    bool ok = true;
    std::string line;
    LineReader r;
    r.buf.resize(read_block);
    r.idle = &idle;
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
        r.stopped = false;
        long lineno = 0;
        bool go_on = true;
        while (go_on && next_line(r, line)) {
            ++lineno;
            // A UTF-8 byte-order mark at the start of an input is no part of its text.
            if (lineno == 1 && line.compare(0, 3, "\xef\xbb\xbf") == 0) line.erase(0, 3);
            go_on = fn(shown.c_str(), lineno, line);
        }
        if (r.stopped || (go_on && idle && !idle())) go_on = false;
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

namespace {
constexpr size_t block_points = 4096;

// The lines of a block not written yet: each one's text, where its rest starts, and its values
// (kept as read: a point convert_block fails is converted again from them) or why they fail.
struct PendingLine {
    std::string line;
    long lineno = 0;
    size_t pos = 0;
    bool point = false;  // values read, to be converted (else copied through, or failed with why)
    std::string why;
};

struct Block {
    const char *name = nullptr;  // the file of every pending line
    std::vector<PendingLine> lines;
    size_t count = 0;  // lines in use
    std::vector<double> read, values;
    std::vector<unsigned char> done;
    long points = 0;
};
}  // namespace

int run_points(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job) {
    if (job.io.delimited || job.io.json) return run_records(command, ctx, files, job);
    long failures = 0;
    const size_t fields = job.fields.size();
    std::vector<double> in(fields);
    std::string markers;
    for (size_t i = 0; i < job.outputs; ++i) add_text(markers, "*");
    // The output line and the reason of a failure, reused from line to line.
    std::string out, why;
    out.reserve(256);
    const int words = static_cast<int>(fields);
    const bool blocks = job.convert_block && job.write;
    Block b;
    if (blocks) {
        b.read.resize(block_points * fields);
        b.values.resize(block_points * fields);
        b.done.resize(block_points);
    }

    // Writes a line read (its values in v, when they were read) with its message.
    auto finish = [&](const char *name, long lineno, const std::string &line, size_t pos) {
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
    };
    auto read_line = [&](std::string &line, double *v, size_t &pos) {
        int code = 0;
        forget_library_message();
        if (read_fields(ctx, line, job.fields, v, pos, code)) return true;
        why = "cannot read " + job.what;
        if (code) why += ": " + error_with_code(code);
        if (code == VORN_ERR_BAD_DMS && job.swap_hint && first_is_latitude(line)) why += "; latitude first? use --swap";
        // The rest of a line whose values cannot be read starts after as many words.
        pos = after_words(line, words);
        return false;
    };
    // Converts the block's points in one call and writes its lines in order.
    auto flush = [&]() {
        if (b.points) {
            std::copy(b.read.begin(), b.read.begin() + b.points * fields, b.values.begin());
            std::fill(b.done.begin(), b.done.begin() + b.points, 0);
            job.convert_block(b.points, b.values.data(), b.done.data());
        }
        long k = 0;
        bool go_on = true;
        for (size_t i = 0; i < b.count && go_on; ++i) {
            PendingLine &p = b.lines[i];
            if (!p.point && p.why.empty()) {
                p.line += '\n';
                put(p.line);
                go_on = !output_failed();
                continue;
            }
            out.clear();
            why = p.why;
            if (p.point) {
                if (b.done[k]) {
                    job.write(&b.values[k * fields], out);
                } else {
                    forget_library_message();
                    if (!job.convert(&b.read[k * fields], out, why) && why.empty()) why = "no result";
                }
                ++k;
            }
            go_on = finish(b.name, p.lineno, p.line, p.pos);
        }
        b.count = 0;
        b.points = 0;
        return go_on;
    };

    const bool files_ok = for_each_line(
        command, files,
        [&](const char *name, long lineno, std::string &line) {
            if (blocks) {
                b.name = name;
                if (b.count == b.lines.size()) b.lines.emplace_back();
                PendingLine &p = b.lines[b.count++];
                p.line.swap(line);
                p.lineno = lineno;
                p.pos = 0;
                p.why.clear();
                p.point = !passthrough_line(p.line);
                if (p.point) {
                    why.clear();
                    if (read_line(p.line, &b.read[b.points * fields], p.pos)) {
                        ++b.points;
                    } else {
                        p.point = false;
                        p.why = why;
                    }
                }
                return b.count < block_points || flush();
            }
            if (passthrough_line(line)) {
                line += '\n';
                put(line);
                return !output_failed();
            }
            size_t pos = 0;
            out.clear();
            why.clear();
            if (read_line(line, in.data(), pos) && !job.convert(in.data(), out, why) && why.empty()) why = "no result";
            return finish(name, lineno, line, pos);
        },
        blocks ? std::function<bool()>(flush) : std::function<bool()>());
    return (failures == 0 && files_ok && !output_failed()) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
