/*
 * Builds and frees parameter lists for tests, finds registry rows, and checks projections against
 * reference rows. A list is a chain of library nodes known by its head, which is how ParamList
 * owns one from make_list to free_list. In the checking helpers a failed EXPECT lets the loop go
 * on, while a failed ASSERT returns from the helper and leaves its caller running.
 */
#include "support/objects.h"

#include "core/vorn_internal.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string.h>

namespace vorn_test {

paralist *make_list(const std::vector<std::string> &tokens) {
    // tail is the address of the link to fill, first head and then the newest node's next, so the
    // first token needs no special case and an empty vector gives null.
    paralist *head = nullptr, **tail = &head;
    for (const std::string &t : tokens) {
        std::vector<char> text(t.begin(), t.end());
        text.push_back('\0');
        *tail = vorn_mkparam(text.data());
        tail = &(*tail)->next;
    }
    return head;
}

void free_list(paralist *list) {
    while (list) {
        // The link lies inside the node, so it must be read before the node is freed.
        paralist *next = list->next;
        vorn_dalloc(list);
        list = next;
    }
}

std::vector<std::string> tokens_of(const paralist *list) {
    std::vector<std::string> out;
    for (; list; list = list->next) out.emplace_back(list->param);
    return out;
}

paralist *ParamList::node(int i) const {
    paralist *p = head;
    while (i-- > 0) p = p->next;
    return p;
}

const VORN_LIST *registry_row(const char *id) { return vorn_find_id(vorn_get_list_ref(), id); }

void expect_description_texts(const std::vector<DescriptionText> &rows) {
    for (const DescriptionText &r : rows) {
        const VORN_LIST *row = registry_row(r.id);
        ASSERT_NE(row, nullptr) << r.id;
        EXPECT_STREQ(*row->descr, r.text);
        VORN P = row->vorn(nullptr);
        ASSERT_NE(P, nullptr);
        EXPECT_STREQ(P->descr, r.text);
        P->pfree(P);
    }
}

double ulps(double got, double ref) {
    // A zero reference has no relative scale. Otherwise 1 + 2^-52 against 1 gives 1.
    if (ref == 0) return got == 0 ? 0 : HUGE_VAL;
    return fabs(got - ref) / (fabs(ref) * DBL_EPSILON);
}

void expect_positions_within_ulps(vornCtx ctx, const SpherePosition *rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const SpherePosition &r = rows[i];
        SCOPED_TRACE(std::string(r.def) + " at " + std::to_string(r.lon) + " " + std::to_string(r.lat));
        Object P(vorn_init_plus_ctx(ctx, r.def));
        ASSERT_TRUE(P) << vorn_ctx_get_errno(ctx);
        const LP in = {r.lon * DEG_TO_RAD, r.lat * DEG_TO_RAD};
        const XY xy = vorn_fwd(in, P.get());
        ASSERT_EQ(vorn_ctx_get_errno(ctx), 0);
        EXPECT_LE(ulps(xy.x, r.x), 4) << xy.x;
        EXPECT_LE(ulps(xy.y, r.y), 4) << xy.y;
        if (!P->inv) continue;
        const LP back = vorn_inv(xy, P.get());
        ASSERT_EQ(vorn_ctx_get_errno(ctx), 0);
        EXPECT_LE(ulps(back.lam, in.lam), 8) << back.lam;
        EXPECT_LE(ulps(back.phi, in.phi), 8) << back.phi;
    }
}

}  // namespace vorn_test
