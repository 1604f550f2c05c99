// The registry list: every id has its unit (entry, second-call set-up, description, self-test), the
// table follows the catalogue's fixed order, and the generated tables agree with the list.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

namespace {

struct Unit {
    const char *id;
    VORN(*entry)
    (VORN);
    VORN(*setup)
    (VORN);
    const char *const *descr;
    int (*selftest)(void);
};

// Built from the list itself, so an id without its unit fails to link.
const Unit kUnits[] = {
#define VORN_ID(id) {#id, vorn_##id, vorn_projection_specific_setup_##id, &vorn_s_##id, vorn_##id##_selftest},
#include "projections/vorn_list.h"
#undef VORN_ID
};

TEST(Registry, EveryIdHasItsUnit) {
    const VORN_LIST *list = vorn_get_list_ref();
    size_t n = 0;
    for (; list[n].id; ++n) {
        ASSERT_LT(n, sizeof kUnits / sizeof kUnits[0]);
        const Unit &u = kUnits[n];
        EXPECT_STREQ(list[n].id, u.id);
        EXPECT_EQ(list[n].vorn, u.entry) << u.id;
        EXPECT_EQ(list[n].descr, u.descr) << u.id;
        ASSERT_NE(*u.descr, nullptr) << u.id;
        EXPECT_NE(std::strchr(*u.descr, '\n'), nullptr) << u.id << ": a description names its kind on a second line";
        EXPECT_NE(u.setup, nullptr) << u.id;
    }
    EXPECT_EQ(n, sizeof kUnits / sizeof kUnits[0]);
}

TEST(Registry, OrderLookupAndSelfTests) {
    const VORN_LIST *list = vorn_get_list_ref();
    const VORN_SELFTEST_LIST *tests = vorn_get_selftest_list_ref();
    int n = 0;
    for (; list[n].id; ++n) {
        ASSERT_NE(list[n].vorn, nullptr);
        ASSERT_NE(list[n].descr, nullptr);
        ASSERT_STREQ(tests[n].id, list[n].id);
        const int expected = (!strcmp(list[n].id, "aea") || !strcmp(list[n].id, "leac")) ? 10000 : 0;
        EXPECT_EQ(tests[n].testfunc(), expected) << list[n].id;
        // The first entry call gives a bare record carrying the registry's description.
        VORN P = list[n].vorn(nullptr);
        ASSERT_NE(P, nullptr) << list[n].id;
        EXPECT_EQ(P->descr, *list[n].descr) << list[n].id;
        EXPECT_EQ(P->fwd, nullptr);
        P->pfree(P);
    }
    EXPECT_EQ(tests[n].id, nullptr);
    EXPECT_EQ(list[n].descr, nullptr);

    // The lat/long ids keep their relative registry order.
    std::string order;
    for (int i = 0; list[i].id; ++i)
        if (strstr(list[i].id, "lat") || strstr(list[i].id, "lon")) order += std::string(list[i].id) + " ";
    EXPECT_NE(order.find("lonlat latlon latlong longlat "), std::string::npos) << order;

    testing::internal::CaptureStdout();
    EXPECT_EQ(vorn_run_selftests(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "This version of libvorn is not configured for internal regression tests.\n");
}

// The whole catalogue in registry order; the registry holds the families built so far, in this order.
const char *const catalogue_order =
    "aea aeqd airy aitoff alsk apian august bacon bipc boggs bonne calcofi cass cc cea chamb "
    "collg comill crast denoy eck1 eck2 eck3 eck4 eck5 eck6 eqc eqdc euler etmerc fahey fouc "
    "fouc_s gall geocent geos gins8 gn_sinu gnom goode gs48 gs50 hammer hatano healpix rhealpix "
    "igh imw_p isea kav5 kav7 krovak labrd laea lagrng larr lask lonlat latlon latlong longlat "
    "lcc lcca leac lee_os loxim lsat mbt_s mbt_fps mbtfpp mbtfpq mbtfps merc mil_os mill misrsom "
    "moll murd1 murd2 murd3 natearth natearth2 nell nell_h nicol nsper nzmg ob_tran ocea oea "
    "omerc ortel ortho pconic patterson poly putp1 putp2 putp3 putp3p putp4p putp5 putp5p putp6 "
    "putp6p qua_aut qsc robin rouss rpoly sch sinu somerc stere sterea gstmerc tcc tcea times "
    "tissot tmerc tpeqd tpers ups urm5 urmfps utm vandg vandg2 vandg3 vandg4 vitk1 wag1 wag2 "
    "wag3 wag4 wag5 wag6 wag7 weren wink1 wink2 wintri";

TEST(Registry, IdsFollowTheCatalogueOrder) {
    std::vector<std::string> order;
    for (const char *p = catalogue_order; *p;) {
        const char *e = strchr(p, ' ');
        if (!e) e = p + strlen(p);
        order.emplace_back(p, e);
        p = *e ? e + 1 : e;
    }
    ASSERT_EQ(order.size(), 143u);
    size_t next = 0;
    for (const VORN_LIST *row = vorn_get_list_ref(); row->id; ++row) {
        size_t at = next;
        while (at < order.size() && order[at] != row->id) ++at;
        ASSERT_LT(at, order.size()) << row->id << " is unknown or out of order";
        next = at + 1;
    }
}

}  // namespace
