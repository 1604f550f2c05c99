// The in-memory file table's faults, as readers of files will meet them through a context.
#include "support/memory_files.h"
#include "vorn4/vorn4.h"

#include <gtest/gtest.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>

#include <string>
#include <vector>

namespace {

using vorn_test::FileFaults;
using vorn_test::MemoryFiles;

struct Ctx {
    vornCtx ctx = vorn_ctx_alloc();
    ~Ctx() { vorn_ctx_free(ctx); }
};

// Reads of 2-byte items, 3 at a time, until one delivers nothing: the counts each read gave.
std::vector<size_t> read_counts(vornCtx ctx, PAFile f) {
    // Buffer holds exactly one full request, 3 items of 2 bytes. The loop ends at the first zero
    // count, so a trailing partial item shows up only as a missing count.
    std::vector<size_t> got;
    char buf[6];
    for (size_t n; (n = vorn_ctx_fread(ctx, buf, 2, 3, f)) != 0;) got.push_back(n);
    return got;
}

TEST(MemoryFiles, ReadsDeliverWhatTheFaultsAllow) {
    // The explicit length is needed: built from the literal alone, the string would end at its
    // leading NUL and be empty.
    const std::string bytes("\0\1\2\3\4\5\6\7\x80\xff\0", 11);  // any bytes, an odd count
    struct Case {
        const char *what;
        FileFaults faults;
        // Items delivered by each read before the one that gives 0. Eleven bytes are five items
        // and a spare byte, hence 3 then 2. The second fault field caps the items per read, the
        // third the bytes delivered in total: with 7, one read takes 6 bytes and the last byte is
        // half an item; with 2 and 5, one read takes 4 bytes and again one is left over.
        std::vector<size_t> counts;
    } cases[] = {
        {"whole items only", {}, {3, 2}},
        {"short counts", {0, 1, SIZE_MAX}, {1, 1, 1, 1, 1}},
        {"stops part way", {0, 0, 7}, {3}},
        {"stops inside an item", {0, 2, 5}, {2}},
    };
    for (const auto &c : cases) {
        // Declared before the table, so the context is freed after the table is destroyed.
        Ctx k;
        MemoryFiles files;
        files.install(k.ctx);
        files.add("f", bytes, c.faults);
        PAFile f = vorn_ctx_fopen(k.ctx, "f", "rb");
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(read_counts(k.ctx, f), c.counts) << c.what;
        // Seek and tell see the whole file whatever the reads deliver.
        EXPECT_EQ(vorn_ctx_fseek(k.ctx, f, 0, SEEK_END), 0) << c.what;
        EXPECT_EQ(vorn_ctx_ftell(k.ctx, f), 11) << c.what;
        vorn_ctx_fclose(k.ctx, f);
        EXPECT_EQ(files.open_handles(), 0) << c.what;
    }
}

TEST(MemoryFiles, SeeksOutsideTheLongRangeOrBeforeTheStartFail) {
    struct Case {
        long offset;
        int whence, result;
        // A refused seek leaves the position at 4. Landing past the end is allowed: 5 from the end
        // of 10 bytes gives 15.
        long pos;  // after the seek, from 4
    } cases[] = {
        {2, SEEK_SET, 0, 2},
        {-1, SEEK_CUR, 0, 3},
        {-10, SEEK_END, 0, 0},
        {5, SEEK_END, 0, 15},
        {-5, SEEK_CUR, -1, 4},
        {-11, SEEK_END, -1, 4},
        {LONG_MAX, SEEK_END, -1, 4},
        {LONG_MIN, SEEK_CUR, -1, 4},
        {0, 99, -1, 4},
    };
    Ctx k;
    MemoryFiles files;
    files.install(k.ctx);
    files.add("f", std::string(10, 'x'));
    for (const auto &c : cases) {
        // A fresh handle for each row keeps one seek's outcome from reaching the next.
        PAFile f = vorn_ctx_fopen(k.ctx, "f", "rb");
        ASSERT_EQ(vorn_ctx_fseek(k.ctx, f, 4, SEEK_SET), 0);
        EXPECT_EQ(vorn_ctx_fseek(k.ctx, f, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(vorn_ctx_ftell(k.ctx, f), c.pos) << c.offset << " " << c.whence;
        char b;
        // After a refused seek the handle must still read, here the byte at 4; at 15 there is
        // nothing to deliver.
        EXPECT_EQ(vorn_ctx_fread(k.ctx, &b, 1, 1, f), c.pos < 10 ? 1u : 0u) << c.offset << " " << c.whence;
        vorn_ctx_fclose(k.ctx, f);
    }
}

TEST(MemoryFiles, OpensFindTheirStoreAndReportFailures) {
    Ctx a, b;
    MemoryFiles first, second;
    first.install(a.ctx);
    second.install(b.ctx);
    first.add("/lib/grid", "one");
    first.add("/lib/locked", "x", FileFaults{EACCES});
    second.match_base_names(true);
    second.add("grid", "two");
    // The catch-all answers just the names no added file matches: "other" gets "any", while
    // "elsewhere/grid" still gets "two".
    second.serve_every_name("any");
    struct Case {
        vornCtx ctx;
        const char *name;
        const char *contents;  // null: the open fails
        int err;
    } cases[] = {
        {a.ctx, "/lib/grid", "one", 0},
        {a.ctx, "grid", nullptr, ENOENT},
        {a.ctx, "/lib/locked", nullptr, EACCES},
        {b.ctx, "/lib/grid", "two", 0},
        {b.ctx, "elsewhere/grid", "two", 0},
        {b.ctx, "other", "any", 0},
    };
    for (const auto &c : cases) {
        // Cleared so that the code checked below comes from this open.
        errno = 0;
        PAFile f = vorn_ctx_fopen(c.ctx, c.name, "rb");
        if (!c.contents) {
            EXPECT_EQ(f, nullptr) << c.name;
            EXPECT_EQ(errno, c.err) << c.name;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.name;
        // Zero-filled and longer than the three-byte contents, so the text stays terminated for
        // the string comparison.
        char buf[8] = {};
        EXPECT_EQ(vorn_ctx_fread(c.ctx, buf, 1, sizeof buf, f), 3u) << c.name;
        EXPECT_STREQ(buf, c.contents) << c.name;
        vorn_ctx_fclose(c.ctx, f);
    }
    // Requests are logged in order, failed ones included, whereas opens() counts successes: three
    // requests, one open.
    EXPECT_EQ(first.open_requests(), (std::vector<std::string>{"/lib/grid", "grid", "/lib/locked"}));
    EXPECT_EQ(first.opens(), 1);
    EXPECT_EQ(second.opens(), 3);
    EXPECT_EQ(first.open_handles() + second.open_handles(), 0);
}

}  // namespace
