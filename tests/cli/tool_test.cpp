// The tool's own pieces: its command lines, how it splits definitions, how messages quote input,
// how it reads numbers and angles and writes numbers.
#include "cli.h"
#include "draw/draw.h"

#include <gtest/gtest.h>

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<std::string> Strings;

struct TwoDefinitionsCase {
    Strings argv;
    Strings from, to, definition, operands;
    bool failed;
};

// A transform-like command line: --from DEF --to DEF, each one quoted text or several tokens.
TEST(ToolArgs, FromAndToEachHoldADefinition) {
    const TwoDefinitionsCase cases[] = {
        {{"--from", "+vorn=utm +zone=32", "--to", "+vorn=latlong", "in.txt"},
         {"+vorn=utm +zone=32"},
         {"+vorn=latlong"},
         {},
         {"in.txt"},
         false},
        {{"--from", "+vorn=utm", "+zone=32", "--to", "+vorn=merc", "+ellps=GRS80", "-"},
         {"+vorn=utm", "+zone=32"},
         {"+vorn=merc", "+ellps=GRS80"},
         {},
         {"-"},
         false},
        {{"--from=+vorn=utm", "+zone=32", "-i", "--to", " +vorn=merc"},
         {"+vorn=utm", "+zone=32"},
         {" +vorn=merc"},
         {},
         {},
         false},
        // Tokens after another argument are the command's own again.
        {{"--from", "+vorn=utm", "file", "+vorn=merc"}, {"+vorn=utm"}, {}, {"+vorn=merc"}, {"file"}, false},
        {{"--from", "--to", "+vorn=merc"}, {}, {"+vorn=merc"}, {}, {}, true},
        {{"--to"}, {}, {}, {}, {}, true},
        {{"--to=vorn=merc"}, {}, {}, {}, {}, true},
    };
    for (const TwoDefinitionsCase &c : cases) {
        std::vector<char *> argv;
        Strings storage = c.argv;
        for (std::string &s : storage) argv.push_back(&s[0]);
        cli::Args args("transform", static_cast<int>(argv.size()), argv.data());
        Strings from, to;
        bool inverse = false;
        for (std::string opt; !(opt = args.next()).empty();) {
            if (opt == "from") {
                args.definition_value(from);
            } else if (opt == "to") {
                args.definition_value(to);
            } else if (opt == "i") {
                inverse = true;
            } else {
                args.unknown();
            }
        }
        const std::string where = cli::join_definition(c.argv);
        EXPECT_EQ(args.failed(), c.failed) << where;
        if (c.failed) continue;
        EXPECT_EQ(from, c.from) << where;
        EXPECT_EQ(to, c.to) << where;
        EXPECT_EQ(args.definition(), c.definition) << where;
        EXPECT_EQ(args.operands(), c.operands) << where;
        EXPECT_EQ(inverse, where.find("-i") != std::string::npos) << where;
    }
}

// Figure keys are checked on the tokens initialisation will see.
TEST(ToolArgs, DefinitionTokensSplitAsInitialisationDoes) {
    const struct {
        Strings args;
        Strings tokens;
    } cases[] = {
        {{"+a=1 +rf=298"}, {"a=1", "rf=298"}},
        {{"+a=1", "+rf=298"}, {"a=1", "rf=298"}},
        {{"+title=My map +vorn=merc"}, {"title=My map", "vorn=merc"}},
        {{"junk +a=1 \t"}, {"a=1"}},
        {{"+a=1+b=2"}, {"a=1+b=2"}},
        {{"x+y=1"}, {}},
        {{"+R_A\n+ellps=GRS80"}, {"R_A", "ellps=GRS80"}},
    };
    for (const auto &c : cases) EXPECT_EQ(cli::definition_tokens(c.args), c.tokens) << cli::join_definition(c.args);
}

// EPSG:CODE at the start of a definition argument is +init=epsg:CODE; nothing else changes.
TEST(ToolArgs, EpsgShorthandExpandsOnlyAtTheStartOfAnArgument) {
    const struct {
        const char *arg, *out;  // out null: refused
    } cases[] = {
        {"EPSG:27700", "+init=epsg:27700"},
        {"epsg:4326", "+init=epsg:4326"},
        {"  Epsg:2154\t+units=km", "  +init=epsg:2154\t+units=km"},
        {"EPSG:0032632 +over", "+init=epsg:32632 +over"},
        {"EPSG:000", "+init=epsg:0"},
        {"+vorn=utm EPSG:4326", "+vorn=utm EPSG:4326"},  // inside a definition: a value's text
        {"+init=epsg:4326", "+init=epsg:4326"},
        {"EPSG:", nullptr},
        {"EPSG:43x26", nullptr},
        {"EPSG:+4326", nullptr},
        {"EPSG:4326:1", nullptr},
        {"EPSG:1234567890", nullptr},  // more digits than any code
    };
    for (const auto &c : cases) {
        std::string out, why;
        const bool ok = cli::expand_epsg_shorthand(c.arg, out, why);
        EXPECT_EQ(ok, c.out != nullptr) << c.arg;
        if (c.out) {
            EXPECT_EQ(out, c.out);
        } else {
            EXPECT_NE(why.find("is not an EPSG code"), std::string::npos) << why;
        }
    }
    // As arguments of a command: definition tokens, not input files.
    const char *argv[] = {"EPSG:27700", "+units=km", "points.txt"};
    cli::Args args("project", 3, const_cast<char **>(argv));
    EXPECT_TRUE(args.next().empty());
    EXPECT_EQ(args.definition(), (Strings{"+init=epsg:27700", "+units=km"}));
    EXPECT_EQ(args.operands(), (Strings{"points.txt"}));
}

// Messages quote input bounded, with nothing in it that steers a terminal.
TEST(ToolMessages, QuotedInputIsEscapedAndBounded) {
    const std::string x63(63, 'x'), x64(64, 'x');
    const struct {
        std::string in;
        size_t limit;
        std::string shown;
    } cases[] = {
        {"9 48", 64, "9 48"},
        {"30'15d 48", 64, "30'15d 48"},
        {"a\x1b[2Jb", 64, "a\\x1b[2Jb"},
        {"tab\there\r\n", 64, "tab\\there\\r\\n"},
        {"back\\slash", 64, "back\\\\slash"},
        {"del\x7f", 64, "del\\x7f"},
        {"Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x8d", 64, "Z\xc3\xbcrich \xe2\x82\xac \xf0\x9f\x8c\x8d"},
        {"csi\xc2\x9b"
         "31m",
         64, "csi\\u009b31m"},
        {"bad\xff\xc3(", 64, "bad\\xff\\xc3("},
        {"overlong\xc0\xaf", 64, "overlong\\xc0\\xaf"},
        {"surrogate\xed\xa0\x80", 64, "surrogate\\xed\\xa0\\x80"},
        {x64, 64, x64},
        {x64 + "y", 64, x64 + "..."},
        {x63 + "\xc3\xbc", 64, x63 + "..."},
        {x63 + "\x1b", 64, x63 + "\\x1b"},
        {std::string(2000000, '9'), 64, std::string(64, '9') + "..."},
    };
    for (const auto &c : cases) EXPECT_EQ(cli::escaped(c.in, c.limit), c.shown) << c.in.substr(0, 80);
    EXPECT_EQ(cli::shown_input(x64 + "z"), x64 + "...");
}

// printf's "%.*f" with the tool's one change: no sign on a value that rounds to zero.
std::string printf_fixed(int decimals, double v) {
    char buf[cli::fixed_text_size];
    snprintf(buf, sizeof buf, "%.*f", decimals, v);
    if (buf[0] == '-' && strspn(buf + 1, "0.") == strlen(buf + 1)) return buf + 1;
    return buf;
}

// The fixed-point writer gives printf's digits: exact decimal expansion of the binary value,
// halfway cases to even, no sign on zero. The texts are Python's exact Decimal expansions.
TEST(ToolNumbers, FixedPointTextIsPrintfs) {
    const struct {
        double v;
        int decimals;
        const char *text;
    } cases[] = {
        {0.125, 2, "0.12"},  // exact halfway: to even
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.5, 0, "0"},
        {1.25, 1, "1.2"},
        {1.35, 1, "1.4"},        // 1.350000000000000088...
        {2.675, 2, "2.67"},      // 2.67499999999999982...
        {0.045, 2, "0.04"},      // 0.04499999999999999833...
        {1.0005, 3, "1.000"},    // 1.000499999999999989...
        {-0.0005, 3, "-0.001"},  // -0.000500000000000000010...
        {-0.0004, 3, "0.000"},
        {-0.0, 3, "0.000"},
        {-0.5, 0, "0"},
        {0.1, 17, "0.10000000000000001"},
        {1e-7, 9, "0.000000100"},
        {5e-324, 17, "0.00000000000000000"},
        {-5e-324, 0, "0"},
        {4503599627370495.5, 0, "4503599627370496"},  // 2^52 - 1/2: halfway, to even
        {4503599627370497.0, 3, "4503599627370497.000"},
        {1e15, 3, "1000000000000000.000"},
        {18446744073709.551, 6, "18446744073709.550781"},
        {9007199254740993.0, 1, "9007199254740992.0"},
        {1e300, 0, "1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {6378137.0, 3, "6378137.000"},
        {-12.3456789, 9, "-12.345678900"},
        {HUGE_VAL, 3, "inf"},
        {-HUGE_VAL, 3, "-inf"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(cli::fmt_fixed(c.decimals, c.v), c.text) << c.v << " with " << c.decimals;
        EXPECT_EQ(cli::fmt_fixed(c.decimals, c.v), printf_fixed(c.decimals, c.v)) << c.v;
    }
    EXPECT_EQ(cli::fmt_fixed(3, NAN), printf_fixed(3, NAN));
    EXPECT_EQ(cli::fmt_fixed(17, -DBL_MAX), printf_fixed(17, -DBL_MAX));
    EXPECT_EQ(cli::fmt_fixed(17, DBL_MIN), printf_fixed(17, DBL_MIN));

    // Sweeps: every decimals count over values of every magnitude, and exact halfway cases
    // m / 2^(d+1) with m odd, against printf.
    std::mt19937_64 rng(19);
    for (int d = 0; d <= 17; ++d) {
        for (int i = 0; i < 4000; ++i) {
            const int exp = static_cast<int>(rng() % 140) - 70;
            const double v = ldexp(static_cast<double>(rng() >> 11), exp - 53) * ((rng() & 1) ? -1 : 1);
            ASSERT_EQ(cli::fmt_fixed(d, v), printf_fixed(d, v)) << v << " with " << d;
            const double tie = ldexp(static_cast<double>((rng() >> 20) | 1), -(d + 1));
            ASSERT_EQ(cli::fmt_fixed(d, tie), printf_fixed(d, tie)) << tie << " with " << d;
        }
    }
}

// Plain numbers take a shortcut past the general readers; the values must be theirs to the bit,
// and whatever the shortcut does not take must still read (or fail) as before.
TEST(ToolNumbers, ReadersGiveTheGeneralReadersValues) {
    const std::string long_angle = "1." + std::string(60, '0') + "1";  // 63 characters: read
    const std::string too_long = "1." + std::string(61, '0') + "1";    // 64: not read as an angle
    const struct {
        std::string word;
        bool angle, number;  // read as an angle, as a number
    } cases[] = {
        {"9", true, true},
        {"-9.5", true, true},
        {"+9.5", true, true},
        {"-0", true, true},
        {".5", true, true},
        {"5.", true, true},
        {"1e2", true, true},
        {"-1.5E-3", true, true},
        {"48.137154", true, true},
        {"0x10", true, true},
        {"inf", false, false},
        {"-nan", false, false},
        {"1e400", false, false},
        {"4e-320", true, true},
        {"1e-400", true, true},
        {"+-5", false, false},
        {"--5", false, false},
        {".", false, false},
        {"9d30'E", true, false},
        {"48d8'15\"N", true, false},
        {"1e", true, false},
        {"0.5r", true, false},
        {long_angle, true, true},
        {too_long, false, true},
        {"12d5'30.25\"W", true, false},
        {"9,5", false, false},
    };
    vornCtx ctx = vorn_ctx_alloc();
    ASSERT_NE(ctx, nullptr);
    for (const auto &c : cases) {
        for (const std::string &tail : {std::string(), std::string(" rest"), std::string("\tx")}) {
            const std::string line = "  " + c.word + tail;
            size_t pos = 0;
            double r = 0;
            int code = 0;
            const bool angle = cli::read_angle(ctx, line, pos, r, code, cli::Axis::any);
            EXPECT_EQ(angle, c.angle) << line;
            if (angle) {
                char *end = nullptr;
                const double want = dmstor_ctx(ctx, c.word.c_str(), &end);
                EXPECT_EQ(memcmp(&r, &want, sizeof r), 0) << line << ": " << r << " vs " << want;
                EXPECT_EQ(pos, 2 + c.word.size()) << line;
            }
            pos = 0;
            double v = 0;
            const bool number = cli::read_number(line, pos, v);
            EXPECT_EQ(number, c.number) << line;
            if (number) {
                const double want = strtod(c.word.c_str(), nullptr);
                EXPECT_EQ(memcmp(&v, &want, sizeof v), 0) << line << ": " << v << " vs " << want;
            }
        }
    }
    vorn_ctx_free(ctx);
}

// Angle text: degrees, minutes and seconds summed in that order from each part's correctly
// rounded value, with the sign of the hemisphere.
TEST(ToolNumbers, AngleTextSumsItsParts) {
    const double per_unit[] = {0.017453292519943295, 0.0002908882086657216, 4.84813681109536e-06};
    const struct {
        const char *text;
        const char *parts[3];
        int sign;
    } cases[] = {
        {"9d0'39.018\"E", {"9", "0", "39.018"}, 1},
        {"48d39'15.556\"N", {"48", "39", "15.556"}, 1},
        {"12d5'30.25\"W", {"12", "5", "30.25"}, -1},
        {"-0d30'", {"0", "30", "0"}, -1},
        {"179d59'59.9999999\"S", {"179", "59", "59.9999999"}, -1},
        {"123456789012345d", {"123456789012345", "0", "0"}, 1},
        {"1234567890123456d", {"1234567890123456", "0", "0"}, 1},
        {"0.5d1.25'", {"0.5", "1.25", "0"}, 1},
        {"1e2d", {"1e2", "0", "0"}, 1},
    };
    vornCtx ctx = vorn_ctx_alloc();
    ASSERT_NE(ctx, nullptr);
    for (const auto &c : cases) {
        double want = 0.0;
        for (int i = 0; i < 3; ++i) want += strtod(c.parts[i], nullptr) * per_unit[i];
        if (c.sign < 0) want = -want;
        const std::string line = c.text;
        size_t pos = 0;
        double r = 0;
        int code = 0;
        ASSERT_TRUE(cli::read_angle(ctx, line, pos, r, code, cli::Axis::any)) << c.text;
        EXPECT_EQ(memcmp(&r, &want, sizeof r), 0) << c.text << ": " << r << " vs " << want;
    }
    vorn_ctx_free(ctx);
}

// Lines come out whole across the reader's 64 KiB blocks: lines crossing a block's end, one longer
// than a block, empty ones, carriage returns and NUL bytes kept, the last without a newline.
TEST(ToolLines, LinesCrossBlocksWhole) {
    Strings lines;
    for (int i = 0; i < 9000; ++i) lines.push_back(std::to_string(i * 7919 % 100003) + " " + std::string(i % 13, 'x'));
    lines.insert(lines.begin() + 4000, std::string(150000, 'y'));
    lines.insert(lines.begin() + 10, "");
    lines.insert(lines.begin() + 11, "crlf\r");
    lines.insert(lines.begin() + 12, std::string("nul\0byte", 8));
    lines.push_back("last without newline");
    std::string text;
    for (const std::string &l : lines) text += l + "\n";
    text.pop_back();
    char path[] = "/tmp/tool_test_linesXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fd);
    Strings got;
    long last = 0;
    const bool ok = cli::for_each_line("test", {path, path}, [&](const char *, long lineno, std::string &line) {
        got.push_back(line);
        last = lineno;
        return true;
    });
    unlink(path);
    EXPECT_TRUE(ok);
    EXPECT_EQ(last, static_cast<long>(lines.size()));  // numbered per file
    Strings want = lines;
    want.insert(want.end(), lines.begin(), lines.end());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << "line " << i;
}

// The drawing places its map where the object's set-up put it, whatever the definition text leaves
// out: krovak's own origin, utm's zone meridian, ob_tran's pole from its central-line form (a line due
// north along 10 E has its pole on the equator at 80 W).
TEST(ToolDraw, PlacementIsTheObjects) {
    const struct {
        const char *def;
        double lon0, centre_lon, lat0;
        bool rotated;
        double lamp_deg, phip_deg;
    } cases[] = {
        {"+vorn=krovak +ellps=bessel", 24 + 50. / 60, 24 + 50. / 60, 49.5, false, 0, 0},
        {"+vorn=utm +zone=32 +ellps=WGS84", 9, 9, 0, false, 0, 0},
        {"+vorn=omerc +ellps=WGS84 +lat_0=47 +lonc=19 +alpha=30", -1, 19, 47, false, 0, 0},  // lon0: its natural origin
        {"+vorn=ob_tran +o_vorn=merc +o_lat_c=30 +o_lon_c=10 +o_alpha=0 +R=1", 0, 0, 0, true, -80, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        VORN P = vorn_init_plus(c.def);
        ASSERT_NE(P, nullptr);
        const cli::drawing::Placement pl = cli::drawing::placement_of(P);
        if (c.lon0 >= 0) {
            EXPECT_NEAR(pl.lon0, c.lon0, 1e-12);
        }
        EXPECT_NEAR(pl.centre_lon, c.centre_lon, 1e-12);
        EXPECT_NEAR(pl.lat0, c.lat0, 1e-12);
        EXPECT_EQ(pl.rotated, c.rotated);
        EXPECT_NEAR(pl.lamp, c.lamp_deg * M_PI / 180, 1e-14);
        EXPECT_NEAR(pl.phip, c.phip_deg * M_PI / 180, 1e-14);
        vorn_free(P);
    }
}

}  // namespace
