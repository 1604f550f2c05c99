// Delimited input and output of the point commands (--csv, --delimiter, --columns) and one JSON
// object per point (--json): records split with quoting, the coordinate columns chosen by
// position or header name, every other field passed through as it was written.
#include "cli.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

namespace cli {

namespace {
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// Splits a record into its fields as written (quotes kept). False when it ends inside a quoted
// field, so that the next line belongs to it.
bool split_record(const std::string &rec, char delimiter, std::vector<std::string> &fields) {
    fields.clear();
    std::string cur;
    bool quoted = false;
    for (size_t i = 0; i < rec.size(); ++i) {
        const char c = rec[i];
        if (c == '"') quoted = !quoted;  // a doubled quote toggles twice
        if (c == delimiter && !quoted) {
            fields.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    fields.push_back(cur);
    return !quoted;
}

// The text of a field: surrounding blanks dropped, and the quotes of a quoted field removed with
// its doubled quotes undone.
std::string field_text(const std::string &raw) {
    size_t b = 0, e = raw.size();
    while (b < e && is_space(raw[b])) ++b;
    while (e > b && is_space(raw[e - 1])) --e;
    if (e - b < 2 || raw[b] != '"' || raw[e - 1] != '"') return raw.substr(b, e - b);
    std::string out;
    for (size_t i = b + 1; i + 1 < e; ++i) {
        out += raw[i];
        if (raw[i] == '"' && raw[i + 1] == '"') ++i;
    }
    return out;
}

// A value as a field of the output: quoted when it holds the delimiter, a quote, a line end or
// surrounding blanks (angle text holds '"').
std::string field_of(const std::string &v, char delimiter) {
    const bool plain = v.find_first_of(std::string("\"\r\n") + delimiter) == std::string::npos &&
                       (v.empty() || (!is_space(v.front()) && !is_space(v.back())));
    if (plain) return v;
    std::string out = "\"";
    for (char c : v) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// Length of the valid UTF-8 sequence at s (n bytes left), or 0.
size_t utf8_length(const unsigned char *s, size_t n) {
    const unsigned char c = s[0];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2
                            : (c >> 4) == 0xe   ? 3
                            : (c >> 3) == 0x1e  ? 4
                                                : 0;
    if (!len || len > n) return 0;
    for (size_t k = 1; k < len; ++k)
        if ((s[k] & 0xc0) != 0x80) return 0;
    if (len == 2 && c < 0xc2) return 0;                   // overlong
    if (len == 3 && c == 0xe0 && s[1] < 0xa0) return 0;   // overlong
    if (len == 3 && c == 0xed && s[1] >= 0xa0) return 0;  // surrogate
    if (len == 4 && ((c == 0xf0 && s[1] < 0x90) || c > 0xf4 || (c == 0xf4 && s[1] >= 0x90))) return 0;
    return len;
}

// A JSON string of s; bytes that are no UTF-8 become U+FFFD.
std::string json_string(const std::string &s) {
    std::string out = "\"";
    const unsigned char *p = reinterpret_cast<const unsigned char *>(s.data());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = p[i];
        const size_t len = utf8_length(p + i, s.size() - i);
        if (!len) {
            out += "\\ufffd";
            ++i;
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n' || c == '\t' || c == '\r') {
            out += c == '\n' ? "\\n" : c == '\t' ? "\\t"
                                                 : "\\r";
            ++i;
        } else if (c < 0x20) {
            char buf[8];
            snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
            ++i;
        } else {
            out.append(s, i, len);
            i += len;
        }
    }
    return out + '"';
}

// A value as JSON: a number when its text is one as JSON writes numbers, else a string.
std::string json_value(const std::string &v) {
    size_t i = 0;
    if (i < v.size() && v[i] == '-') ++i;
    const size_t int_start = i;
    while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
    bool number = i > int_start && !(v[int_start] == '0' && i - int_start > 1);
    if (number && i < v.size() && v[i] == '.') {
        const size_t frac = ++i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        number = i > frac;
    }
    return number && i == v.size() ? v : json_string(v);
}

std::vector<std::string> split_tabs(const std::string &s) {
    std::vector<std::string> v;
    size_t b = 0;
    for (size_t t; (t = s.find('\t', b)) != std::string::npos; b = t + 1) v.push_back(s.substr(b, t - b));
    v.push_back(s.substr(b));
    return v;
}

// Whether a field text reads wholly as a value of this kind.
bool reads_as(vornCtx ctx, const std::string &text, const Field &f, double &v, int &code) {
    size_t pos = 0;
    code = 0;
    if (!read_fields(ctx, text, {f}, &v, pos, code)) return false;
    while (pos < text.size() && is_space(text[pos])) ++pos;
    return pos == text.size();
}

// One run of a point job over delimited or JSON records.
struct Records {
    Records(const char *c, vornCtx x, const PointJob &j) : command(c), ctx(x), job(j), io(j.io) {}
    const char *command;
    vornCtx ctx;
    const PointJob &job;
    const Delimited &io;
    bool header_seen = false;         // the first record was taken (as header or as a point)
    std::vector<size_t> columns;      // the coordinate columns, 0-based
    std::vector<std::string> header;  // the header's field texts; empty when there is none
    long failures = 0;
    bool bad_columns = false;

    // The columns named by --columns in the header record; false with a message when one is not there.
    bool resolve(const std::vector<std::string> &names, const char *where) {
        columns.clear();
        for (const std::string &want : io.columns) {
            char *end = nullptr;
            errno = 0;
            const long n = strtol(want.c_str(), &end, 10);
            if (!want.empty() && !*end && !errno && n >= 1) {
                columns.push_back(static_cast<size_t>(n - 1));
                continue;
            }
            size_t k = 0;
            while (k < names.size() && names[k] != want) ++k;
            if (k == names.size()) {
                error(command, "%s: no column '%s' in the header (it has %s)", where, escaped(want).c_str(),
                      escaped(join(names), 200).c_str());
                return false;
            }
            columns.push_back(k);
        }
        return true;
    }

    static std::string join(const std::vector<std::string> &v) {
        std::string s;
        for (const std::string &x : v) s += (s.empty() ? "" : ",") + x;
        return s;
    }

    bool by_name() const {
        for (const std::string &c : io.columns) {
            char *end = nullptr;
            strtol(c.c_str(), &end, 10);
            if (c.empty() || *end) return true;
        }
        return false;
    }

    // Where the values of a point go: the coordinate columns in order, and those beyond their count
    // after the last of them.
    std::vector<std::string> merged(const std::vector<std::string> &fields, const std::vector<std::string> &values) const {
        std::vector<std::string> out = fields;
        const size_t last = *std::max_element(columns.begin(), columns.end());
        if (out.size() <= last) out.resize(last + 1);
        for (size_t i = 0; i < values.size() && i < columns.size(); ++i) out[columns[i]] = values[i];
        for (size_t i = columns.size(); i < values.size(); ++i)
            out.insert(out.begin() + static_cast<long>(last + 1 + (i - columns.size())), values[i]);
        return out;
    }

    void put_record(const std::vector<std::string> &fields) {
        std::string line;
        for (size_t i = 0; i < fields.size(); ++i) {
            if (i) line += io.delimiter;
            line += fields[i];
        }
        put(line + '\n');
    }

    // The JSON object of a point: its values (or its error), then the other fields by header name.
    void put_json(const std::vector<std::string> *fields, const std::vector<std::string> &values, bool failed,
                  int code, const std::string &why, const std::string &rest) {
        std::string obj = "{";
        auto member = [&](const std::string &key, const std::string &value) {
            if (obj.size() > 1) obj += ',';
            obj += json_string(key) + ':' + value;
        };
        if (failed) {
            // The code has a member of its own.
            const std::string prefix = "error " + std::to_string(code) + ": ";
            member("error", code ? std::to_string(code) : "null");
            member("message", json_string(code && why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why));
        } else {
            for (size_t i = 0; i < values.size(); ++i)
                member(i < job.names.size() ? job.names[i] : "v" + std::to_string(i + 1), json_value(values[i]));
        }
        if (fields) {
            for (size_t k = 0; k < fields->size(); ++k) {
                if (std::find(columns.begin(), columns.end(), k) != columns.end()) continue;
                const std::string key = k < header.size() ? header[k] : "field" + std::to_string(k + 1);
                member(key, json_string(field_text((*fields)[k])));
            }
        } else if (job.rest && !rest.empty()) {
            member("rest", json_string(rest));
        }
        put(obj + "}\n");
    }

    // The header record: kept for the names, written with the coordinate columns renamed.
    void take_header(const std::vector<std::string> &fields) {
        header.clear();
        for (const std::string &f : fields) header.push_back(field_text(f));
        if (io.json) return;
        std::vector<std::string> names;
        for (const std::string &n : job.names) names.push_back(field_of(n, io.delimiter));
        put_record(merged(fields, names));
    }

    // One record (a line, or lines joined inside quotes); false ends the run.
    bool record(const char *name, long lineno, std::string rec) {
        if (!rec.empty() && rec.back() == '\r') rec.pop_back();
        if (passthrough_line(rec)) {
            if (!io.json) put(rec + '\n');
            return !output_failed();
        }
        char where[600];
        snprintf(where, sizeof where, "%s:%ld", name, lineno);
        std::vector<double> in(job.fields.size());
        std::string out, why;
        int code = 0;
        forget_library_message();
        if (!io.delimited) return words(where, rec);

        std::vector<std::string> fields;
        split_record(rec, io.delimiter, fields);
        if (!header_seen) {
            header_seen = true;
            std::vector<std::string> names;
            for (const std::string &f : fields) names.push_back(field_text(f));
            if (!resolve(names, where)) {
                bad_columns = true;
                return false;
            }
            // A first record whose coordinate fields do not read is the header; with names it always is.
            bool reads = !by_name();
            for (size_t i = 0; reads && i < columns.size(); ++i)
                reads = columns[i] < fields.size() && reads_as(ctx, field_text(fields[columns[i]]), job.fields[i], in[i], code);
            if (!reads) {
                take_header(fields);
                return !output_failed();
            }
        }
        bool ok = true;
        for (size_t i = 0; ok && i < columns.size(); ++i) {
            if (columns[i] >= fields.size()) {
                why = "no field " + std::to_string(columns[i] + 1) + " (the record has " + std::to_string(fields.size()) + ")";
                ok = false;
            } else if (!reads_as(ctx, field_text(fields[columns[i]]), job.fields[i], in[i], code)) {
                why = "cannot read field " + std::to_string(columns[i] + 1) + " '" + shown_input(field_text(fields[columns[i]])) +
                      "' as " + (job.fields[i].reading == Reading::number ? "a number" : "an angle");
                if (code) why += ": " + error_with_code(code);
                ok = false;
            }
        }
        if (ok && !job.convert(in.data(), out, why)) {
            ok = false;
            if (why.empty()) why = "no result";
        }
        std::vector<std::string> values;
        if (ok) {
            values = split_tabs(out);
        } else {
            values.assign(job.outputs, "*");
            ++failures;
            error(command, "%s: '%s': %s", where, shown_input(trimmed(rec)).c_str(), why.c_str());
        }
        if (io.json) {
            put_json(&fields, values, !ok, code ? code : vorn_ctx_get_errno(ctx), why, std::string());
        } else {
            for (std::string &v : values) v = field_of(v, io.delimiter);
            put_record(merged(fields, values));
        }
        return !output_failed();
    }

    // A line of blank-separated words written as JSON.
    bool words(const char *where, const std::string &line) {
        std::vector<double> in(job.fields.size());
        std::string out, why;
        size_t pos = 0;
        int code = 0;
        bool ok = read_fields(ctx, line, job.fields, in.data(), pos, code);
        if (!ok) {
            why = "cannot read " + job.what;
            if (code) why += ": " + error_with_code(code);
            pos = after_words(line, static_cast<int>(job.fields.size()));
        } else if (!job.convert(in.data(), out, why)) {
            ok = false;
            if (why.empty()) why = "no result";
        }
        if (!ok) {
            ++failures;
            error(command, "%s: '%s': %s", where, shown_input(trimmed(line.substr(0, pos))).c_str(), why.c_str());
        }
        put_json(nullptr, ok ? split_tabs(out) : std::vector<std::string>(), !ok, code ? code : vorn_ctx_get_errno(ctx),
                 why, trimmed(line.substr(pos)));
        return !output_failed();
    }
};
}  // namespace

const char *const delimited_help =
    "      --csv            read and write comma-separated fields (quoted fields, a header\n"
    "                       line); the coordinates come from --columns, every other field\n"
    "                       is passed through as written\n"
    "      --delimiter C    the same with fields separated by C (one character, or 'tab')\n"
    "      --columns X,Y[,Z]  the coordinate fields, by position from 1 or by header name\n"
    "                       (default 1,2, and 3 with a height); the first record is the header\n"
    "                       when a name is given or when its coordinate fields do not read\n"
    "      --json           write one JSON object per point: the results by name, the error\n"
    "                       code and message of a failed point, and the fields passed through\n";

bool delimited_option(Args &a, const std::string &opt, Delimited &d) {
    if (opt == "csv") {
        d.delimited = true;
        d.delimiter = ',';
        return true;
    }
    if (opt == "json") return d.json = true;
    if (opt == "delimiter") {
        std::string v;
        if (!a.value(v)) return true;
        if (v == "tab" || v == "\\t") v = "\t";
        if (v.size() != 1 || v == "\"" || v == "\n" || v == "\r") {
            error(a.command(), "option --delimiter wants one character other than a quote or a line end, not '%s'",
                  escaped(v).c_str());
            a.fail();
            return true;
        }
        d.delimited = true;
        d.delimiter = v[0];
        return true;
    }
    if (opt == "columns") {
        std::string v;
        if (!a.value(v)) return true;
        d.columns.clear();
        size_t b = 0;
        for (size_t c; b <= v.size(); b = c + 1) {
            c = v.find(',', b);
            if (c == std::string::npos) c = v.size();
            d.columns.push_back(v.substr(b, c - b));
        }
        for (const std::string &c : d.columns) {
            if (c.empty() || c == "0") {
                error(a.command(), "option --columns wants field names or positions from 1, separated by commas, not '%s'",
                      escaped(v).c_str());
                a.fail();
                break;
            }
        }
        return true;
    }
    return false;
}

bool check_columns(const char *command, Delimited &d, size_t count) {
    if (!d.columns.empty() && !d.delimited) {
        error(command, "--columns needs --csv or --delimiter");
        return false;
    }
    if (d.columns.empty()) {
        for (size_t i = 1; i <= count; ++i) d.columns.push_back(std::to_string(i));
    } else if (d.columns.size() != count) {
        error(command, "--columns names %zu field%s where %zu coordinate%s read", d.columns.size(),
              d.columns.size() == 1 ? "" : "s", count, count == 1 ? " is" : "s are");
        return false;
    }
    return true;
}

int run_records(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job) {
    Records r(command, ctx, job);
    std::string pending;
    long pending_line = 0;
    std::string pending_name;
    std::vector<std::string> scratch;
    const bool files_ok = for_each_line(command, files, [&](const char *name, long lineno, std::string &line) {
        if (lineno == 1 && !pending.empty()) {
            // A quoted field left open at the end of the previous file ends there.
            const std::string rec = pending;
            pending.clear();
            if (!r.record(pending_name.c_str(), pending_line, rec)) return false;
        }
        if (lineno == 1) r.header_seen = false, r.header.clear();
        if (pending.empty()) {
            if (job.io.delimited && !split_record(line, job.io.delimiter, scratch)) {
                pending = line;
                pending_line = lineno;
                pending_name = name;
                return true;
            }
            return r.record(name, lineno, line);
        }
        pending += '\n' + line;
        if (!split_record(pending, job.io.delimiter, scratch)) return true;
        const std::string rec = pending;
        pending.clear();
        return r.record(pending_name.c_str(), pending_line, rec);
    });
    if (!pending.empty() && !r.bad_columns) r.record(pending_name.c_str(), pending_line, pending);
    if (r.bad_columns) return EXIT_USAGE;
    return (r.failures == 0 && files_ok && !output_failed()) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
