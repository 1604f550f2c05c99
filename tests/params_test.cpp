// Declared parameters: keys no part of a definition declares are warned about with a suggestion,
// wherever they came from, and declared keys stay quiet.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

namespace {

using Obj = vorn_test::Object;

std::vector<std::string> warnings_of(VORN P) {
    std::vector<std::string> out;
    for (int i = 0; i < vorn_get_warning_count(P); ++i) out.push_back(vorn_get_warning(P, i));
    return out;
}

// The logger of a test context: every message, in order.
void collect(void *data, int, const char *msg) { static_cast<std::vector<std::string> *>(data)->push_back(msg); }

class ParamsTest : public vorn_test::ResourceDirTest {
protected:
    std::vector<std::string> log;
    void SetUp() override {
        ResourceDirTest::SetUp();
        vorn_ctx_set_logger(ctx, collect);
        vorn_ctx_set_app_data(ctx, &log);
        vorn_ctx_set_debug(ctx, LOG_LEVEL_ERROR);
    }
};

TEST_F(ParamsTest, MisspelledKeysAreNamedWithTheNearestDeclaredKey) {
    const struct {
        const char *def;
        const char *warning;
    } cases[] = {
        {"+vorn=utm +zon=32 +ellps=WGS84", "'+zon=32' is not a parameter of utm; did you mean +zone?"},
        {"+vorn=tmerc +lat0=49 +ellps=WGS84", "'+lat0=49' is not a parameter of tmerc; did you mean +lat_0?"},
        {"+vorn=merc +lat_st=30 +ellps=WGS84", "'+lat_st=30' is not a parameter of merc; did you mean +lat_ts?"},
        {"+vorn=stere +lat_0=90 +k0=0.994 +ellps=WGS84", "'+k0=0.994' is not a parameter of stere; did you mean +k_0?"},
        {"+vorn=lcc +lat_1=30 +lat_2=60 +lon0=10 +ellps=WGS84",
         "'+lon0=10' is not a parameter of lcc; did you mean +lon_0?"},
        {"+vorn=lcc +lat_1=30 +lat_2=60 +x0=1000 +ellps=WGS84",
         "'+x0=1000' is not a parameter of lcc; did you mean +x_0?"},
        {"+vorn=aea +lat_1=30 +lat2=60 +ellps=WGS84", "'+lat2=60' is not a parameter of aea; did you mean +lat_2?"},
        {"+vorn=merc +R=1 +elps=GRS80", "'+elps=GRS80' is not a parameter of merc; did you mean +ellps?"},
        {"+vorn=latlong +ellps=WGS84 +towgs48=1,2,3",
         "'+towgs48=1,2,3' is not a parameter of latlong; did you mean +towgs84?"},
        {"+vorn=ups +sooth +ellps=WGS84", "'+sooth' is not a parameter of ups; did you mean +south?"},
        {"+vorn=omerc +alpha=30 +lon_c=10 +lat_0=45 +ellps=WGS84",
         "'+lon_c=10' is not a parameter of omerc; did you mean +lonc?"},
        {"+vorn=moll +R=6371000 +frobnicate=3", "'+frobnicate=3' is not a parameter of moll"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        log.clear();
        Obj P(make(c.def));
        ASSERT_TRUE(P) << vorn_ctx_get_errno(ctx);
        EXPECT_EQ(warnings_of(P.get()), std::vector<std::string>{c.warning});
        EXPECT_EQ(log, std::vector<std::string>{c.warning});
        ASSERT_EQ(vorn_get_unknown_param_count(P.get()), 1);
        const std::string token = c.warning + 2;
        EXPECT_EQ(vorn_get_unknown_param(P.get(), 0), token.substr(0, token.find('\'')));
    }
}

// Declared keys that this definition does not need, general keys, the keys of an inner object and
// those the inner object read are all the definition's own.
TEST_F(ParamsTest, DeclaredKeysAreQuietWhetherOrNotTheyAct) {
    const char *const defs[] = {
        "+vorn=lcc +lat_1=30 +lat_0=30 +ellps=WGS84",
        "+vorn=etmerc +south +ellps=WGS84",  // south belongs to utm, and is still a warning below
        "+vorn=stere +lat_0=90 +lat_ts=70 +k=0.99 +x_0=1 +y_0=2 +units=km +axis=wsu +pm=paris +over +geoc +ellps=intl",
        "+vorn=latlong +datum=WGS84 +no_defs +lon_wrap=180 +vunits=m",
        "+vorn=ob_tran +o_vorn=lcc +lat_1=30 +lat_2=50 +o_lat_p=40 +o_lon_p=10 +R=6371000",
        "+vorn=ob_tran +o_vorn=tmerc +o_lon_c=10 +o_lat_c=40 +o_alpha=30 +R=6371000",
        "+vorn=goode +R=6371000 +lon_0=10",
    };
    for (const char *def : defs) {
        SCOPED_TRACE(def);
        Obj P(make(def));
        ASSERT_TRUE(P) << vorn_ctx_get_errno(ctx);
        const std::vector<std::string> w = warnings_of(P.get());
        if (strstr(def, "etmerc"))
            EXPECT_EQ(w, std::vector<std::string>{"'+south' is not a parameter of etmerc"});
        else
            EXPECT_TRUE(w.empty()) << w[0];
    }
}

// An init section is the user's own text: its misspellings warn, saying where they came from. The
// defaults file serves every projection, so a key of another projection is no mistake there, and
// only a key no projection declares is.
TEST_F(ParamsTest, KeysFromInitFilesAndDefaultsWarnByWhereTheyCameFrom) {
    write("test.init", "<utm32> +vorn=utm +zone=32 +elps=GRS80 <>\n");
    write("vorn_def.dat", "<general> ellps=WGS84 lat_ts=30 lat_1=33 +zome=4 <>\n<utm> +soutth <>\n");
    Obj P(make("+init=test.init:utm32"));
    ASSERT_TRUE(P) << vorn_ctx_get_errno(ctx);
    EXPECT_EQ(warnings_of(P.get()),
              (std::vector<std::string>{
                  "'+elps=GRS80' (from +init=test.init:utm32) is not a parameter of utm; did you mean +ellps?",
                  "'+zome=4' (from the defaults file) is not a parameter of utm; did you mean +zone?",
                  "'+soutth' (from the defaults file) is not a parameter of utm; did you mean +south?"}));
    Obj Q(make("+vorn=merc +lat_ts=10"));
    ASSERT_TRUE(Q);
    EXPECT_EQ(warnings_of(Q.get()),
              std::vector<std::string>{
                  "'+zome=4' (from the defaults file) is not a parameter of merc"});
}

// Definition values near the limits of doubles made huge finite coordinates that meant nothing
// (a false easting of 1e306 comes out as x = 1e306); no real system comes near the declared
// bounds, so they fail with the code of their key. The extremes of real use still set up.
TEST(Params, ValuesBeyondAnyRealSystemFailByTheirKey) {
    const struct {
        const char *def;
        int code;
    } cases[] = {
        {"+vorn=tmerc +R=1 +k_0=1e306", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=tmerc +R=1 +k=1e306", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=tmerc +R=1 +k_0=1e-306", VORN_ERR_K_NONPOSITIVE},
        {"+vorn=tmerc +R=1e306", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=tmerc +a=1e306 +rf=300", VORN_ERR_NO_MAJOR_AXIS},
        {"+vorn=tmerc +R=1 +x_0=1e306", VORN_ERR_UNPARSEABLE},
        {"+vorn=tmerc +R=1 +y_0=-1e306", VORN_ERR_UNPARSEABLE},
        {"+vorn=tmerc +R=1 +lon_0=1e306", VORN_ERR_LATLON_LIMITS},
        {"+vorn=tmerc +R=1 +lon_0=-3601", VORN_ERR_LATLON_LIMITS},
        {"+vorn=tmerc +R=1 +to_meter=1e306", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=tmerc +R=1 +to_meter=1e-306", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=tmerc +R=1 +to_meter=1/1e-306", VORN_ERR_UNKNOWN_UNIT},
        {"+vorn=latlong +R=1 +vto_meter=1e306", VORN_ERR_UNKNOWN_UNIT},
        // Values that are no finite number keep the code of their reading.
        {"+vorn=tmerc +R=1 +x_0=1e400", VORN_ERR_UNPARSEABLE},
        {"+vorn=tmerc +R=1 +lon_0=1e400", VORN_ERR_BAD_DMS},
        {"+vorn=tmerc +R=1 +k_0=1e400", VORN_ERR_K_NONPOSITIVE},
    };
    vorn_test::Context ctx(vorn_ctx_alloc());
    for (const auto &c : cases) {
        Obj P(vorn_init_plus_ctx(ctx.get(), c.def));
        EXPECT_FALSE(P) << c.def;
        EXPECT_EQ(vorn_ctx_get_errno(ctx.get()), c.code) << c.def;
    }
    const char *const real[] = {
        "+vorn=tmerc +R=71492000 +k_0=0.9996 +x_0=5e14 +y_0=-1e15 +lon_0=-3600",  // Jupiter, far offsets
        "+vorn=tmerc +R=1e10 +k_0=1e10 +units=mm",
        "+vorn=tmerc +R=1 +k_0=1e-10 +to_meter=1e-12",
        "+vorn=tmerc +ellps=WGS84 +to_meter=1e12 +lon_0=3600",
    };
    for (const char *def : real) {
        Obj P(vorn_init_plus_ctx(ctx.get(), def));
        EXPECT_TRUE(P) << def << ": " << vorn_ctx_get_errno(ctx.get());
    }
}

TEST(Params, QueriesOnNullAndOutOfRange) {
    EXPECT_EQ(vorn_get_warning_count(nullptr), 0);
    EXPECT_EQ(vorn_get_warning(nullptr, 0), nullptr);
    EXPECT_EQ(vorn_get_unknown_param_count(nullptr), 0);
    EXPECT_EQ(vorn_get_unknown_param(nullptr, 0), nullptr);
    Obj P(vorn_init_plus("+vorn=merc +R=1 +lat_tss=3"));
    ASSERT_TRUE(P);
    EXPECT_EQ(vorn_get_warning(P.get(), -1), nullptr);
    EXPECT_EQ(vorn_get_warning(P.get(), 1), nullptr);
    EXPECT_EQ(vorn_get_params_ref("nonesuch"), nullptr);
    ASSERT_NE(vorn_get_params_ref("merc"), nullptr);
    EXPECT_STREQ(vorn_get_params_ref("merc")->key, "lat_ts");
}

}  // namespace
