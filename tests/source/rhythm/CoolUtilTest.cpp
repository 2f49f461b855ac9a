/*
 * Checks the text and number helpers against fixed answers: splitting text into lines, reading a
 * text asset, integer ranges, difficulty names and decimal rounding.
 */
#include "source/rhythm/CoolUtil.h"
#include "source/rhythm/HelperFunctions.h"

#include "tests/source/rhythm/AssetFolder.h"

#include <gtest/gtest.h>

#include <cmath>

using game::CoolUtil;
using game::HelperFunctions;

namespace {

using TextLines = std::vector<std::string>;

// Blank lines at the end of the text are trimmed away, while one in the middle stays as an empty
// entry. Empty text gives one empty line, not none.
TEST(CoolUtilTest, LineSplitting) {
    EXPECT_EQ(CoolUtil::coolStringFile("a \r\n b\n\n"), (TextLines{"a", "b"}));
    EXPECT_EQ(CoolUtil::coolStringFile("a\n\nb"), (TextLines{"a", "", "b"}));
    EXPECT_EQ(CoolUtil::coolStringFile("  one--two\r\n"), (TextLines{"one--two"}));
    EXPECT_EQ(CoolUtil::coolStringFile(""), (TextLines{""}));
    // A text of nothing but line breaks keeps no more than the cap of (empty) lines.
    const std::string breaks = "x" + std::string(std::size_t(16) << 20, '\n') + "x";
    const TextLines capped = CoolUtil::coolStringFile(breaks);
    // The text has 16,777,217 lines. Those past the cap are dropped, so the closing x is not at
    // the back.
    ASSERT_EQ(capped.size(), CoolUtil::MAX_TEXT_LINES);
    EXPECT_EQ(capped.front(), "x");
    EXPECT_EQ(capped.back(), "");
}

TEST(CoolUtilTest, TextFileFromTheRegistry) {
    gametest::AssetFolder assets;
    assets.write("assets/data/list.txt", "dad\r\nspooky\r\n");
    assets.library("default");
    EXPECT_EQ(CoolUtil::coolTextFile("assets/data/list.txt"), (TextLines{"dad", "spooky"}));
    // A missing file gives no lines at all, unlike an empty text.
    EXPECT_TRUE(CoolUtil::coolTextFile("assets/data/missing.txt").empty());
}

TEST(CoolUtilTest, NumbersAndDifficulties) {
    // The upper bound comes first and is itself left out; the lower one defaults to 0.
    EXPECT_EQ(CoolUtil::numberArray(3), (std::vector<int32_t>{0, 1, 2}));
    EXPECT_EQ(CoolUtil::numberArray(7, 4), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_TRUE(CoolUtil::numberArray(5, 5).empty());
    EXPECT_TRUE(CoolUtil::numberArray(2, 5).empty());
    EXPECT_EQ(CoolUtil::difficultyString(0), "EASY");
    EXPECT_EQ(CoolUtil::difficultyString(2), "HARD");
    EXPECT_EQ(CoolUtil::difficultyString(3), std::nullopt);
    EXPECT_EQ(CoolUtil::difficultyString(-1), std::nullopt);
}

TEST(HelperFunctionsTest, TruncateFloatTable) {
    struct Case {
        double number;
        int32_t precision;
        double expected;
    };
    // The number is scaled, rounded and scaled back: 66.6666 at 2 becomes 6666.66, then 6667, then
    // 66.67. Halves go upwards, so 12.5 gives 13 but -2.5 gives -2.
    const Case cases[] = {
        {99.9949, 2, 99.99},
        {99.995, 2, 100},
        {66.6666, 2, 66.67},
        {2.345, 2, 2.35},
        {12.5, 0, 13},
        {-2.5, 0, -2},
        {0, 2, 0},
        {1.005e7, 0, 10050000},
        // Past 2^31 once scaled: a 32-bit rounding would wrap to a negative number.
        {3.0e7, 2, 3.0e7},
        {5000000000.25, 1, 5000000000.3},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(HelperFunctions::truncateFloat(c.number, c.precision), c.expected)
            << c.number << " at " << c.precision;
}

} // namespace
