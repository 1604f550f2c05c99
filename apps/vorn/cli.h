// Shared pieces of the vorn command-line tool: option reading, input lines, number output,
// error texts and the data directory. Uses the library's public headers only.
#ifndef VORN_CLI_H
#define VORN_CLI_H

#include "vorn4/vorn4.h"

#include <stddef.h>

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Exit statuses of every subcommand.
enum {
    EXIT_OK = 0,          // every point converted
    EXIT_POINTS = 1,      // some point or input file failed; the rest was processed
    EXIT_USAGE = 2,       // bad command line
    EXIT_DEFINITION = 3,  // the definition or earth figure did not initialise
};

// One command line of a subcommand, read left to right. Definition tokens (starting with '+')
// and other operands are collected apart; "--" ends the options.
class Args {
public:
    Args(const char *command, int argc, char **argv);

    // Next option name ("inverse" for --inverse, "d" for -d), or empty when none is left.
    std::string next();
    // The value of the option just read: "--x=v", "--x v", "-xv" or "-x v". False when missing.
    bool value(std::string &out);
    // A value that must be an integer in [lo, hi]; reports a usage error otherwise.
    bool int_value(int lo, int hi, int &out);
    // The "=v" of a long option whose value is optional; false when none was written.
    bool optional_value(std::string &out);
    // Reports an unknown option (the current one) and gives false.
    bool unknown();

    const std::vector<std::string> &definition() const { return definition_; }
    const std::vector<std::string> &operands() const { return operands_; }
    bool failed() const { return failed_; }
    const char *command() const { return command_; }

private:
    const char *command_;
    std::vector<std::string> args_;
    size_t pos_ = 0;
    std::string current_;
    std::string inline_value_;
    bool has_inline_ = false;
    bool short_cluster_ = false;
    bool failed_ = false;
    bool options_done_ = false;
    std::vector<std::string> definition_;
    std::vector<std::string> operands_;
};

// Reads the options of a command whose only option is -h/--help. True when the command ends
// there: the help was shown (status EXIT_OK) or an option was unknown (status EXIT_USAGE).
bool help_only_options(Args &args, void (*help)(), int &status);

// "vorn <command>: " prefixed message on standard error (stdout is flushed first so that the
// two streams interleave in order on a terminal).
void error(const char *command, const char *fmt, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Message of a library error code, without a trailing newline; positive codes are C errno values.
std::string error_text(int code);

// Definition tokens joined into one text (separate arguments or one quoted text alike).
std::string join_definition(const std::vector<std::string> &tokens);

// Sets the library's search path to the installed data directory (and, when this executable runs
// from its build tree, the source tree's data/ first) so vorn_def.dat is found without VORN_LIB.
void set_data_path();

// The directories set_data_path gives the library, in search order.
std::vector<std::string> data_dirs();

// Builds the object of the definition tokens on a new context, after set_data_path. On failure
// reports it (the library's code and message), frees what was made and gives false.
bool open_definition(const char *command, const std::vector<std::string> &tokens, vornCtx &ctx, VORN &P);

// Calls fn for every line (without its newline) of each file in order, or of standard input when
// there is none or the name is "-". Gives false when some file could not be opened (reported).
bool for_each_line(const char *command, const std::vector<std::string> &files,
                   const std::function<void(const char *name, long lineno, std::string &line)> &fn);

// True for lines that are copied through untouched: empty, blank, or a '#' comment.
bool passthrough_line(const std::string &line);
// Where the rest of the line starts: after its first n blank-separated words, or its last word.
size_t after_words(const std::string &line, int n);
// s without leading and trailing blanks (a CRLF line's carriage return included).
std::string trimmed(const std::string &s);

// Which coordinate an angle is: a hemisphere letter must belong to it (E/W longitude, N/S latitude).
enum class Axis { any, longitude, latitude, none };

// Reads an angle (dmstor notation, degrees unless marked) ending at a blank or the end of the
// line; radians in *r, position after it in *pos. False when nothing readable is there, or when it
// carries a hemisphere letter of the other coordinate (code -16 then).
bool read_angle(vornCtx ctx, const std::string &line, size_t &pos, double &r, int &code, Axis axis = Axis::any);
// Reads a plain finite number (either decimal point convention is not accepted: '.' only).
bool read_number(const std::string &line, size_t &pos, double &v);

// Number output: decimals, or degree-minute-second text for angles.
struct Format {
    int decimals_linear = 3;    // metres and other lengths
    int decimals_angular = 9;   // decimal degrees
    bool dms = false;           // angles through rtodms
    int dms_decimals = 3;
    bool dms_fixed = false;
};
// Applies the rtodms settings of f (process-wide).
void apply_format(const Format &f);
std::string fmt_linear(const Format &f, double v);
// v with the given decimals ('.' as decimal point; no sign on a value that rounds to zero).
std::string fmt_fixed(int decimals, double v);
// Angle in radians as decimal degrees or DMS with letters pos/neg (0: sign only).
std::string fmt_angle(const Format &f, double r, int pos, int neg);

// Parses the options shared by commands that print numbers; true when opt was one of them.
// Sets ok to false on a bad value.
bool format_option(Args &a, const std::string &opt, Format &f, bool &ok);
extern const char *const format_help;

// The subcommands; each gives the process exit status.
int cmd_project(int argc, char **argv);
int cmd_list(int argc, char **argv);
int cmd_info(int argc, char **argv);
int cmd_geodesic(int argc, char **argv);
int cmd_area(int argc, char **argv);

}  // namespace cli

#endif
