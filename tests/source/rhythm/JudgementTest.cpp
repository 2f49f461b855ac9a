/*
 * Checks the path from a timing error in milliseconds to a rating, to points, to the Wife curve
 * and at last to the rank and the score line. Much of the input is shared state and not an
 * argument: settings in the save slot, the timings Conductor derives from them, and the static
 * counters and song of PlayState. A test therefore sets that state first and calls the function
 * afterwards. Most expectations sit in tables whose rows lie on or just beside a limit.
 */
#include "source/rhythm/ConvertScore.h"
#include "source/rhythm/EtternaFunctions.h"
#include "source/rhythm/Ratings.h"
#include "tests/source/rhythm/SaveSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using game::Conductor;
using game::ConvertScore;
using game::EtternaFunctions;
using game::PlayState;
using game::Ratings;

namespace {

class JudgementTest : public ::testing::Test {
protected:
    gametest::SaveSlot slot;

    // Storing the setting is not enough: the timings are worked out in recalculateTimings, so both
    // steps belong together. By the table below, 10 frames give a window of 166 ms and 20 frames
    // one of 333 ms.
    static void window(int32_t frames) {
        gametest::SaveSlot::set("frames", frames);
        Conductor::recalculateTimings();
    }
    // The counters are static and keep their values until the next call, so one call can serve
    // several checks.
    static void counts(int32_t misses, int32_t goods, int32_t bads, int32_t shits) {
        PlayState::misses = misses;
        PlayState::goods = goods;
        PlayState::bads = bads;
        PlayState::shits = shits;
    }
};

TEST_F(JudgementTest, RatingWindowsTable) {
    // At 10 frames the limits are 45, 90, 135 and 166 ms, each still part of the better rating.
    // They grow with the window: at 20 frames 90 ms is still "sick", at 5 frames 30 ms is only
    // "good". A given safeZone takes the place of the setting: 332 is twice 166, so the limits
    // double and 200 ms falls between 180 and 270, a "bad".
    const struct {
        int32_t frames;
        double diff;
        std::optional<double> safeZone;
        const char* rating;
    } cases[] = {
        {10, 0, {}, "sick"},     {10, 45, {}, "sick"},  {10, 45.0001, {}, "good"}, {10, 90, {}, "good"},
        {10, 90.5, {}, "bad"},   {10, 135, {}, "bad"},  {10, 135.1, {}, "shit"},   {10, 166, {}, "shit"},
        {10, 166.5, {}, "miss"}, {20, 90, {}, "sick"},  {20, 91, {}, "good"},      {20, 333, {}, "shit"},
        {20, 334, {}, "miss"},   {5, 30, {}, "good"},   {10, 30, 83, "good"},      {10, 22.5, 83, "sick"},
        {20, 50, 166, "good"},   {10, 200, 332, "bad"},
    };
    for (const auto& c : cases) {
        window(c.frames);
        EXPECT_EQ(Ratings::CalculateRating(c.diff, c.safeZone), c.rating)
            << c.diff << " ms at " << c.frames << " frames";
    }
}

TEST_F(JudgementTest, PointsStayOnTheDefaultWindow) {
    // A 20 frame window would rate 60 ms as "sick", yet it earns the 200 points of a "good", so
    // the points do not follow the setting. Beyond 166 ms the result is 0 and not -300.
    window(20);
    const struct {
        double diff;
        int32_t points;
    } cases[] = {{10, 350}, {45, 350}, {60, 200}, {100, 0}, {150, -300}, {166, -300}, {170, 0}, {1e9, 0}};
    for (const auto& c : cases) EXPECT_EQ(ConvertScore::convertScore(c.diff), c.points) << c.diff;
}

TEST_F(JudgementTest, BotPlayRatesEverythingGood) {
    gametest::SaveSlot::set("botplay", true);
    // Even 500 ms, far outside the window, comes out as "good" with its 200 points.
    for (const double diff : {0.0, 50.0, 150.0, 500.0}) {
        EXPECT_EQ(Ratings::CalculateRating(diff), "good");
        EXPECT_EQ(ConvertScore::convertScore(diff), 200);
    }
}

TEST_F(JudgementTest, WifeCurveAtSamplePoints) {
    // Full credit lasts up to 5 ms times ts, which is why 10 ms scores 1 at ts 2 but less at ts 1.
    // From 65 ms at ts 1 the penalty runs in a straight line to -5.5 at 180 ms: 122.5 is halfway,
    // so it gives -2.75. Past the end the value stays at -5.5. A tolerance of 0 asks for the exact
    // number.
    const struct {
        double ms, ts, expected, tolerance;
    } cases[] = {
        {0, 1, 1, 0},
        {5, 1, 1, 0},
        {10, 1, 0.999389, 1e-6},
        {45, 1, 0.787237, 1e-6},
        {65, 1, 0, 1e-6},
        {122.5, 1, -2.75, 1e-12},
        {180, 1, -5.5, 1e-12},
        {1000, 1, -5.5, 0},
        {10, 2, 1, 0},
        {360, 2, -5.5, 1e-12},
        {361, 2, -5.5, 0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EtternaFunctions::wife3(c.ms, c.ts), c.expected, c.tolerance)
            << c.ms << " ms, ts " << c.ts;
    // The fall-off ends exactly at zero, then the penalty line starts from there.
    const double zero = 65 * std::pow(2.0, 0.75);
    EXPECT_NEAR(EtternaFunctions::wife3(zero, 2), 0, 1e-6);
    // The zero point at ts 2 is about 109.3 ms and the line ends at 360, so the midpoint, about
    // 234.7 ms, must give half of -5.5.
    EXPECT_DOUBLE_EQ(EtternaFunctions::wife3((zero + 360) / 2, 2), -2.75);
}

TEST_F(JudgementTest, ErfIsOddAndBounded) {
    EXPECT_NEAR(EtternaFunctions::erf(0), 0, 1e-8);
    EXPECT_NEAR(EtternaFunctions::erf(0.5), 0.5204998778, 3e-7);
    EXPECT_NEAR(EtternaFunctions::erf(-0.5), -0.5204998778, 3e-7);
    EXPECT_NEAR(EtternaFunctions::erf(3), 0.9999779095, 3e-7);
}

TEST_F(JudgementTest, LetterRankTable) {
    // The two parts of a rank are independent: the counters choose the bracketed prefix, the
    // accuracy the letters. One to nine misses give SDCB, ten give Clear. The letter limits
    // include their own value, so 80 is an A and 79.99 a B. Exactly 0 means "N/A", while -5 is
    // still a D. NaN compares false with every number, so it gets a prefix and no letters.
    const struct {
        int32_t misses, goods, bads, shits;
        double accuracy;
        const char* rank;
    } cases[] = {
        {0, 0, 0, 0, 100, "(MFC) AAAAA"},
        {0, 3, 0, 0, 97.25, "(GFC) AA."},
        {0, 0, 1, 0, 99.95, "(FC) AAA:"},
        {0, 0, 0, 1, 99.9935, "(FC) AAAAA"},
        {3, 0, 0, 0, 99.98, "(SDCB) AAAA:"},
        {9, 0, 0, 0, 99.97, "(SDCB) AAAA."},
        {10, 0, 0, 0, 99.955, "(Clear) AAAA"},
        {12, 0, 0, 0, 58, "(Clear) D"},
        {0, 0, 0, 0, 99.8, "(MFC) AAA."},
        {0, 0, 0, 0, 99.7, "(MFC) AAA"},
        {0, 0, 0, 0, 99, "(MFC) AA:"},
        {0, 0, 0, 0, 93, "(MFC) AA"},
        {0, 0, 0, 0, 90, "(MFC) A:"},
        {0, 0, 0, 0, 85, "(MFC) A."},
        {0, 0, 0, 0, 80, "(MFC) A"},
        {0, 0, 0, 0, 79.99, "(MFC) B"},
        {0, 0, 0, 0, 60, "(MFC) C"},
        {0, 0, 0, 0, 59.99, "(MFC) D"},
        {0, 0, 0, 0, -5, "(MFC) D"},
        {0, 0, 0, 0, 0, "N/A"},
        {0, 0, 0, 0, std::numeric_limits<double>::quiet_NaN(), "(MFC)"},
    };
    for (const auto& c : cases) {
        counts(c.misses, c.goods, c.bads, c.shits);
        EXPECT_EQ(Ratings::GenerateLetterRank(c.accuracy), c.rank) << c.accuracy;
    }
    gametest::SaveSlot::set("botplay", true);
    EXPECT_EQ(Ratings::GenerateLetterRank(95), "BotPlay");
    // The zero accuracy outranks bot play, so "N/A" wins here too.
    EXPECT_EQ(Ratings::GenerateLetterRank(0), "N/A");
}

TEST_F(JudgementTest, ScoreLineTexts) {
    window(10);
    counts(0, 0, 0, 0);
    EXPECT_EQ(Ratings::CalculateRanking(0, 0, 0, 0, 0), "Score:0 | Combo Breaks:0 | Accuracy:0 % | N/A");

    // Accuracy is cut to two decimals by rounding, 95.456 to 95.46, and without padding: 80.1 and
    // 100 below stay as they are. The 4 and 9 do not show while npsDisplay is unset.
    counts(2, 1, 0, 0);
    EXPECT_EQ(Ratings::CalculateRanking(-300, -300, 4, 9, 95.456),
              "Score:-300 | Combo Breaks:2 | Accuracy:95.46 % | (SDCB) AA");

    window(12);
    // The second score differs from the first here and follows it in brackets.
    EXPECT_EQ(Ratings::CalculateRanking(12300, 11950, 0, 0, 100),
              "Score:12300 (11950) | Combo Breaks:2 | Accuracy:100 % | (SDCB) AAAAA");

    gametest::SaveSlot::set("npsDisplay", true);
    window(10);
    EXPECT_EQ(Ratings::CalculateRanking(50, 50, 4, 9, 80.1),
              "NPS: 4 (Max 9) | Score:50 | Combo Breaks:2 | Accuracy:80.1 % | (SDCB) A");
    // Bot play drops everything but the NPS part, so with that switched off as well the line is
    // empty.
    gametest::SaveSlot::set("botplay", true);
    EXPECT_EQ(Ratings::CalculateRanking(50, 50, 4, 9, 80.1), "NPS: 4 (Max 9)");
    gametest::SaveSlot::set("npsDisplay", false);
    EXPECT_EQ(Ratings::CalculateRanking(50, 50, 4, 9, 80.1), "");
}

TEST_F(JudgementTest, ChartNoteCountsAndMaxScore) {
    auto section = vudizi::make<game::Section>();
    // The second values 0, -1 and 0 belong to the three entries counted as notes, 1 and 3 to the
    // two counted as holds. The maximum is 350 for each of the three, 1050.
    section->sectionNotes = {{0, 0, 0}, {100, 1, 0}, {200, 3, 50}, {300, -1, 0}, {400, 0, 0}};
    PlayState::SONG = vudizi::make<game::Song>("test", std::vector<vudizi::Ref<game::Section>>{section}, 120);
    EXPECT_EQ(EtternaFunctions::getNotes(), 3);
    EXPECT_EQ(EtternaFunctions::getHolds(), 2);
    EXPECT_EQ(EtternaFunctions::getMapMaxScore(), 1050);
    // One section and five entries make six lines, so the three calls above log the chart once
    // between them.
    EXPECT_EQ(gametest::SaveSlot::lines().size(), 6u) << "one line per section and per entry";
}

} // namespace
