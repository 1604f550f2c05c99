// Shared pieces of the vorn command-line tool. Uses the library's public headers only.
//   args.cpp    the command line: options, definitions (one, or --from/--to pairs)
//   read.cpp    numbers and angles of an input line
//   output.cpp  standard output and its failure, messages, number formatting
//   lines.cpp   input files line by line, and the per-line driver of the point commands
//   setup.cpp   data directory, objects of definitions, earth figures
#ifndef VORN_CLI_H
#define VORN_CLI_H

#include "vorn4/vorn4.h"

#include <stddef.h>
#include <stdio.h>

#include <functional>
#include <string>
#include <vector>

namespace cli {

// Exit statuses of every subcommand.
enum {
    EXIT_OK = 0,          // every point converted
    EXIT_POINTS = 1,      // some point, input file or the output failed
    EXIT_USAGE = 2,       // bad command line
    EXIT_DEFINITION = 3,  // the definition or earth figure did not initialise
};

// Most tokens a definition may have (initialisation refuses the 200th).
constexpr size_t max_definition_tokens = 199;
// Most bytes of an input line a message quotes.
constexpr size_t max_quoted_input = 64;

// ---- args.cpp

// One command line of a subcommand, read left to right. Definition tokens (arguments starting
// with '+', or with the shorthand EPSG:CODE) and other operands are collected apart; "--" ends
// the options.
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
    // The definition of an option such as --from: its "=v" and the arguments after it that start
    // with '+', up to the next other argument (one quoted text or several tokens alike).
    bool definition_value(std::vector<std::string> &out);
    // Reports an unknown option (the current one) and gives false.
    bool unknown();
    // Marks the command line bad (after a message about it).
    void fail() { ++failures_; }
    // The command's help, whose option list names the options an unknown one may be a slip for.
    void set_help(void (*help)()) { help_ = help; }

    const std::vector<std::string> &definition() const { return definition_; }
    const std::vector<std::string> &operands() const { return operands_; }
    bool failed() const { return failures_ > 0; }
    // Problems reported so far (a bad option or value each).
    int failures() const { return failures_; }
    const char *command() const { return command_; }

private:
    std::string shown_option() const;
    // Appends a definition argument with its shorthand expanded; reports a bad one and gives false.
    bool take_definition(const std::string &s, std::vector<std::string> &into);

    const char *command_;
    std::vector<std::string> args_;
    size_t pos_ = 0;
    std::string current_;
    std::string inline_value_;
    bool has_inline_ = false;
    bool short_cluster_ = false;
    int failures_ = 0;
    bool options_done_ = false;
    std::vector<std::string> definition_;
    std::vector<std::string> operands_;
    void (*help_)() = nullptr;
};

// The tool's and the library's versions on standard output, for --version before or after a command.
void print_version();

// Reads every option of a command: -h/--help shows help, -V/--version the version, take (when given) handles the others and
// gives false for one it does not know. False when the command ends there: after the help (status
// EXIT_OK) or with a bad option or value, reported (status EXIT_USAGE).
bool read_options(Args &args, void (*help)(), const std::function<bool(const std::string &opt)> &take, int &status);

// Whether a command reports the warnings of its definitions (and so takes --strict).
bool reads_definition_warnings(const char *command);
// --strict: a definition with any warning fails as one that does not initialise.
void set_strict(bool strict);

// The shorthand for an EPSG code: a definition argument that starts (after blanks) with EPSG:CODE,
// any case, CODE decimal digits up to the next blank, is +init=epsg:CODE (leading zeros dropped)
// and the rest of the argument, so "EPSG:27700 +units=km" is "+init=epsg:27700 +units=km". Other
// arguments are given back as they are. False, with the message in why, for a code that is not a
// whole number of at most nine digits.
bool expand_epsg_shorthand(const std::string &arg, std::string &out, std::string &why);
// Definition arguments joined into one text (separate arguments or one quoted text alike).
std::string join_definition(const std::vector<std::string> &args);
// The tokens of definition arguments as initialisation splits them (no leading '+').
std::vector<std::string> definition_tokens(const std::vector<std::string> &args);

// ---- read.cpp

// Which coordinate an angle is: a hemisphere letter must belong to it (E/W longitude, N/S latitude).
enum class Axis { any,
                  longitude,
                  latitude,
                  none };

// Reads an angle (dmstor notation, degrees unless marked) ending at a blank or the end of the
// line; radians in r, position after it in pos. False when nothing readable is there, or when it
// carries a hemisphere letter of the other coordinate (code -16 then).
bool read_angle(vornCtx ctx, const std::string &line, size_t &pos, double &r, int &code, Axis axis = Axis::any);
// Reads a plain finite number ('.' as decimal point whatever the locale).
bool read_number(const std::string &line, size_t &pos, double &v);
// Reads degrees: a plain number exactly as written, else angle text converted from radians.
bool read_degrees(vornCtx ctx, const std::string &line, size_t &pos, double &deg, int &code, Axis axis);

// How one value of an input line is read.
enum class Reading { angle,
                     degrees,
                     number };
struct Field {
    Reading reading;
    Axis axis;
};
// Reads the fields in order from the line's start into v (angle: radians, degrees: degrees,
// number: as written); pos ends after the last. False at the first that does not read, with the
// library's code (or 0) in code.
bool read_fields(vornCtx ctx, const std::string &line, const std::vector<Field> &fields, double *v, size_t &pos,
                 int &code);

// True for lines that are copied through untouched: empty, blank, or a '#' comment.
bool passthrough_line(const std::string &line);
// Where the rest of the line starts: after its first n blank-separated words, or its last word.
size_t after_words(const std::string &line, int n);
// s without leading and trailing blanks (a CRLF line's carriage return included).
std::string trimmed(const std::string &s);

// ---- output.cpp

// Gives standard output a large buffer of its own unless it is a terminal (call before any output).
void use_output_block();
// Sends what put writes to fp instead of standard output (null: standard output again).
void set_output(FILE *fp);
// Writes to standard output. The first failure is kept with the system's reason: output_failed()
// then holds, and finish_output reports it.
void put(const char *s, size_t n);
void put(const std::string &s);
// values joined by tabs, then the line's text from rest_at when rest is set, then a newline.
void put_fields(const std::vector<std::string> &values, const std::string &line, size_t rest_at, bool rest);
bool output_failed();
// Flushes standard output; false, with the reason reported as "WHO: cannot write ...", when
// some output never reached it.
bool finish_output(const char *who);

// "vorn <command>: " prefixed message on standard error (stdout is flushed first so that the
// two streams interleave in order on a terminal).
void error(const char *command, const char *fmt, ...)
#if defined(__GNUC__) || defined(__clang__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;

// Text fit for a message: control characters, invalid UTF-8 and backslashes escaped (\t, \x1b,
// \u009b, \\), cut after at most limit bytes of s with "..." marking the cut.
std::string escaped(const std::string &s, size_t limit = std::string::npos);
// The failing input of a line as a message quotes it (escaped, at most max_quoted_input bytes).
std::string shown_input(const std::string &s);

// Message of a library error code, without a trailing newline; positive codes are C errno values.
std::string error_text(int code);
// "error CODE: message" of a library error code, with the library's own message of the failure
// (take_library_message) when there is one: in place of the fixed text when it starts with it,
// else after it.
std::string error_with_code(int code);

// Number output: decimals, or degree-minute-second text for angles.
struct Format {
    int decimals_linear = 3;   // metres and other lengths
    int decimals_angular = 9;  // decimal degrees
    bool dms = false;          // angles through rtodms
    int dms_decimals = 3;
    bool dms_fixed = false;
};
// Applies the rtodms settings of f (process-wide).
void apply_format(const Format &f);
std::string fmt_linear(const Format &f, double v);
// Room put_fixed needs: printf's "%.17f" of the largest double and more.
constexpr size_t fixed_text_size = 400;
// Writes v with the given decimals (0 to 17) at p as printf's "%.*f" writes it, but with '.' as
// decimal point whatever the locale and no sign on a value that rounds to zero; gives the end.
char *put_fixed(char *p, int decimals, double v);
// v with the given decimals, as put_fixed writes it.
std::string fmt_fixed(int decimals, double v);
// Values appended to a line of values, after a tab when the line is not empty: v with decimals,
// a length, an angle in radians as decimal degrees or DMS with letters pos/neg (0: sign only), an
// angle in degrees written alike without a round trip through radians, a text.
void add_fixed(std::string &out, int decimals, double v);
void add_linear(std::string &out, const Format &f, double v);
void add_angle(std::string &out, const Format &f, double r, int pos, int neg);
void add_degrees(std::string &out, const Format &f, double deg, int pos, int neg);
void add_text(std::string &out, const char *text);

// Takes the options shared by commands that print numbers; false when opt is none of them.
bool format_option(Args &a, const std::string &opt, Format &f);
extern const char *const format_help;
// The help lines of --no-rest and --strict, for the commands that read points with a definition.
extern const char *const rest_help;
extern const char *const strict_help;
// Where the projections' keys and properties are described, for every command that reads a definition.
extern const char *const reference_help;

// Options of the commands that convert points.
struct PointOptions {
    bool inverse = false;
    bool rest = true;  // copy the rest of each line
    Format format;
};
// Takes -i/--inverse, --no-rest and the number format options; false when opt is none of them.
bool point_option(Args &a, const std::string &opt, PointOptions &o);
// The limits a user can hit, for the help of the commands that read points: with every
// coordinate read as an angle (project), or with plain numbers read as such (geodesic, area).
extern const char *const angle_limits_help;
extern const char *const degree_limits_help;

// ---- lines.cpp

// Calls fn for every line (without its newline) of each file in order, or of standard input when
// there is none or the name is "-"; fn gives false to stop. Gives false when some file could not be
// opened or read (reported). When given, idle is called before each wait for more input and at the
// end of each file (before its read error is reported), the lines handed out so far all being
// complete; it gives false to stop as well.
bool for_each_line(const char *command, const std::vector<std::string> &files,
                   const std::function<bool(const char *name, long lineno, std::string &line)> &fn,
                   const std::function<bool()> &idle = nullptr);

// Delimited input and output, or JSON output, of a point command.
struct Delimited {
    bool delimited = false;  // --csv or --delimiter: fields split by delimiter, with quoting
    char delimiter = ',';
    bool json = false;                 // one JSON object per point
    std::vector<std::string> columns;  // the coordinate fields: positions from 1 or header names
};
// Takes --csv, --delimiter, --columns and --json; false when opt is none of them.
bool delimited_option(Args &a, const std::string &opt, Delimited &d);
extern const char *const delimited_help;
// Fills in the default columns 1..count, or checks that --columns names count fields (and comes
// with a delimiter); false with the message.
bool check_columns(const char *command, Delimited &d, size_t count);

// What a point command does with each input line.
struct PointJob {
    std::string what;                // the fields' names, for "cannot read WHAT"
    std::vector<Field> fields;       // the values read from the line's start
    size_t outputs = 0;              // values written per line; a failed line writes a '*' for each
    bool rest = true;                // copy the rest of the line after the values
    bool swap_hint = false;          // the fields start lon lat and --swap reads lat lon
    Delimited io;                    // delimited records or JSON objects instead of lines of words
    std::vector<std::string> names;  // the output values' names, for a header and JSON
    // The output texts of the values read, joined by tabs into out (add_linear and the others),
    // or false with the reason in why.
    std::function<bool(const double *in, std::string &out, std::string &why)> convert;
    // When set, lines of words are converted a block at a time: convert_block converts n points in
    // place (each point's fields one after the other) and sets done[i] for each point that
    // converted, whose values write turns into the output texts; every other point goes through
    // convert again, for its reason. Both must give what convert gives for the points they take.
    std::function<void(long n, double *values, unsigned char *done)> convert_block;
    std::function<void(const double *values, std::string &out)> write;
};
// Runs job over every line of the files: blank and comment lines copied, each failing line written
// as markers with its message on standard error, the run ended by a failed write. Gives the exit
// status (EXIT_OK, or EXIT_POINTS when a line, a file or the output failed).
int run_points(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job);
// run_points for delimited records or JSON output (job.io), after check_columns.
int run_records(const char *command, vornCtx ctx, const std::vector<std::string> &files, const PointJob &job);

// ---- setup.cpp

// Sets the library's search path to the installed data directory (and, when this executable runs
// from its build tree, the source tree's data/ first) so vorn_def.dat is found without VORN_LIB.
void set_data_path();
// The directories set_data_path gives the library, in search order.
std::vector<std::string> data_dirs();

// A new context whose error-level library messages are kept for the tool's messages (and whose
// other messages go to standard error as VORN_DEBUG asks); null without memory.
vornCtx tool_context();
// The library's last error-level message (it names the culprit), given once; empty when none.
std::string take_library_message();
// Drops a kept message, before an operation whose failure it must not be taken for.
void forget_library_message();

// Builds the object of the definition arguments on a new context, after set_data_path. On failure
// reports it (the library's code and message), frees what was made and gives false.
bool open_definition(const char *command, const std::vector<std::string> &args, vornCtx &ctx, VORN &P);
// The object of the command line's definition; false with the exit status when there is none
// (EXIT_USAGE) or it does not initialise (EXIT_DEFINITION).
bool open_command_definition(const Args &args, vornCtx &ctx, VORN &P, int &status);

// Flattening of a squared eccentricity es = f (2 - f), keeping its digits for small |es|.
double flattening_of(double es);

// Semi-major axis a (metres) and flattening f of figure arguments (+ellps=, +a=, +rf=, +R=, ... as
// initialisation reads them; WGS84 when none is given). On failure reports it and gives false.
bool open_figure(const char *command, const std::vector<std::string> &args, double &a, double &f);
extern const char *const figure_help;

// ---- initfile.cpp

// File name and section id of the definition's init reference (the first "init=FILE:ID", split
// at the last ':' as initialisation splits it); false when there is none.
bool init_reference(const std::vector<std::string> &args, std::string &file, std::string &id);
// Calls fn(id, name) for every section of the init file, opened as init= opens it, in file order;
// name is the last "# " comment line since the previous section (empty when none), as the EPSG
// file writes each system's name. fn gives false to stop. False when the file does not open (the
// code is on ctx).
bool for_each_init_section(vornCtx ctx, const std::string &file,
                           const std::function<bool(const std::string &id, const std::string &name)> &fn);
// The name of section id of an init file (after set_data_path), or empty.
std::string init_section_name(const std::string &file, const std::string &id);
// "EPSG code ID is not in the init file epsg" for the EPSG file, with "(left out: why)" when its
// coverage report lists the code (a method it cannot express, deprecated, a kind of system it does
// not hold); "section 'ID' is not in the init file FILE" for others.
std::string missing_section_text(const std::string &file, const std::string &id);

// ---- params.cpp

// One fact of a projection's registry row as text: its family, its properties or forms (names
// joined by ", "), or its declared keys (joined by blanks); "-" for none.
enum class Fact { family,
                  properties,
                  forms,
                  keys };
std::string fact_text(const VORN_PROJECTION_FACTS *f, Fact fact);

// ---- the subcommands; each gives the process exit status.
#define VORN_CLI_COMMAND(name, summary) int cmd_##name(int argc, char **argv);
#include "commands.h"
#undef VORN_CLI_COMMAND

}  // namespace cli

#endif
