// The init file of EPSG codes: the generator run on a small extract (tests/epsg_dataset, the
// dataset's layout and its published values for a set of well-known systems) and the sections it
// writes, checked against definitions written by hand from those values.
#include "vorn4/vorn4.h"

#include "support/objects.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorn_test::Object;
using vorn_test::TempDir;

const double DEG = M_PI / 180.0;

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Exit status of the generator on a dataset directory, writing `out`.
int run_generator(const std::string &dataset, const std::string &out) {
    const std::string cmd = std::string(VORN_PYTHON) + " " + VORN_SOURCE_DIR "/scripts/epsg_generate.py " + dataset +
                            " " + out + " > " + out + ".report 2>&1";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Section {
    std::string code, definition;
};

// Sections of an init file written one per line, as the generator writes them.
std::vector<Section> sections_of(const std::string &text) {
    std::vector<Section> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 3 || line[0] != '<') continue;
        const size_t close = line.find('>');
        const size_t end = line.rfind(" <>");
        if (close == std::string::npos || end == std::string::npos || end <= close) continue;
        out.push_back({line.substr(1, close - 1), line.substr(close + 2, end - close - 2)});
    }
    return out;
}

// The number after "label: " in the file's report lines.
long reported(const std::string &text, const std::string &label) {
    const size_t at = text.find("# " + label + ": ");
    if (at == std::string::npos) return -1;
    return std::atol(text.c_str() + at + label.size() + 4);
}

// Value of +key= in a definition, or fallback.
double value_of(const std::string &def, const std::string &key, double fallback) {
    const std::string k = "+" + key + "=";
    const size_t at = def.find(k);
    return at == std::string::npos ? fallback : std::atof(def.c_str() + at + k.size());
}

class EpsgFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir();
        path = dir->file("epsg");
        status = run_generator(VORN_SOURCE_DIR "/tests/epsg_dataset", path);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    void SetUp() override { ASSERT_EQ(status, 0) << read_file(path + ".report"); }

    static TempDir *dir;
    static std::string path;
    static int status;
};
TempDir *EpsgFile::dir = nullptr;
std::string EpsgFile::path;
int EpsgFile::status = -1;

// Geographic degrees on the system's own ellipsoid and prime meridian into its plane, through the
// transformation (which applies axis order and units; no datum stage without a shift on the source).
XY plane_of(VORN geographic, VORN projected, double lon, double lat) {
    double x = lon * DEG, y = lat * DEG, z = 0.0;
    EXPECT_EQ(vorn_transform(geographic, projected, 1, 1, &x, &y, &z), 0);
    return XY{x, y};
}

TEST_F(EpsgFile, WellKnownSystemsMatchDefinitionsWrittenFromTheDatasetValues) {
    // Hand definitions from the extract's values: DMS texts decoded, grads and US survey feet
    // converted by hand; sign -1 where the system counts westing and southing.
    struct Case {
        const char *code;
        const char *by_hand;
        const char *figure;  // the geographic side, same ellipsoid and meridian, no shift
        double sign, lon, lat;
    } cases[] = {
        {"32632", "+vorn=etmerc +lon_0=9 +k_0=0.9996 +x_0=500000 +ellps=WGS84", "+ellps=WGS84", 1, 11.5, 47.25},
        {"32733", "+vorn=etmerc +lon_0=15 +k_0=0.9996 +x_0=500000 +y_0=10000000 +ellps=WGS84", "+ellps=WGS84", 1,
         13.0, -33.5},
        {"27700", "+vorn=etmerc +lat_0=49 +lon_0=-2 +k_0=0.9996012717 +x_0=400000 +y_0=-100000 +a=6377563.396 +rf=299.3249646",
         "+a=6377563.396 +rf=299.3249646", 1, -1.5, 52.75},
        {"2154", "+vorn=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3 +x_0=700000 +y_0=6600000 +ellps=GRS80",
         "+ellps=GRS80", 1, 5.5, 45.25},
        {"3035", "+vorn=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", "+ellps=GRS80", 1, 20.0, 40.0},
        // 52d09'22.178" and 5d23'15.5"
        {"28992", "+vorn=sterea +lat_0=52.156160555555556 +lon_0=5.3876388888888889 +k_0=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel",
         "+ellps=bessel", 1, 6.0, 53.0},
        // 46d57'08.66" and 7d26'22.5"
        {"2056", "+vorn=omerc +lat_0=46.952405555555556 +lonc=7.4395833333333333 +alpha=90 +gamma=90 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel",
         "+ellps=bessel", 1, 8.5, 46.25},
        {"5514", "+vorn=krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999 +ellps=bessel", "+ellps=bessel", 1, 16.5, 49.75},
        {"5513", "+vorn=krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999 +ellps=bessel", "+ellps=bessel", -1, 16.5, 49.75},
        // 6561666.667 and 1640416.667 US survey feet are 2000000.0001016 and 500000.0001016 m.
        {"2227", "+vorn=lcc +lat_1=38.433333333333333 +lat_2=37.066666666666667 +lat_0=36.5 +lon_0=-120.5 +x_0=2000000.0001016 +y_0=500000.0001016 +ellps=GRS80 +units=us-ft",
         "+ellps=GRS80", 1, -121.25, 37.5},
        {"3413", "+vorn=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +ellps=WGS84", "+ellps=WGS84", 1, -30.0, 75.0},
        {"3857", "+vorn=merc +a=6378137 +b=6378137", "+a=6378137 +b=6378137", 1, -3.75, 40.5},
        {"2046", "+vorn=etmerc +lon_0=15 +k_0=1 +ellps=WGS84", "+ellps=WGS84", -1, 16.0, -28.5},
        // 52 grad is 46.8 degrees; Paris 2.5969213 grad is 2.33722917 degrees east of Greenwich.
        {"27572", "+vorn=lcc +lat_1=46.8 +lat_0=46.8 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +a=6378249.2 +b=6356515 +pm=2.33722917",
         "+a=6378249.2 +b=6356515 +pm=2.33722917", 1, 1.5, 47.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const std::string geo_def = std::string("+vorn=longlat ") + c.figure;
        Object geo(vorn_init_plus(geo_def.c_str()));
        Object generated(vorn_init_plus(("+init=" + path + ":" + c.code).c_str()));
        Object by_hand(vorn_init_plus(c.by_hand));
        ASSERT_TRUE(geo && generated && by_hand);
        const XY g = plane_of(geo.get(), generated.get(), c.lon, c.lat);
        const XY h = plane_of(geo.get(), by_hand.get(), c.lon, c.lat);
        // Output units are the system's (US survey feet for 2227): 1 mm at most either way.
        const double tol = std::string(c.code) == "2227" ? 1e-3 * 3937.0 / 1200.0 : 1e-3;
        EXPECT_NEAR(g.x, c.sign * h.x, tol);
        EXPECT_NEAR(g.y, c.sign * h.y, tol);
    }
}

TEST_F(EpsgFile, OriginsLandOnTheCoordinatesTheirSystemsGiveThem) {
    // Each system's origin carries its false easting and northing by definition: the natural
    // origin, the false origin of a conic or of polar stereographic variant C (the standard
    // parallel on the meridian of origin), the projection centre of Hotine variant B.
    struct Case {
        const char *code, *figure;
        double lon, lat, x, y;
    } cases[] = {
        {"32632", "+ellps=WGS84", 9.0, 0.0, 500000.0, 0.0},
        {"27700", "+a=6377563.396 +rf=299.3249646", -2.0, 49.0, 400000.0, -100000.0},
        {"2154", "+ellps=GRS80", 3.0, 46.5, 700000.0, 6600000.0},
        {"2985", "+ellps=intl", 140.0, -67.0, 300000.0, 200000.0},
        {"2056", "+ellps=bessel", 7.0 + 26.0 / 60 + 22.5 / 3600, 46.0 + 57.0 / 60 + 8.66 / 3600, 2600000.0, 1200000.0},
        {"28992", "+ellps=bessel", 5.0 + 23.0 / 60 + 15.5 / 3600, 52.0 + 9.0 / 60 + 22.178 / 3600, 155000.0, 463000.0},
        {"3857", "+a=6378137 +b=6378137", 0.0, 0.0, 0.0, 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Object geo(vorn_init_plus((std::string("+vorn=longlat ") + c.figure).c_str()));
        Object P(vorn_init_plus(("+init=" + path + ":" + c.code).c_str()));
        ASSERT_TRUE(geo && P);
        const XY xy = plane_of(geo.get(), P.get(), c.lon, c.lat);
        EXPECT_NEAR(xy.x, c.x, 1e-3);
        EXPECT_NEAR(xy.y, c.y, 1e-3);
    }
}

TEST_F(EpsgFile, DatumShiftsFollowTheChoiceRuleInTheLibrarysRotationSense) {
    const std::string text = read_file(path);
    struct Case {
        const char *code, *towgs84;  // expected towgs84, or "" for none
    } cases[] = {
        // Position vector kept as published; of two candidates the one covering the datum's area.
        {"27700", "446.448,-125.157,542.06,0.15,0.247,0.842,-20.489"},
        // Coordinate frame rotations change sign; the deprecated alternative is ignored.
        {"28992", "565.2369,50.0087,465.658,0.406857,-0.350733,1.87035,4.0812"},
        {"2056", "674.374,15.056,405.346"},
        {"4326", "0,0,0"},
        // A datum without a transformation to WGS 84, and the spherical Pseudo-Mercator.
        {"27572", ""},
        {"3857", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        std::string def;
        for (const Section &s : sections_of(text))
            if (s.code == c.code) def = s.definition;
        ASSERT_FALSE(def.empty());
        const size_t at = def.find("+towgs84=");
        const std::string got = at == std::string::npos ? "" : def.substr(at + 9, def.find(' ', at) - at - 9);
        EXPECT_EQ(got, c.towgs84);
    }
}

TEST_F(EpsgFile, ShiftsMoveGeocentricPointsAsTheDatasetsFormulasDo) {
    // The published parameters through the dataset's own formulas, written out here: position
    // vector X' = T + M R X with R = [1 -rz ry; rz 1 -rx; -ry rx 1], coordinate frame with R
    // transposed, M = 1 + ds 1e-6, rotations in arc seconds. A point at height 0 on the source
    // ellipsoid goes to WGS 84 geocentric coordinates (4978).
    const double sec = M_PI / (180.0 * 3600.0);
    struct Case {
        const char *code;
        double a, rf, t[3], r[3], ds;
        bool frame;  // coordinate-frame rotations
        double lon, lat;
    } cases[] = {
        {"4277", 6377563.396, 299.3249646, {446.448, -125.157, 542.06}, {0.15, 0.247, 0.842}, -20.489, false, -1.5, 52.75},
        {"4289", 6377397.155, 299.1528128, {565.2369, 50.0087, 465.658}, {-0.406857, 0.350733, -1.87035}, 4.0812, true, 5.5, 52.0},
        {"4150", 6377397.155, 299.1528128, {674.374, 15.056, 405.346}, {0, 0, 0}, 0, false, 7.5, 46.9},
    };
    Object wgs84_geocentric(vorn_init_plus(("+init=" + path + ":4978").c_str()));
    ASSERT_TRUE(wgs84_geocentric);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        Object source(vorn_init_plus(("+init=" + path + ":" + c.code).c_str()));
        ASSERT_TRUE(source);
        const double f = 1.0 / c.rf, es = f * (2.0 - f);
        const double phi = c.lat * DEG, lam = c.lon * DEG;
        const double n = c.a / std::sqrt(1.0 - es * std::sin(phi) * std::sin(phi));
        const double X = n * std::cos(phi) * std::cos(lam), Y = n * std::cos(phi) * std::sin(lam),
                     Z = n * (1.0 - es) * std::sin(phi);
        const double sgn = c.frame ? -1.0 : 1.0;
        const double rx = sgn * c.r[0] * sec, ry = sgn * c.r[1] * sec, rz = sgn * c.r[2] * sec, m = 1.0 + c.ds * 1e-6;
        const double want[3] = {c.t[0] + m * (X - rz * Y + ry * Z), c.t[1] + m * (rz * X + Y - rx * Z),
                                c.t[2] + m * (-ry * X + rx * Y + Z)};
        double x = lam, y = phi, z = 0.0;
        ASSERT_EQ(vorn_transform(source.get(), wgs84_geocentric.get(), 1, 1, &x, &y, &z), 0);
        EXPECT_NEAR(x, want[0], 1e-3);
        EXPECT_NEAR(y, want[1], 1e-3);
        EXPECT_NEAR(z, want[2], 1e-3);
    }
}

TEST_F(EpsgFile, PseudoMercatorTakesWgs84CoordinatesOntoItsSphereUnchanged) {
    // x = a lam, y = a ln tan(pi/4 + phi/2) with a = 6378137, of the WGS 84 longitude and latitude
    // as they are (no datum stage between 4326 and 3857).
    struct Case {
        double lon, lat, x, y;
    } cases[] = {
        {10.0, 50.0, 1113194.9079327357, 6446275.841017158},
        {-120.0, -33.0, -13358338.895192828, -3895303.963393895},
    };
    Object geo(vorn_init_plus(("+init=" + path + ":4326").c_str()));
    Object P(vorn_init_plus(("+init=" + path + ":3857").c_str()));
    ASSERT_TRUE(geo && P);
    for (const Case &c : cases) {
        const XY xy = plane_of(geo.get(), P.get(), c.lon, c.lat);
        EXPECT_NEAR(xy.x, c.x, 1e-6);
        EXPECT_NEAR(xy.y, c.y, 1e-6);
    }
}

TEST_F(EpsgFile, ReportCountsWhatTheFileHolds) {
    const std::string text = read_file(path);
    const std::vector<Section> sections = sections_of(text);
    EXPECT_EQ(reported(text, "sections written"), static_cast<long>(sections.size()));
    // The extract: 27 systems written, 5 without a shift; deprecated, 3D, vertical left out;
    // the Colombia urban grid skipped by method.
    EXPECT_EQ(sections.size(), 27u);
    EXPECT_EQ(reported(text, "written without a datum shift"), 5);
    EXPECT_EQ(reported(text, "skipped, method not expressible"), 1);
    for (const char *absent : {"3785", "4979", "5714", "6247"})
        for (const Section &s : sections) EXPECT_NE(s.code, absent);
}

// Every section of a generated file initialises and takes its natural origin forward and back.
// The shipped file is walked when the tree has one, else the extract's.
TEST_F(EpsgFile, EverySectionInitialisesAndTakesItsOriginThereAndBack) {
    const std::string shipped = VORN_SOURCE_DIR "/data/epsg";
    const std::string file = std::ifstream(shipped).good() ? shipped : path;
    const std::string text = read_file(file);
    const std::vector<Section> sections = sections_of(text);
    ASSERT_EQ(reported(text, "sections written"), static_cast<long>(sections.size()));
    vorn_test::Context ctx(vorn_ctx_alloc());
    for (const Section &s : sections) {
        SCOPED_TRACE(s.code + " " + s.definition);
        Object P(vorn_init_plus_ctx(ctx.get(), s.definition.c_str()));
        ASSERT_TRUE(P) << vorn_strerrno(vorn_ctx_get_errno(ctx.get()));
        // Longitudes of origin count from the system's own prime meridian, as the frame's input does.
        const double lon0 = value_of(s.definition, "lonc", value_of(s.definition, "lon_0", 0.0));
        const LP origin{lon0 * DEG, value_of(s.definition, "lat_0", 0.0) * DEG};
        const XY xy = vorn_fwd(origin, P.get());
        ASSERT_TRUE(std::isfinite(xy.x) && std::isfinite(xy.y));
        const LP back = vorn_inv(xy, P.get());
        EXPECT_NEAR(back.phi, origin.phi, 1e-10);
        if (std::fabs(origin.phi) < M_PI / 2 - 1e-9) {
            EXPECT_NEAR(back.lam, origin.lam, 1e-10);
        }
    }
    // The sections are reachable by code through init=.
    for (const char *code : {"4326", "4978", "32632"})
        EXPECT_TRUE(Object(vorn_init_plus(("+init=" + file + ":" + code).c_str()))) << code;
}

TEST(EpsgGenerator, RefusesAnExtractWhoseNumbersAreRounded) {
    // Defining values as a two-decimal export gives them: WGS 84's 1/f, the UTM scale factor.
    struct Case {
        const char *table, *exact, *rounded;
    } cases[] = {
        {"ellipsoid", "298.257223563", "298.25"},
        {"coordinate-operation-parameter-value", "16032,9807,8805,0.9996,", "16032,9807,8805,0.99,"},
    };
    const char *tables[] = {"coordinate-reference-system", "coordinate-operation", "coordinate-operation-method",
                            "coordinate-operation-parameter-value", "datum", "ellipsoid", "prime-meridian",
                            "unit-of-measure"};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        TempDir dir;
        for (const char *table : tables) {
            std::string text = read_file(VORN_SOURCE_DIR "/tests/epsg_dataset/" + std::string(table) + ".csv");
            if (std::string(table) == c.table) {
                const size_t at = text.find(c.exact);
                ASSERT_NE(at, std::string::npos);
                text.replace(at, strlen(c.exact), c.rounded);
            }
            dir.write(std::string(table) + ".csv", text);
        }
        EXPECT_EQ(run_generator(dir.path(), dir.file("epsg")), 3);
        EXPECT_NE(read_file(dir.file("epsg.report")).find("rounded"), std::string::npos);
        EXPECT_FALSE(std::ifstream(dir.file("epsg")).good());
    }
}

}  // namespace
