// Input files line by line, and the per-line driver of the commands that convert points.
#include "cli.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace cli {

bool for_each_line(const char *command, const std::vector<std::string> &files,
                   const std::function<bool(const char *name, long lineno, std::string &line)> &fn) {
    std::vector<std::string> names = files;
    if (names.empty()) names.push_back("-");
    bool ok = true;
    std::string line;
    for (const std::string &name : names) {
        const bool is_stdin = name == "-";
        const std::string shown = is_stdin ? "<stdin>" : escaped(name);
        FILE *fp = is_stdin ? stdin : fopen(name.c_str(), "r");
        if (!fp) {
            error(command, "cannot open %s: %s", shown.c_str(), strerror(errno));
            ok = false;
            continue;
        }
        char *buf = nullptr;
        size_t cap = 0;
        long lineno = 0;
        ssize_t n;
        bool go_on = true;
        while (go_on && (n = getline(&buf, &cap, fp)) >= 0) {
            ++lineno;
            line.assign(buf, static_cast<size_t>(n));
            if (!line.empty() && line.back() == '\n') line.pop_back();
            go_on = fn(shown.c_str(), lineno, line);
        }
        if (go_on && ferror(fp)) {
            error(command, "error reading %s: %s", shown.c_str(), strerror(errno));
            ok = false;
        }
        free(buf);
        if (!is_stdin) fclose(fp);
        if (!go_on) break;
    }
    return ok;
}

int run_points(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job) {
    long failures = 0;
    std::vector<double> in(job.fields.size());
    std::vector<std::string> out;
    const std::vector<std::string> markers(job.outputs, "*");
    const int words = static_cast<int>(job.fields.size());
    const bool files_ok = for_each_line(command, files, [&](const char *name, long lineno, std::string &line) {
        if (passthrough_line(line)) {
            put(line);
            put("\n", 1);
            return !output_failed();
        }
        size_t pos = 0;
        int code = 0;
        std::string why;
        out.clear();
        if (!read_fields(ctx, line, job.fields, in.data(), pos, code)) {
            why = "cannot read " + job.what;
            if (code) why += ": " + error_with_code(code);
            // The rest of a line whose values cannot be read starts after as many words.
            pos = after_words(line, words);
        } else if (!job.convert(in.data(), out, why)) {
            if (why.empty()) why = "no result";
        }
        if (!why.empty()) {
            ++failures;
            put_fields(markers, line, pos, job.rest);
            error(command, "%s:%ld: '%s': %s", name, lineno, shown_input(trimmed(line.substr(0, pos))).c_str(),
                  why.c_str());
        } else {
            put_fields(out, line, pos, job.rest);
        }
        return !output_failed();
    });
    return (failures == 0 && files_ok && !output_failed()) ? EXIT_OK : EXIT_POINTS;
}

}  // namespace cli
