// The command line of a subcommand: options, definition tokens and operands.
#include "cli.h"
#include "vorn_nearest.h"

#include <ctype.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace cli {

namespace {
// The blanks that separate definition tokens, as initialisation splits them.
bool is_definition_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

size_t first_word(const std::string &s) {
    size_t i = 0;
    while (i < s.size() && (is_definition_blank(s[i]) || s[i] == '\r' || s[i] == '\v' || s[i] == '\f')) ++i;
    return i;
}

// Whether "EPSG:" (any case) starts at s[i].
bool epsg_prefix_at(const std::string &s, size_t i) {
    static const char prefix[] = "epsg:";
    // The bound k + 1 leaves out the string's closing null, so five characters are compared; a
    // text that ends early is no match. The cast is needed because tolower is undefined for
    // negative char values.
    for (size_t k = 0; k + 1 < sizeof prefix; ++k)
        if (i + k >= s.size() || tolower(static_cast<unsigned char>(s[i + k])) != prefix[k]) return false;
    return true;
}

// next and definition_value both sort arguments with this test, so a file name that starts with
// '+' or EPSG: is taken as definition text, not as an operand.
bool starts_definition(const std::string &s) {
    const size_t i = first_word(s);
    return i < s.size() && (s[i] == '+' || epsg_prefix_at(s, i));
}
}  // namespace

bool expand_epsg_shorthand(const std::string &arg, std::string &out, std::string &why) {
    const size_t at = first_word(arg);
    if (!epsg_prefix_at(arg, at)) {
        out = arg;
        return true;
    }
    size_t end = at + 5;
    while (end < arg.size() && !is_definition_blank(arg[end])) ++end;
    const std::string code = arg.substr(at + 5, end - at - 5);
    // Stops before the last character, so "000" keeps one 0 and the code never becomes empty. In
    // "0027700" it counts 2, and the nine-digit limit then applies to the remaining five.
    size_t zeros = 0;
    while (zeros + 1 < code.size() && code[zeros] == '0') ++zeros;
    bool digits = !code.empty() && code.size() - zeros <= 9;
    for (char c : code) digits = digits && c >= '0' && c <= '9';
    if (!digits) {
        why = "'" + escaped(arg.substr(at, end - at)) + "' is not an EPSG code (EPSG:CODE, a whole number such as EPSG:4326)";
        return false;
    }
    out = arg.substr(0, at) + "+init=epsg:" + code.substr(zeros) + arg.substr(end);
    return true;
}

bool Args::take_definition(const std::string &s, std::vector<std::string> &into) {
    std::string expanded, why;
    if (!expand_epsg_shorthand(s, expanded, why)) {
        error(command_, "%s", why.c_str());
        ++failures_;
        return false;
    }
    into.push_back(expanded);
    return true;
}

// Takes every element from argv[0] on as an argument, so a program or command name left in the
// list would count as an operand.
Args::Args(const char *command, int argc, char **argv) : command_(command) {
    for (int i = 0; i < argc; ++i) args_.emplace_back(argv[i]);
}

std::string Args::shown_option() const { return (current_.size() == 1 ? "-" : "--") + escaped(current_); }

// A small state machine over args_: pos_ is the next unread argument, and inline_value_ holds what
// followed the option's name in the same argument until value, optional_value or definition_value
// takes it. Call it until it gives an empty string, since definition_ and operands_ fill up along
// the way and an unwanted "=v" is only reported by the following call.
std::string Args::next() {
    // "-iT8,10" first gives i and keeps "T8,10"; as a flag leaves that text unclaimed, this call
    // gives T and keeps "8,10", which value then takes whole.
    if (short_cluster_ && has_inline_ && !inline_value_.empty()) {
        // The rest of "-ab": the next flag.
        current_ = inline_value_.substr(0, 1);
        inline_value_.erase(0, 1);
        has_inline_ = !inline_value_.empty();
        return current_;
    }
    if (has_inline_ && !short_cluster_) {
        error(command_, "option %s takes no value", shown_option().c_str());
        ++failures_;
        has_inline_ = false;
    }
    has_inline_ = false;
    short_cluster_ = false;
    while (pos_ < args_.size()) {
        const std::string &s = args_[pos_++];
        // Tested before the "--" rule, so definition tokens are still collected after the options
        // have ended.
        if (starts_definition(s)) {
            take_definition(s, definition_);
            continue;
        }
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
                inline_value_ = s.substr(eq + 1);
                has_inline_ = true;
            }
            return current_;
        }
        current_ = s.substr(1, 1);
        if (s.size() > 2) {
            inline_value_ = s.substr(2);
            has_inline_ = true;
            short_cluster_ = true;
        }
        return current_;
    }
    return std::string();
}

bool Args::value(std::string &out) {
    if (has_inline_) {
        out = inline_value_;
        has_inline_ = false;
        short_cluster_ = false;
        return true;
    }
    // Any following argument serves, even one starting with '-', which lets a value such as -3
    // stand alone.
    if (pos_ < args_.size()) {
        out = args_[pos_++];
        return true;
    }
    error(command_, "option %s needs a value", shown_option().c_str());
    ++failures_;
    return false;
}

bool Args::int_value(int lo, int hi, int &out) {
    std::string v;
    if (!value(v)) return false;
    char *end = nullptr;
    errno = 0;
    const long n = strtol(v.c_str(), &end, 10);
    // Each test catches a different case: "" leaves *end at the null as a good number does, "12x"
    // stops at x, and a number too large for long sets errno, which is why it is cleared first.
    // out keeps its value on failure.
    if (v.empty() || *end || errno || n < lo || n > hi) {
        error(command_, "option %s wants a whole number from %d to %d, not '%s'", shown_option().c_str(), lo, hi,
              escaped(v).c_str());
        ++failures_;
        return false;
    }
    out = static_cast<int>(n);
    return true;
}

// Only the "=v" form counts: after "--dms 4" the 4 stays in line as the next argument.
bool Args::optional_value(std::string &out) {
    if (!has_inline_ || short_cluster_) return false;
    out = inline_value_;
    has_inline_ = false;
    return true;
}

bool Args::definition_value(std::vector<std::string> &out) {
    out.clear();
    std::vector<std::string> given;
    if (has_inline_ && !short_cluster_) {
        given.push_back(inline_value_);
        has_inline_ = false;
    }
    while (pos_ < args_.size() && starts_definition(args_[pos_])) given.push_back(args_[pos_++]);
    // The inline text is tested too, since it was added unchecked: "--from=utm +zone=32" is
    // refused although a token follows.
    if (given.empty() || !starts_definition(given.front())) {
        error(command_, "option %s needs a definition (+key=value tokens or EPSG:CODE)", shown_option().c_str());
        ++failures_;
        return false;
    }
    for (const std::string &s : given)
        if (!take_definition(s, out)) return false;
    return true;
}

// The long options a command's help lists ("  -d, --decimals N", "      --dms[=N]"), read from
// the help it prints: the help is where every option is stated.
std::vector<std::string> help_options(void (*help)()) {
    std::vector<std::string> names;
    if (!help) return names;
    // Text already buffered must go out before descriptor 1 is redirected, or it would land in the
    // temporary file.
    fflush(stdout);
    FILE *tmp = tmpfile();
    const int saved = dup(STDOUT_FILENO);
    if (!tmp || saved < 0 || dup2(fileno(tmp), STDOUT_FILENO) < 0) {
        if (tmp) fclose(tmp);
        if (saved >= 0) close(saved);
        return names;
    }
    help();
    // The help must leave stdio's buffer before dup2 points descriptor 1 back at the real output.
    fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    rewind(tmp);
    char line[512];
    while (fgets(line, sizeof line, tmp)) {
        const char *p = line;
        while (*p == ' ') ++p;
        if (p - line < 2 || *p != '-') continue;  // options are indented
        // "  -d, --decimals N" moves on four characters to "--decimals"; a line with only a short
        // option is skipped by the next test.
        if (p[1] != '-' && p[2] == ',' && p[3] == ' ') p += 4;
        if (p[0] != '-' || p[1] != '-') continue;
        // The name ends at the first other character, so "--dms[=N]" gives "dms".
        const char *e = p + 2;
        while ((*e >= 'a' && *e <= 'z') || (*e >= '0' && *e <= '9') || *e == '-') ++e;
        if (e > p + 2) names.emplace_back(p + 2, e);
    }
    fclose(tmp);
    return names;
}

bool Args::unknown() {
    std::string hint;
    if (current_.size() > 1) {
        const std::vector<std::string> known = help_options(help_);
        vorn_nearest nearest(current_.c_str());
        for (const std::string &k : known) nearest.offer(k.c_str());
        if (const char *best = nearest.best()) hint = std::string("; did you mean --") + best + "?";
    }
    error(command_, "unknown option %s%s (see vorn %s --help)", shown_option().c_str(), hint.c_str(), command_);
    ++failures_;
    // Drops the inline text, so next does not also complain about an unwanted value and the
    // remaining letters of a cluster are passed over.
    has_inline_ = false;
    short_cluster_ = false;
    return false;
}

void print_version() {
    // The tool is the package's version; a library of another version loaded in its place is
    // named, and the library's fixed release text is shown as what it is.
    if (strcmp(vorn_get_version(), VORN4_VERSION_STRING))
        printf("vorn %s (running on libvorn4 %s)\n", VORN4_VERSION_STRING, vorn_get_version());
    else
        printf("vorn %s\n", VORN4_VERSION_STRING);
    printf("library release text: %s\n", vorn_get_release());
}

// Runs next to the end so that one run reports each bad option, and failures counts bad definition
// arguments too. Help and version end it at once with EXIT_OK, whatever was reported before.
bool read_options(Args &args, void (*help)(), const std::function<bool(const std::string &opt)> &take, int &status) {
    args.set_help(help);
    for (std::string opt; !(opt = args.next()).empty();) {
        if (opt == "h" || opt == "help") {
            help();
            status = EXIT_OK;
            return false;
        }
        if (opt == "version" || opt == "V") {
            print_version();
            status = EXIT_OK;
            return false;
        }
        if (opt == "strict" && reads_definition_warnings(args.command())) {
            set_strict(true);
            continue;
        }
        // An option whose value was refused is known: its own message stands.
        const int before = args.failures();
        if ((!take || !take(opt)) && args.failures() == before) args.unknown();
    }
    // Set on success as well, so a caller may use status only after a false result.
    status = EXIT_USAGE;
    return !args.failed();
}

const char *const rest_help =
    "      --no-rest        drop the rest of each line (by default it is copied unchanged)\n";

const char *const reference_help =
    "Projection ids with their keys and properties: vorn params ID, and docs/projections.md\n"
    "(installed with the documentation).\n";

const char *const strict_help =
    "      --strict         a definition with any warning (such as a key no part of it\n"
    "                       declares) does not initialise (exit status 3)\n";

const char *const format_help =
    "  -d, --decimals N     decimals of lengths (default 3) and of decimal degrees (default 9)\n"
    "      --dms[=N]        angles as degree-minute-second text (12d30'45.5\"E) with N decimals\n"
    "                       of the seconds, 0 to 8 (default 3); trailing zeros are dropped\n"
    "      --fixed-width    with --dms: two-digit minutes and seconds, zeros kept (12d05'03.000\"E)\n";

// True means the option was recognised, not that its value was good: a refused value is counted in
// a, and read_options turns it into EXIT_USAGE.
bool format_option(Args &a, const std::string &opt, Format &f) {
    if (opt == "d" || opt == "decimals") {
        int n = 0;
        if (a.int_value(0, 17, n)) f.decimals_linear = f.decimals_angular = n;
        return true;
    }
    if (opt == "dms") {
        f.dms = true;
        std::string v;
        if (a.optional_value(v)) {
            char *end = nullptr;
            const long n = strtol(v.c_str(), &end, 10);
            // errno is not needed: a number too large for long is returned as the largest or
            // smallest long, which the range 0 to 8 refuses.
            if (v.empty() || *end || n < 0 || n > 8) {
                error(a.command(), "option --dms wants a whole number of decimals from 0 to 8, not '%s'",
                      escaped(v).c_str());
                a.fail();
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

bool point_option(Args &a, const std::string &opt, PointOptions &o) {
    if (opt == "i" || opt == "inverse") {
        o.inverse = true;
    } else if (opt == "no-rest") {
        o.rest = false;
    } else {
        return format_option(a, opt, o.format);
    }
    return true;
}

std::string join_definition(const std::vector<std::string> &args) {
    std::string text;
    for (const std::string &t : args) {
        if (!text.empty()) text += ' ';
        text += t;
    }
    return text;
}

std::vector<std::string> definition_tokens(const std::vector<std::string> &args) {
    // A '+' at the start or after a blank starts a token; blanks before further text stay in the
    // value, a token's trailing blanks are cut, and text before the first token is ignored.
    const std::string text = join_definition(args);
    std::vector<std::string> tokens;
    for (size_t i = 0; i < text.size(); ++i) {
        // In "+x=1e+5 +y=2" the plus after e follows no blank and stays in the value, giving
        // "x=1e+5" and "y=2".
        if (text[i] == '+' && (i == 0 || is_definition_blank(text[i - 1]))) {
            tokens.emplace_back();
        } else if (!tokens.empty()) {
            tokens.back() += text[i];
        }
    }
    // Trimming waits until the tokens are complete, because a blank inside a value, as in
    // "+title=a b", can only be told from a trailing one by what follows it.
    for (std::string &t : tokens)
        while (!t.empty() && is_definition_blank(t.back())) t.pop_back();
    return tokens;
}

}  // namespace cli
