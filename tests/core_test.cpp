// Contexts, errors, logging, memory, locks, the parameter list and number reading.
#include "core/vorn_internal.h"
#include "core/vorn_nearest.h"

#include "support/allocation_faults.h"
#include "support/objects.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <locale.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

using vorn_test::ParamList;

struct Context {
    vornCtx ctx = vorn_ctx_alloc();
    ~Context() { vorn_ctx_free(ctx); }
};

TEST(ErrorMessages, EveryRangeOfCodes) {
    EXPECT_EQ(vorn_strerrno(0), nullptr);
    EXPECT_STREQ(vorn_strerrno(-1), "no arguments in initialization list");
    EXPECT_STREQ(vorn_strerrno(-19), "acos/asin: |arg| >1.+1e-14");
    EXPECT_STREQ(vorn_strerrno(-39), "both n & m must be spec'd and > 0");
    EXPECT_STREQ(vorn_strerrno(-49), "invalid sweep axis, choose x or y");
    EXPECT_STREQ(vorn_strerrno(-50), "invalid projection system error (-50)");
    EXPECT_STREQ(vorn_strerrno(-99), "invalid projection system error (-99)");
    EXPECT_STREQ(vorn_strerrno(2), "no system list, errno: 2\n");
    // The longest formatted text still fits the shared buffer.
    EXPECT_STREQ(vorn_strerrno(INT32_MIN), "invalid projection system error (-2147483648)");
    for (int code = -1; code >= -49; --code) {
        ASSERT_NE(vorn_strerrno(code), nullptr) << code;
        EXPECT_GT(strlen(vorn_strerrno(code)), 4u) << code;
    }
}

TEST(Contexts, ErrorSlotsAndProcessWideErrno) {
    Context c;
    ASSERT_NE(c.ctx, nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(c.ctx), 0);
    vorn_ctx_set_errno(c.ctx, VORN_ERR_BAD_DMS);
    EXPECT_EQ(vorn_ctx_get_errno(c.ctx), -16);
    EXPECT_EQ(*vorn_get_errno_ref(), -16);
    // Clearing a context leaves the process-wide code alone.
    vorn_ctx_set_errno(c.ctx, 0);
    EXPECT_EQ(vorn_ctx_get_errno(c.ctx), 0);
    EXPECT_EQ(*vorn_get_errno_ref(), -16);
    // A new context starts without error even when the default holds one.
    vorn_ctx_set_errno(vorn_get_default_ctx(), -5);
    Context fresh;
    EXPECT_EQ(vorn_ctx_get_errno(fresh.ctx), 0);
    vorn_ctx_set_errno(vorn_get_default_ctx(), 0);
}

// The default context is not the caller's to release; freeing it must not hand a static to free().
TEST(Contexts, FreeingTheDefaultContextIsIgnored) {
    vornCtx def = vorn_get_default_ctx();
    vorn_ctx_free(def);
    vorn_ctx_free(nullptr);
    EXPECT_EQ(vorn_get_default_ctx(), def);
    EXPECT_EQ(vorn_ctx_get_fileapi(def), vorn_get_default_fileapi());
}

TEST(Contexts, AllocatedContextCopiesTheDefault) {
    vornCtx def = vorn_get_default_ctx();
    EXPECT_EQ(vorn_ctx_get_fileapi(def), vorn_get_default_fileapi());
    int marker = 0;
    vorn_ctx_set_app_data(def, &marker);
    Context c;
    EXPECT_EQ(vorn_ctx_get_app_data(c.ctx), &marker);
    EXPECT_EQ(vorn_ctx_get_fileapi(c.ctx), vorn_get_default_fileapi());
    vorn_ctx_set_app_data(def, nullptr);
}

// The default context reads VORN_DEBUG once, so each case runs in a child process.
TEST(ContextsDeathTest, DebugLevelFromEnvironment) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, default context untouched
    struct Case {
        const char *value;
        int level;
    } cases[] = {{"0", 3}, {"abc", 3}, {"-4", 3}, {"2", 2}, {"1", 1}, {"7", 7}, {nullptr, 0}};
    for (const Case &c : cases) {
        EXPECT_EXIT(
            {
                if (c.value)
                    setenv("VORN_DEBUG", c.value, 1);
                else
                    unsetenv("VORN_DEBUG");
                exit(vorn_get_default_ctx()->debug_level);
            },
            ::testing::ExitedWithCode(c.level), "")
            << (c.value ? c.value : "(unset)");
    }
}

struct LogCapture {
    std::vector<std::pair<int, std::string>> lines;
    static void sink(void *app, int level, const char *msg) {
        static_cast<LogCapture *>(app)->lines.emplace_back(level, msg);
    }
};

TEST(Logging, LevelsAgainstDebugLevel) {
    Context c;
    LogCapture cap;
    vorn_ctx_set_logger(c.ctx, LogCapture::sink);
    vorn_ctx_set_app_data(c.ctx, &cap);
    for (int debug = 0; debug <= 3; ++debug) {
        vorn_ctx_set_debug(c.ctx, debug);
        cap.lines.clear();
        vorn_log(c.ctx, LOG_LEVEL_DEBUG_MAJOR, "grid %s at %d", "conus", 7);
        if (debug >= 2) {
            ASSERT_EQ(cap.lines.size(), 1u) << debug;
            EXPECT_EQ(cap.lines[0].first, 2);
            EXPECT_EQ(cap.lines[0].second, "grid conus at 7");
        } else {
            EXPECT_TRUE(cap.lines.empty()) << debug;
        }
    }
}

TEST(Logging, LongMessageIsBoundedNotOverrun) {
    Context c;
    LogCapture cap;
    vorn_ctx_set_logger(c.ctx, LogCapture::sink);
    vorn_ctx_set_app_data(c.ctx, &cap);
    vorn_ctx_set_debug(c.ctx, 3);
    std::string huge(150000, 'x');
    vorn_log(c.ctx, 1, "%s", huge.c_str());
    ASSERT_EQ(cap.lines.size(), 1u);
    EXPECT_EQ(cap.lines[0].second.size(), 99999u);
}

TEST(Logging, StderrLoggerAddsNewline) {
    testing::internal::CaptureStderr();
    vorn_stderr_logger(nullptr, 1, "hello");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "hello\n");
}

TEST(Memory, ErrnoContractAndOverflow) {
    errno = 0;
    void *p = vorn_malloc(64);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(errno, 0);
    vorn_dalloc(p);

    errno = EINVAL;  // an errno already present is the caller's business
    p = vorn_malloc(16);
    EXPECT_EQ(errno, EINVAL);
    vorn_dalloc(p);

    errno = 0;
    auto *z = static_cast<unsigned char *>(vorn_calloc(10, 7));
    ASSERT_NE(z, nullptr);
    for (int i = 0; i < 70; ++i) EXPECT_EQ(z[i], 0);
    EXPECT_EQ(vorn_dealloc(z), nullptr);
    EXPECT_EQ(vorn_dealloc(nullptr), nullptr);

    EXPECT_EQ(vorn_calloc(SIZE_MAX / 2 + 2, 2), nullptr);
}

// The fault hook fails exactly the armed allocation, whichever helper makes it, counts every
// attempt, and leaves the helpers alone once disarmed.
TEST(Memory, FaultHookFailsTheArmedAllocationOnly) {
    struct Case {
        long fail_at;
        std::vector<bool> succeeds;  // of four allocations: malloc, calloc, malloc, calloc
    } cases[] = {
        {0, {true, true, true, true}},
        {1, {false, true, true, true}},
        {2, {true, false, true, true}},
        {4, {true, true, true, false}},
        {5, {true, true, true, true}},
    };
    for (const auto &c : cases) {
        std::vector<bool> got;
        std::vector<int> errnos;
        {
            vorn_test::AllocationFailure armed(c.fail_at);
            for (int i = 0; i < 4; ++i) {
                errno = 0;
                void *p = i % 2 ? vorn_calloc(3, 8) : vorn_malloc(24);
                got.push_back(p != nullptr);
                errnos.push_back(errno);
                vorn_dalloc(p);
            }
            EXPECT_EQ(armed.count(), 4) << c.fail_at;
            EXPECT_EQ(armed.fired(), c.fail_at >= 1 && c.fail_at <= 4) << c.fail_at;
        }
        EXPECT_EQ(got, c.succeeds) << c.fail_at;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(errnos[i], c.succeeds[i] ? 0 : ENOMEM) << c.fail_at << ", " << i;
        // Disarmed: nothing fails and nothing is counted.
        const long counted = vorn_fault_count();
        void *p = vorn_malloc(8);
        EXPECT_NE(p, nullptr);
        vorn_dalloc(p);
        EXPECT_EQ(vorn_fault_count(), counted);
    }
    // An overflowing calloc fails before it allocates, so it is not counted.
    EXPECT_EQ(vorn_test::count_allocations([] { EXPECT_EQ(vorn_calloc(SIZE_MAX / 2 + 2, 2), nullptr); }), 0);
}

// The sweep fails each allocation of a call in turn and stops after the first clean run.
TEST(Memory, SweepFailsEveryAllocationInTurn) {
    std::vector<long> fired_at;
    const auto three = [] {
        int ok = 0;
        for (int i = 0; i < 3; ++i) {
            void *p = vorn_malloc(16);
            ok += p != nullptr;
            vorn_dalloc(p);
        }
        return ok;
    };
    const long n = vorn_test::sweep_allocation_failures(three, [&](long at, bool fired, int ok) {
        EXPECT_EQ(ok, fired ? 2 : 3) << at;
        if (fired) fired_at.push_back(at);
    });
    EXPECT_EQ(n, 3);
    EXPECT_EQ(fired_at, (std::vector<long>{1, 2, 3}));
}

TEST(Locks, RecursiveAndSharedAcrossThreads) {
    vorn_acquire_lock();
    vorn_acquire_lock();  // re-entrant on one thread
    std::atomic<bool> entered{false};
    std::thread other([&] {
        vorn_acquire_lock();
        entered = true;
        vorn_release_lock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(entered.load());  // excluded while this thread holds it
    vorn_release_lock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(entered.load());  // still held once
    vorn_release_lock();
    other.join();
    EXPECT_TRUE(entered.load());
    vorn_cleanup_lock();
}

// First use of the default context races with context allocation on many threads.
TEST(ContextsDeathTest, DefaultContextSetUpFromManyThreads) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::atomic<int> bad{0};
            std::atomic<bool> go{false};
            for (int t = 0; t < 8; ++t) {
                threads.emplace_back([&] {
                    while (!go) {
                    }
                    for (int i = 0; i < 200; ++i) {
                        vornCtx c = (i % 2) ? vorn_ctx_alloc() : nullptr;
                        vornCtx d = vorn_get_default_ctx();
                        if (d->logger != vorn_stderr_logger || d->fileapi != vorn_get_default_fileapi()) ++bad;
                        if (c && (c->logger != vorn_stderr_logger || c->fileapi != d->fileapi)) ++bad;
                        vorn_ctx_free(c);
                    }
                });
            }
            go = true;
            for (auto &t : threads) t.join();
            exit(bad.load() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(Parameters, MakeParamDropsOnePlus) {
    char a[] = "+ellps=GRS80", b[] = "++x", c[] = "k";
    paralist *pa = vorn_mkparam(a), *pb = vorn_mkparam(b), *pc = vorn_mkparam(c);
    EXPECT_STREQ(pa->param, "ellps=GRS80");
    EXPECT_STREQ(pb->param, "+x");
    EXPECT_STREQ(pc->param, "k");
    EXPECT_EQ(pa->used, 0);
    EXPECT_EQ(pa->next, nullptr);
    vorn_dalloc(pa);
    vorn_dalloc(pb);
    vorn_dalloc(pc);
}

TEST(Parameters, KeyMatchingAndPresence) {
    ParamList with_k0({"k_0=2"});
    EXPECT_EQ(vorn_param(nullptr, with_k0.head, "tk").i, 0);
    EXPECT_EQ(vorn_param(nullptr, with_k0.head, "tk_0").i, 1);
    EXPECT_EQ(with_k0.head->used, 0);  // presence tests do not mark

    ParamList bare_k({"k"});
    EXPECT_EQ(vorn_param(nullptr, bare_k.head, "tk").i, 1);
    EXPECT_EQ(bare_k.head->used, 0);

    // First match wins; later duplicates are neither read nor marked.
    ParamList twice({"lat_0=10", "lat_0=20"});
    EXPECT_DOUBLE_EQ(vorn_param(nullptr, twice.head, "rlat_0").f, 10 * DEG_TO_RAD);
    EXPECT_EQ(twice.node(0)->used, 1);
    EXPECT_EQ(twice.node(1)->used, 0);

    // A bare key read as a number gives 0 and counts as used.
    ParamList bare_x({"x_0"});
    EXPECT_EQ(vorn_param(nullptr, bare_x.head, "dx_0").f, 0.0);
    EXPECT_EQ(bare_x.head->used, 1);
}

TEST(Parameters, TypedValues) {
    ParamList pl({"zone=32", "x_0=500000.5", "lon_0=10d30'E", "ellps=WGS84", "south", "over=f", "geoc=yes",
                  "empty="});
    Context c;
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "izone").i, 32);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "dx_0").f, 500000.5);
    EXPECT_DOUBLE_EQ(vorn_param(c.ctx, pl.head, "rlon_0").f, 10.5 * DEG_TO_RAD);
    EXPECT_STREQ(vorn_param(c.ctx, pl.head, "sellps").s, "WGS84");
    EXPECT_STREQ(vorn_param(c.ctx, pl.head, "sempty").s, "");
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "bsouth").i, 1);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "bover").i, 0);
    EXPECT_EQ(vorn_ctx_get_errno(c.ctx), 0);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "bgeoc").i, 0);
    EXPECT_EQ(vorn_ctx_get_errno(c.ctx), VORN_ERR_BAD_BOOLEAN);

    // Absent keys.
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "tnone").i, 0);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "inone").i, 0);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "bnone").i, 0);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "snone").s, nullptr);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "dnone").f, 0.0);
    EXPECT_EQ(vorn_param(c.ctx, pl.head, "rnone").f, 0.0);
}

// An unknown type letter is the caller's mistake: reported on the context and in the log, a zero
// answer, and the process goes on.
TEST(Parameters, UnknownTypeLetter) {
    ParamList pl({"zone=32"});
    for (const char *request : {"xzone", "Izone", "", "?"}) {
        SCOPED_TRACE(request);
        Context c;
        std::string logged;
        vorn_ctx_set_debug(c.ctx, LOG_LEVEL_ERROR);
        vorn_ctx_set_app_data(c.ctx, &logged);
        vorn_ctx_set_logger(c.ctx, [](void *data, int level, const char *msg) {
            if (level == LOG_LEVEL_ERROR) *static_cast<std::string *>(data) += msg;
        });
        const VORNVALUE v = vorn_param(c.ctx, pl.head, request);
        EXPECT_EQ(v.i, 0);
        EXPECT_EQ(vorn_ctx_get_errno(c.ctx), EINVAL);
        EXPECT_NE(logged.find("invalid request to vorn_param"), std::string::npos) << logged;
        EXPECT_EQ(pl.head->used, 0);
    }
}

TEST(Parameters, BooleanTable) {
    struct Case {
        const char *token;
        int value;
        int err;
    } cases[] = {{"south", 1, 0}, {"south=T", 1, 0}, {"south=true", 1, 0}, {"south=t", 1, 0}, {"south=F", 0, 0}, {"south=false", 0, 0}, {"south=yes", 0, -8}, {"south=1", 0, -8}};
    for (const Case &c : cases) {
        ParamList pl({c.token});
        Context ctx;
        EXPECT_EQ(vorn_param(ctx.ctx, pl.head, "bsouth").i, c.value) << c.token;
        EXPECT_EQ(vorn_ctx_get_errno(ctx.ctx), c.err) << c.token;
    }
}

// Angle text cases: value in degrees (HUGE_VAL for none), error code, characters consumed.
TEST(Angles, DmsTable) {
    struct Case {
        const char *text;
        double degrees;
        int err;
        int consumed;
    } cases[] = {
        {"45", 45, 0, 2},
        {"45d30", 45.5, 0, 5},
        {"45d30'", 45.5, 0, 6},
        {"45d30'36\"W", -45.51, 0, 10},
        {"-12.5", -12.5, 0, 5},
        {"+12.5", 12.5, 0, 5},
        {"  10d30'N", 10.5, 0, 9},
        {"-10W", -10, 0, 4},
        {"-10E", 10, 0, 4},
        {"10S", -10, 0, 3},
        {"10e", 10, 0, 3},   // a bare 'e' is a hemisphere, not an exponent
        {"1e1d", 10, 0, 4},  // exponents work before the degree mark
        {"0x1d", 1, 0, 4},   // the cut at 'd' keeps hex forms from eating the mark
        {"30'", 0.5, 0, 3},  // minutes alone
        {"30'15", 30.0 / 60 + 15.0 / 3600, 0, 5},
        {"10d5\"", 10 + 5.0 / 3600, 0, 5},              // seconds may follow degrees directly
        {"1d2'3\"4", 1 + 2.0 / 60 + 3.0 / 3600, 0, 6},  // seconds end the reading
        {"30'15d", HUGE_VAL, -16, -1},
        {"1d2d", HUGE_VAL, -16, -1},
        {"1'2'", HUGE_VAL, -16, -1},
        {"1d2r", HUGE_VAL, -16, -1},
        {"abc", 0, 0, 0},
        {"", 0, 0, 0},
        {"N", 0, 0, 1},
        {"1e999", HUGE_VAL, 0, -1},
        {"12.5 rest", 12.5, 0, 4},
    };
    for (const Case &c : cases) {
        Context ctx;
        char *end = nullptr;
        double v = dmstor_ctx(ctx.ctx, c.text, &end);
        if (c.degrees == HUGE_VAL) {
            EXPECT_EQ(v, HUGE_VAL) << c.text;
        } else {
            EXPECT_NEAR(v, c.degrees * DEG_TO_RAD, 1e-15) << c.text;
            EXPECT_EQ(end - c.text, c.consumed) << c.text;
        }
        EXPECT_EQ(vorn_ctx_get_errno(ctx.ctx), c.err) << c.text;
    }
}

TEST(Angles, RadiansAndExactFactors) {
    char *end = nullptr;
    const char *text = "1r2";
    EXPECT_EQ(dmstor(text, &end), 1.0);
    EXPECT_EQ(end, text + 2);
    EXPECT_EQ(dmstor("1.5R", nullptr), 1.5);
    EXPECT_EQ(dmstor("-1.5r", nullptr), -1.5);
    EXPECT_EQ(dmstor("1", nullptr), 0.017453292519943295);
    EXPECT_EQ(dmstor("0d1'", nullptr), 0.0002908882086657216);
    EXPECT_EQ(dmstor("0d0'1\"", nullptr), 4.84813681109536e-06);
}

TEST(Angles, LongTextIsCutAt63Characters) {
    std::string text = "1" + std::string(100, '0');  // 1e100 degrees, but only 63 digits are read
    char *end = nullptr;
    double v = dmstor(text.c_str(), &end);
    EXPECT_EQ(end - text.c_str(), 63);
    EXPECT_NEAR(v / DEG_TO_RAD, 1e62, 1e47);
}

TEST(Numbers, StrtodContract) {
    char *end = nullptr;
    const char *t = "12.75xyz";
    EXPECT_EQ(vorn_strtod(t, &end), 12.75);
    EXPECT_EQ(end, t + 5);
    EXPECT_EQ(vorn_atof("-1e-3"), -1e-3);
    EXPECT_EQ(vorn_atof("nonsense"), 0.0);
    const char *none = "abc";
    vorn_strtod(none, &end);
    EXPECT_EQ(end, none);
}

// The host may switch to a locale whose decimal point is a comma at any time.
TEST(Numbers, StrtodIgnoresCommaLocale) {
    EXPECT_EQ(vorn_atof("2.5"), 2.5);  // first use under the C locale
    const char *names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char *set = nullptr;
    for (const char *n : names)
        if ((set = setlocale(LC_ALL, n))) break;
    if (!set) {
        // CI installs the locale, so there its absence is a failure rather than a skip.
        if (getenv("CI")) FAIL() << "no locale with a decimal comma; scripts/deps.sh should have installed de_DE.UTF-8";
        GTEST_SKIP() << "no locale with a decimal comma installed (scripts/deps.sh installs de_DE.UTF-8)";
    }
    char probe[8];
    snprintf(probe, sizeof probe, "%.1f", 1.0);
    ASSERT_EQ(probe[1], ',') << set;

    char *end = nullptr;
    const char *t = "1.5,7";
    EXPECT_EQ(vorn_strtod(t, &end), 1.5);
    EXPECT_EQ(end, t + 3);
    EXPECT_EQ(vorn_atof("0.3048"), 0.3048);
    std::string longtext = "3." + std::string(80, '1');
    EXPECT_NEAR(vorn_atof(longtext.c_str()), 3.1111111111111111, 1e-15);
    EXPECT_NEAR(dmstor("45d30'36.5\"W", nullptr), -(45 + 30 / 60.0 + 36.5 / 3600) * DEG_TO_RAD, 1e-15);
    setlocale(LC_ALL, "C");
}

}  // namespace

// The "did you mean" measure: one edit (transpositions included, case ignored) for short words,
// nothing for a word too short to tell, the first of equally near names.
TEST(NearestName, SuggestsWithinTheWordsLimit) {
    const char *names[] = {"zone", "south", "lat_0", "lat_1", "k_0", "WGS84", "utm", "ellps", "towgs84"};
    const struct {
        const char *word, *want;
    } cases[] = {{"zon", "zone"}, {"lat0", "lat_0"}, {"WSG84", "WGS84"}, {"wgs84", "WGS84"}, {"utmm", "utm"}, {"x", nullptr}, {"k0", "k_0"}, {"towgs48", "towgs84"}, {"zone", nullptr}, {"abcdef", nullptr}};
    for (const auto &c : cases) {
        vorn_nearest n(c.word);
        for (const char *s : names) n.offer(s);
        if (c.want)
            EXPECT_STREQ(n.best(), c.want) << c.word;
        else
            EXPECT_EQ(n.best(), nullptr) << c.word;
    }
    EXPECT_EQ(vorn_edit_distance("ab", "ba"), 1u);
    EXPECT_EQ(vorn_edit_distance("kitten", "sitting"), 3u);
}
