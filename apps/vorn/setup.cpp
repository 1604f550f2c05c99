// What the commands build from their arguments: the data directory, objects of definitions and
// earth figures, all through the library's own initialisation.
#include "cli.h"

#include "vorn4/resources.h"

#include <errno.h>
#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace cli {

namespace {
bool strict_definitions = false;

// Locates the data directories and builds library objects from definition text. Both users of
// build get the same preparation: the search path is set, a new context is made and the text is
// initialised on it. open_definition hands the object and context over to its caller, while
// open_figure reads the axis and flattening from a temporary object and frees it. Failures are
// reported through error and returned as false.
std::string real_dir(const std::string &path) {
    char buf[PATH_MAX];
    // A path that does not exist gives an empty string, which data_dirs skips.
    if (!realpath(path.c_str(), buf)) return std::string();
    return buf;
}

std::string exe_dir() {
    char buf[PATH_MAX];
    // readlink does not terminate its result, so one byte is kept back for the null.
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return std::string();
    buf[n] = '\0';
    char *slash = strrchr(buf, '/');
    if (!slash) return std::string();
    *slash = '\0';
    return real_dir(buf);
}

// The last error-level message of the library, which names what a failure was about.
std::string library_message;

// The debug level VORN_DEBUG asks for, as the library reads it.
int asked_debug_level() {
    const char *env = getenv("VORN_DEBUG");
    if (!env) return LOG_LEVEL_NONE;
    const int level = atoi(env);
    return level > 0 ? level : LOG_LEVEL_DEBUG_MINOR;
}

// Keeps the library's error-level messages for the tool's own, and shows what VORN_DEBUG asks for.
void tool_logger(void *, int level, const char *msg) {
    static const int shown = asked_debug_level();
    if (level <= shown) vorn_stderr_logger(nullptr, level, msg);
    if (level == LOG_LEVEL_ERROR) {
        library_message = msg;
        while (!library_message.empty() && library_message.back() == '\n') library_message.pop_back();
    }
}

// Builds the object of a definition text on a new context; on failure gives the code (the context
// is freed then) and null.
VORN build(const std::string &text, vornCtx &ctx, int &code) {
    set_data_path();
    code = 0;
    ctx = tool_context();
    if (!ctx) {
        code = ENOMEM;
        return nullptr;
    }
    VORN P = vorn_init_plus_ctx(ctx, text.c_str());
    if (!P) {
        code = vorn_ctx_get_errno(ctx);
        vorn_ctx_free(ctx);
        ctx = nullptr;
    }
    return P;
}

// The keys of the earth figure that initialisation reads; the first ones take numbers.
const char *const figure_keys[] = {"R", "a", "es", "e", "rf", "f", "b", "ellps",
                                   "R_A", "R_V", "R_a", "R_g", "R_h", "R_lat_a", "R_lat_g", "init"};
const size_t number_keys = 7;

// The library's code and message of a failed initialisation; a section its init file lacks is
// named, which the library's own text does not do.
std::string init_failure(int code, const std::vector<std::string> &args) {
    std::string file, id;
    if (code == VORN_ERR_NO_INIT_OPTIONS && init_reference(args, file, id)) {
        forget_library_message();
        return "error " + std::to_string(code) + ": " + missing_section_text(file, id);
    }
    return error_with_code(code);
}
}  // namespace

vornCtx tool_context() {
    vornCtx ctx = vorn_ctx_alloc();
    if (!ctx) return nullptr;
    vorn_ctx_set_logger(ctx, tool_logger);
    vorn_ctx_set_debug(ctx, asked_debug_level() > LOG_LEVEL_ERROR ? asked_debug_level() : LOG_LEVEL_ERROR);
    library_message.clear();
    return ctx;
}

void forget_library_message() { library_message.clear(); }

std::string take_library_message() {
    std::string m;
    m.swap(library_message);
    return m;
}

// Lists directories in order of preference. Empty and repeated entries are dropped, so a directory
// reached in two ways keeps its earlier place.
std::vector<std::string> data_dirs() {
    std::vector<std::string> dirs;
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
    // Added as configured, without real_dir, so it is listed even when it does not exist.
    add(VORN_DATA_DIR);
#endif
    return dirs;
}

void set_data_path() {
    const std::vector<std::string> dirs = data_dirs();
    std::vector<const char *> ptrs;
    // These pointers borrow the strings of dirs, which must not change while they are in use.
    for (const std::string &d : dirs) ptrs.push_back(d.c_str());
    vorn_set_searchpath(static_cast<int>(ptrs.size()), ptrs.empty() ? nullptr : ptrs.data());
}

bool reads_definition_warnings(const char *command) {
    static const char *const commands[] = {"project", "transform", "factors", "draw", "info", "approx"};
    for (const char *c : commands)
        if (strcmp(c, command) == 0) return true;
    return false;
}

void set_strict(bool strict) { strict_definitions = strict; }

bool open_definition(const char *command, const std::vector<std::string> &args, vornCtx &ctx, VORN &P) {
    const std::string text = join_definition(args);
    int code = 0;
    P = build(text, ctx, code);
    if (!P) {
        const bool too_long = code == VORN_ERR_UNPARSEABLE && definition_tokens(args).size() > max_definition_tokens;
        error(command, "cannot initialise '%s': %s%s", escaped(text).c_str(), init_failure(code, args).c_str(),
              too_long ? " (a definition has at most 199 tokens)" : "");
        return false;
    }
    forget_library_message();  // the warnings' log lines: shown below, and no failure's reason
    const int warnings = vorn_get_warning_count(P);
    for (int i = 0; i < warnings; ++i) error(command, "warning: %s", vorn_get_warning(P, i));
    if (warnings && strict_definitions) {
        error(command, "cannot initialise '%s': %d warning%s, refused under --strict", escaped(text).c_str(), warnings,
              warnings == 1 ? "" : "s");
        vorn_free(P);
        vorn_ctx_free(ctx);
        P = nullptr;
        ctx = nullptr;
        return false;
    }
    return true;
}

bool open_command_definition(const Args &args, vornCtx &ctx, VORN &P, int &status) {
    if (args.definition().empty()) {
        error(args.command(), "no definition given (for example +vorn=utm +zone=32 +ellps=WGS84 or EPSG:32632; see vorn %s --help)",
              args.command());
        status = EXIT_USAGE;
        return false;
    }
    status = EXIT_DEFINITION;
    return open_definition(args.command(), args.definition(), ctx, P);
}

// Equals 1 - sqrt(1 - es), but avoids subtracting two nearly equal numbers when es is small. For
// es = 0.36 the root is 0.8 and 0.36 / 1.8 gives 0.2. es must not exceed 1.
double flattening_of(double es) { return es / (1 + sqrt(1 - es)); }

bool open_figure(const char *command, const std::vector<std::string> &args, double &a, double &f) {
    for (const std::string &token : definition_tokens(args)) {
        const size_t eq = token.find('=');
        const std::string key = token.substr(0, eq);
        size_t k = 0;
        while (k < sizeof figure_keys / sizeof *figure_keys && key != figure_keys[k]) ++k;
        if (k == sizeof figure_keys / sizeof *figure_keys) {
            error(command,
                  "unknown figure option +%s (the figure options are +ellps= +a= +b= +rf= +f= +es= +e= +R= "
                  "+R_A +R_V +R_a +R_g +R_h +R_lat_a= +R_lat_g= +init=, or EPSG:CODE)",
                  escaped(key).c_str());
            return false;
        }
        if (k < number_keys) {
            // Initialisation reads a value that is not a number as 0; say what was wrong instead.
            const char *v = eq == std::string::npos ? "" : token.c_str() + eq + 1;
            char *end = nullptr;
            const double x = vorn_strtod(v, &end);
            if (end == v || *end || !isfinite(x)) {
                error(command, "cannot read +%s as a number", escaped(token).c_str());
                return false;
            }
        }
    }
    const std::string text = "+vorn=latlong " + (args.empty() ? std::string("+ellps=WGS84") : join_definition(args));
    vornCtx ctx = nullptr;
    int code = 0;
    VORN P = build(text, ctx, code);
    if (!P) {
        error(command, "cannot use the figure '%s': %s", escaped(join_definition(args)).c_str(),
              init_failure(code, args).c_str());
        return false;
    }
    double es = 0;
    vorn_get_spheroid_defn(P, &a, &es);
    vorn_free(P);
    vorn_ctx_free(ctx);
    if (!(es < 1) || !isfinite(a) || !isfinite(es)) {
        error(command, "the flattening must be a finite number below 1");
        return false;
    }
    f = flattening_of(es);
    return true;
}

const char *const figure_help =
    "Earth figure (WGS84 when none is given), read as definitions read it; arguments starting with\n"
    "'+' are figure options, other arguments name input files:\n"
    "  +ellps=NAME         a named ellipsoid (vorn list ellipsoids)\n"
    "  +a=A                semi-major axis in metres; alone it is a sphere of radius A, with\n"
    "                      +ellps= it replaces that ellipsoid's axis\n"
    "  +rf=RF, +f=F, +b=B  shape: reciprocal flattening, flattening or semi-minor axis (metres);\n"
    "                      needs +a= or +ellps=\n"
    "  +es=ES, +e=E        shape: squared eccentricity or eccentricity (the axis of +a=, +ellps=\n"
    "                      or else WGS84)\n"
    "  +R=R                a sphere of radius R (metres); other figure options are ignored\n"
    "  +R_A, +R_V          the sphere of the ellipsoid's area or volume; +R_a, +R_g, +R_h the\n"
    "                      arithmetic, geometric or harmonic mean of its axes; +R_lat_a=LAT,\n"
    "                      +R_lat_g=LAT the sphere of equal area or of Gaussian radius at LAT\n"
    "  EPSG:CODE           the figure of an EPSG system (+init=epsg:CODE; vorn list crs TEXT\n"
    "                      finds codes); +init=FILE:ID that of any init file's section\n"
    "A prolate figure (b > a, negative flattening) is not accepted.\n";

}  // namespace cli
