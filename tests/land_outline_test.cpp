// The land outline that `vorn draw` reads (data/land_110m.txt, made by scripts/land_outline.py):
// its header names the source and its terms and counts the rings and points, and every ring is a
// closed run of at least four points on the globe; the script decodes TopoJSON's quantized,
// delta-encoded arcs and refuses a faulty topology.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/tempdir.h"

namespace {

struct Outline {
    long rings = 0;
    long points = 0;
    std::string error;  // empty when the text is a whole outline
};

// Reads an outline text and checks it line by line; the first fault found ends the check.
Outline check_outline(const std::string &text) {
    Outline o;
    std::istringstream in(text);
    std::string line;
    long line_no = 0;
    long stated_rings = -1, stated_points = -1;
    auto fail = [&](const std::string &why) {
        o.error = "line " + std::to_string(line_no) + ": " + why;
        return o;
    };
    if (!std::getline(in, line)) return fail("empty file");
    line_no = 1;
    if (line.rfind("# ", 0) != 0 || line.find("Natural Earth") == std::string::npos ||
        line.find("public domain") == std::string::npos || line.find("sha256 ") == std::string::npos)
        return fail("the first line does not name the source, its checksum and its terms");
    while (std::getline(in, line)) {
        ++line_no;
        if (line.empty()) return fail("empty line");
        if (line[0] == '#') {
            if (std::sscanf(line.c_str(), "# rings %ld points %ld", &stated_rings, &stated_points) == 2 &&
                (stated_rings < 0 || stated_points < 0))
                return fail("negative counts");
            continue;
        }
        long k = 0;
        char tail = 0;
        if (std::sscanf(line.c_str(), "ring %ld%c", &k, &tail) != 1) return fail("expected 'ring K'");
        if (k < 4) return fail("a ring of fewer than 4 points");
        std::string first, last;
        for (long i = 0; i < k; ++i) {
            if (!std::getline(in, last)) return fail("the file ends inside a ring");
            ++line_no;
            double lon = 0, lat = 0;
            if (std::sscanf(last.c_str(), "%lf %lf%c", &lon, &lat, &tail) != 2)
                return fail("expected 'lon lat'");
            if (!(lon >= -180 && lon <= 180 && lat >= -90 && lat <= 90))
                return fail("a point outside [-180,180] x [-90,90]");
            if (i == 0) first = last;
        }
        if (first != last) return fail("a ring that is not closed");
        ++o.rings;
        o.points += k;
    }
    if (stated_rings < 0) return fail("no '# rings N points M' line");
    if (stated_rings != o.rings || stated_points != o.points)
        return fail("the header counts " + std::to_string(stated_rings) + " rings and " +
                    std::to_string(stated_points) + " points, the file holds " + std::to_string(o.rings) +
                    " and " + std::to_string(o.points));
    return o;
}

TEST(LandOutline, ShippedFileIsWhole) {
    std::ifstream f(VORN_SOURCE_DIR "/data/land_110m.txt", std::ios::binary);
    ASSERT_TRUE(f) << "data/land_110m.txt is missing";
    std::stringstream text;
    text << f.rdbuf();
    const Outline o = check_outline(text.str());
    EXPECT_EQ(o.error, "");
    // Natural Earth's 110m land: continents, large islands and the Caspian Sea's hole.
    EXPECT_GT(o.rings, 100);
    EXPECT_GT(o.points, 4000);
}

TEST(LandOutline, CheckFindsEachFault) {
    const std::string head = "# Natural Earth 1:110m land (public domain), sha256 00\n";
    const std::string square = "ring 5\n0 0\n1 0\n1 1\n0 1\n0 0\n";
    struct Row {
        std::string text;
        const char *error;
    } rows[] = {
        {head + "# rings 1 points 5\n" + square, ""},
        {head + "# rings 2 points 10\n" + square + "# hole in the ring before\n" + square, ""},
        {"# some land\n# rings 1 points 5\n" + square, "line 1: the first line does not name"},
        {head + square, "line 7: no '# rings N points M' line"},
        {head + "# rings 2 points 10\n" + square, "line 8: the header counts 2 rings"},
        {head + "# rings 1 points 5\nring 5\n0 0\n1 0\n1 1\n0 1\n0 0.5\n", "line 8: a ring that is not closed"},
        {head + "# rings 1 points 3\nring 3\n0 0\n1 0\n0 0\n", "line 3: a ring of fewer than 4 points"},
        {head + "# rings 1 points 5\nring 5\n0 0\n181 0\n1 1\n0 1\n0 0\n", "line 5: a point outside"},
        {head + "# rings 1 points 5\nring 5\n0 0\n0 -90.5\n1 1\n0 1\n0 0\n", "line 5: a point outside"},
        {head + "# rings 1 points 5\nring 5\n0 0\n1 0\n", "line 5: the file ends inside a ring"},
        {head + "# rings 1 points 5\nring 5\n0 0\n1\n1 1\n0 1\n0 0\n", "line 5: expected 'lon lat'"},
        {head + "# rings 1 points 5\nring five\n", "line 3: expected 'ring K'"},
        {head + "# rings 1 points 5\n\n" + square, "line 3: empty line"},
    };
    for (const Row &r : rows) {
        const Outline o = check_outline(r.text);
        if (*r.error == 0) {
            EXPECT_EQ(o.error, "") << r.text;
        } else {
            EXPECT_EQ(o.error.rfind(r.error, 0), 0u) << "got '" << o.error << "' for\n"
                                                     << r.text;
        }
    }
}

// Runs scripts/land_outline.py on a TopoJSON file; gives its exit status and its messages.
int make_outline(const std::string &json, const std::string &out, std::string &messages) {
    const std::string cmd = "python3 '" VORN_SOURCE_DIR "/scripts/land_outline.py' --package '" + json + "' -o '" +
                            out + "' 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) messages += buf;
    const int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

// The decoding of quantized, delta-encoded arcs: a square of two arcs, the second taken reversed
// (~1) and joined without repeating the shared corners, and a closed arc of its own in a
// MultiPolygon; positions are q * scale + translate.
TEST(LandOutline, ScriptDecodesTopoJson) {
    vorn_test::TempDir dir;
    const std::string arcs = "\"arcs\":[[[0,0],[4,0],[0,4]],[[0,0],[0,4],[4,0]],[[8,8],[2,0],[0,2],[-2,-2]]]";
    const std::string transform = "\"transform\":{\"scale\":[0.5,0.25],\"translate\":[-10,20]}";
    auto topology = [&](const std::string &geometries) {
        return "{\"type\":\"Topology\"," + transform + "," + arcs +
               ",\"objects\":{\"land\":{\"type\":\"GeometryCollection\",\"geometries\":[" + geometries + "]}}}";
    };
    std::string messages;
    ASSERT_EQ(make_outline(dir.write("land.json", topology("{\"type\":\"Polygon\",\"arcs\":[[0,-2]]},"
                                                           "{\"type\":\"MultiPolygon\",\"arcs\":[[[2]]]}")),
                           dir.file("land.txt"), messages),
              0)
        << messages;
    std::ifstream f(dir.file("land.txt"));
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(check_outline(text.str()).error, "");
    const std::string body = text.str().substr(text.str().find("\nring ") + 1);
    EXPECT_EQ(body,
              "ring 5\n-10.0000 20.0000\n-8.0000 20.0000\n-8.0000 21.0000\n-10.0000 21.0000\n-10.0000 20.0000\n"
              "ring 4\n-6.0000 22.0000\n-5.0000 22.0000\n-5.0000 22.5000\n-6.0000 22.0000\n");
    EXPECT_NE(text.str().find("\n# rings 2 points 9\n"), std::string::npos) << text.str();

    // Faulty topologies stop the script with a message and leave no file.
    const struct {
        const char *geometry;
        const char *message;
    } bad[] = {
        {"{\"type\":\"Polygon\",\"arcs\":[[0,3]]}", "arc index 3 out of range"},
        {"{\"type\":\"Polygon\",\"arcs\":[[0]]}", "polygon 0 ring 0 is not closed"},
        {"{\"type\":\"LineString\",\"arcs\":[0]}", "unexpected geometry type LineString"},
    };
    for (const auto &b : bad) {
        messages.clear();
        const std::string out = dir.file("bad.txt");
        EXPECT_EQ(make_outline(dir.write("bad.json", topology(b.geometry)), out, messages), 1) << b.geometry;
        EXPECT_NE(messages.find(b.message), std::string::npos) << messages;
        EXPECT_FALSE(std::ifstream(out).good()) << b.geometry;
    }
}

}  // namespace
