// Angle text output: formats, trailing zeros, rounding carries, settings shared by the process.
#include "vorn4/core.h"
#include "vorn4/tools.h"

#include <gtest/gtest.h>

#include <locale.h>
#include <math.h>
#include <string.h>

#include <string>
#include <thread>
#include <vector>

namespace {

double dms(double d, double m = 0, double s = 0) { return (d + m / 60. + s / 3600.) * (M_PI / 180.); }

std::string text(double r, int pos, int neg) {
    char buf[RTODMS_TEXT_SIZE + 16];
    memset(buf, 'x', sizeof buf);
    rtodms(buf, r, pos, neg);
    return buf;
}

// Every test starts from and returns to the initial settings (3 decimals, free width).
class Rtodms : public ::testing::Test {
protected:
    void SetUp() override { set_rtodms(3, 0); }
    void TearDown() override { set_rtodms(3, 0); }
};

struct Case {
    int fract, con_w;  // fract < 0: keep the initial settings
    double r;
    int pos, neg;
    const char *want;
};

TEST_F(Rtodms, FormatsAndTrailingZeros) {
    const Case cases[] = {
        {-1, 0, dms(12.5), 'E', 'W', "12d30'E"},
        {-1, 0, -dms(12.5), 'E', 'W', "12d30'W"},
        {-1, 0, -dms(12.5), 0, 0, "-12d30'"},
        {-1, 0, dms(12.5), 0, 0, "12d30'"},
        {-1, 0, dms(12.5125), 'E', 'W', "12d30'45\"E"},
        {-1, 0, dms(12, 30, 45.5), 'E', 'W', "12d30'45.5\"E"},
        {-1, 0, dms(12, 30, 45.25), 'N', 'S', "12d30'45.25\"N"},
        {-1, 0, dms(0, 0, 0.001), 'N', 'S', "0d0'0.001\"N"},
        {-1, 0, dms(12), 'N', 'S', "12dN"},
        {-1, 0, 0., 'N', 'S', "0dN"},
        {-1, 0, -0., 'N', 'S', "0dN"},
        {-1, 0, dms(180), 0, 0, "180d"},
        {-1, 0, dms(5, 0, 7), 'E', 'W', "5d0'7\"E"},
        // Rounding to the last decimal carries into minutes and degrees.
        {-1, 0, dms(12, 29, 59.9996), 'E', 'W', "12d30'E"},
        {-1, 0, dms(12, 59, 59.9996), 'E', 'W', "13dE"},
        {-1, 0, dms(12, 29, 59.9994), 'E', 'W', "12d29'59.999\"E"},
        // Fixed width keeps every zero, pads minutes to two digits and seconds to the full width.
        {1, 1, dms(12.5125), 'N', 'S', "12d30'45.0\"N"},
        {1, 1, dms(12, 5, 3), 'N', 'S', "12d05'03.0\"N"},
        {1, 1, 0., 'N', 'S', "0d00'00.0\"N"},
        {1, 1, -dms(12.5), 0, 0, "-12d30'00.0\""},
        {3, 1, dms(7, 0, 0.5), 'E', 'W', "7d00'00.500\"E"},
        {0, 1, dms(12, 5, 3), 'N', 'S', "12d05'03\"N"},
        {8, 1, dms(1, 2, 3.5), 'E', 'W', "1d02'03.50000000\"E"},
        // No decimals: whole seconds are never stripped of their own zeros.
        {0, 0, dms(12, 30, 10), 'E', 'W', "12d30'10\"E"},
        {0, 0, dms(12, 30, 40.4), 'E', 'W', "12d30'40\"E"},
        {0, 0, dms(12, 30, 59.6), 'E', 'W', "12d31'E"},
        {2, 0, dms(12, 30, 20.5), 'E', 'W', "12d30'20.5\"E"},
        {2, 0, dms(12, 30, 20.001), 'E', 'W', "12d30'20\"E"},
        {8, 0, dms(0, 0, 1e-8), 'N', 'S', "0d0'0.00000001\"N"},
    };
    for (const Case &c : cases) {
        if (c.fract >= 0) set_rtodms(c.fract, c.con_w);
        EXPECT_EQ(text(c.r, c.pos, c.neg), c.want) << "fract " << c.fract << " con_w " << c.con_w;
        set_rtodms(3, 0);
    }
}

TEST_F(Rtodms, SettingsAreProcessWideAndOutOfRangeChangesNothing) {
    set_rtodms(1, 1);
    EXPECT_EQ(text(dms(12.5125), 'N', 'S'), "12d30'45.0\"N");
    EXPECT_EQ(text(dms(1), 'N', 'S'), "1d00'00.0\"N");  // the choice stays until changed
    for (int bad : {9, -1, 100}) {
        set_rtodms(bad, 0);
        EXPECT_EQ(text(dms(12.5125), 'N', 'S'), "12d30'45.0\"N") << bad;
    }
    set_rtodms(3, 0);
    EXPECT_EQ(text(dms(12.5125), 'N', 'S'), "12d30'45\"N");
}

// The text reads back through dmstor to within half a unit of the last decimal.
TEST_F(Rtodms, RoundTripThroughDmstor) {
    const double angles[] = {0.1, -0.7, 1.2345678901, -3.14159, 1e-7, 6.1, -1e-3, 0.5 * M_PI};
    for (int fract : {0, 3, 8}) {
        for (int con_w : {0, 1}) {
            set_rtodms(fract, con_w);
            const double half_unit = 0.5 * pow(10., -fract) * M_PI / 648000.;
            for (double r : angles) {
                for (int letters : {0, 1}) {
                    const std::string t = letters ? text(r, 'N', 'S') : text(r, 0, 0);
                    char *end = nullptr;
                    const double back = dmstor(t.c_str(), &end);
                    EXPECT_EQ(*end, '\0') << t;
                    EXPECT_NEAR(back, r, half_unit + 1e-14) << t;
                }
            }
        }
    }
}

// A locale whose decimal point is a comma must not leak into the text dmstor reads.
TEST_F(Rtodms, DecimalPointIgnoresLocale) {
    const char *old = setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8") && !setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "de_DE locale not installed";
    const std::string free_width = text(dms(12, 30, 45.25), 'E', 'W');
    set_rtodms(2, 1);
    const std::string fixed = text(dms(12, 30, 45.5), 'E', 'W');
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(free_width, "12d30'45.25\"E");
    EXPECT_EQ(fixed, "12d30'45.50\"E");
}

TEST_F(Rtodms, NonFiniteAndHugeAnglesStayInTheBuffer) {
    EXPECT_EQ(text(NAN, 'N', 'S'), "nanN");
    EXPECT_EQ(text(HUGE_VAL, 'N', 'S'), "infN");
    EXPECT_EQ(text(-HUGE_VAL, 0, 0), "-inf");
    EXPECT_EQ(text(1e300, 'E', 'W'), "infE");
    // The longest text: a sign, ten degree digits, fixed width with eight decimals.
    set_rtodms(8, 1);
    const double biggest = -(2147483647. + 0.9999) * (M_PI / 180.);
    const std::string t = text(biggest, 0, 0);
    EXPECT_EQ(t.rfind("-2147483647d59'", 0), 0u) << t;
    EXPECT_LT(t.size(), static_cast<size_t>(RTODMS_TEXT_SIZE));
    EXPECT_LT(text(-biggest, 'N', 'S').size(), static_cast<size_t>(RTODMS_TEXT_SIZE));
}

// Writers and readers of the settings on several threads: every text is one of the two valid forms.
TEST_F(Rtodms, ConcurrentSettingsNeverTear) {
    const double r = dms(12.5125);
    std::vector<std::thread> threads;
    std::vector<int> bad(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                if (t == 0) {
                    set_rtodms(i % 2 ? 1 : 3, i % 2);
                } else {
                    const std::string s = text(r, 'N', 'S');
                    if (s != "12d30'45\"N" && s != "12d30'45.0\"N") ++bad[t];
                }
            }
        });
    }
    for (auto &th : threads) th.join();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(bad[t], 0) << t;
}

}  // namespace
