/*
 * Checks how numbers are shortened for display, and a few small number, colour and string helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/util/ColorExtentions.h"
#include "game/util/NumberExtentions.h"
#include "game/util/StringExtentions.h"

using namespace Pellora;

TEST(AbbrivateNum, ShowsThreeSignificantDigitsAndTheSuffix) {
    struct Case {
        double num;
        const char* text;
    };
    // Suffixes start at 1000, and negative numbers keep their digits however large. The suffix is
    // chosen before the digits are rounded, so 999999 shows as 1000k and not as 1.00m.
    const Case cases[] = {
        {0, "0"},
        {999, "999"},
        {999.5, "1,000"},
        {-5000, "-5,000"},
        {-1234567.4, "-1,234,567"},
        {1000, "1.00k"},
        {1500, "1.50k"},
        {12345, "12.3k"},
        {123456, "123k"},
        {999999, "1000k"},
        {1000000, "1.00m"},
        {2.5e9, "2.50b"},
        {1e12, "1.00t"},
        {1e15, "1.00q"},
        {1e18, "1.00aa"},
        {1e21, "1.00ab"},
        {1e18 * std::pow(1000.0, 26), "1.00ba"},
        {std::numeric_limits<double>::max(), "179ds"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(DoubleExtentions::AbbrivateNum(c.num), c.text) << c.num;
}

TEST(AbbrivateNum, TheSuffixTableRunsFromThousandsToZz) {
    const auto& t = ExtentionHelpers::CURRENCY_ABBREVATIONS();
    // Five single letters and 26 * 26 = 676 pairs make 681. A pair sits at 5 + 26 * first +
    // second, counting letters from 0: "ds" is 5 + 26 * 3 + 18 = 101.
    ASSERT_EQ(t.size(), 681u);
    EXPECT_EQ(t[0], "k");
    EXPECT_EQ(t[4], "q");
    EXPECT_EQ(t[5], "aa");
    EXPECT_EQ(t[6], "ab");
    EXPECT_EQ(t[31], "ba");
    EXPECT_EQ(t[101], "ds");
    EXPECT_EQ(t[680], "zz");
}

TEST(SmallHelpers, LerpClampsAlphaReplacesLastTypeCuts) {
    // The fraction comes first and is clamped to 0..1, so -1 gives the start and 3 the end.
    EXPECT_DOUBLE_EQ(FloatExtentions::Lerp(0.25f, 10, 20), 12.5);
    EXPECT_DOUBLE_EQ(FloatExtentions::Lerp(-1.0f, 10, 20), 10);
    EXPECT_DOUBLE_EQ(FloatExtentions::Lerp(3.0f, 10, 20), 20);
    EXPECT_EQ(ColorExtentions::SetAlpha({0.1f, 0.2f, 0.3f, 1}, 0.5f), (engine::Color{0.1f, 0.2f, 0.3f, 0.5f}));
    // Keeps what follows the last dot, or the whole text when there is none.
    EXPECT_EQ(StringExtentions::GetLastType("Pellora.Systems.Levels.LevelSystem"), "LevelSystem");
    EXPECT_EQ(StringExtentions::GetLastType("LevelSystem"), "LevelSystem");
}
