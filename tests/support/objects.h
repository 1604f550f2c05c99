// Owners and lookups for tests of the library's objects: objects and contexts freed on scope
// exit, parameter lists built from tokens, fixtures that build objects, registry rows.
#ifndef VORN_TEST_OBJECTS_H
#define VORN_TEST_OBJECTS_H

#include "vorn4/vorn4.h"

#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vorn_test {

struct ObjectFree {
    void operator()(VORN P) const { vorn_free(P); }
};
// An object released with vorn_free on scope exit.
using Object = std::unique_ptr<VORNconsts, ObjectFree>;

struct ContextFree {
    void operator()(vornCtx ctx) const { vorn_ctx_free(ctx); }
};
// A context released with vorn_ctx_free on scope exit.
using Context = std::unique_ptr<vornCtx_t, ContextFree>;

// A new list of the tokens, in order; the caller frees it with free_list.
paralist *make_list(const std::vector<std::string> &tokens);
// Frees every node of a list.
void free_list(paralist *list);
// The parameter texts of a list, in order.
std::vector<std::string> tokens_of(const paralist *list);

// A list built from tokens, freed on scope exit (with whatever the code under test linked on).
class ParamList {
public:
    explicit ParamList(const std::vector<std::string> &tokens) : head(make_list(tokens)) {}
    ~ParamList() { free_list(head); }
    ParamList(const ParamList &) = delete;
    ParamList &operator=(const ParamList &) = delete;

    // Node i of the list, counted from 0; it must exist.
    paralist *node(int i) const;
    std::vector<std::string> texts() const { return tokens_of(head); }

    paralist *head;
};

// A context of its own and objects built on it from definition text.
class ContextTest : public ::testing::Test {
protected:
    Context ctx{vorn_ctx_alloc()};
    Object make(const std::string &definition) { return Object(vorn_init_plus_ctx(ctx.get(), definition.c_str())); }
    int err() const { return vorn_ctx_get_errno(ctx.get()); }
};

// VORN_LIB points at a fresh temporary directory holding only the files a test writes; without
// finder or search path nothing else is searched. Objects are built on a context of the test's own.
class ResourceDirTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv lib{"VORN_LIB", dir.path().c_str()};
    vornCtx ctx = nullptr;

    void SetUp() override {
        vorn_set_finder(nullptr);
        vorn_set_searchpath(0, nullptr);
        ctx = vorn_ctx_alloc();
        ASSERT_NE(ctx, nullptr);
    }
    void TearDown() override { vorn_ctx_free(ctx); }
    void write(const std::string &name, const std::string &text) { dir.write(name, text); }
    VORN make(const std::string &definition) { return vorn_init_plus_ctx(ctx, definition.c_str()); }
};

// A forward position on the unit sphere: definition, lon and lat (degrees), x and y.
struct SpherePosition {
    const char *def;
    double lon, lat;
    double x, y;
};

// Distance of a result from its reference in units of the reference's last place (0 only when
// both are 0).
double ulps(double got, double ref);

// Each row's forward on `ctx` within 4 ulps of its x and y and, where the projection has an
// inverse, the round trip within 8 ulps of the input.
void expect_positions_within_ulps(vornCtx ctx, const SpherePosition *rows, size_t count);

// The registry row of a projection id, or null when none has it.
const VORN_LIST *registry_row(const char *id);

struct DescriptionText {
    const char *id, *text;
};
// Checks each id's description text in its registry row and in the bare record of its first
// entry call.
void expect_description_texts(const std::vector<DescriptionText> &rows);

}  // namespace vorn_test

#endif
