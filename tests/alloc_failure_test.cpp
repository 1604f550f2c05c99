// Every allocation of a call may fail, one at a time: the call then fails with ENOMEM (or its
// stated code) or gives exactly what it gives with memory to spare, objects made before stay
// usable, and a later call works. Leaks show in the sanitizer build, whose leak checker sees every
// block a failed call left behind.
#include <gtest/gtest.h>

#include <errno.h>
#include <math.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "vorn4/datum.h"
#include "vorn4/definitions.h"
#include "vorn4/grids.h"
#include "vorn4/resources.h"
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/allocation_faults.h"
#include "support/grid_writer.h"
#include "support/objects.h"

#ifdef VORN_HAVE_HOSTBRIDGE
#include "support/shapefile_writer.h"
#include "hostbridge/vorn4Control.h"
#endif

namespace {

using vorn_test::Object;

// The rows of the every-projection walk, read here for their definitions and grid centres.
enum Property { ANY,
                CONFORMAL,
                EQUAL_AREA,
                EQUIDISTANT };
enum Extent { BOUNDED,
              PERIODIC };
struct Row {
    const char *id;
    const char *def;
    double lon_c, lat_c, lon_half, lat_half, tol;
    Property property = ANY;
    Extent extent = BOUNDED;
};
const Row kRows[] = {
#include "all_projection_cases.inc"
};

constexpr double D2R = M_PI / 180;

// Same doubles, NaN matching NaN: a failed point is as much the object's behaviour as a mapped one.
bool same(double a, double b) { return a == b || (isnan(a) && isnan(b)); }

std::string def_of(VORN P) {
    char *text = vorn_get_def(P, 0);
    std::string s = text ? text : "(none)";
    vorn_dalloc(text);
    return s;
}

// What an object does: its definition text and where it sends one point and back.
struct Behaviour {
    std::string def;
    XY xy;
    LP lp;
    bool operator==(const Behaviour &o) const {
        return def == o.def && same(xy.x, o.xy.x) && same(xy.y, o.xy.y) && same(lp.lam, o.lp.lam) &&
               same(lp.phi, o.lp.phi);
    }
};

Behaviour behaviour(VORN P, LP at) {
    Behaviour b{def_of(P), vorn_fwd(at, P), LP{HUGE_VAL, HUGE_VAL}};
    if (P->inv && b.xy.x != HUGE_VAL) b.lp = vorn_inv(b.xy, P);
    return b;
}

class AllocFailure : public vorn_test::ResourceDirTest {
protected:
    void SetUp() override {
        vorn_clear_initcache();
        ResourceDirTest::SetUp();
    }
    void TearDown() override {
        ResourceDirTest::TearDown();
        vorn_clear_initcache();
    }

    // Sweeps initialisation of `text`: each run gives no object with ENOMEM, or one that behaves as
    // the reference does; the reference, made before, is untouched. Between runs, between() puts
    // back what a run may change (the init cache). Gives the allocations of a whole run.
    long sweep_init(
        const std::string &text, LP at, const std::function<void()> &between = [] {}) {
        SCOPED_TRACE(text);
        Object R(make(text));
        EXPECT_TRUE(R) << "error " << vorn_ctx_get_errno(ctx);
        if (!R) return 0;
        const Behaviour reference = behaviour(R.get(), at);
        between();
        const long allocations = vorn_test::sweep_allocation_failures(
            [&] { return Object(make(text)); },
            [&](long n, bool fired, Object P) {
                if (P) {
                    EXPECT_TRUE(behaviour(P.get(), at) == reference) << "allocation " << n;
                } else {
                    EXPECT_TRUE(fired) << "allocation " << n;
                    EXPECT_EQ(vorn_ctx_get_errno(ctx), ENOMEM) << "allocation " << n;
                }
                P.reset();
                between();
            });
        EXPECT_TRUE(behaviour(R.get(), at) == reference);
        return allocations;
    }
};

// Every projection's set-up, through each row of the walk: the private records, the inner objects
// of the oblique and interrupted forms, the series tables.
TEST_F(AllocFailure, EveryProjectionSetUp) {
    for (const Row &row : kRows) {
        const LP at{(row.lon_c + row.lon_half / 3) * D2R, (row.lat_c + row.lat_half / 3) * D2R};
        EXPECT_GT(sweep_init(row.def, at), 1) << row.def;
    }
}

// Definitions through the resource files and the tables of named figures and datums.
TEST_F(AllocFailure, DefinitionsThroughFilesAndTables) {
    write("vorn_def.dat", "<general> ellps=WGS84 <>\n<merc> lat_ts=10 <>\n<utm> south <>\n");
    write("oom.init", "# sections for the sweep\n<s> vorn=tmerc lat_0=10 k=0.9996 <>\n<t> vorn=utm zone=33 <>\n");
    const LP at{12 * D2R, 40 * D2R};
    struct Case {
        const char *text;
        bool warm;  // the init cache holds the sections before the sweep and keeps them throughout
    } cases[] = {
        {"+vorn=utm +zone=32 +ellps=WGS84 +no_defs", false},
        {"+vorn=merc +lon_0=3", false},                     // both sections of the defaults
        {"+init=oom.init:s +ellps=intl +units=ft", false},  // the file is read and cached at each run
        {"+init=oom.init:s +ellps=intl +units=ft", true},   // served from the cache
        {"+init=oom.init:t +init=oom.init:s +datum=NAD27", true},
        {"+vorn=tmerc +datum=potsdam +lon_0=12", false},
        {"+vorn=latlong +ellps=krass +towgs84=24,-123,-94,0.02,-0.25,-0.13,1.1", false},
        {"+vorn=latlong +a=6378137 +rf=298.257 +pm=paris +R_A", false},
    };
    for (const Case &c : cases) {
        vorn_clear_initcache();
        if (c.warm) {
            Object warmer(make(c.text));
            ASSERT_TRUE(warmer) << c.text;
            EXPECT_GT(sweep_init(c.text, at), 1);
        } else {
            EXPECT_GT(sweep_init(c.text, at, [] { vorn_clear_initcache(); }), 1);
        }
    }
}

// A warm cache serves its sections without the file, also when copying one out runs short of
// memory: the call fails with ENOMEM rather than going back to the file (and caching it twice).
TEST_F(AllocFailure, CachedSectionWithoutItsFile) {
    write("gone.init", "<s> vorn=tmerc lat_0=10 ellps=intl <>\n");
    const std::string text = "+init=gone.init:s +no_defs";
    Object warmer(make(text));
    ASSERT_TRUE(warmer);
    ASSERT_EQ(remove(dir.file("gone.init").c_str()), 0);
    EXPECT_GT(sweep_init(text, LP{1 * D2R, 11 * D2R}), 1);
}

// The queries that build new text or a new object from an existing one.
TEST_F(AllocFailure, QueriesOfAnObject) {
    const char *texts[] = {
        "+vorn=tmerc +ellps=intl +lat_0=10 +towgs84=1,2,3 +units=us-ft +no_defs",
        "+vorn=ob_tran +o_vorn=merc +o_lat_p=40 +R=6371000 +no_defs",
        "+vorn=utm +zone=32 +datum=NAD27 +no_defs",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        Object P(make(text));
        ASSERT_TRUE(P);
        const std::string def = def_of(P.get());
        long n = vorn_test::sweep_allocation_failures(
            [&] { return vorn_get_def(P.get(), 0); },
            [&](long k, bool fired, char *got) {
                if (got) {
                    EXPECT_EQ(got, def) << "allocation " << k;
                } else {
                    EXPECT_TRUE(fired);
                    EXPECT_EQ(vorn_ctx_get_errno(ctx), ENOMEM) << "allocation " << k;
                }
                vorn_dalloc(got);
            });
        EXPECT_GE(n, 1);

        Object L(vorn_latlong_from_vorn(P.get()));
        ASSERT_TRUE(L);
        const std::string latlong = def_of(L.get());
        n = vorn_test::sweep_allocation_failures(
            [&] { return Object(vorn_latlong_from_vorn(P.get())); },
            [&](long k, bool fired, Object got) {
                if (got) {
                    EXPECT_EQ(def_of(got.get()), latlong) << "allocation " << k;
                } else {
                    EXPECT_TRUE(fired);
                    EXPECT_EQ(vorn_ctx_get_errno(ctx), ENOMEM) << "allocation " << k;
                }
            });
        EXPECT_GT(n, 1);
        EXPECT_EQ(def_of(P.get()), def);
    }
}

// Contexts: none or a whole one; the default and contexts made before stay as they were.
TEST_F(AllocFailure, ContextCreation) {
    vorn_ctx_set_errno(ctx, 7);
    const long n = vorn_test::sweep_allocation_failures([] { return vorn_test::Context(vorn_ctx_alloc()); },
                                                        [&](long k, bool fired, vorn_test::Context got) {
                                                            if (got) {
                                                                EXPECT_EQ(vorn_ctx_get_errno(got.get()), 0);
                                                                Object P(vorn_init_plus_ctx(got.get(), "+vorn=latlong +R=1"));
                                                                EXPECT_TRUE(P) << "allocation " << k;
                                                            } else {
                                                                EXPECT_TRUE(fired);
                                                            }
                                                        });
    EXPECT_GE(n, 1);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), 7);
}

// Transformations between datums: the points come out as they do with memory to spare, or the
// call ends with ENOMEM.
TEST_F(AllocFailure, DatumTransformation) {
    struct Case {
        const char *from, *to;
        bool heights;
    } cases[] = {
        {"+vorn=latlong +datum=potsdam", "+vorn=utm +zone=33 +datum=WGS84", false},
        {"+vorn=latlong +ellps=intl +towgs84=-87,-98,-121", "+vorn=latlong +datum=NAD27", true},
        {"+vorn=geocent +ellps=GRS80", "+vorn=latlong +ellps=krass +towgs84=24,-123,-94,0.02,-0.25,-0.13,1.1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        Object S(make(c.from)), D(make(c.to));
        ASSERT_TRUE(S && D);
        const bool geocentric = S->is_geocent;
        const std::vector<double> x0 = geocentric ? std::vector<double>{3.9e6, 4.0e6} : std::vector<double>{0.23, 0.21};
        const std::vector<double> y0 = geocentric ? std::vector<double>{0.9e6, 1.0e6} : std::vector<double>{0.91, 0.9};
        const std::vector<double> z0 = geocentric ? std::vector<double>{4.9e6, 4.8e6} : std::vector<double>{10, 100};
        struct Points {
            std::vector<double> x, y, z;
            int code;
        };
        auto run = [&] {
            Points p{x0, y0, z0, 0};
            p.code = vorn_transform(S.get(), D.get(), 2, 1, p.x.data(), p.y.data(), c.heights ? p.z.data() : nullptr);
            return p;
        };
        const Points reference = run();
        ASSERT_EQ(reference.code, 0);
        vorn_test::sweep_allocation_failures(run, [&](long k, bool fired, Points p) {
            if (p.code == 0) {
                for (int i = 0; i < 2; ++i) {
                    EXPECT_TRUE(same(p.x[i], reference.x[i]) && same(p.y[i], reference.y[i])) << "allocation " << k;
                    if (c.heights) {
                        EXPECT_TRUE(same(p.z[i], reference.z[i])) << "allocation " << k;
                    }
                }
            } else {
                EXPECT_TRUE(fired);
                EXPECT_EQ(p.code, ENOMEM) << "allocation " << k;
            }
        });
    }
}

// Transformations through grid shifts of every format, geoid heights and a grid catalog, each run
// reading its grids and catalog afresh: the point comes out as with memory to spare, or the call
// fails with ENOMEM; a run that ran short leaves nothing cached that fails the next one.
TEST_F(AllocFailure, TransformationThroughGrids) {
    const auto field = [](double lon, double lat) { return 1.5 + 0.8 * (lon + 100) - 1.2 * (lat - 40); };
    const auto other = [](double lon, double lat) { return -2.5 + 0.3 * (lon + 100) + 0.7 * (lat - 40); };
    const vorn_test::ShiftGrid g = vorn_test::make_shift_grid(-100, 40, 0.5, 0.25, 5, 4, field, field);
    const vorn_test::ShiftGrid inner = vorn_test::make_shift_grid(-99.5, 40.25, 0.25, 0.125, 3, 3, other, field);
    const vorn_test::ShiftGrid apart = vorn_test::make_shift_grid(-90, 40, 0.5, 0.25, 3, 3, other, other);
    // Big-endian, with a second top-level grid read before the sub-grid the point falls in.
    write("a.gsb",
          vorn_test::ntv2_bytes({{"MAIN", "NONE", g}, {"APART", "NONE", apart}, {"INNER", "MAIN", inner}}, true));
    write("n1.dat", vorn_test::ntv1_bytes(g));
    write("b.ct2", vorn_test::ctable2_bytes(g, "test grid"));
    write("c.ct", vorn_test::ctable_bytes(inner, "inner grid"));
    vorn_test::HeightGrid h{-100, 40, 0.5, 0.25, 5, 4, std::vector<float>(20, 31.5f)};
    write("geoid.gtx", vorn_test::gtx_bytes(h));
    write("cat.txt",
          "catalog of test grids\nb.ct2,-100,40,-98,40.75,1,1990-01-01,\nc.ct,-100,40,-98,40.75,1,2010-01-01,\n");
    const char *to = "+vorn=latlong +datum=WGS84 +no_defs";
    const char *froms[] = {
        "+vorn=latlong +ellps=clrk66 +nadgrids=@none.gsb,a.gsb +no_defs",  // into the sub-grid
        "+vorn=latlong +ellps=clrk66 +nadgrids=n1.dat +no_defs",
        "+vorn=latlong +ellps=GRS80 +towgs84=0,0,0 +geoidgrids=geoid.gtx +no_defs",
        "+vorn=latlong +ellps=clrk66 +catalog=cat.txt +date=2004-01-01 +no_defs",  // both entries, in time
    };
    struct Outcome {
        bool made;
        int code;
        double x, y, z;
    };
    const double x0 = -99.2 * D2R, y0 = 40.3 * D2R, z0 = 100;
    auto fresh = [] {
        vorn_deallocate_grids();
        vorn_gc_unloadall(nullptr);
    };
    // A second pass with a search path that holds none of the files: an open that runs short of
    // memory must not be taken for a file missing from the directories searched after it.
    const std::string empty = dir.mkdir("empty");
    const char *search[] = {empty.c_str()};
    for (bool searched : {false, true}) {
        vorn_set_searchpath(searched ? 1 : 0, search);
        for (const char *from : froms) {
            SCOPED_TRACE(std::string(from) + (searched ? " with a search path" : ""));
            auto run = [&] {
                Object S(make(from));
                Object D(S ? make(to) : nullptr);
                Outcome o{S && D, 0, x0, y0, z0};
                if (o.made) o.code = vorn_transform(S.get(), D.get(), 1, 1, &o.x, &o.y, &o.z);
                return o;
            };
            const Outcome reference = run();
            ASSERT_TRUE(reference.made && reference.code == 0) << reference.code << " " << vorn_ctx_get_errno(ctx);
            ASSERT_TRUE(reference.x != x0 || reference.z != z0);  // the grid did shift
            fresh();
            const long n = vorn_test::sweep_allocation_failures(run, [&](long k, bool fired, Outcome o) {
                if (o.made && o.code == 0) {
                    EXPECT_TRUE(same(o.x, reference.x) && same(o.y, reference.y) && same(o.z, reference.z))
                        << "allocation " << k;
                } else {
                    EXPECT_TRUE(fired);
                    EXPECT_EQ(o.made ? o.code : vorn_ctx_get_errno(ctx), ENOMEM) << "allocation " << k;
                }
                // The grids and catalog a short run left cached serve the next run as they are.
                const Outcome again = run();
                EXPECT_TRUE(again.made && again.code == 0 && same(again.x, reference.x) && same(again.z, reference.z))
                    << "after allocation " << k << ": " << again.code;
                fresh();
            });
            EXPECT_GT(n, 2);
        }
    }
    vorn_set_searchpath(0, nullptr);
}

#ifdef VORN_HAVE_HOSTBRIDGE
// The host bridge's handles: a failed definition leaves its slot empty with ENOMEM in the default
// context, handles made before keep their objects, and zone selection releases the handle's object.
TEST_F(AllocFailure, HostBridgeHandles) {
    for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) ClearVorn4Control(i);
    std::vector<std::string> tokens = {"vorn=utm", "zone=32", "ellps=WGS84", "no_defs"};
    std::vector<char *> argv;
    for (std::string &t : tokens) argv.push_back(&t[0]);
    auto init = [&] { return InitVorn4Control(0, static_cast<int>(argv.size()), argv.data()); };
    const int kept = init();
    ASSERT_EQ(kept, 1);
    VORN before = setVorn4Ptr(kept);
    ASSERT_NE(before, nullptr);
    const std::string def = def_of(before);
    const long n = vorn_test::sweep_allocation_failures(init, [&](long k, bool fired, int slot) {
        ASSERT_EQ(slot, 2) << "allocation " << k;
        if (VORN P = setVorn4Ptr(slot)) {
            EXPECT_EQ(def_of(P), def) << "allocation " << k;
        } else {
            EXPECT_TRUE(fired);
            EXPECT_EQ(vorn_ctx_get_errno(vorn_get_default_ctx()), ENOMEM) << "allocation " << k;
        }
        ClearVorn4Control(slot);
    });
    EXPECT_GT(n, 1);
    EXPECT_EQ(setVorn4Ptr(kept), before);
    EXPECT_EQ(def_of(before), def);

    ASSERT_TRUE(vorn_test::write_zone_fixtures(dir.path()));
    std::string shp = dir.file("square");
    vorn_test::sweep_allocation_failures([&] { return Initialize(kept, 5, 5, &shp[0]); },
                                         [&](long k, bool, int zone) { EXPECT_EQ(zone, 3) << "allocation " << k; });
    EXPECT_EQ(setVorn4Ptr(kept), nullptr);
    for (int i = 0; i < VORN4_HANDLE_SLOTS; ++i) ClearVorn4Control(i);
}
#endif

}  // namespace
