// Text throughput of `vorn project` and `vorn transform` on 10^6 lines, against a floor made of a
// minimal from_chars reader, the same library conversion per point and a to_chars writer of the
// same output text. Each iteration runs both on the same input; the counters give ns per line of
// each (thread CPU time) and their ratio. Both outputs must be the same bytes.
#include "cli.h"

#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <charconv>
#include <string>
#include <vector>

namespace {

constexpr long LINES = 1000000;
constexpr double RAD_PER_DEG = 0.017453292519943295;  // as the angle reader multiplies degrees
const double RAD_PER_SEC = 4.84813681109536e-06;
const double RAD_PER_MIN = 0.0002908882086657216;

const char *const UTM = "+vorn=utm +zone=32 +ellps=WGS84";
const char *const POTSDAM = "+vorn=latlong +datum=potsdam";
const char *const UTM_WGS84 = "+vorn=utm +zone=32 +datum=WGS84";

double thread_seconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// Positions over zone 32 and beyond: longitudes 6 to 12 degrees, latitudes 30 to 70.
double lon_of(long i) { return 6.0 + 6.0 * double((i * 7919) % LINES) / LINES; }
double lat_of(long i) { return 30.0 + 40.0 * double((i * 104729) % LINES) / LINES; }

std::string decimal_input() {
    std::string s;
    char buf[64];
    for (long i = 0; i < LINES; ++i) s.append(buf, size_t(snprintf(buf, sizeof buf, "%.6f %.6f\n", lon_of(i), lat_of(i))));
    return s;
}

// 9d7'24.442"E 48d39'15.556"N
std::string dms_input() {
    std::string s;
    char buf[96];
    for (long i = 0; i < LINES; ++i) {
        const double lon = lon_of(i), lat = lat_of(i);
        const int ld = int(lon), lm = int((lon - ld) * 60), pd = int(lat), pm = int((lat - pd) * 60);
        const double ls = ((lon - ld) * 60 - lm) * 60, ps = ((lat - pd) * 60 - pm) * 60;
        s.append(buf, size_t(snprintf(buf, sizeof buf, "%dd%d'%.3f\"E %dd%d'%.3f\"N\n", ld, lm, ls, pd, pm, ps)));
    }
    return s;
}

// Metres of UTM zone 32 with 3 decimals, for the inverse.
std::string metric_input(VORN P) {
    std::string s;
    char buf[64];
    for (long i = 0; i < LINES; ++i) {
        const XY xy = vorn_fwd(LP{lon_of(i) * RAD_PER_DEG, lat_of(i) * RAD_PER_DEG}, P);
        s.append(buf, size_t(snprintf(buf, sizeof buf, "%.3f %.3f\n", xy.x, xy.y)));
    }
    return s;
}

// ---- the floor: plain reader, conversion, plain writer

inline const char *skip_blanks(const char *p) {
    while (*p == ' ' || *p == '\t') ++p;
    return p;
}

inline const char *read_plain(const char *p, const char *end, double &v) {
    return std::from_chars(skip_blanks(p), end, v).ptr;
}

// d, m and s with their marks and a hemisphere letter, summed in the angle reader's order.
inline const char *read_dms(const char *p, const char *end, double &r) {
    double d, m, s;
    p = std::from_chars(skip_blanks(p), end, d).ptr + 1;
    p = std::from_chars(p, end, m).ptr + 1;
    p = std::from_chars(p, end, s).ptr + 1;
    double v = 0.0;
    v += d * RAD_PER_DEG;
    v += m * RAD_PER_MIN;
    v += s * RAD_PER_SEC;
    r = (*p == 'W' || *p == 'S') ? -v : v;
    return p + 1;
}

inline char *write_fixed(char *p, char *end, int decimals, double v) {
    return std::to_chars(p, end, v, std::chars_format::fixed, decimals).ptr;
}

enum class Kind { forward,
                  forward_dms,
                  inverse,
                  transform };

struct Floor {
    Kind kind;
    vornCtx ctx_p, ctx_q;
    VORN P, Q;
};

// One pass of the floor over text into out; the bytes written.
size_t run_floor(const Floor &f, const std::string &text, std::vector<char> &out) {
    const char *p = text.data(), *end = p + text.size();
    char *o = out.data(), *oend = o + out.size();
    while (p < end) {
        double u, v;
        if (f.kind == Kind::forward_dms) {
            p = read_dms(read_dms(p, end, u), end, v);
        } else {
            p = read_plain(read_plain(p, end, u), end, v);
        }
        while (*p != '\n') ++p;
        ++p;
        double a, b;
        int decimals = 3;
        if (f.kind == Kind::transform) {
            a = u * RAD_PER_DEG, b = v * RAD_PER_DEG;
            vorn_transform(f.P, f.Q, 1, 1, &a, &b, nullptr);
        } else if (f.kind == Kind::inverse) {
            const LP lp = vorn_inv(XY{u, v}, f.P);
            a = lp.lam * (180. / M_PI), b = lp.phi * (180. / M_PI);
            decimals = 9;
        } else {
            const double lam = f.kind == Kind::forward ? u * RAD_PER_DEG : u;
            const double phi = f.kind == Kind::forward ? v * RAD_PER_DEG : v;
            const XY xy = vorn_fwd(LP{lam, phi}, f.P);
            a = xy.x, b = xy.y;
        }
        o = write_fixed(o, oend, decimals, a);
        *o++ = '\t';
        o = write_fixed(o, oend, decimals, b);
        *o++ = '\n';
    }
    return size_t(o - out.data());
}

// ---- the tool: its command on the input held in a memory file, writing into memory

struct ToolRun {
    std::vector<std::string> args;  // command line after the command's name
};

size_t run_tool(const char *command, const ToolRun &t, const std::string &input_path, std::vector<char> &out) {
    FILE *fp = fmemopen(out.data(), out.size(), "w");
    if (!fp) return 0;
    static char block[1 << 16];
    setvbuf(fp, block, _IOFBF, sizeof block);
    cli::set_output(fp);
    std::vector<std::string> args = t.args;
    args.push_back(input_path);
    std::vector<char *> argv;
    for (std::string &a : args) argv.push_back(&a[0]);
    const int status = !strcmp(command, "project") ? cli::cmd_project(int(argv.size()), argv.data())
                                                   : cli::cmd_transform(int(argv.size()), argv.data());
    fflush(fp);
    const long n = ftell(fp);
    cli::set_output(nullptr);
    fclose(fp);
    return status == cli::EXIT_OK && n > 0 ? size_t(n) : 0;
}

struct Case {
    const char *name;
    const char *command;
    Kind kind;
    std::vector<std::string> args;
};

// The object of a definition, built as the tool builds it.
VORN open(const char *def, vornCtx &ctx) {
    VORN P = nullptr;
    if (!cli::open_definition("bench", {def}, ctx, P)) abort();
    return P;
}

void BM_Text(benchmark::State &state, const Case &c) {
    Floor f{c.kind, nullptr, nullptr, nullptr, nullptr};
    if (c.kind == Kind::transform) {
        f.P = open(POTSDAM, f.ctx_p);
        f.Q = open(UTM_WGS84, f.ctx_q);
    } else {
        f.P = open(UTM, f.ctx_p);
    }
    const std::string text = c.kind == Kind::forward_dms ? dms_input()
                             : c.kind == Kind::inverse   ? metric_input(f.P)
                                                         : decimal_input();
    // The input as the tool reads a file: a memory file named through /proc.
    const int fd = memfd_create("bench_text", 0);
    if (fd < 0 || write(fd, text.data(), text.size()) != ssize_t(text.size())) {
        state.SkipWithError("no memory file");
        return;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    std::vector<char> floor_out(text.size() * 2 + 4096), tool_out(text.size() * 2 + 4096);

    double floor_s = 0, tool_s = 0;
    size_t floor_n = 0, tool_n = 0;
    for (auto _ : state) {
        double t0 = thread_seconds();
        floor_n = run_floor(f, text, floor_out);
        double t1 = thread_seconds();
        tool_n = run_tool(c.command, ToolRun{c.args}, path, tool_out);
        double t2 = thread_seconds();
        floor_s += t1 - t0;
        tool_s += t2 - t1;
        state.SetIterationTime(t2 - t1);
    }
    if (tool_n == 0 || tool_n != floor_n || memcmp(floor_out.data(), tool_out.data(), tool_n) != 0)
        state.SkipWithError("the tool and the floor wrote different bytes");
    const double per_line = 1e9 / (double(state.iterations()) * LINES);
    state.counters["floor_ns"] = floor_s * per_line;
    state.counters["tool_ns"] = tool_s * per_line;
    state.counters["ratio"] = tool_s / floor_s;
    state.SetItemsProcessed(state.iterations() * LINES);
    close(fd);
    vorn_free(f.P);
    vorn_free(f.Q);
    vorn_ctx_free(f.ctx_p);
    vorn_ctx_free(f.ctx_q);
}

const Case cases[] = {
    {"project_decimal", "project", Kind::forward, {UTM}},
    {"project_dms", "project", Kind::forward_dms, {UTM}},
    {"project_inverse", "project", Kind::inverse, {"--inverse", UTM}},
    {"transform_decimal", "transform", Kind::transform, {"--from", POTSDAM, "--to", UTM_WGS84}},
};

const bool registered = [] {
    for (const Case &c : cases)
        benchmark::RegisterBenchmark(c.name, BM_Text, c)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
