// Init files as the tool reads them beside the library: the section a definition refers to, the
// names of sections (the comment line above each header) and the message for a missing section.
#include "cli.h"

#include "vorn4/resources.h"

#include <string.h>

namespace cli {

namespace {
// Calls fn for every line of the init file (without its newline), opened as init= opens it; fn
// gives false to stop. False when the file does not open (the code is on ctx).
bool for_each_init_line(vornCtx ctx, const std::string &file, const std::function<bool(const std::string &line)> &fn) {
    PAFile f = vorn_open_lib(ctx, file.c_str(), "rt");
    if (!f) return false;
    std::string line;
    char buf[1024];
    bool whole = true;  // the pieces so far end a line
    for (bool more = true; more;) {
        more = vorn_ctx_fgets(ctx, buf, sizeof buf, f) != nullptr;
        // A last line without its newline still counts.
        if (!more && (whole || line.empty())) break;
        const size_t n = more ? strlen(buf) : 0;
        const bool ends = !more || (n > 0 && buf[n - 1] == '\n');
        if (whole) line.clear();
        line.append(buf, more ? (ends ? n - 1 : n) : 0);
        whole = ends;
        if (!ends) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!fn(line)) break;
    }
    vorn_ctx_fclose(ctx, f);
    return true;
}

// The coverage report's line over the line "    codes: ..." of the EPSG file that lists a code
// left out ("  method CODE NAME: COUNT (WHY)" or "not written, WHY: COUNT"), or empty.
std::string left_out_because(const std::string &file, const std::string &id) {
    vornCtx ctx = tool_context();
    if (!ctx) return std::string();
    std::string group, found;
    for_each_init_line(ctx, file, [&](const std::string &line) {
        if (line.compare(0, 1, "<") == 0) return false;  // the report precedes every section
        if (line.compare(0, 13, "#     codes: ") != 0) {
            if (line.compare(0, 2, "# ") == 0) group = line.substr(2);
            return true;
        }
        if ((" " + line.substr(13) + " ").find(" " + id + " ") == std::string::npos) return true;
        found = group;
        return false;
    });
    vorn_ctx_free(ctx);
    forget_library_message();
    return found;
}
}  // namespace

bool init_reference(const std::vector<std::string> &args, std::string &file, std::string &id) {
    for (const std::string &token : definition_tokens(args)) {
        if (token.compare(0, 5, "init=") != 0) continue;
        // Initialisation splits the value at its last ':' and reads the first init= only.
        const size_t colon = token.rfind(':');
        if (colon == std::string::npos || colon < 5) return false;
        file = token.substr(5, colon - 5);
        id = token.substr(colon + 1);
        return true;
    }
    return false;
}

bool for_each_init_section(vornCtx ctx, const std::string &file,
                           const std::function<bool(const std::string &id, const std::string &name)> &fn) {
    std::string name;
    return for_each_init_line(ctx, file, [&](const std::string &line) {
        if (line.compare(0, 2, "# ") == 0) {
            name = line.substr(2);
        } else if (line.size() > 2 && line[0] == '<' && line[1] != '>') {
            const size_t close = line.find('>');
            if (close == std::string::npos) return true;
            if (!fn(line.substr(1, close - 1), name)) return false;
            name.clear();
        }
        return true;
    });
}

std::string init_section_name(const std::string &file, const std::string &id) {
    vornCtx ctx = tool_context();
    if (!ctx) return std::string();
    std::string found;
    for_each_init_section(ctx, file, [&](const std::string &section, const std::string &name) {
        if (section != id) return true;
        found = name;
        return false;
    });
    vorn_ctx_free(ctx);
    forget_library_message();
    return found;
}

std::string missing_section_text(const std::string &file, const std::string &id) {
    const size_t slash = file.rfind('/');
    const std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
    if (base != "epsg") return "section '" + escaped(id) + "' is not in the init file " + escaped(file);
    std::string text = "EPSG code " + escaped(id) + " is not in the init file " + escaped(file);
    const std::string group = left_out_because(file, id);
    const size_t colon = group.rfind(": ");
    if (colon == std::string::npos) return text;
    if (group.compare(0, 9, "  method ") == 0) {
        const size_t open = group.find(" (", colon);
        if (open != std::string::npos && group.back() == ')')
            text += " (left out: method " + escaped(group.substr(9, colon - 9)) + " cannot be expressed, " +
                    escaped(group.substr(open + 2));
    } else if (group.compare(0, 13, "not written, ") == 0) {
        text += " (left out: " + escaped(group.substr(13, colon - 13)) + ")";
    }
    return text;
}

}  // namespace cli
