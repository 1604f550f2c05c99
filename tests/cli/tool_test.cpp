// The tool's own pieces: its command lines, how it splits definitions, how messages quote input.
#include "cli.h"

#include <gtest/gtest.h>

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
         {"+vorn=utm +zone=32"}, {"+vorn=latlong"}, {}, {"in.txt"}, false},
        {{"--from", "+vorn=utm", "+zone=32", "--to", "+vorn=merc", "+ellps=GRS80", "-"},
         {"+vorn=utm", "+zone=32"}, {"+vorn=merc", "+ellps=GRS80"}, {}, {"-"}, false},
        {{"--from=+vorn=utm", "+zone=32", "-i", "--to", " +vorn=merc"},
         {"+vorn=utm", "+zone=32"}, {" +vorn=merc"}, {}, {}, false},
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
        {"csi\xc2\x9b" "31m", 64, "csi\\u009b31m"},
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

}  // namespace
