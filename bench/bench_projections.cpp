// Per-point cost of every projection in the benchmark's rows (bench/projections/*.h), forward and
// inverse: by a straight-line floor kernel of the same formulas where the family has one, by the
// object's own functions, and through the conversion frame. A table of ratios closes the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "projection_rows.h"
#include "vorn4/vorn4.h"

#include "bench_projection_families.inc"
#include "floor_references.h"

namespace {

using vorn_bench::ProjectionRow;

// Upper bound on the points per row. make() drops those that fail, so code further down takes its
// counts from the vectors and not from this constant.
constexpr int kPoints = 1024;

// A row made ready to time. It has no destructor: P is a plain pointer that copies of a Setup
// share, and main() frees it once after the runs. An empty error means the row can run; otherwise
// P may be null and the vectors empty or short.
struct Setup {
    const ProjectionRow *row = nullptr;
    std::string name;
    VORN P = nullptr;
    std::string error;          // why the row cannot run
    // The four vectors are filled together, so index i is the same point in each of them;
    // check_floors() relies on their equal length.
    std::vector<LP> geo;        // frame input: radians, absolute longitude
    std::vector<XY> grid;       // frame input: metres
    std::vector<LP> geo_unit;   // the projection's own input: longitude from lam0
    std::vector<XY> grid_unit;  // the projection's own input: unit earth, false origin removed
};

// Largest difference between a floor kernel's results and the object's own, in radians or unit
// lengths; a kernel that disagrees is not measuring the same mathematics.
constexpr double kFloorAgreement = 1e-9;

// Points spread over the row's working area, lon_half degrees about the central meridian; points
// the projection fails are left out.
Setup make(const ProjectionRow *row) {
    // A failure is returned in error rather than thrown, so that one bad row still shows up in the
    // report and the others run.
    Setup s;
    s.row = row;
    s.name = row->name ? row->name : row->id;
    s.P = vorn_init_plus(row->definition);
    if (!s.P) {
        s.error = std::string("set-up failed: ") + vorn_strerrno(*vorn_get_errno_ref());
        return s;
    }
    const VORN_LIST *entry = vorn_find_id(vorn_get_list_ref(), row->id);
    // Catches a row whose definition names a different projection from its id, which would
    // otherwise be timed under the wrong label.
    if (!entry || entry->descr == nullptr || *entry->descr != s.P->descr) {
        s.error = std::string("the definition does not set up ") + row->id;
        return s;
    }
    for (int i = 0; i < kPoints; ++i) {
        // The fractional part of i * 0.618... scatters the longitudes while v climbs evenly
        // through the latitudes. For i = 0, 1, 2 u is 0, 0.618, 0.236; with lon_half = 180, i = 1
        // lies about 42.5 degrees east of lam0. The half step in v keeps points off the exact
        // latitude limits.
        const double u = (i * 0.6180339887498949) - std::floor(i * 0.6180339887498949);
        const double v = (i + 0.5) / kPoints;
        const LP lp = {s.P->lam0 + (2 * u - 1) * row->lon_half * DEG_TO_RAD,
                       (row->lat_min + (row->lat_max - row->lat_min) * v) * DEG_TO_RAD};
        const XY xy = vorn_fwd(lp, s.P);
        // HUGE_VAL in x marks a failed point. Skipping it before any push keeps the four vectors
        // in step.
        if (xy.x == HUGE_VAL) continue;
        s.geo.push_back(lp);
        s.geo_unit.push_back(LP{lp.lam - s.P->lam0, lp.phi});
        s.grid.push_back(xy);
        // Back from the frame's output to the projection's own plane: scale by to_meter, take off
        // the false origin, then multiply by ra. With to_meter = 1, x0 = 500000 and ra = 1 /
        // 6378137, x = 1137813.7 becomes 0.1.
        s.grid_unit.push_back(XY{(xy.x * s.P->to_meter - s.P->x0) * s.P->ra, (xy.y * s.P->to_meter - s.P->y0) * s.P->ra});
    }
    // Fewer than 512 surviving points count as a failure.
    if (s.geo.size() < kPoints / 2) s.error = "most points fail";
    return s;
}

// A floor kernel must meet the row's 50-digit references, where the row has them.
std::string check_references(const Setup &s) {
    // Several entries may carry the same row name and each is checked. A row with no entry passes,
    // as the empty string returned at the end means no error.
    for (const vorn_bench::FloorReference &r : vorn_bench::kFloorReferences) {
        if (s.name != r.row) continue;
        // The tolerance is absolute up to a magnitude of 1 and relative above it: want = 250 with
        // tol = 1e-9 allows 2.5e-7. The comparison is written as a negated <= so that a NaN counts
        // as off.
        auto off = [](double got, double want, double tol) { return !(std::fabs(got - want) <= tol * std::max(1., std::fabs(want))); };
        for (size_t i = 0; i < r.count; ++i) {
            const vorn_bench::FloorPoint &p = r.points[i];
            if (s.row->floor_fwd) {
                const LP in = {p.lam, p.phi};
                XY out;
                s.row->floor_fwd(s.P, &in, &out, 1);
                if (off(out.x, p.x, r.tol_fwd) || off(out.y, p.y, r.tol_fwd)) return "forward floor kernel misses its reference";
            }
            if (s.row->floor_inv) {
                const XY in = {p.x, p.y};
                LP out;
                s.row->floor_inv(s.P, &in, &out, 1);
                // The longitude as a distance on the ground: near a pole it is ill-conditioned by 1 / cos(phi).
                const double ground = std::fabs(out.lam - p.lam) * std::cos(p.phi);
                // With phi at 89.9 degrees the cosine is about 0.00175, so a longitude error of
                // 1e-9 radians counts as only 1.7e-12. The latitude is compared without such
                // scaling.
                if (!(ground <= r.tol_inv) || off(out.phi, p.phi, r.tol_inv)) return "inverse floor kernel misses its reference";
            }
        }
    }
    return "";
}

// The floor kernels must give the object's own results.
void check_floors(Setup &s) {
    // Keeps the error make() found, and stops before P is used, which is null when set-up failed.
    if (!s.error.empty()) return;
    s.error = check_references(s);
    if (!s.error.empty()) return;
    const size_t n = s.geo.size();
    if (s.row->floor_fwd) {
        std::vector<XY> out(n);
        s.row->floor_fwd(s.P, s.geo_unit.data(), out.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const XY own = s.P->fwd(s.geo_unit[i], s.P);
            // Negated so that NaN fails too, including the NaN from subtracting two equal
            // infinities.
            if (!(std::fabs(own.x - out[i].x) <= kFloorAgreement && std::fabs(own.y - out[i].y) <= kFloorAgreement)) {
                s.error = "forward floor kernel disagrees with the projection";
                return;
            }
        }
    }
    // A null inv means the projection has no inverse, so there is nothing to compare a kernel
    // with.
    if (s.row->floor_inv && s.P->inv) {
        std::vector<LP> out(n);
        s.row->floor_inv(s.P, s.grid_unit.data(), out.data(), n);
        for (size_t i = 0; i < n; ++i) {
            const LP own = s.P->inv(s.grid_unit[i], s.P);
            if (!(std::fabs(own.lam - out[i].lam) <= kFloorAgreement && std::fabs(own.phi - out[i].phi) <= kFloorAgreement)) {
                s.error = "inverse floor kernel disagrees with the projection";
                return;
            }
        }
    }
}

void per_point(benchmark::State &state, size_t points) {
    // Call this after the timing loop, with the number of points one iteration handled. The
    // counter is multiplied by the iterations, divided by the time and then inverted: 1024 points
    // in 1000 iterations taking 0.1024 s give 1e-7, that is 100 ns per point.
    state.SetItemsProcessed(state.iterations() * points);
    // Seconds per point (shown with an SI prefix, n for nanoseconds).
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(points),
                                                     benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void floor_fwd(benchmark::State &state, const Setup *s) {
    // Allocated outside the timed loop, so the kernel is charged for computing and storing but not
    // for the allocation.
    std::vector<XY> out(s->geo_unit.size());
    for (auto _ : state) {
        s->row->floor_fwd(s->P, s->geo_unit.data(), out.data(), out.size());
        // The results are summed and handed to DoNotOptimize so the compiler can't drop the work.
        // The own and frame variants do the same sum, which keeps that cost common to the three.
        double acc = 0;
        for (const XY &xy : out) acc += xy.x + xy.y;
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, out.size());
}

// Calls through the object's function pointer once per point, whereas the floor kernel takes the
// whole array in one call. The input is therefore geo_unit, with lam0 already removed.
void own_fwd(benchmark::State &state, const Setup *s) {
    for (auto _ : state) {
        double acc = 0;
        for (const LP &lp : s->geo_unit) {
            const XY xy = s->P->fwd(lp, s->P);
            acc += xy.x + xy.y;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, s->geo_unit.size());
}

// Takes geo, with absolute longitudes, since here vorn_fwd does the work around the projection
// that own_fwd leaves out.
void frame_fwd(benchmark::State &state, const Setup *s) {
    for (auto _ : state) {
        double acc = 0;
        for (const LP &lp : s->geo) {
            const XY xy = vorn_fwd(lp, s->P);
            acc += xy.x + xy.y;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, s->geo.size());
}

void floor_inv(benchmark::State &state, const Setup *s) {
    std::vector<LP> out(s->grid_unit.size());
    for (auto _ : state) {
        s->row->floor_inv(s->P, s->grid_unit.data(), out.data(), out.size());
        double acc = 0;
        for (const LP &lp : out) acc += lp.lam + lp.phi;
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, out.size());
}

void own_inv(benchmark::State &state, const Setup *s) {
    for (auto _ : state) {
        double acc = 0;
        for (const XY &xy : s->grid_unit) {
            const LP lp = s->P->inv(xy, s->P);
            acc += lp.lam + lp.phi;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, s->grid_unit.size());
}

// Starts from grid, the unscaled output of vorn_fwd, and not from grid_unit as own_inv does.
void frame_inv(benchmark::State &state, const Setup *s) {
    for (auto _ : state) {
        double acc = 0;
        for (const XY &xy : s->grid) {
            const LP lp = vorn_inv(xy, s->P);
            acc += lp.lam + lp.phi;
        }
        benchmark::DoNotOptimize(acc);
    }
    per_point(state, s->grid.size());
}

// Stands in for a row that can't run. After SkipWithError the loop makes no iterations, and the
// message reaches the reporter as an errored run.
void failed(benchmark::State &state, const Setup *s) {
    state.SkipWithError(s->error.c_str());
    for (auto _ : state) {
    }
}

// These are the last part of the registered benchmark names, and their order fixes the meaning of
// v[0] to v[2] in Finalize(). Change them together with the names in main().
const char *const kVariants[] = {"floor", "own", "frame"};

// The console's output, and at the end the CPU time per point of each row and its ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.error_occurred) {
                // Cuts the row name out of "dir/row/variant": in "fwd/merc/own" the last slash is
                // at 8, so 4 characters from position 4 give "merc".
                errors_[r.run_name.function_name.substr(4, r.run_name.function_name.rfind('/') - 4)] = r.error_message;
                continue;
            }
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            // With repetitions, other aggregates such as mean and stddev are ignored. Single runs
            // overwrite each other until a median arrives, and after that they no longer replace
            // it.
            if (r.run_type == Run::RT_Aggregate && !median) continue;
            const std::string name = r.run_name.function_name;
            if (!median && medians_.count(name)) continue;
            auto it = r.counters.find("per_point");
            if (it == r.counters.end()) continue;
            ns_[name] = it->second.value * 1e9;
            if (median) medians_[name] = true;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::FILE *out = stdout;
        std::fprintf(out,
                     "\nCPU ns per point and ratios (floor: straight-line kernel, own: the object's function, "
                     "frame: vorn_fwd/vorn_inv)\n");
        std::fprintf(out, "%-10s %-4s %8s %8s %8s %10s %12s %10s\n", "row", "dir", "floor", "own", "frame", "own/floor",
                     "frame/floor", "frame/own");
        // Uses rows_ for the order of the table, as the maps would sort it by name.
        for (const std::string &row : rows_) {
            auto err = errors_.find(row);
            if (err != errors_.end()) std::fprintf(out, "%-10s error: %s\n", row.c_str(), err->second.c_str());
            for (const char *dir : {"fwd", "inv"}) {
                // Zero stands for "not measured", for example a row without a floor kernel or a
                // variant left out by a filter.
                double v[3] = {0, 0, 0};
                for (int k = 0; k < 3; ++k) {
                    auto it = ns_.find(std::string(dir) + "/" + row + "/" + kVariants[k]);
                    if (it != ns_.end()) v[k] = it->second;
                }
                // A direction with neither own nor frame times gets no line, such as the inverse
                // of a projection that lacks one.
                if (v[1] == 0 && v[2] == 0) continue;
                // Cuts the text instead of rounding: 12.345678 prints as 12.3456, and a ratio of
                // 1.239999 as 1.239. Missing values print as a dash.
                auto cell = [](double x) { return x > 0 ? std::to_string(x).substr(0, 7) : std::string("-"); };
                auto ratio = [](double a, double b) { return a > 0 && b > 0 ? std::to_string(a / b).substr(0, 5) : std::string("-"); };
                std::fprintf(out, "%-10s %-4s %8s %8s %8s %10s %12s %10s\n", row.c_str(), dir, cell(v[0]).c_str(),
                             cell(v[1]).c_str(), cell(v[2]).c_str(), ratio(v[1], v[0]).c_str(), ratio(v[2], v[0]).c_str(),
                             ratio(v[2], v[1]).c_str());
            }
        }
    }

    // Filled by main() before the runs. The names must equal the middle part of the benchmark
    // names, or the lookups in Finalize() find nothing.
    std::vector<std::string> rows_;

private:
    std::map<std::string, double> ns_;
    std::map<std::string, bool> medians_;
    std::map<std::string, std::string> errors_;
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    // A registered id that no family header gives a row is measured on its registry row's example,
    // over the world (ids of three coordinates and the geographic ones have no planar map to time).
    static std::vector<ProjectionRow> generated;
    // The registry ends at an entry with a null id.
    for (const VORN_LIST *l = vorn_get_list_ref(); l->id; ++l) {
        bool has_row = false;
        for (const ProjectionRow *row : vorn_bench::projection_rows()) has_row = has_row || strcmp(row->id, l->id) == 0;
        const VORN_PROJECTION_FACTS *f = vorn_get_projection_facts(l->id);
        if (!has_row && f && !(f->forms & VORN_FORM_3D) && f->family != VORN_FAMILY_GEOGRAPHIC)
            generated.push_back(ProjectionRow{l->id, nullptr, f->example, 180, -81, 81, nullptr, nullptr});
    }
    // A second pass on purpose: pointers taken while generated was still growing would dangle
    // after a reallocation.
    for (const ProjectionRow &row : generated) vorn_bench::projection_rows().push_back(&row);
    static std::vector<Setup> setups;
    setups.reserve(vorn_bench::projection_rows().size());
    for (const ProjectionRow *row : vorn_bench::projection_rows()) {
        setups.push_back(make(row));
        check_floors(setups.back());
    }
    for (const Setup &s : setups) {
        reporter.rows_.push_back(s.name);
        // The benchmarks keep this pointer until they run, so setups must not grow or be reordered
        // from here on.
        const Setup *p = &s;
        // One entry under the forward name is enough to carry the error into the table. The
        // continue also avoids reading s.P->inv through a null P.
        if (!s.error.empty()) {
            benchmark::RegisterBenchmark(("fwd/" + s.name + "/own").c_str(), failed, p);
            continue;
        }
        if (s.row->floor_fwd) benchmark::RegisterBenchmark(("fwd/" + s.name + "/floor").c_str(), floor_fwd, p);
        benchmark::RegisterBenchmark(("fwd/" + s.name + "/own").c_str(), own_fwd, p);
        benchmark::RegisterBenchmark(("fwd/" + s.name + "/frame").c_str(), frame_fwd, p);
        if (!s.P->inv) continue;
        if (s.row->floor_inv) benchmark::RegisterBenchmark(("inv/" + s.name + "/floor").c_str(), floor_inv, p);
        benchmark::RegisterBenchmark(("inv/" + s.name + "/own").c_str(), own_inv, p);
        benchmark::RegisterBenchmark(("inv/" + s.name + "/frame").c_str(), frame_inv, p);
    }
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Freed only after the runs, because the registered benchmarks use these objects.
    for (Setup &s : setups) vorn_free(s.P);
    return 0;
}
