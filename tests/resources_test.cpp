// Resource files: naming rules, the file table and line reader, the section reader, init files,
// the init cache and the defaults file.
#include "vorn4/vorn4.h"
#include "resources/vorn_resources.h"

#include "support/memory_files.h"
#include "support/objects.h"
#include "support/tempdir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using vorn_test::free_list;
using vorn_test::make_list;
using vorn_test::MemoryFiles;
using vorn_test::ScopedEnv;
using vorn_test::TempDir;
using vorn_test::tokens_of;

namespace {

// Maps a name to the path table_finder gives for it. It is a global because the finder callback
// receives just the name and has no pointer through which a test could pass its own table.
std::map<std::string, std::string> finder_answers;

// Gives null for a name without an entry, which lets vorn_open_lib go on to its other rules. The
// pointer returned belongs to the string in finder_answers, so it holds until that entry is
// changed or cleared.
const char *table_finder(const char *name) {
    auto it = finder_answers.find(name);
    return it == finder_answers.end() ? nullptr : it->second.c_str();
}

// Messages in the order they arrived, shared by the tests of this fixture and emptied in SetUp. A
// test that logs in two phases clears it in between or expects the lines of both.
std::vector<std::string> logged;

// Copies the text into a std::string, so the message buffer need not outlive the call. The level
// is dropped; tests pin it down by choosing the debug level at which a line does or does not
// arrive.
void capture_logger(void *, int, const char *msg) { logged.push_back(msg); }

// Every test starts without finder, search path, VORN_LIB, HOME or cached init sections, on a
// context of its own whose file table is the in-memory one.
class ResourcesTest : public ::testing::Test {
protected:
    // The finder, the search path and the init cache are set without a context, so they are shared
    // by the whole process and a new context alone would not reset them. Both SetUp and TearDown
    // clear them, so that no test inherits them and none leaves them behind.
    void SetUp() override {
        vorn_set_finder(nullptr);
        vorn_set_searchpath(0, nullptr);
        vorn_clear_initcache();
        finder_answers.clear();
        logged.clear();
        ctx = vorn_ctx_alloc();
        vorn_ctx_set_fileapi(ctx, files.api());
        vorn_ctx_set_logger(ctx, capture_logger);
    }
    // Runs before the members are destroyed, so the context is freed while the in-memory file
    // table it was given still exists.
    void TearDown() override {
        vorn_set_finder(nullptr);
        vorn_set_searchpath(0, nullptr);
        vorn_clear_initcache();
        vorn_ctx_free(ctx);
    }
    // The pointer array dies on return, and callers often pass a temporary vector, so its strings
    // die right after the call too. The tests therefore depend on vorn_set_searchpath keeping its
    // own copies. An empty vector passes count 0, which clears the path.
    void set_path(const std::vector<std::string> &dirs) {
        std::vector<const char *> p;
        for (const std::string &d : dirs) p.push_back(d.c_str());
        vorn_set_searchpath(static_cast<int>(p.size()), p.data());
    }

    // As members, both variables are already unset when SetUp runs and stay so until after
    // TearDown. A test that needs a value puts a local ScopedEnv on top, which ends before these
    // do.
    ScopedEnv no_lib{"VORN_LIB", nullptr};
    ScopedEnv home{"HOME", nullptr};
    MemoryFiles files;
    vornCtx ctx = nullptr;
};

// ---------------------------------------------------------------------------------------------
// vorn_open_lib

struct NamingCase {
    const char *name;
    const char *vorn_lib;  // null: unset
    const char *home;      // null: unset
    const char *finder;    // what the finder gives for the name; null: nothing
    // Search directories in order; empty means that no search path is set.
    std::vector<std::string> path;
    // Names expected at the file table's open call, in order. It must hold at least one entry,
    // because the test later places a file under the last one.
    std::vector<std::string> tried;
};

// Each row runs twice: first with no file present, which reveals the full list of attempts, then
// with a file at the last of them, which shows that the earlier failures do not spoil a later
// success.
TEST_F(ResourcesTest, NamingRulesChooseTheFilesTried) {
    // Joining puts a '/' between directory and name whatever the name starts with. For "~/conus"
    // just the '~' is dropped, so "/home/u" + "/" + "/conus" gives "/home/u//conus"; in the same
    // way directory "a" and "/tmp/conus" give "a//tmp/conus". "~conus" has no slash after the
    // tilde and counts as an ordinary name.
    const NamingCase cases[] = {
        {"conus", "/data/vorn", nullptr, nullptr, {}, {"/data/vorn/conus"}},
        {"./conus", "/data/vorn", nullptr, nullptr, {}, {"./conus"}},
        {"../conus", "/data/vorn", nullptr, nullptr, {}, {"../conus"}},
        {"/tmp/conus", "/data/vorn", nullptr, nullptr, {}, {"/tmp/conus"}},
        {"c:/conus", "/data/vorn", nullptr, nullptr, {}, {"c:/conus"}},
        {".conus", "/data/vorn", nullptr, nullptr, {}, {"/data/vorn/.conus"}},
        {"~/conus", "/data/vorn", "/home/u", nullptr, {}, {"/home/u//conus"}},
        {"~conus", "/data/vorn", "/home/u", nullptr, {}, {"/data/vorn/~conus"}},
        {"conus", "/data/vorn", nullptr, "/found/conus", {}, {"/found/conus"}},
        {"/tmp/conus", nullptr, nullptr, "/found/conus", {}, {"/tmp/conus"}},
        {"conus", nullptr, nullptr, nullptr, {}, {"conus"}},
        // A bare name is looked for in the working directory last, and only without VORN_LIB.
        {"conus", nullptr, nullptr, nullptr, {"a", "b"}, {"a/conus", "b/conus", "conus"}},
        {"conus", nullptr, nullptr, "/found/conus", {"a"}, {"/found/conus", "a/conus", "conus"}},
        {"conus", "/data/vorn", nullptr, nullptr, {"a"}, {"/data/vorn/conus", "a/conus"}},
        // A name with a directory part keeps the rule of its first attempt.
        {"sub/conus", nullptr, nullptr, nullptr, {"a"}, {"sub/conus", "a/sub/conus"}},
        {"sub/conus", "/data/vorn", nullptr, nullptr, {"a"}, {"/data/vorn/sub/conus", "a/sub/conus"}},
        // The search path is tried after any failed first attempt, whatever rule chose it.
        {"/tmp/conus", nullptr, nullptr, nullptr, {"a"}, {"/tmp/conus", "a//tmp/conus"}},
    };
    // Installed for all rows, also those without a finder answer. For them it returns null, so
    // these rows show as well that a finder without an answer does not end the lookup.
    vorn_set_finder(table_finder);
    for (const NamingCase &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv lib("VORN_LIB", c.vorn_lib);
        ScopedEnv h("HOME", c.home);
        // Several rows share the name "conus", so an answer left from an earlier row would decide
        // a later one.
        finder_answers.clear();
        if (c.finder) finder_answers[c.name] = c.finder;
        set_path(c.path);
        files.reset_counts();
        // A code already in the context is kept by a failing open, so it has to be zero for the
        // ENOENT below to come from this call.
        vorn_ctx_set_errno(ctx, 0);

        EXPECT_EQ(nullptr, vorn_open_lib(ctx, c.name, "rb"));
        EXPECT_EQ(c.tried, files.open_requests());
        EXPECT_EQ(ENOENT, vorn_ctx_get_errno(ctx));  // a missing file reports the C errno

        // The same names succeed when the file is there at the last attempt, and stop there.
        files.add(c.tried.back(), "x");
        // open_requests() gathers names until it is reset; without this the list would hold the
        // attempts of both passes.
        files.reset_counts();
        vorn_ctx_set_errno(ctx, 0);
        PAFile f = vorn_open_lib(ctx, c.name, "rb");
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(c.tried, files.open_requests());
        // In the row with path a, b two attempts fail before "conus" opens. Their ENOENT must not
        // remain in the context, nor in the C errno.
        EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
        EXPECT_EQ(0, errno);
        vorn_ctx_fclose(ctx, f);
        // Rows reuse names such as "conus" and "/found/conus", so a file left here would make the
        // failing pass of a later row succeed.
        files.remove(c.tried.back());
    }
}

// "conus" has no entry in the finder table and falls through to VORN_LIB. "other" has one, but the
// finder is removed before it is looked up.
TEST_F(ResourcesTest, FinderGivingNothingLeavesTheOtherRules) {
    ScopedEnv lib("VORN_LIB", "/data/vorn");
    vorn_set_finder(table_finder);
    finder_answers["other"] = "/elsewhere/other";
    files.add("/data/vorn/conus", "x");
    PAFile f = vorn_open_lib(ctx, "conus", "rb");
    ASSERT_NE(nullptr, f);
    vorn_ctx_fclose(ctx, f);
    vorn_set_finder(nullptr);  // removed: the finder's answer no longer counts
    files.add("/elsewhere/other", "x");
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "other", "rb"));
    // The counts are not reset between the two opens, so one list covers both. "/elsewhere/other"
    // exists by then and still must not appear.
    EXPECT_EQ(std::vector<std::string>({"/data/vorn/conus", "/data/vorn/other"}), files.open_requests());
}

// Without HOME a "~/" name ends the lookup at once: the search directory "a" is not tried, no code
// is set and nothing is logged, even at a detailed debug level. Callers that need a reason have to
// supply one themselves, as get_init does with ENOENT.
TEST_F(ResourcesTest, HomeNameWithoutHomeFailsSilently) {
    vorn_ctx_set_debug(ctx, LOG_LEVEL_DEBUG_MINOR);
    set_path({"a"});
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "~/conus", "rb"));
    EXPECT_TRUE(files.open_requests().empty());
    EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
    EXPECT_TRUE(logged.empty());
}

// A call logs one line for its outcome, not one per attempt. With path a, b the failing call tries
// a/conus, b/conus and conus and names the last; the succeeding call names a/conus, where it
// stopped.
TEST_F(ResourcesTest, LogLineNamesTheLastFileTried) {
    set_path({"a", "b"});
    vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "conus", "rb"));
    EXPECT_TRUE(logged.empty());  // a level-2 line is dropped at debug level 1

    vorn_ctx_set_debug(ctx, LOG_LEVEL_DEBUG_MAJOR);
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "conus", "rb"));
    files.add("a/conus", "x");
    PAFile f = vorn_open_lib(ctx, "conus", "rb");
    ASSERT_NE(nullptr, f);
    vorn_ctx_fclose(ctx, f);
    EXPECT_THAT(logged, ::testing::ElementsAre("vorn_open_lib(conus): call fopen(conus) - failed\n",
                                               "vorn_open_lib(conus): call fopen(a/conus) - succeeded\n"));
}

// The first code set in a context wins, so the cause of an earlier error is not overwritten by the
// ENOENT of a later open.
TEST_F(ResourcesTest, ErrorCodeOfAFailedOpenKeepsAnEarlierCode) {
    vorn_ctx_set_errno(ctx, VORN_ERR_UNKNOWN_ID);
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "missing", "rb"));
    EXPECT_EQ(VORN_ERR_UNKNOWN_ID, vorn_ctx_get_errno(ctx));

    // A stale errno from before the call is not taken for the reason of this failure.
    struct Silent {
        // Fails without touching errno, which leaves whatever value errno had before the call in
        // place.
        static PAFile open(vornCtx, const char *, const char *) { return nullptr; }
    };
    // A copy of the whole table, so just the open function differs and the table owned by the
    // fixture stays as it is.
    vornFileAPI_t silent = *files.api();
    silent.FOpen = Silent::open;
    vorn_ctx_set_fileapi(ctx, &silent);
    vorn_ctx_set_errno(ctx, 0);
    // EACCES is planted as the stale value. The context must end up with 0, since the open
    // function gave no reason of its own.
    errno = EACCES;
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "missing", "rb"));
    EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
}

// Composed names hold at most 1024 characters; one more fails like a missing file, without an attempt.
TEST_F(ResourcesTest, ComposedNamesBeyond1024CharactersFailLikeMissingFiles) {
    const std::string name = "conus";
    // 1024 - 1 - 5 = 1018 characters, the longest directory that still fits with "conus".
    const std::string fits(1024 - 1 - name.size(), 'd');  // dir + '/' + name = 1024
    const std::string too_long = fits + "d";              // 1025
    struct Case {
        const char *rule;
        // An empty lib or home leaves that variable unset and an empty dir means no search path.
        // An empty opened marks a row in which the open has to fail.
        std::string lib, home, dir, opened;
        std::string name;
        std::vector<std::string> tried;
    };
    // After '~' is dropped the name part is "/conus" with its slash, six characters, so the home
    // directory may have 1024 - 1 - 6 = 1017.
    const std::string fits_home(1024 - 1 - 6, 'h');  // home + '/' + "/conus" = 1024
    // Replacing the first character with '/' makes the directories absolute without changing their
    // length. The rows come in pairs around the limit: 1017 characters of HOME give a name of 1024
    // that is opened, 1018 give 1025 and no open request at all.
    const Case cases[] = {
        {"VORN_LIB fits", "/" + fits.substr(1), "", "", "/" + fits.substr(1) + "/conus", name, {"/" + fits.substr(1) + "/conus"}},
        {"VORN_LIB too long", "/" + too_long.substr(1), "", "", "", name, {}},
        {"HOME fits", "", "/" + fits_home.substr(1), "", "/" + fits_home.substr(1) + "//conus", "~/conus", {"/" + fits_home.substr(1) + "//conus"}},
        {"HOME too long", "", "/" + fits_home.substr(1) + "h", "", "", "~/conus", {}},
        {"search dir too long, next one tried", "", "", too_long, "b/conus", name, {"b/conus"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        ScopedEnv lib("VORN_LIB", c.lib.empty() ? nullptr : c.lib.c_str());
        ScopedEnv h("HOME", c.home.empty() ? nullptr : c.home.c_str());
        // The second directory "b" shows that an overlong name skips that directory alone and does
        // not end the search: b/conus is still tried, and found.
        set_path(c.dir.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.dir, "b"});
        if (!c.opened.empty()) files.add(c.opened, "x");
        files.reset_counts();
        vorn_ctx_set_errno(ctx, 0);
        PAFile f = vorn_open_lib(ctx, c.name.c_str(), "rb");
        EXPECT_EQ(c.tried, files.open_requests());
        if (c.opened.empty()) {
            EXPECT_EQ(nullptr, f);
            // ENOENT is expected although the file table was not called, so the code cannot come
            // from a failed open and the lookup itself has to provide it.
            EXPECT_EQ(ENOENT, vorn_ctx_get_errno(ctx));
        } else {
            ASSERT_NE(nullptr, f);
            vorn_ctx_fclose(ctx, f);
            files.remove(c.opened);
        }
    }
    // A name used as it is is not composed, so it is passed on whole.
    const std::string absolute = "/" + std::string(2000, 'x');
    files.reset_counts();
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, absolute.c_str(), "rb"));
    EXPECT_EQ(std::vector<std::string>{absolute}, files.open_requests());
}

// Uses the library's own file table on real files, to show that lookup, reading, seeking and error
// codes work without the in-memory table.
TEST_F(ResourcesTest, DefaultTableOpensRealFiles) {
    TempDir dir;
    dir.write("conus", "grid bytes");
    std::string other = dir.mkdir("other");
    dir.write("other/alaska", "more");
    vorn_ctx_set_fileapi(ctx, vorn_get_default_fileapi());
    ScopedEnv lib("VORN_LIB", dir.path().c_str());

    PAFile f = vorn_open_lib(ctx, "conus", "rb");
    ASSERT_NE(nullptr, f);
    char buf[32] = {};
    // Asking for 32 items of one byte gives 10, the length of the file. The buffer starts zeroed,
    // so the text is terminated for the comparison that follows.
    EXPECT_EQ(10u, vorn_ctx_fread(ctx, buf, 1, sizeof buf, f));
    EXPECT_STREQ("grid bytes", buf);
    EXPECT_EQ(0, vorn_ctx_fseek(ctx, f, 5, SEEK_SET));
    EXPECT_EQ(5, vorn_ctx_ftell(ctx, f));
    vorn_ctx_fclose(ctx, f);

    // VORN_LIB still points at the top directory, which has no "alaska" of its own, and the first
    // search directory does not exist. Both failures have to be passed over before the second
    // directory supplies the file.
    set_path({dir.file("nowhere"), other});
    f = vorn_open_lib(ctx, "alaska", "rb");
    ASSERT_NE(nullptr, f);
    vorn_ctx_fclose(ctx, f);

    *vorn_get_errno_ref() = 0;
    EXPECT_EQ(nullptr, vorn_open_lib(ctx, "missing", "rb"));
    EXPECT_EQ(ENOENT, vorn_ctx_get_errno(ctx));
    // A failure in a context also shows through vorn_get_errno_ref, which was set to 0 just before
    // the call.
    EXPECT_EQ(ENOENT, *vorn_get_errno_ref());
}

// The working directory, changed for the lifetime of a scope.
struct ScopedCwd {
    std::string old;
    explicit ScopedCwd(const std::string &dir) {
        char buf[4096];
        // If getcwd fails, old stays empty and the destructor leaves the directory alone rather
        // than changing to an empty path. The working directory belongs to the whole process, so
        // this helper does not suit tests with several threads.
        if (getcwd(buf, sizeof buf)) old = buf;
        // A non-fatal check, because GoogleTest's ASSERT macros cannot be used in constructors or
        // destructors.
        EXPECT_EQ(0, chdir(dir.c_str()));
    }
    ~ScopedCwd() {
        if (!old.empty()) {
            EXPECT_EQ(0, chdir(old.c_str()));
        }
    }
};

// Files planted in the working directory no longer replace the data directories' files of the same
// bare name: they are found only when nothing else has the name and VORN_LIB is unset.
TEST_F(ResourcesTest, WorkingDirectoryComesLastForBareNames) {
    TempDir dir;
    // Each directory gets files with a different ellipsoid, so the semi-major axis read back tells
    // which file was used: 6378137 for data, 6378388 for lib, and 6378206.4 or 6377397.155 for the
    // working directory.
    const std::string data = dir.mkdir("data"), lib = dir.mkdir("lib"), cwd = dir.mkdir("cwd");
    dir.write("data/vorn_def.dat", "<general> ellps=WGS84\n");
    dir.write("data/epsg", "<1> +vorn=latlong +ellps=GRS80\n");
    dir.write("lib/vorn_def.dat", "<general> ellps=intl\n");
    dir.write("cwd/vorn_def.dat", "<general> ellps=clrk66\n");
    dir.write("cwd/epsg", "<1> +vorn=latlong +ellps=clrk66\n");
    dir.write("cwd/only_here", "<1> +vorn=latlong +ellps=bessel\n");
    vorn_ctx_set_fileapi(ctx, vorn_get_default_fileapi());
    // Declared after dir, so it is destroyed first and the process has left the temporary
    // directory before dir goes away.
    ScopedCwd here(cwd);

    struct Case {
        const char *why;
        bool path, vorn_lib;
        const char *definition;
        double a;  // semi-major axis of the figure read
    } cases[] = {
        {"search path before the working directory", true, false, "+vorn=utm +zone=32", 6378137.0},
        {"init file of the search path", true, false, "+init=epsg:1", 6378137.0},
        {"VORN_LIB before the working directory", false, true, "+vorn=utm +zone=32", 6378388.0},
        {"a file found nowhere else", true, false, "+init=only_here:1", 6377397.155},
        {"working directory as the last resort", false, false, "+vorn=utm +zone=32", 6378206.4},
        {"explicitly relative name", true, false, "+init=./epsg:1", 6378206.4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Init sections are cached across contexts and rows, so clearing makes each row look its
        // file up afresh under its own settings.
        vorn_clear_initcache();
        set_path(c.path ? std::vector<std::string>{data} : std::vector<std::string>{});
        ScopedEnv env("VORN_LIB", c.vorn_lib ? lib.c_str() : nullptr);
        VORN P = vorn_init_plus_ctx(ctx, c.definition);
        ASSERT_NE(nullptr, P) << vorn_strerrno(vorn_ctx_get_errno(ctx));
        double a = 0, es = 0;
        vorn_get_spheroid_defn(P, &a, &es);
        // An exact comparison is fine here: the axis is a table value passed through unchanged,
        // not the result of a calculation.
        EXPECT_EQ(c.a, a);
        vorn_free(P);
    }
}

// An init file that is not found names itself and every place tried, at the error level.
TEST_F(ResourcesTest, FailedLookupNamesThePlacesTried) {
    set_path({"a", "b"});
    vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
    EXPECT_EQ(nullptr, vorn_init_plus_ctx(ctx, "+init=nofile:1"));
    EXPECT_EQ(ENOENT, vorn_ctx_get_errno(ctx));
    // Exactly one line: the "call fopen" line of vorn_open_lib belongs to a higher level and is
    // dropped at this one. The places appear in the order tried, with the bare name last because
    // VORN_LIB is unset.
    EXPECT_THAT(logged, ::testing::ElementsAre("init file 'nofile' not found; tried a/nofile, b/nofile, nofile"));

    logged.clear();
    ScopedEnv lib("VORN_LIB", "/lib");
    // The search path a, b is still set. With VORN_LIB given, the first attempt is below it and
    // the name on its own is not tried, so the message does not list it.
    EXPECT_EQ(nullptr, vorn_init_plus_ctx(ctx, "+init=sub/nofile:1"));
    EXPECT_THAT(logged, ::testing::ElementsAre("init file 'sub/nofile' not found; tried /lib/sub/nofile, a/sub/nofile, "
                                               "b/sub/nofile"));
}

// ---------------------------------------------------------------------------------------------
// vorn_ctx_fgets

TEST_F(ResourcesTest, LineReaderKeepsNewlinesAndRepositions) {
    struct Case {
        const char *contents;
        // The size counts the terminating NUL, so size 4 gives at most three characters per call.
        // "abcdef\ngh\n" comes out as "abc", "def", then "\n" alone, because "def" had already
        // used up the room, and then "gh\n".
        int size;
        std::vector<std::string> lines;
    } cases[] = {
        {"abc\ndef", 10, {"abc\n", "def"}},                 // last line without a newline
        {"abcdef\ngh\n", 4, {"abc", "def", "\n", "gh\n"}},  // long lines are cut, the rest follows
        {"\n\nx\n", 10, {"\n", "\n", "x\n"}},
        {"abc", 2, {"a", "b", "c"}},
        {"", 10, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.contents);
        files.add("f", c.contents);
        PAFile f = vorn_ctx_fopen(ctx, "f", "rb");
        ASSERT_NE(nullptr, f);
        std::vector<std::string> lines;
        // Exactly as large as the size passed in, so the reader has no spare room beyond the limit
        // it was told.
        std::vector<char> line(static_cast<size_t>(c.size));
        while (vorn_ctx_fgets(ctx, line.data(), c.size, f)) lines.push_back(line.data());
        EXPECT_EQ(c.lines, lines);
        vorn_ctx_fclose(ctx, f);
    }
}

TEST_F(ResourcesTest, LineReaderPositionsAfterTheNewline) {
    files.add("f", "abc\ndef");
    PAFile f = vorn_ctx_fopen(ctx, "f", "rb");
    char line[10];
    ASSERT_NE(nullptr, vorn_ctx_fgets(ctx, line, 10, f));
    // The buffer had room for all seven bytes, yet the position must be 4, right behind "abc\n".
    // Were it left further on, the next call would lose the start of "def".
    EXPECT_EQ(4, vorn_ctx_ftell(ctx, f));
    vorn_ctx_fclose(ctx, f);

    // Stale newlines left in the caller's buffer beyond the bytes read are not taken for a line end.
    files.add("g", "ab");
    f = vorn_ctx_fopen(ctx, "g", "rb");
    memset(line, '\n', sizeof line);
    ASSERT_NE(nullptr, vorn_ctx_fgets(ctx, line, 10, f));
    EXPECT_STREQ("ab", line);
    EXPECT_EQ(2, vorn_ctx_ftell(ctx, f));
    vorn_ctx_fclose(ctx, f);

    EXPECT_EQ(nullptr, vorn_ctx_fgets(ctx, line, 0, f));  // no room at all: nothing is read
}

// ---------------------------------------------------------------------------------------------
// get_opt

struct SectionCase {
    const char *what;
    std::string file;
    const char *section;
    // It also matters for the result: a token already present here, or a key that fixes the
    // ellipsoid, makes the section's token drop out.
    std::vector<std::string> list;      // the list before reading
    std::vector<std::string> appended;  // tokens the section adds
    int found;
};

// Adds one helper that runs get_opt on a text held in memory, so a test needs to state no more
// than the file, the list before and the tokens expected after.
class SectionTest : public ResourcesTest {
protected:
    // Reads `section` of `file` after `list`; gives the tokens appended.
    std::vector<std::string> read(const std::string &file, const char *section, const std::vector<std::string> &list,
                                  int *found) {
        // The fixed name "s" is reused, so each call replaces the contents of the one before.
        files.add("s", file);
        PAFile f = vorn_ctx_fopen(ctx, "s", "rb");
        EXPECT_NE(nullptr, f);
        paralist *start = make_list(list);
        paralist *last = start;
        while (last && last->next) last = last->next;
        // last is the real end of the list, so new tokens follow the given ones. That lets the
        // helper cut the first list.size() tokens off at the end and return what the section
        // added.
        paralist *end = get_opt(ctx, &start, f, section, last, found);
        vorn_ctx_fclose(ctx, f);
        std::vector<std::string> all = tokens_of(start);
        // The node returned must be the new end of the list, since callers continue appending from
        // it. It is compared by text, with an empty string standing for null.
        EXPECT_EQ(all.empty() ? std::string() : all.back(), end ? std::string(end->param) : std::string());
        free_list(start);
        return std::vector<std::string>(all.begin() + static_cast<long>(list.size()), all.end());
    }
};

// Covers how text is split into headers, comments and tokens. A '#' or '<' has a special meaning
// just at the start of a word, a header ends the section before it, and "<>" acts as a header with
// no id.
TEST_F(SectionTest, SectionsCommentsAndHeaders) {
    const std::vector<std::string> geographic = {"vorn=longlat", "datum=WGS84", "no_defs"};
    // For the NUL row the length 12 is given explicitly: "<x> a=1" is 7 characters, the NUL one
    // and " b=2" four. Built from the literal alone, the string would stop at the NUL and the row
    // would test nothing. In the row for id 43, "<4326>" begins with the same digits but does not
    // match.
    const SectionCase cases[] = {
        {"one line", "<4326> +vorn=longlat +datum=WGS84 +no_defs <>\n", "4326", {"x"}, geographic, 1},
        {"several lines with comments",
         "# EPSG-style file\n<4326>\n+vorn=longlat # geographic\n  +datum=WGS84\r\n# trailing note\r\n+no_defs\n<>\n",
         "4326",
         {"x"},
         geographic,
         1},
        {"id must be followed by '>'", "<4326> +vorn=longlat <>\n", "43", {"x"}, {}, 0},
        {"unmatched header skipped with its line", "<1> a=1\n<2> b=2\n<3> c=3 <>", "2", {"x"}, {"b=2"}, 1},
        {"section ends at the next header", "<1> a=1\n<2> b=2\n", "1", {"x"}, {"a=1"}, 1},
        {"section runs to the end of the file", "<1>\na=1\nb=2", "1", {"x"}, {"a=1", "b=2"}, 1},
        {"words outside sections skipped", "junk words <x> k=1 <>", "x", {"y"}, {"k=1"}, 1},
        {"token right after the header", "<x>k=1 <>", "x", {"y"}, {"k=1"}, 1},
        {"one '+' dropped", "<x> ++k=1 +m <>", "x", {"y"}, {"+k=1", "m"}, 1},
        {"empty section", "<x> <>\n<y> k=1", "x", {"y"}, {}, 1},
        {"ids compare case-sensitively", "<Merc> k=1", "merc", {"y"}, {}, 0},
        {"first of two sections with one id", "<x> a=1 <>\n<x> b=2 <>", "x", {"y"}, {"a=1"}, 1},
        {"'#' and '<' inside a token are text", "<x> a=b#c d=<e> <>", "x", {"y"}, {"a=b#c", "d=<e>"}, 1},
        {"tabs, vertical tabs and form feeds separate", "<x>\ta=1\vb=2\fc=3\r\n", "x", {"y"}, {"a=1", "b=2", "c=3"}, 1},
        {"a NUL byte ends the text", std::string("<x> a=1\0 b=2", 12), "x", {"y"}, {"a=1"}, 1},
    };
    for (const SectionCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at -1 so that get_opt has to write the result in both cases, 0 for an absent
        // section as well as 1 for a section found, even an empty one.
        int found = -1;
        EXPECT_EQ(c.appended, read(c.file, c.section, c.list, &found));
        EXPECT_EQ(c.found, found);
    }
}

// Three rules meet here. A token is dropped if the same text is already in the list; a bare key is
// also dropped if the key is there with a value; and ellps=WGS84 is dropped once datum, ellps, a,
// b, rf or f is given. R is not among those keys, so after R=6371000 the ellipsoid is still
// appended.
TEST_F(SectionTest, TokensAlreadyPresentAndDefaultEllipsoidAreSkipped) {
    const SectionCase cases[] = {
        // A differing value is appended; the earlier one is the one read.
        {"same key, other value", "<x> lat_0=10", "x", {"lat_0=20"}, {"lat_0=10"}, 1},
        {"same token", "<x> lat_0=20 units=m", "x", {"lat_0=20"}, {"units=m"}, 1},
        {"bare key present", "<x> no_defs", "x", {"no_defs"}, {}, 1},
        {"bare token, key given with a value", "<x> k", "x", {"k=2"}, {}, 1},
        {"repeated inside the section", "<x> k=1 k=1", "x", {"y"}, {"k=1"}, 1},
        {"ellps after datum", "<x> ellps=WGS84 lat_0=1", "x", {"datum=NAD27"}, {"lat_0=1"}, 1},
        {"ellps after ellps", "<x> ellps=WGS84", "x", {"ellps=GRS80"}, {}, 1},
        {"ellps after a", "<x> ellps=WGS84", "x", {"a=6378000"}, {}, 1},
        {"ellps after b", "<x> ellps=WGS84", "x", {"b=6356000"}, {}, 1},
        {"ellps after rf", "<x> ellps=WGS84", "x", {"rf=298"}, {}, 1},
        {"ellps after f", "<x> ellps=WGS84", "x", {"f=0.003"}, {}, 1},
        {"ellps after R only", "<x> ellps=WGS84", "x", {"R=6371000"}, {"ellps=WGS84"}, 1},
        {"ellps after an unrelated key", "<x> ellps=WGS84", "x", {"foo=1", "bar"}, {"ellps=WGS84"}, 1},
    };
    for (const SectionCase &c : cases) {
        SCOPED_TRACE(c.what);
        int found = 0;
        EXPECT_EQ(c.appended, read(c.file, c.section, c.list, &found));
    }
    // The definition's own value wins over a default appended after it.
    paralist *list = make_list({"lat_0=20", "lat_0=10"});
    // Lookups take the first match, so lat_0=20 hides the later lat_0=10. The leading 'r' of the
    // request asks for an angle in radians, hence 20 * DEG_TO_RAD.
    EXPECT_DOUBLE_EQ(20 * DEG_TO_RAD, vorn_param(ctx, list, "rlat_0").f);
    free_list(list);
}

// Tokens hold 301 characters; a longer one is skipped whole (a cut value would be a wrong value),
// reported at the error log level, and reading goes on after it.
TEST_F(SectionTest, OverlongTokensAreSkippedWhole) {
    vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
    // "nadgrids=" has 9 characters, so 292 more make 301. The '+' written before it in the file
    // does not count towards the limit.
    const std::string longest = "nadgrids=" + std::string(301 - 9, 'g');
    const std::string too_long = longest + "g";
    const std::string huge = "towgs84=" + std::string(20000, '1');  // spans several buffer fills
    int found = 0;
    EXPECT_EQ(std::vector<std::string>({longest, "a=1", "b=2"}),
              read("<x> +" + longest + " +" + too_long + " a=1 " + huge + " b=2 <>", "x", {"y"}, &found));
    // One line for each of the two skipped tokens, the one of 302 characters and the one of 20008,
    // and not one per buffer fill.
    EXPECT_EQ(2u, logged.size());
}

// The reader works through a buffer of limited size, so headers, tokens and comments will fall
// across its edges. The text is built to make that happen often, and nothing may be split, lost or
// doubled there.
TEST_F(SectionTest, LongFilesAreReadThroughTheBoundedBuffer) {
    // Headers, comments and sections far beyond the first 8192 bytes, with lines longer than the buffer.
    std::string file = "# " + std::string(20000, 'c') + "\n";
    file += "<other> " + std::string(20000, 'o') + "\n";
    for (int i = 0; i < 500; ++i) file += "<s" + std::to_string(i) + "> a=" + std::to_string(i) + " <>\n";
    file += "<wanted>\n";
    std::vector<std::string> expected;
    for (int i = 0; i < 3000; ++i) {
        // Every key is different, so no token is dropped as a duplicate and the expected list is
        // exactly what was written.
        std::string token = "k" + std::to_string(i) + "=" + std::to_string(i * 7);
        expected.push_back(token);
        // After every thirteenth token a comment starts on a line of its own. This shifts the text
        // against the buffer edges and shows that reading resumes inside the section after a
        // comment.
        file += "+" + token + (i % 13 == 0 ? "\n# comment " + std::to_string(i) + "\n" : " ");
    }
    file += "<>\n<after> z=1\n";
    // Guards the test itself: if the text shrank below five buffers, the case would pass without
    // testing refills.
    ASSERT_GT(file.size(), 5u * 8192u);
    int found = 0;
    EXPECT_EQ(expected, read(file, "wanted", {"y"}, &found));
    EXPECT_EQ(1, found);
    // "<s4>" and "<s49>" come earlier in the file, so this also shows that an id is compared as a
    // whole and not as a prefix.
    EXPECT_EQ(std::vector<std::string>({"a=499"}), read(file, "s499", {"y"}, &found));
}

TEST_F(SectionTest, AppendsAfterTheGivenNodeAndClearsEnotty) {
    files.add("s", "<x> a=1 b=2");
    PAFile f = vorn_ctx_fopen(ctx, "s", "rb");
    paralist *start = make_list({"first", "last"});
    errno = ENOTTY;
    // The node passed as last is the first of two, so new tokens go between "first" and "last" and
    // the returned node is the last one inserted, not the tail of the list. A null found pointer
    // is accepted.
    paralist *end = get_opt(ctx, &start, f, "x", start, nullptr);
    vorn_ctx_fclose(ctx, f);
    // An ENOTTY left in errno must be gone after reading, so that a later check of errno does not
    // take it for a file error.
    EXPECT_EQ(0, errno);
    ASSERT_NE(nullptr, end);
    EXPECT_STREQ("b=2", end->param);
    EXPECT_EQ(std::vector<std::string>({"first", "a=1", "b=2", "last"}), tokens_of(start));
    free_list(start);
}

// ---------------------------------------------------------------------------------------------
// get_init and the init cache

class InitTest : public ResourcesTest {
protected:
    // What one call of get_init gave, with the tokens copied out because the list itself is freed
    // before expand returns.
    struct Result {
        paralist *end;
        int found;
        std::vector<std::string> tokens;
    };
    // Builds a list, runs get_init on it with value and takes the outcome apart. The list must not
    // be empty, since the search for its last node reads last->next straight away.
    Result expand(const char *value, const std::vector<std::string> &list = {"vorn=merc", "init=x"}) {
        paralist *start = make_list(list);
        paralist *last = start;
        while (last->next) last = last->next;
        int found = -1;
        paralist *end = get_init(ctx, &start, last, value, &found);
        Result r{end, found, tokens_of(start)};  // end is only compared with null after the list is freed
        // Copied before free_list, because the text lives in the node. The next call of expand
        // overwrites it.
        end_text = end ? end->param : "(null)";
        free_list(start);
        return r;
    }
    std::string end_text;
};

TEST_F(InitTest, ExpandsASectionAfterTheList) {
    ScopedEnv lib("VORN_LIB", "/lib");
    files.add("/lib/epsg", "<4326> +vorn=longlat +datum=WGS84 <>\n<3857> +vorn=merc <>\n");
    Result r = expand("epsg:4326");
    EXPECT_EQ(1, r.found);
    EXPECT_EQ(std::vector<std::string>({"vorn=merc", "init=x", "vorn=longlat", "datum=WGS84"}), r.tokens);
    EXPECT_EQ("datum=WGS84", end_text);
    EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
    // As many closes as opens shows that get_init closes the file it opened.
    EXPECT_EQ(files.opens(), files.closes());
}

// Separates two outcomes: a failure, which sets a code and gives a null end, and an unknown
// section in a readable file, which gives neither and is visible just in found being 0.
TEST_F(InitTest, Failures) {
    // The file name holds a ':' itself. "a:b/file:s" must be split at the last colon into file
    // "a:b/file" and section "s"; a split at the first would look for file "a".
    files.add("a:b/file", "<s> k=1");
    struct Case {
        const char *value;
        const char *home;
        int code;   // 0: no failure
        int found;  // when no failure
        std::vector<std::string> tail;
    } cases[] = {
        {"nocolon", nullptr, VORN_ERR_INIT_NO_COLON, 0, {}},
        {"missing:s", nullptr, ENOENT, 0, {}},
        {"~/file:s", nullptr, ENOENT, 0, {}},  // HOME unset: the open sets no code, initialisation still fails with one
        {"./a:b/file:t", nullptr, ENOENT, 0, {}},
        {"a:b/file:t", nullptr, 0, 0, {}},       // no such section: nothing appended, found stays 0
        {"a:b/file:s", nullptr, 0, 1, {"k=1"}},  // split at the last ':'
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        ScopedEnv h("HOME", c.home);
        vorn_ctx_set_errno(ctx, 0);
        Result r = expand(c.value, {"vorn=merc"});
        EXPECT_EQ(c.code, vorn_ctx_get_errno(ctx));
        if (c.code) {
            EXPECT_EQ(nullptr, r.end);
            EXPECT_EQ(0, r.found);
            continue;
        }
        // The end is not null even when nothing was appended, so callers can tell an unknown
        // section from a failed open and continue the list from it.
        ASSERT_NE(nullptr, r.end);
        EXPECT_EQ(c.found, r.found);
        std::vector<std::string> expected = {"vorn=merc"};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(expected, r.tokens);
    }
}

// Counts opens to see which calls reached the file. The count runs through the whole test without
// a reset, so each expected number includes the earlier ones.
TEST_F(InitTest, SectionsAreServedFromTheCacheUntilCleared) {
    files.add("/init/file", "<a> +k=1 +m=2\n<empty> <>");
    Result first = expand("/init/file:a");
    ASSERT_EQ(1, files.opens());

    // The new contents must stay unseen: the second call gives the old tokens, reports found as 1
    // and opens nothing.
    files.add("/init/file", "<a> +k=changed");  // the cache keeps what was read once
    Result again = expand("/init/file:a");
    EXPECT_EQ(1, files.opens());
    EXPECT_EQ(first.tokens, again.tokens);
    EXPECT_EQ(1, again.found);
    EXPECT_EQ("m=2", end_text);

    // Neither a missing nor an empty section is cached.
    expand("/init/file:b");
    expand("/init/file:b");
    expand("/init/file:empty");
    expand("/init/file:empty");
    // One open for section a and two each for b and empty, 1 + 4 = 5, as each of those four calls
    // went back to the file.
    EXPECT_EQ(5, files.opens());

    vorn_clear_initcache();
    Result fresh = expand("/init/file:a");
    // The sixth open is the re-read after clearing, which is also when the changed contents first
    // appear.
    EXPECT_EQ(6, files.opens());
    EXPECT_EQ(std::vector<std::string>({"vorn=merc", "init=x", "k=changed"}), fresh.tokens);
    EXPECT_EQ(files.opens(), files.closes());
}

TEST_F(InitTest, ValuesLongerThan1075CharactersAreUsedWhole) {
    // A cut value would name another file or section; the whole value is split and used.
    const std::string file = "/" + std::string(1100, 'f');
    // The file also has a section named by the first 100 of these 200 characters, and it stands
    // first. If the section name were shortened to that length, wrong=1 would be returned instead
    // of right=1.
    const std::string section = std::string(200, 's');
    // The name starts with '/', so it is used as it is and the limit of 1024 characters for
    // composed names does not apply to its 1101.
    files.add(file, "<" + section.substr(0, 100) + "> wrong=1 <>\n<" + section + "> right=1 <>");
    Result r = expand((file + ":" + section).c_str(), {"vorn=merc"});
    EXPECT_EQ(std::vector<std::string>({"vorn=merc", "right=1"}), r.tokens);
}

TEST_F(ResourcesTest, InitCacheGrowsAndGivesFreshCopies) {
    std::vector<std::string> keys;
    for (int i = 0; i < 100; ++i) {  // past the capacities 15, 45 and 105... of the growth rule
        keys.push_back("file:" + std::to_string(i));
        paralist *list = make_list({"k=" + std::to_string(i), "i"});
        // Set on the source list to show that the flag is not carried into the cache; the copies
        // below must come back with used at 0.
        list->used = 1;
        vorn_insert_initcache(keys.back().c_str(), list);
        // The list is freed right after the insert, so the cache has to hold copies of its own.
        // Lists returned by vorn_search_initcache belong to the caller in turn and are freed here.
        free_list(list);
    }
    for (int i = 0; i < 100; ++i) {
        paralist *copy = vorn_search_initcache(keys[static_cast<size_t>(i)].c_str());
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(std::vector<std::string>({"k=" + std::to_string(i), "i"}), tokens_of(copy));
        EXPECT_EQ(0, copy->used);
        copy->used = 1;  // a copy's flags never reach the cache
        free_list(copy);
    }
    paralist *again = vorn_search_initcache("file:0");
    EXPECT_EQ(0, again->used);
    free_list(again);
    EXPECT_EQ(nullptr, vorn_search_initcache("file:100"));
    // "file:" is a prefix of a hundred keys and still gives null, as keys are compared whole.
    EXPECT_EQ(nullptr, vorn_search_initcache("file:"));

    // An entry with an empty list does not stop the search.
    vorn_insert_initcache("dup", nullptr);
    paralist *one = make_list({"z"});
    vorn_insert_initcache("dup", one);
    free_list(one);
    paralist *hit = vorn_search_initcache("dup");
    EXPECT_EQ(std::vector<std::string>({"z"}), tokens_of(hit));
    free_list(hit);

    vorn_clear_initcache();
    EXPECT_EQ(nullptr, vorn_search_initcache("file:0"));
    vorn_clear_initcache();  // nothing left to release
}

// The cloned nodes must be separate objects with the same texts, including an empty one, and with
// used at 0 although the originals had it set to 1. A null list gives null.
TEST_F(ResourcesTest, CloneCopiesTextsAndClearsFlags) {
    paralist *list = make_list({"a=1", "b", ""});
    for (paralist *n = list; n; n = n->next) n->used = 1;
    paralist *copy = vorn_clone_paralist(list);
    EXPECT_EQ(tokens_of(list), tokens_of(copy));
    for (paralist *n = copy, *o = list; n; n = n->next, o = o->next) {
        EXPECT_EQ(0, n->used);
        EXPECT_NE(o, n);
    }
    free_list(list);
    free_list(copy);
    EXPECT_EQ(nullptr, vorn_clone_paralist(nullptr));
}

// Threads insert and search at the same time while the cache grows to 1600 entries, so a search
// could meet a table being moved if access were not serialised.
TEST_F(ResourcesTest, InitCacheIsSafeAcrossThreads) {
    constexpr int threads = 8, per_thread = 200;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([t] {
            for (int i = 0; i < per_thread; ++i) {
                std::string key = std::to_string(t) + ":" + std::to_string(i);
                paralist *list = make_list({key});
                vorn_insert_initcache(key.c_str(), list);
                free_list(list);
                free_list(vorn_search_initcache(key.c_str()));
                // Every thread also searches the key that thread 0 inserts first. It may not exist
                // yet, so free_list can be handed null here, and the result is not checked.
                free_list(vorn_search_initcache("0:0"));
            }
        });
    }
    for (auto &th : pool) th.join();
    for (int t = 0; t < threads; ++t) {
        // Samples i = 0, 37, 74, 111, 148 and 185 for each thread, 48 keys in all, once the
        // threads have finished.
        for (int i = 0; i < per_thread; i += 37) {
            std::string key = std::to_string(t) + ":" + std::to_string(i);
            paralist *copy = vorn_search_initcache(key.c_str());
            EXPECT_EQ(std::vector<std::string>{key}, tokens_of(copy));
            free_list(copy);
        }
    }
}

TEST_F(InitTest, ConcurrentFirstUsesFillOneEntry) {
    files.add("/init/file", "<a> +k=1");
    // The in-memory table is not itself thread-safe; the lock held across the expansion is what
    // keeps the threads from reading it at once.
    std::vector<std::thread> pool;
    // Sized before the threads start and written by each thread at its own index, so the elements
    // need no lock and the vector does not move.
    std::vector<int> found(8, 0);
    for (size_t t = 0; t < found.size(); ++t) {
        // t is captured by value because the loop changes it while threads are running; found is
        // shared by reference and outlives them, since they are joined below.
        pool.emplace_back([this, t, &found] {
            vornCtx own = vorn_ctx_alloc();
            vorn_ctx_set_fileapi(own, files.api());
            paralist *start = make_list({"vorn=merc"});
            get_init(own, &start, start, "/init/file:a", &found[t]);
            free_list(start);
            vorn_ctx_free(own);
        });
    }
    for (auto &th : pool) th.join();
    EXPECT_EQ(std::vector<int>(8, 1), found);
    // One thread opened and read the file; the other seven found the section in the cache, and all
    // eight report found as 1.
    EXPECT_EQ(1, files.opens());
}

// ---------------------------------------------------------------------------------------------
// get_defaults, and a replacement file table serving every read

TEST_F(ResourcesTest, DefaultsMergeGeneralThenTheProjectionSection) {
    ScopedEnv lib("VORN_LIB", "/lib");
    // The projection's section comes first in the file: reading it needs the seek back to the start.
    files.add("/lib/vorn_def.dat", "<merc> lat_ts=10 lat_0=5 <>\n<general> ellps=WGS84 over <>\n<lcc> lat_1=33 <>\n");
    // For merc with datum=NAD27 and lat_0=20 the ellipsoid is dropped, while lat_0=5 is appended
    // behind the given value, which stays the one in effect. tmerc has no section in the file, so
    // it gets the general tokens alone, minus the "over" it already has.
    struct Case {
        const char *projection;
        std::vector<std::string> definition, merged;
    } cases[] = {
        {"merc", {"vorn=merc"}, {"vorn=merc", "ellps=WGS84", "over", "lat_ts=10", "lat_0=5"}},
        {"merc", {"vorn=merc", "datum=NAD27", "lat_0=20"}, {"vorn=merc", "datum=NAD27", "lat_0=20", "over", "lat_ts=10", "lat_0=5"}},
        {"merc", {"vorn=merc", "R=6371000"}, {"vorn=merc", "R=6371000", "ellps=WGS84", "over", "lat_ts=10", "lat_0=5"}},
        {"tmerc", {"vorn=tmerc", "over"}, {"vorn=tmerc", "over", "ellps=WGS84"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.projection);
        paralist *start = make_list(c.definition);
        paralist *last = start;
        while (last->next) last = last->next;
        paralist *end = get_defaults(ctx, &start, last, c.projection);
        EXPECT_EQ(c.merged, tokens_of(start));
        EXPECT_STREQ(c.merged.back().c_str(), end->param);
        free_list(start);
    }
    EXPECT_EQ(files.opens(), files.closes());

    // Without the file nothing is added and the context keeps no code.
    files.remove("/lib/vorn_def.dat");
    paralist *start = make_list({"vorn=merc"});
    // The node passed in comes back unchanged, so callers can go on from the result without asking
    // whether a defaults file was found. The ENOENT of the failed open must not stay in the
    // context either, as defaults are optional.
    EXPECT_EQ(start, get_defaults(ctx, &start, start, "merc"));
    EXPECT_EQ(std::vector<std::string>{"vorn=merc"}, tokens_of(start));
    EXPECT_EQ(0, vorn_ctx_get_errno(ctx));
    free_list(start);
}

// Guards the contents of the file in the source tree: any further default added to it for these
// projections would show up as an extra token.
TEST_F(ResourcesTest, ShippedDefaultsFileGivesOnlyTheWgs84Ellipsoid) {
    std::ifstream in(VORN_SOURCE_DIR "/data/vorn_def.dat", std::ios::binary);
    ASSERT_TRUE(in.good());
    std::stringstream contents;
    contents << in.rdbuf();
    // Stored under the bare name, because with neither VORN_LIB nor a search path that is the one
    // place tried.
    files.add("vorn_def.dat", contents.str());
    struct Case {
        std::vector<std::string> definition, merged;
    } cases[] = {
        {{"vorn=merc"}, {"vorn=merc", "ellps=WGS84"}},
        {{"vorn=lcc", "lat_1=40"}, {"vorn=lcc", "lat_1=40", "ellps=WGS84"}},
        {{"vorn=tmerc", "datum=OSGB36"}, {"vorn=tmerc", "datum=OSGB36"}},
    };
    for (const auto &c : cases) {
        paralist *start = make_list(c.definition);
        paralist *last = start;
        while (last->next) last = last->next;
        // Adding 5 steps over "vorn=", so "vorn=merc" gives "merc". The first token of each
        // definition therefore has to be the projection.
        get_defaults(ctx, &start, last, c.definition[0].c_str() + 5);
        EXPECT_EQ(c.merged, tokens_of(start));
        free_list(start);
    }
}

// Files of the same names exist on disk and in the in-memory table. A read that went around the
// table would bring in ellps=clrk66, k=99 or lat_ts=99.
TEST_F(ResourcesTest, ReplacementFileTableServesInitAndDefaultsFiles) {
    // Files on disk with other contents: had anything read them, the tokens would differ.
    TempDir dir;
    dir.write("vorn_def.dat", "<general> ellps=clrk66 <>\n<merc> lat_ts=99 <>");
    dir.write("epsg", "<3395> +vorn=merc +k=99 <>");
    ScopedEnv lib("VORN_LIB", dir.path().c_str());
    set_path({dir.path()});
    files.add(dir.file("vorn_def.dat"), "<general> ellps=WGS84 <>\n<merc> lat_ts=0 <>");
    files.add(dir.file("epsg"), "<3395> +vorn=merc +units=m <>");

    paralist *start = make_list({"init=epsg:3395"});
    int found = 0;
    paralist *end = get_init(ctx, &start, start, "epsg:3395", &found);
    ASSERT_NE(nullptr, end);
    EXPECT_EQ(1, found);
    // The end returned by get_init is passed on as the last node, so the defaults land behind the
    // init section's tokens.
    end = get_defaults(ctx, &start, end, "merc");
    EXPECT_EQ(std::vector<std::string>({"init=epsg:3395", "vorn=merc", "units=m", "ellps=WGS84", "lat_ts=0"}),
              tokens_of(start));
    free_list(start);

    EXPECT_EQ(std::vector<std::string>({dir.file("epsg"), dir.file("vorn_def.dat")}), files.open_requests());
    EXPECT_EQ(2, files.opens());
    EXPECT_EQ(2, files.closes());
    EXPECT_GE(files.reads(), 3);  // init section, then both defaults sections
    // The single seek goes back to the start of the defaults file between its general and its merc
    // section; both are read through one open, which is why there are two opens for three
    // sections.
    EXPECT_EQ(1, files.seeks());
}

}  // namespace
