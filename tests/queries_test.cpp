// Queries on finished objects: release, definition text, listing, kind, figure, lat/long twin.
#include "vorn4/vorn4.h"
#include "core/vorn_internal.h"

#include "support/objects.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// VORN_LIB holds at most the defaults file a test writes.
class Queries : public vorn_test::ResourceDirTest {};

using Obj = vorn_test::Object;

std::string def_of(VORN P) {
    char *text = vorn_get_def(P, 0);
    std::string out = text ? text : "(null)";
    vorn_dalloc(text);
    return out;
}

std::string listing(VORN P) {
    testing::internal::CaptureStdout();
    vorn_pr_list(P);
    return testing::internal::GetCapturedStdout();
}

const paralist *find(VORN P, const char *prefix) {
    for (paralist *t = P->params; t; t = t->next)
        if (strncmp(t->param, prefix, strlen(prefix)) == 0) return t;
    return nullptr;
}

TEST(Release, Text) { EXPECT_STREQ(vorn_get_release(), "Rel. 4.9.3, 15 August 2016"); }

TEST_F(Queries, DefinitionTextHoldsTheUsedParameters) {
    write("vorn_def.dat", "<general>\nellps=GRS80 lon_0=0 units=m\n<>\n");
    Obj P(make("+vorn=utm +zone=32 +ellps=WGS84 +zome=3"));
    ASSERT_TRUE(P);
    // The default ellipsoid is not added beside the definition's; the misspelt key is unread.
    EXPECT_EQ(def_of(P.get()), " +vorn=utm +zone=32 +ellps=WGS84 +lon_0=0 +units=m");

    // Texts far beyond the first buffer come out whole.
    const std::string lon = "lon_0=1." + std::string(3000, '0');
    Obj L(make("+vorn=latlong +R=1 +no_defs +" + lon));
    ASSERT_TRUE(L);
    EXPECT_EQ(def_of(L.get()), " +vorn=latlong +R=1 +no_defs +" + lon);

    // No used parameter: the empty text.
    for (paralist *t = L->params; t; t = t->next) t->used = 0;
    EXPECT_EQ(def_of(L.get()), "");
}

TEST_F(Queries, ListingWithUnusedParameters) {
    Obj P(make("+vorn=utm +zone=32 +ellps=WGS84 +zome=3"));
    ASSERT_TRUE(P);
    EXPECT_EQ(listing(P.get()),
              "#Universal Transverse Mercator (UTM)\n"
              "#\tCyl, Sph\n"
              "#\tzone= south\n"
              "# +vorn=utm +zone=32 +ellps=WGS84\n"
              "#--- following specified but NOT used\n"
              "# +zome=3\n");
}

TEST_F(Queries, ListingWrapsAt72Columns) {
    Obj P(make(
        "+vorn=latlong +R=6371000 +lon_0=10.123456789 +lat_0=20.123456789 +x_0=1234567.891 "
        "+y_0=7654321.123 +axis=enu +units=m +pm=greenwich +no_defs"));
    ASSERT_TRUE(P);
    // The column count takes each parameter as its length plus one; +no_defs brings it to 72
    // exactly, which still fits.
    EXPECT_EQ(listing(P.get()),
              "#Lat/long (Geodetic alias)\n"
              "#\t\n"
              "# +vorn=latlong +R=6371000 +lon_0=10.123456789 +lat_0=20.123456789\n"
              "# +x_0=1234567.891 +y_0=7654321.123 +axis=enu +units=m +pm=greenwich +no_defs\n");

    // An unused parameter of 70 characters fits the first line; one of 71 breaks it before
    // anything is written, and a text that already begins with '+' gets no second one.
    const std::string p70 = "t=" + std::string(68, 'x');
    const std::string p71 = "u=" + std::string(69, 'y');
    Obj Q(make("+vorn=lonlat +R=1 +no_defs +" + p70 + " +++w"));
    ASSERT_TRUE(Q);
    EXPECT_EQ(listing(Q.get()),
              "#Lat/long (Geodetic)\n"
              "#\t\n"
              "# +vorn=lonlat +R=1 +no_defs\n"
              "#--- following specified but NOT used\n"
              "# +" +
                  p70 +
                  "\n"
                  "# +w\n");
    Obj R(make("+vorn=lonlat +R=1 +no_defs +" + p71));
    ASSERT_TRUE(R);
    EXPECT_EQ(listing(R.get()),
              "#Lat/long (Geodetic)\n"
              "#\t\n"
              "# +vorn=lonlat +R=1 +no_defs\n"
              "#--- following specified but NOT used\n"
              "#\n"
              "# +" +
                  p71 + "\n");
    // Everything used: no second section.
    Obj U(make("+vorn=lonlat +R=1 +no_defs"));
    ASSERT_TRUE(U);
    EXPECT_EQ(listing(U.get()), "#Lat/long (Geodetic)\n#\t\n# +vorn=lonlat +R=1 +no_defs\n");
}

TEST_F(Queries, KindAndFigure) {
    EXPECT_EQ(vorn_is_latlong(nullptr), 1);
    EXPECT_EQ(vorn_is_geocent(nullptr), 0);
    Obj L(make("+vorn=latlong +ellps=WGS84"));
    Obj M(make("+vorn=merc +ellps=GRS80"));
    // A spherical-only projection sets es to 0 in its set-up; the query reports that value.
    Obj E(make("+vorn=eqc +ellps=WGS84"));
    ASSERT_TRUE(L && M && E);
    EXPECT_EQ(vorn_is_latlong(L.get()), 1);
    EXPECT_EQ(vorn_is_geocent(L.get()), 0);
    EXPECT_EQ(vorn_is_latlong(M.get()), 0);
    EXPECT_EQ(vorn_is_geocent(M.get()), 0);
    M->is_geocent = 1;
    EXPECT_EQ(vorn_is_geocent(M.get()), 1);

    double a = 0, es = 0;
    vorn_get_spheroid_defn(M.get(), &a, &es);
    EXPECT_EQ(a, 6378137.0);
    EXPECT_NEAR(es, 0.0066943800229007876254, 1e-18);
    vorn_get_spheroid_defn(E.get(), &a, &es);
    EXPECT_EQ(es, 0.0);
    a = es = -1;
    vorn_get_spheroid_defn(L.get(), nullptr, &es);
    vorn_get_spheroid_defn(L.get(), &a, nullptr);
    EXPECT_EQ(a, 6378137.0);
    EXPECT_NEAR(es, 0.0066943799901413169961, 1e-18);
}

// The centre as the set-up placed it, whatever the definition text says or leaves out.
TEST_F(Queries, CentreOfTheMap) {
    const double d = M_PI / 180;
    const struct {
        const char *def;
        double lam0, lam, phi;  // degrees
        int rotated;
        double pole_lam, pole_phi;
    } cases[] = {
        {"+vorn=merc +ellps=WGS84 +lon_0=10", 10, 10, 0, 0, 0, 0},
        {"+vorn=tmerc +ellps=WGS84 +lon_0=-3 +lat_0=49", -3, -3, 49, 0, 0, 0},
        // utm's central meridian is its zone's.
        {"+vorn=utm +zone=32 +ellps=WGS84", 9, 9, 0, 0, 0, 0},
        {"+vorn=utm +zone=1 +south +ellps=WGS84 +lon_0=50", -177, -177, 0, 0, 0, 0},
        // krovak's origin when the keys are absent: 24 50' E, 49 30' N.
        {"+vorn=krovak +ellps=bessel", 24 + 50. / 60, 24 + 50. / 60, 49.5, 0, 0, 0},
        // ob_tran's pole as given; and the pole of a central line due north along 10 E: on the
        // equator, 90 degrees west.
        {"+vorn=ob_tran +o_vorn=merc +o_lat_p=40 +o_lon_p=20 +R=1", 0, 0, 0, 1, 20, 40},
        {"+vorn=ob_tran +o_vorn=merc +o_lat_c=30 +o_lon_c=10 +o_alpha=0 +R=1", 0, 0, 0, 1, -80, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        Obj P(make(c.def));
        ASSERT_TRUE(P);
        VORN_CENTRE m;
        ASSERT_EQ(vorn_get_centre(P.get(), &m), 0);
        EXPECT_NEAR(m.lam0, c.lam0 * d, 1e-15);
        EXPECT_NEAR(m.lam, c.lam * d, 1e-15);
        EXPECT_NEAR(m.phi, c.phi * d, 1e-15);
        EXPECT_EQ(m.rotated, c.rotated);
        EXPECT_NEAR(m.pole_lam, c.pole_lam * d, 1e-15);
        EXPECT_NEAR(m.pole_phi, c.pole_phi * d, 1e-15);
    }
    // omerc and ocea centre on lonc; the frame works about the meridian of their natural origin.
    for (const char *def :
         {"+vorn=omerc +ellps=WGS84 +lat_0=47 +lonc=19 +alpha=90", "+vorn=ocea +R=1 +lat_0=47 +lonc=19 +alpha=90"}) {
        SCOPED_TRACE(def);
        Obj P(make(def));
        ASSERT_TRUE(P);
        VORN_CENTRE m;
        ASSERT_EQ(vorn_get_centre(P.get(), &m), 0);
        EXPECT_NEAR(m.lam, 19 * d, 1e-15);
        EXPECT_NEAR(m.phi, 47 * d, 1e-15);
        EXPECT_GT(fabs(m.lam0 - m.lam), 0.5);
        EXPECT_EQ(m.lam0, P->lam0);
    }
    VORN_CENTRE untouched{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(vorn_get_centre(nullptr, &untouched), -1);
    EXPECT_EQ(untouched.lam0, 1);
    Obj M(make("+vorn=merc +R=1"));
    EXPECT_EQ(vorn_get_centre(M.get(), nullptr), -1);
}

TEST_F(Queries, LatlongTwinText) {
    Obj P(make("+vorn=merc +a=6378137 +rf=298.257223563"));
    ASSERT_TRUE(P);
    Obj T(vorn_latlong_from_vorn(P.get()));
    ASSERT_TRUE(T);
    EXPECT_EQ(def_of(T.get()), " +vorn=latlong +a=6378137 +es=0.006694379990141316");
    EXPECT_EQ(T->ctx, ctx);
    EXPECT_EQ(T->is_latlong, 1);

    // The number text does not follow the C locale.
    if (setlocale(LC_ALL, "de_DE.UTF-8") || setlocale(LC_ALL, "de_DE.utf8")) {
        char probe[16];
        snprintf(probe, sizeof probe, "%.1f", 1.5);
        EXPECT_STREQ(probe, "1,5");
        Obj U(vorn_latlong_from_vorn(P.get()));
        setlocale(LC_ALL, "C");
        ASSERT_TRUE(U);
        EXPECT_EQ(def_of(U.get()), " +vorn=latlong +a=6378137 +es=0.006694379990141316");
    } else {
        setlocale(LC_ALL, "C");
        ADD_FAILURE() << "locale de_DE.UTF-8 is not installed (scripts/deps.sh sets it up)";
    }

    // A datum is carried alone: its own shift stands, a towgs84 beside it does not travel.
    Obj N(make("+vorn=latlong +datum=NAD27 +towgs84=1,2,3"));
    ASSERT_TRUE(N);
    Obj NT(vorn_latlong_from_vorn(N.get()));
    ASSERT_TRUE(NT);
    EXPECT_EQ(find(NT.get(), "towgs84"), nullptr);
    EXPECT_NE(find(NT.get(), "datum=NAD27"), nullptr);
    EXPECT_EQ(NT->datum_type, DATUM_GRIDSHIFT);

    // Values travel as written, however long the text grows.
    const std::string grids = "nadgrids=@" + std::string(600, 'g') + ",@null";
    Obj G(make("+vorn=merc +ellps=WGS84 +pm=2d20'14.025\"E +" + grids));
    ASSERT_TRUE(G);
    Obj GT(vorn_latlong_from_vorn(G.get()));
    ASSERT_TRUE(GT);
    ASSERT_NE(find(GT.get(), "nadgrids="), nullptr);
    EXPECT_EQ(std::string(find(GT.get(), "nadgrids=")->param), grids);
    EXPECT_STREQ(find(GT.get(), "pm=")->param, "pm=2d20'14.025\"E");

    // Reading the source's keys does not mark them used.
    Obj B(make("+vorn=latlong +a=1 +b=0.9 +rf=300 +no_defs"));
    ASSERT_TRUE(B);
    const std::string before = def_of(B.get());
    Obj BT(vorn_latlong_from_vorn(B.get()));
    ASSERT_TRUE(BT);
    EXPECT_EQ(def_of(B.get()), before);
}

TEST_F(Queries, LatlongTwinKeepsFigureDatumAndMeridian) {
    // A defaults file that opens, so that a successful build leaves no file error behind.
    write("vorn_def.dat", "<general> <>\n");
    const char *sources[] = {
        "+vorn=merc +a=6378137 +rf=298.257223563",
        "+vorn=eqc +a=6378137 +rf=298.257223563",
        "+vorn=eqc +ellps=WGS84",
        "+vorn=merc +ellps=WGS84 +a=6000000",
        "+vorn=latlong +datum=NAD27 +ellps=GRS80",
        "+vorn=latlong +datum=WGS84 +a=6000000",
        "+vorn=latlong +a=6378137 +rf=298.257223563 +R_A",
        "+vorn=latlong +ellps=WGS84 +R_g",
        "+vorn=latlong +ellps=WGS84 +R_h",
        "+vorn=latlong +ellps=WGS84 +R_A=F",
        "+vorn=latlong +ellps=WGS84 +R_lat_g=45",
        "+vorn=latlong +R=6371000",
        "+vorn=latlong +a=1 +b=0.9 +rf=300",
        "+vorn=latlong +a=2 +e=0.1",
        "+vorn=latlong +a=2 +f=0.01",
        "+vorn=latlong +a=2",
        "+vorn=latlong +ellps=intl +towgs84=-87,-98,-121 +pm=paris",
        "+vorn=latlong +datum=potsdam +pm=ferro",
        "+vorn=latlong +a=6378137 +es=0.0066943799901413165 +towgs84=0,0,0",
        // A shift given beside a datum replaces the datum's own, in the twin as in the source.
        "+vorn=latlong +datum=potsdam +towgs84=1,2,3",
        "+vorn=latlong +datum=WGS84 +towgs84=1,2,3,4,5,6,7",
        "+vorn=latlong +datum=potsdam +nadgrids=@null",
        "+vorn=latlong +ellps=WGS84 +catalog=grids.csv +date=2010-05-15",
        "+vorn=latlong +datum=WGS84 +catalog=grids.csv",
    };
    for (const char *s : sources) {
        Obj P(make(s));
        ASSERT_TRUE(P) << s;
        *vorn_get_errno_ref() = -5;
        Obj T(vorn_latlong_from_vorn(P.get()));
        ASSERT_TRUE(T) << s << ": " << ctx->last_errno;
        EXPECT_EQ(*vorn_get_errno_ref(), 0) << s;
        EXPECT_NEAR(T->a_orig, P->a_orig, 1e-15 * P->a_orig) << s;
        // es travels as 16 significant digits.
        EXPECT_NEAR(T->es_orig, P->es_orig, 1e-15 * P->es_orig) << s;
        EXPECT_EQ(T->datum_type, P->datum_type) << s;
        for (int i = 0; i < 7; ++i) EXPECT_EQ(T->datum_params[i], P->datum_params[i]) << s;
        EXPECT_EQ(std::string(T->catalog_name ? T->catalog_name : "(none)"),
                  std::string(P->catalog_name ? P->catalog_name : "(none)"))
            << s;
        EXPECT_EQ(T->datum_date, P->datum_date) << s;
        EXPECT_EQ(T->from_greenwich, P->from_greenwich) << s;
        EXPECT_EQ(T->is_latlong, 1);
    }
}

TEST_F(Queries, LatlongTwinNeedsAFigure) {
    Obj P(make("+vorn=latlong +a=1 +no_defs"));
    ASSERT_TRUE(P);
    // Hide the only figure key from the list.
    paralist *a = P->params->next;
    ASSERT_STREQ(a->param, "a=1");
    a->param[0] = 'q';
    EXPECT_EQ(vorn_latlong_from_vorn(P.get()), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_NO_MAJOR_AXIS);
    EXPECT_EQ(*vorn_get_errno_ref(), VORN_ERR_NO_MAJOR_AXIS);
    EXPECT_EQ(vorn_latlong_from_vorn(nullptr), nullptr);

    // Initialisation failures of the twin come back as they are.
    Obj S(make("+vorn=latlong +R=1 +no_defs"));
    ASSERT_TRUE(S);
    paralist *r = S->params->next;
    ASSERT_STREQ(r->param, "R=1");
    r->param[2] = '0';
    EXPECT_EQ(vorn_latlong_from_vorn(S.get()), nullptr);
    EXPECT_EQ(vorn_ctx_get_errno(ctx), VORN_ERR_NO_MAJOR_AXIS);
}

}  // namespace
