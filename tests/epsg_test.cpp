// The init file of EPSG codes. The generator on a small extract (tests/epsg_dataset, the
// dataset's layout and its published values for a set of well-known systems): its choices, its
// report and its refusals. The shipped file data/epsg: it regenerates from the dataset beside the
// tree, every section works, and well-known systems agree with definitions written by hand, with
// published worked examples and with the published formulas of methods written out here.
#include "vorn4/vorn4.h"

#include "support/objects.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using vorn_test::Object;
using vorn_test::TempDir;

const double DEG = M_PI / 180.0;
const std::string shipped_file = VORN_SOURCE_DIR "/data/epsg";

std::string read_file(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Under CI a missing prerequisite fails the test instead of skipping it.
bool under_ci() {
    const char *ci = std::getenv("CI");
    return ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0;
}

// Exit status of the generator on a dataset directory, writing (or with --check, comparing) `out`;
// its report and messages go to `log`.
int run_generator(const std::string &dataset, const std::string &out, const std::string &log,
                  const std::string &extra = "") {
    const std::string cmd = std::string(VORN_PYTHON) + " " + VORN_SOURCE_DIR "/scripts/epsg_generate.py '" + dataset +
                            "' '" + out + "' " + extra + " > '" + log + "' 2>&1";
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

std::string definition_of(const std::vector<Section> &sections, const std::string &code) {
    for (const Section &s : sections)
        if (s.code == code) return s.definition;
    return std::string();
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

// The geographic system of a definition's own figure and prime meridian, without a datum shift.
std::string geographic_of(const std::string &def) {
    std::string out = "+vorn=longlat";
    std::istringstream in(def);
    for (std::string t; in >> t;) {
        const std::string key = t.substr(1, t.find('=') - 1);
        if (key == "ellps" || key == "a" || key == "b" || key == "rf" || key == "R" || key == "pm") out += " " + t;
    }
    return out;
}

// Geographic degrees on the system's own ellipsoid and prime meridian into its plane, through the
// transformation (which applies axis order and units; no datum stage without a shift on the source).
XY plane_of(VORN geographic, VORN projected, double lon, double lat) {
    double x = lon * DEG, y = lat * DEG, z = 0.0;
    EXPECT_EQ(vorn_transform(geographic, projected, 1, 1, &x, &y, &z), 0);
    return XY{x, y};
}

constexpr double dms(double d, double m, double s) { return d + m / 60.0 + s / 3600.0; }

// ---- The generator on the extract.

class EpsgFile : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = new TempDir();
        path = dir->file("epsg");
        status = run_generator(VORN_SOURCE_DIR "/tests/epsg_dataset", path, path + ".report");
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

TEST_F(EpsgFile, DatumShiftsFollowTheChoiceRuleInTheLibrarysRotationSense) {
    const std::vector<Section> sections = sections_of(read_file(path));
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
        const std::string def = definition_of(sections, c.code);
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
    // The extract: 28 systems written (WGS 84 3D among them), 5 without a shift; deprecated and
    // vertical left out; the Colombia urban grid skipped by method, with its reason.
    EXPECT_EQ(sections.size(), 28u);
    EXPECT_EQ(reported(text, "written without a datum shift"), 5);
    EXPECT_EQ(reported(text, "skipped, method not expressible"), 1);
    EXPECT_NE(text.find("#   method 1052 Colombia Urban: 1 (no projection of the library has"), std::string::npos);
    EXPECT_NE(text.find("\n#     codes: 6247\n"), std::string::npos);
    for (const char *absent : {"3785", "5714", "6247"})
        for (const Section &s : sections) EXPECT_NE(s.code, absent);
    // A geographic 3D system is its 2D one; the height is the third coordinate.
    EXPECT_EQ(definition_of(sections, "4979"), definition_of(sections, "4326"));
    // The header names the source and its version, and that the file is not the dataset.
    EXPECT_NE(text.find("# Source: EPSG Geodetic Parameter Dataset, IOGP, version 10.019 (epsg.org).\n"),
              std::string::npos);
    EXPECT_NE(text.find("derived from the dataset and is not the dataset itself"), std::string::npos);
}

// The extract's tables, with one text replaced in one of them, in a directory of their own.
void copy_extract(const TempDir &dir, const std::string &table = "", const std::string &from = "",
                  const std::string &to = "") {
    const char *files[] = {"coordinate-reference-system.csv", "coordinate-operation.csv",
                           "coordinate-operation-method.csv", "coordinate-operation-parameter-value.csv",
                           "datum.csv", "ellipsoid.csv", "prime-meridian.csv", "unit-of-measure.csv", "README.md"};
    for (const char *file : files) {
        std::string text = read_file(VORN_SOURCE_DIR "/tests/epsg_dataset/" + std::string(file));
        if (table + ".csv" == file || table == file) {
            const size_t at = text.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            text.replace(at, from.size(), to);
        }
        dir.write(file, text);
    }
}

TEST(EpsgGenerator, RefusesAnExtractWhoseNumbersAreRounded) {
    // Defining values as a two-decimal export gives them: WGS 84's 1/f, the UTM scale factor.
    struct Case {
        const char *table, *exact, *rounded;
    } cases[] = {
        {"ellipsoid", "298.257223563", "298.25"},
        {"coordinate-operation-parameter-value", "16032,9807,8805,0.9996,", "16032,9807,8805,0.99,"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        TempDir dir;
        copy_extract(dir, c.table, c.exact, c.rounded);
        EXPECT_EQ(run_generator(dir.path(), dir.file("epsg"), dir.file("log")), 3);
        EXPECT_NE(read_file(dir.file("log")).find("rounded"), std::string::npos);
        EXPECT_FALSE(exists(dir.file("epsg")));
    }
}

TEST(EpsgGenerator, WritesOnlyTheFileItIsGivenAndOnlyWhenItCan) {
    TempDir dir;
    copy_extract(dir);
    dir.mkdir("out");
    struct Case {
        const char *output;  // under the directory
        const char *message;
    } cases[] = {
        {"missing/epsg", "cannot write"},  // no such directory: not made
        {"out", "it is a directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        EXPECT_EQ(run_generator(dir.path(), dir.file(c.output), dir.file("log")), 2);
        EXPECT_NE(read_file(dir.file("log")).find(c.message), std::string::npos) << read_file(dir.file("log"));
    }
    EXPECT_FALSE(exists(dir.file("missing")));
    // A dataset that does not state its version writes nothing either.
    TempDir bare;
    copy_extract(bare, "README.md", "version 10.019", "an unnamed version");
    EXPECT_EQ(run_generator(bare.path(), bare.file("epsg"), bare.file("log")), 2);
    EXPECT_NE(read_file(bare.file("log")).find("does not state the dataset's version"), std::string::npos);
    EXPECT_FALSE(exists(bare.file("epsg")));
    // A run replaces the file whole and leaves nothing else beside it.
    ASSERT_EQ(run_generator(dir.path(), dir.file("out/epsg"), dir.file("log")), 0);
    EXPECT_EQ(run_generator(dir.path(), dir.file("out/epsg"), dir.file("log"), "--check"), 0);
    dir.write("out/epsg", "changed\n");
    EXPECT_EQ(run_generator(dir.path(), dir.file("out/epsg"), dir.file("log"), "--check"), 1);
    EXPECT_EQ(read_file(dir.file("out/epsg")), "changed\n");
    ASSERT_EQ(run_generator(dir.path(), dir.file("out/epsg"), dir.file("log")), 0);
    EXPECT_EQ(run_generator(dir.path(), dir.file("out/epsg"), dir.file("log"), "--check"), 0);
    std::vector<std::string> left;
    if (DIR *d = opendir(dir.file("out").c_str())) {
        while (const dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) left.push_back(e->d_name);
        closedir(d);
    }
    EXPECT_EQ(left, std::vector<std::string>{"epsg"});
}

// ---- The shipped file.

class EpsgShipped : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        text = new std::string(read_file(shipped_file));
        sections = new std::vector<Section>(sections_of(*text));
    }
    static void TearDownTestSuite() {
        delete text;
        delete sections;
    }
    void SetUp() override { ASSERT_FALSE(sections->empty()) << shipped_file << " holds no sections"; }

    static std::string section(const std::string &code) { return definition_of(*sections, code); }
    // The system's coordinates of geographic degrees on its own figure and prime meridian.
    static XY at(const std::string &code, double lon, double lat) {
        const std::string def = section(code);
        EXPECT_FALSE(def.empty()) << code;
        Object geo(vorn_init_plus(geographic_of(def).c_str()));
        Object P(vorn_init_plus(def.c_str()));
        EXPECT_TRUE(geo && P) << def;
        if (!geo || !P) return XY{HUGE_VAL, HUGE_VAL};
        return plane_of(geo.get(), P.get(), lon, lat);
    }

    static std::string *text;
    static std::vector<Section> *sections;
};
std::string *EpsgShipped::text = nullptr;
std::vector<Section> *EpsgShipped::sections = nullptr;

TEST_F(EpsgShipped, RegeneratesFromTheDatasetBesideTheTree) {
    const std::string dataset = VORN_EPSG_DATASET;
    if (!exists(dataset + "/coordinate-reference-system.csv")) {
        if (under_ci()) FAIL() << "no EPSG dataset at " << dataset << " (CI keeps it beside the clone)";
        GTEST_SKIP() << "no EPSG dataset at " << dataset;
    }
    TempDir dir;
    EXPECT_EQ(run_generator(dataset, shipped_file, dir.file("log"), "--check"), 0) << read_file(dir.file("log"));
}

TEST_F(EpsgShipped, SkipsOnlyMethodsTheLibraryCannotExpressEachWithItsReason) {
    // Colombia urban, Equal Earth, the modified Krovak pair, Laborde, the zoned TM grid, the
    // ellipsoidal equidistant cylindrical, the Tunisia mining grid, the modified azimuthal
    // equidistant and the hyperbolic Cassini.
    const std::set<std::string> expected = {"1052", "1078", "1042", "1043", "9813",
                                            "9824", "1028", "9816", "9832", "9833"};
    std::set<std::string> listed;
    std::istringstream in(*text);
    long total = 0, codes = 0, not_written = 0, named = 0;
    bool under_method = false;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 13, "#     codes: ") == 0) {
            // The codes left out are named, and none of them has a section.
            std::istringstream words(line.substr(13));
            for (std::string code; words >> code; ++(under_method ? codes : named))
                EXPECT_TRUE(section(code).empty()) << code;
            continue;
        }
        under_method = line.compare(0, 11, "#   method ") == 0;
        if (line.compare(0, 15, "# not written, ") == 0) not_written += std::atol(line.c_str() + line.rfind(": ") + 2);
        if (line.compare(0, 11, "#   method ") != 0) continue;
        listed.insert(line.substr(11, line.find(' ', 11) - 11));
        const size_t colon = line.find(": ");
        ASSERT_NE(colon, std::string::npos) << line;
        total += std::atol(line.c_str() + colon + 2);
        const size_t open = line.find(" (", colon);
        EXPECT_TRUE(open != std::string::npos && line.back() == ')' && line.size() > open + 10) << line;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(total, reported(*text, "skipped, method not expressible"));
    EXPECT_EQ(codes, total);
    // Deprecated systems and those of other kinds (compound, vertical, geographic 3D, ...).
    EXPECT_EQ(named, not_written);
    EXPECT_GT(reported(*text, "not written, deprecated in the dataset"), 0);
    EXPECT_GT(reported(*text, "not written, a compound system"), 0);
    EXPECT_EQ(reported(*text, "not written, a geographic 3D system"), -1);
    EXPECT_EQ(reported(*text, "sections written"), static_cast<long>(sections->size()));
    EXPECT_NE(text->find("# Source: EPSG Geodetic Parameter Dataset, IOGP, version 10.019 (epsg.org).\n"),
              std::string::npos);
}

TEST_F(EpsgShipped, WellKnownSystemsMatchDefinitionsWrittenByHand) {
    // Hand definitions from the dataset's values: DMS texts decoded, grads and US survey feet
    // converted by hand; sign -1 where the system counts westing and southing.
    struct Case {
        const char *code;
        const char *by_hand;
        double sign, lon, lat;
    } cases[] = {
        {"32632", "+vorn=etmerc +lon_0=9 +k_0=0.9996 +x_0=500000 +ellps=WGS84", 1, 11.5, 47.25},
        {"32733", "+vorn=etmerc +lon_0=15 +k_0=0.9996 +x_0=500000 +y_0=10000000 +ellps=WGS84", 1, 13.0, -33.5},
        {"27700", "+vorn=etmerc +lat_0=49 +lon_0=-2 +k_0=0.9996012717 +x_0=400000 +y_0=-100000 +a=6377563.396 +rf=299.3249646",
         1, -1.5, 52.75},
        {"2154", "+vorn=lcc +lat_1=49 +lat_2=44 +lat_0=46.5 +lon_0=3 +x_0=700000 +y_0=6600000 +ellps=GRS80", 1, 5.5, 45.25},
        {"3035", "+vorn=laea +lat_0=52 +lon_0=10 +x_0=4321000 +y_0=3210000 +ellps=GRS80", 1, 20.0, 40.0},
        // 52d09'22.178" and 5d23'15.5"
        {"28992", "+vorn=sterea +lat_0=52.156160555555556 +lon_0=5.3876388888888889 +k_0=0.9999079 +x_0=155000 +y_0=463000 +ellps=bessel",
         1, 6.0, 53.0},
        // 46d57'08.66" and 7d26'22.5"
        {"2056", "+vorn=omerc +lat_0=46.952405555555556 +lonc=7.4395833333333333 +alpha=90 +gamma=90 +k_0=1 +x_0=2600000 +y_0=1200000 +ellps=bessel",
         1, 8.5, 46.25},
        {"5514", "+vorn=krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999 +ellps=bessel", 1, 16.5, 49.75},
        {"5513", "+vorn=krovak +lat_0=49.5 +lon_0=24.833333333333333 +k=0.9999 +ellps=bessel", -1, 16.5, 49.75},
        // The same grid on S-JTSK (Ferro): 42d30' east of Ferro, 17d40' west of Greenwich.
        {"5221", "+vorn=krovak +lat_0=49.5 +lon_0=42.5 +k=0.9999 +ellps=bessel +pm=ferro", 1, 16.5, 49.75},
        // 6561666.667 and 1640416.667 US survey feet are 2000000.0001016 and 500000.0001016 m.
        {"2227", "+vorn=lcc +lat_1=38.433333333333333 +lat_2=37.066666666666667 +lat_0=36.5 +lon_0=-120.5 +x_0=2000000.0001016 +y_0=500000.0001016 +ellps=GRS80 +units=us-ft",
         1, -121.25, 37.5},
        {"3413", "+vorn=stere +lat_0=90 +lat_ts=70 +lon_0=-45 +ellps=WGS84", 1, -30.0, 75.0},
        {"3857", "+vorn=merc +a=6378137 +b=6378137", 1, -3.75, 40.5},
        {"2046", "+vorn=etmerc +lon_0=15 +k_0=1 +ellps=WGS84", -1, 16.0, -28.5},
        // 52 grad is 46.8 degrees; Paris 2.5969213 grad is 2.33722917 degrees east of Greenwich.
        {"27572", "+vorn=lcc +lat_1=46.8 +lat_0=46.8 +k_0=0.99987742 +x_0=600000 +y_0=2200000 +a=6378249.2 +b=6356515 +pm=2.33722917",
         1, 1.5, 47.5},
        // LCC 1SP variant B as its remarks say it may be emulated: variant A at 44d22'45"N with a
        // false northing of -39367.968 m.
        {"9549", "+vorn=lcc +lat_1=44.379166666666667 +lon_0=6.8166666666666667 +k_0=1 +x_0=150000 +y_0=-39367.968 +ellps=GRS80",
         1, 7.5, 44.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const std::string def = section(c.code);
        ASSERT_FALSE(def.empty());
        Object geo(vorn_init_plus(geographic_of(def).c_str()));
        Object generated(vorn_init_plus(def.c_str()));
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

TEST_F(EpsgShipped, PublishedWorkedExamplesComeOut) {
    // The forward examples of IOGP's Guidance Note 7-2 (and the Ordnance Survey's for the British
    // grid), in the system's units, within half a unit of their last published decimal.
    struct Case {
        const char *code, *method;
        double lon, lat, x, y, tol;
    } cases[] = {
        {"27700", "TM", dms(1, 43, 4.5177), dms(52, 39, 27.2531), 651409.903, 313177.270, 5e-4},
        {"32040", "LCC 2SP, US survey feet", -96.0, 28.5, 2963503.91, 254759.80, 5e-3},
        {"24200", "LCC 1SP", -dms(76, 56, 37.26), dms(17, 55, 55.80), 255966.58, 142493.51, 5e-3},
        {"31300", "LCC 2SP Belgium", dms(5, 48, 26.533), dms(50, 40, 46.461), 251763.20, 153034.13, 5e-3},
        {"6201", "LCC 2SP Michigan, US survey feet", -dms(83, 10, 0), dms(43, 45, 0), 2308335.75, 160210.48, 5e-3},
        {"32661", "polar stereographic A", 44.0, 73.0, 3320416.75, 632668.43, 5e-3},
        {"3032", "polar stereographic B", 120.0, -75.0, 7255380.79, 7053389.56, 5e-3},
        {"2985", "polar stereographic C", dms(140, 4, 17.040), -dms(66, 36, 18.820), 303169.52, 244055.72, 5e-3},
        {"28992", "oblique stereographic", 6.0, 53.0, 196105.283, 557057.739, 5e-4},
        {"29873", "Hotine B", dms(115, 48, 19.8196), dms(5, 23, 14.1129), 679245.73, 596562.78, 5e-3},
        {"3002", "Mercator A", 120.0, -3.0, 5009726.58, 569150.82, 5e-3},
        {"3388", "Mercator B", 53.0, 53.0, 165704.29, 5171848.07, 5e-3},
        {"3857", "Pseudo-Mercator", -dms(100, 20, 0), dms(24, 22, 54.433), -11169055.58, 2800000.00, 5e-3},
        {"30200", "Cassini, Clarke's links", -62.0, 10.0, 66644.94, 82536.22, 5e-3},
        {"3035", "LAEA", 5.0, 50.0, 3962799.45, 2999718.85, 5e-3},
        {"3993", "Guam", dms(144, 38, 7.19265), dms(13, 20, 20.53846), 37712.48, 35242.00, 5e-3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.method);
        const XY xy = at(c.code, c.lon, c.lat);
        EXPECT_NEAR(xy.x, c.x, c.tol);
        EXPECT_NEAR(xy.y, c.y, c.tol);
    }
}

// Meridian arc from the equator to phi (radians) on an ellipsoid, metres: Simpson's rule on
// a (1 - e2) / (1 - e2 sin^2)^1.5, far finer than a millimetre.
double meridian_arc(double a, double e2, double phi) {
    const int n = 2000;
    const double h = phi / n;
    auto rho = [&](double p) { return a * (1 - e2) / std::pow(1 - e2 * std::sin(p) * std::sin(p), 1.5); };
    double s = rho(0) + rho(phi);
    for (int i = 1; i < n; ++i) s += (i % 2 ? 4 : 2) * rho(i * h);
    return s * h / 3;
}

TEST_F(EpsgShipped, NewlyExpressedMethodsFollowTheirPublishedFormulas) {
    // Each method's forward formulas as Guidance Note 7-2 gives them, with every constant computed
    // from the dataset's parameters here, at points across the system's area: 1 mm at most.
    struct Method {
        const char *code, *name;
        std::function<XY(double lam, double phi)> fwd;  // radians from Greenwich in, x and y out
        std::vector<std::pair<double, double>> points;  // lon, lat in degrees
    };
    // Krovak, S-JTSK (Bessel 1841): Xp southing and Yp westing.
    const double kb_a = 6377397.155, kb_f = 1 / 299.1528128, kb_e2 = kb_f * (2 - kb_f), kb_e = std::sqrt(kb_e2);
    auto krovak = [=](double lam, double phi) {
        const double phic = 49.5 * DEG, lam0 = dms(24, 50, 0) * DEG, alc = dms(30, 17, 17.30311) * DEG,
                     phip = 78.5 * DEG, kp = 0.9999, q = M_PI / 4;
        const double A = kb_a * std::sqrt(1 - kb_e2) / (1 - kb_e2 * std::pow(std::sin(phic), 2));
        const double B = std::sqrt(1 + kb_e2 * std::pow(std::cos(phic), 4) / (1 - kb_e2));
        const double g0 = std::asin(std::sin(phic) / B);
        const auto conf = [&](double p) { return std::pow((1 + kb_e * std::sin(p)) / (1 - kb_e * std::sin(p)), kb_e * B / 2); };
        const double t0 = std::tan(q + g0 / 2) * conf(phic) / std::pow(std::tan(q + phic / 2), B);
        const double n = std::sin(phip), r0 = kp * A / std::tan(phip);
        const double U = 2 * (std::atan(t0 * std::pow(std::tan(phi / 2 + q), B) / conf(phi)) - q);
        const double V = B * (lam0 - lam);
        const double T = std::asin(std::cos(alc) * std::sin(U) + std::sin(alc) * std::cos(U) * std::cos(V));
        const double D = std::asin(std::cos(U) * std::sin(V) / std::cos(T));
        const double r = r0 * std::pow(std::tan(q + phip / 2), n) / std::pow(std::tan(T / 2 + q), n);
        return XY{r * std::sin(n * D), r * std::cos(n * D)};  // westing, southing
    };
    const std::vector<std::pair<double, double>> czech = {{12.5, 50.2}, {14.42, 50.08}, {16.6, 49.2}, {18.8, 49.8}, {22.0, 48.6}};
    // Lambert conic near-conformal, Deir ez Zor / Levant zone (Clarke 1880 (IGN)): the meridian
    // arc by its series in n, the cubic truncation M = k0 (m + A m^3).
    auto levant = [](double lam, double phi) {
        const double a = 6378249.2, b = 6356515.0, f = (a - b) / a, e2 = (a * a - b * b) / (a * a), n = f / (2 - f);
        const double phi0 = 34.65 * DEG, lam0 = 37.35 * DEG, k0 = 0.9996256;
        const double Ap = a * (1 - n + 5 * (n * n - n * n * n) / 4 + 81 * (std::pow(n, 4) - std::pow(n, 5)) / 64) * M_PI / 180;
        const double Bp = 3 * a * (n - n * n + 7 * (std::pow(n, 3) - std::pow(n, 4)) / 8 + 55 * std::pow(n, 5) / 64) / 2;
        const double Cp = 15 * a * (n * n - std::pow(n, 3) + 3 * (std::pow(n, 4) - std::pow(n, 5)) / 4) / 16;
        const double Dp = 35 * a * (std::pow(n, 3) - std::pow(n, 4) + 11 * std::pow(n, 5) / 16) / 48;
        const double Ep = 315 * a * (std::pow(n, 4) - std::pow(n, 5)) / 512;
        const auto s = [&](double p) {
            return Ap * p / DEG - Bp * std::sin(2 * p) + Cp * std::sin(4 * p) - Dp * std::sin(6 * p) + Ep * std::sin(8 * p);
        };
        const double w = 1 - e2 * std::pow(std::sin(phi0), 2);
        const double rho0 = a * (1 - e2) / std::pow(w, 1.5), nu0 = a / std::sqrt(w);
        const double A = 1 / (6 * rho0 * nu0), r0 = k0 * nu0 / std::tan(phi0);
        const double m = s(phi) - s(phi0), M = k0 * (m + A * m * m * m), r = r0 - M;
        const double th = (lam - lam0) * std::sin(phi0);
        return XY{300000 + r * std::sin(th), 300000 + M + r * std::sin(th) * std::tan(th / 2)};
    };
    // Bonne (south orientated), Lisbon 1890 / Portugal Bonne New (Bessel 1841): westing, southing.
    auto bonne = [=](double lam, double phi) {
        const double phi0 = dms(39, 40, 0) * DEG, lam0 = -dms(8, 7, 54.862) * DEG;
        const auto m = [&](double p) { return std::cos(p) / std::sqrt(1 - kb_e2 * std::pow(std::sin(p), 2)); };
        const double top = kb_a * m(phi0) / std::sin(phi0);
        const double rho = top + meridian_arc(kb_a, kb_e2, phi0) - meridian_arc(kb_a, kb_e2, phi);
        const double T = kb_a * m(phi) * (lam - lam0) / rho;
        return XY{-rho * std::sin(T), -(top - rho * std::cos(T))};
    };
    // Lambert azimuthal equal-area (spherical) on NAD27: the sphere of Clarke 1866's area.
    auto atlas = [](double lam, double phi) {
        const double a = 6378206.4, b = 6356583.8, e2 = 1 - b * b / (a * a), e = std::sqrt(e2);
        const double R = a * std::sqrt((1 + (1 - e2) * std::atanh(e) / e) / 2);
        const double phi0 = 45 * DEG, dl = lam + 100 * DEG;
        const double k = std::sqrt(2 / (1 + std::sin(phi0) * std::sin(phi) + std::cos(phi0) * std::cos(phi) * std::cos(dl)));
        return XY{R * k * std::cos(phi) * std::sin(dl),
                  R * k * (std::cos(phi0) * std::sin(phi) - std::sin(phi0) * std::cos(phi) * std::cos(dl))};
    };
    // Hotine oblique Mercator (variant B), HD72 / EOV (GRS 1967), azimuth and grid angle 90 degrees.
    // There G tan(gamma0) = (F - 1/F) / (2 sqrt(D^2 - 1)) = 1 exactly, so lambda0 = lambdac - pi / 2B
    // and uc = (A / B) pi / 2.
    auto eov = [](double lam, double phi) {
        const double a = 6378160.0, f = 1 / 298.247167427, e2 = f * (2 - f), e = std::sqrt(e2);
        const double phic = dms(47, 8, 39.8174) * DEG, lamc = dms(19, 2, 54.8584) * DEG, kc = 0.99993;
        const double sc = std::sin(phic), cc = std::cos(phic);
        const double B = std::sqrt(1 + e2 * std::pow(cc, 4) / (1 - e2));
        const double A = a * B * kc * std::sqrt(1 - e2) / (1 - e2 * sc * sc);
        const auto t = [&](double p) {
            return std::tan(M_PI / 4 - p / 2) / std::pow((1 - e * std::sin(p)) / (1 + e * std::sin(p)), e / 2);
        };
        const double D = B * std::sqrt(1 - e2) / (cc * std::sqrt(1 - e2 * sc * sc));
        const double F = D + std::sqrt(D * D - 1), H = F * std::pow(t(phic), B);
        const double g0 = std::asin(1 / D), lam0 = lamc - M_PI / (2 * B), uc = A / B * M_PI / 2;
        const double Q = H / std::pow(t(phi), B), S = (Q - 1 / Q) / 2, T = (Q + 1 / Q) / 2;
        const double V = std::sin(B * (lam - lam0));
        const double U = (-V * std::cos(g0) + S * std::sin(g0)) / T;
        const double v = A * std::log((1 - U) / (1 + U)) / (2 * B);
        const double u = A / B * std::atan2(S * std::cos(g0) + V * std::sin(g0), std::cos(B * (lam - lam0)));
        return XY{650000 + (u - uc), 200000 - v};
    };
    const Method methods[] = {
        {"23700", "Hotine B at 90 degrees", eov, {{19.048571777777777, 47.14439372222222}, {16.2, 45.8}, {22.8, 48.5}, {18.0, 47.0}}},
        {"5513", "Krovak", krovak, czech},
        {"5514", "Krovak (north orientated)",
         [&](double lam, double phi) {
             const XY ws = krovak(lam, phi);
             return XY{-ws.x, -ws.y};
         },
         czech},
        {"22700", "Lambert conic near-conformal", levant, {{37.35, 34.65}, {35.8, 32.9}, {36.5, 36.8}, {41.5, 37.1}, {39.0, 34.0}}},
        {"5017", "Bonne (south orientated)", bonne, {{-8.13, 39.67}, {-9.4, 38.7}, {-8.6, 41.2}, {-6.3, 41.9}, {-7.9, 37.0}}},
        {"9311", "Lambert azimuthal equal-area (spherical)", atlas, {{-100, 45}, {-122.4, 37.8}, {-74.0, 40.7}, {-80.2, 25.8}, {-150.0, 61.2}, {-68.0, 47.0}}},
    };
    for (const Method &m : methods) {
        SCOPED_TRACE(std::string(m.code) + " " + m.name);
        for (const auto &p : m.points) {
            SCOPED_TRACE(std::to_string(p.first) + " " + std::to_string(p.second));
            const XY want = m.fwd(p.first * DEG, p.second * DEG);
            const XY got = at(m.code, p.first, p.second);
            EXPECT_NEAR(got.x, want.x, 1e-3);
            EXPECT_NEAR(got.y, want.y, 1e-3);
        }
    }
}

TEST_F(EpsgShipped, OriginsLandOnTheCoordinatesTheirSystemsGiveThem) {
    // Each system's origin carries its false easting and northing by definition: the natural
    // origin, the false origin of a conic or of polar stereographic variant C (the standard
    // parallel on the meridian of origin), the projection centre of Hotine variant B.
    struct Case {
        const char *code;
        double lon, lat, x, y;
    } cases[] = {
        {"32632", 9.0, 0.0, 500000.0, 0.0},
        {"27700", -2.0, 49.0, 400000.0, -100000.0},
        {"2154", 3.0, 46.5, 700000.0, 6600000.0},
        {"2985", 140.0, -67.0, 300000.0, 200000.0},
        {"2056", dms(7, 26, 22.5), dms(46, 57, 8.66), 2600000.0, 1200000.0},
        {"28992", dms(5, 23, 15.5), dms(52, 9, 22.178), 155000.0, 463000.0},
        {"3857", 0.0, 0.0, 0.0, 0.0},
        {"9549", dms(6, 49, 0), dms(45, 11, 0), 150000.0, 50000.0},  // variant B's false origin
        {"22700", 37.35, 34.65, 300000.0, 300000.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        const XY xy = at(c.code, c.lon, c.lat);
        EXPECT_NEAR(xy.x, c.x, 1e-3);
        EXPECT_NEAR(xy.y, c.y, 1e-3);
    }
}

// Every section of the shipped file initialises and takes its natural origin forward and back.
TEST_F(EpsgShipped, EverySectionInitialisesAndTakesItsOriginThereAndBack) {
    vorn_test::Context ctx(vorn_ctx_alloc());
    for (const Section &s : *sections) {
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
    for (const char *code : {"4326", "4978", "32632", "5514"})
        EXPECT_TRUE(Object(vorn_init_plus(("+init=" + shipped_file + ":" + code).c_str()))) << code;
}

}  // namespace
