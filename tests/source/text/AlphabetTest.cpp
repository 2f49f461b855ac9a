/*
 * Pins how Alphabet turns a string into placed glyphs. Text can be laid out at once by the
 * constructor or typed one tick at a time, and the two modes differ in gaps, start position and
 * which characters get a glyph. Typed cases move only when the test updates the global timer
 * manager, so no real time passes. The typed case about timing also replays the shared random
 * generator draw for draw, and the last case steps update() by hand to follow a menu row to its
 * slot.
 */
#include "source/text/Alphabet.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzTimer.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "tests/source/menus/FrontEndFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::Alphabet;
using game::AlphaCharacter;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;

namespace {

// The atlas cells are 8 by 8.
constexpr double CELL = 8;

class AlphabetTest : public gametest::FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start();
    }
    // A letter without a frame, or with an unnamed one, gives an empty string, so a missing glyph
    // fails a name comparison instead of dereferencing null.
    static std::string frameName(const AlphaCharacter& c) {
        return c.frame && c.frame->name ? *c.frame->name : std::string();
    }
    static std::vector<double> xs(const Alphabet& a) {
        std::vector<double> out;
        for (const auto& c : a.listOAlphabets) out.push_back(c->x);
        return out;
    }
    // Runs the typing timer to its end in steps shorter than any interval (one tick per update).
    static void typeAll(Alphabet& a) {
        // The 2000 steps cover 20 seconds of game time, far more than the texts here need, and
        // keep a timer that never finishes from hanging the test.
        for (int i = 0; i < 2000 && a.typingTimer() && a.typingTimer()->get_loopsLeft() > 0; ++i)
            vudizi::util::VzTimer::globalManager->update(0.01);
    }
};

// A space or hyphen adds 40 to the next letter's x, and two spaces in a row still add 40 once.
// Digits, punctuation and non-ASCII bytes vanish without a gap: "a1?.b" gives 0 and 8, like "ab".
TEST_F(AlphabetTest, StaticLayoutDrawsOnlyLettersWithWordGaps) {
    const struct {
        const char* text;
        double x;
        std::vector<double> xs;
    } cases[] = {
        {"ab", 0, {0, CELL}},
        {"a b", 0, {0, CELL + 40}},
        {"a-b", 0, {0, CELL + 40}},
        {"a1?.b", 0, {0, CELL}},
        {"a  b", 0, {0, CELL + 40}},
        {" a", 0, {40}},
        {"12 !", 0, {}},
        {"\xC3\xA9t\xC3\xA9", 0, {0}},
        {"ab", 100, {100, 100 + CELL}},
        {"a b", -30, {-30, -30 + CELL + 40}},
    };
    for (const auto& c : cases) {
        auto a = make<Alphabet>(c.x, 0, std::string(c.text), false, false);
        EXPECT_EQ(xs(*a), c.xs) << c.text;
        EXPECT_EQ(a->get_length(), static_cast<int32_t>(c.xs.size())) << c.text;
    }
}

// Regular glyphs stand on a baseline at 110, so an 8 high cell has y 102, while bold ones stay at
// 0. Bold upper-cases the frame prefix only: the animation keeps the name "a".
TEST_F(AlphabetTest, GlyphPrefixes) {
    const struct {
        const char* text;
        bool bold;
        std::string frame;
        double y;
    } cases[] = {
        {"a", false, "a lowercase0000", 110 - CELL},
        {"A", false, "A capital0000", 110 - CELL},
        {"a", true, "A bold0000", 0},
        {"Q", true, "Q bold0000", 0},
    };
    for (const auto& c : cases) {
        auto a = make<Alphabet>(0, 0, std::string(c.text), c.bold, false);
        ASSERT_EQ(a->listOAlphabets.size(), 1u) << c.text;
        const auto& letter = *a->listOAlphabets[0];
        EXPECT_EQ(frameName(letter), c.frame) << c.text << c.bold;
        EXPECT_EQ(letter.y, c.y) << c.text << c.bold;
        EXPECT_EQ(letter.animation->get_name(), std::optional<std::string>(c.text));
    }
    EXPECT_EQ(AlphaCharacter::symbolPrefix("'"), "apostraphie");
    EXPECT_EQ(AlphaCharacter::symbolPrefix("|"), "");
    EXPECT_EQ(AlphaCharacter::symbolPrefix("\""), "\"");
    EXPECT_EQ(AlphaCharacter::symbols.size(), 26u);
}

TEST_F(AlphabetTest, EmptyAndNullTexts) {
    for (const bool typed : {false, true}) {
        auto a = make<Alphabet>(0, 0, std::string(), false, typed);
        EXPECT_EQ(a->get_length(), 0);
        // Even in typed mode an empty text starts no timer, so callers must expect typingTimer()
        // to be null.
        EXPECT_FALSE(a->typingTimer());
        auto b = make<Alphabet>(0, 0, std::nullopt, std::nullopt, typed);
        EXPECT_EQ(b->text, "");
        EXPECT_FALSE(b->isBold);
        EXPECT_FALSE(b->typingTimer());
    }
}

TEST_F(AlphabetTest, TypedLayoutAndItsRandomTiming) {
    // Seeded before the text is made, so that both generators stand at the same point when typing
    // begins; an extra draw from either would shift the later intervals.
    VzG::random->set_initialSeed(1234);
    vudizi::math::VzRandom replay;
    replay.construct(1234);

    auto a = make<Alphabet>(0, 0, std::string("a b"), false, true);
    ASSERT_TRUE(a->typingTimer());
    EXPECT_EQ(a->typingTimer()->time, 0.05);
    EXPECT_EQ(a->typingTimer()->loops, 3);
    std::vector<double> intervals;
    for (int tick = 0; tick < 3; ++tick) {
        // Read before the update, because the tick replaces the timer's interval.
        const double wait = a->typingTimer()->time;
        vudizi::util::VzTimer::globalManager->update(wait);
        // The second draw happens only when the first is below 40. It must be repeated here though
        // its value is unused, or the interval drawn next would differ.
        if (replay.float_(0, 100) < 40) (void)replay.int_(1, 4);
        intervals.push_back(replay.float_(0.04, 0.09));
        EXPECT_EQ(a->typingTimer()->time, intervals.back()) << "tick " << tick;
        EXPECT_GE(intervals.back(), 0.04);
        EXPECT_LE(intervals.back(), 0.09);
    }
    ASSERT_EQ(a->listOAlphabets.size(), 3u);
    const auto& [first, space, second] =
        std::tuple(a->listOAlphabets[0], a->listOAlphabets[1], a->listOAlphabets[2]);
    // Unlike the static layout, typing gives the space a glyph of its own. The x values run 90,
    // then 90 + 8 + 3 + 20 = 121, then 121 + 8 + 3 = 132.
    EXPECT_EQ(frameName(*space), "space0000");
    EXPECT_EQ(first->x, 90);
    EXPECT_EQ(space->x, 90 + CELL + 3 + 20);
    EXPECT_EQ(second->x, space->x + CELL + 3);
    EXPECT_EQ(first->y, 110 - CELL);
    EXPECT_EQ(space->y, 55);
}

TEST_F(AlphabetTest, TypedLineFeedsSymbolsAndBold) {
    auto a = make<Alphabet>(0, 0, std::string("a\nb1._'|"), false, true);
    typeAll(*a);
    ASSERT_EQ(a->listOAlphabets.size(), 7u);
    const auto& l = a->listOAlphabets;
    EXPECT_EQ(l[1]->x, 90) << "the pen starts again after a line feed";
    EXPECT_EQ(l[1]->row, 1);
    EXPECT_EQ(l[1]->y, 110 - CELL + 60);
    EXPECT_EQ(l[2]->y, 110) << "a number of the second line";
    EXPECT_EQ(l[3]->y, 110 + 50) << "a period sits lower";
    EXPECT_EQ(l[4]->y, 110 + 50) << "so does an underscore";
    EXPECT_EQ(frameName(*l[5]), "apostraphie0000");
    const auto atlas = game::Paths::getSparrowAtlas("alphabet");
    ASSERT_TRUE(atlas && !atlas->frames.empty());
    EXPECT_EQ(frameName(*l[6]), atlas->frames[0]->name.value_or(""))
        << "no frames of its own: the first frame";
    EXPECT_NE(frameName(*l[6]), frameName(*l[0]));
    // One line feed leaves yMulti at 2 while the letters after it have row 1, so the two are not
    // interchangeable.
    EXPECT_EQ(a->yMulti, 2);

    auto bold = make<Alphabet>(0, 0, std::string("ab"), true, true);
    typeAll(*bold);
    ASSERT_EQ(bold->listOAlphabets.size(), 2u);
    EXPECT_EQ(bold->listOAlphabets[0]->x, 0) << "bold glyphs get no shift";
    EXPECT_EQ(bold->listOAlphabets[1]->x, CELL + 3);
    EXPECT_EQ(frameName(*bold->listOAlphabets[1]), "B bold0000");
}

TEST_F(AlphabetTest, MenuRowsGlideToTheirSlots) {
    auto row = make<Alphabet>(0, 0, std::string("ab"), true, false);
    row->update(0);
    EXPECT_EQ(row->x, 0) << "not a menu row";
    EXPECT_EQ(row->y, 0);

    row->isMenuItem = true;
    // The row moves although the elapsed time is zero: one call covers 0.3 of the way, to y 103.68
    // and x 27.
    row->update(0);
    EXPECT_NEAR(row->y, 345.6 * 0.3, 1e-9);
    EXPECT_NEAR(row->x, 90 * 0.3, 1e-9);
    EXPECT_NEAR(row->listOAlphabets[1]->x, 90 * 0.3 + CELL, 1e-9) << "the letters move with the row";
    for (int i = 0; i < 200; ++i) row->update(0);
    EXPECT_NEAR(row->y, 345.6, 1e-6);
    EXPECT_NEAR(row->x, 90, 1e-6);

    // Slots may be negative. Slot 1 settles at y 501.6 and x 110, slot -2 at y 33.6 and x 50.
    for (const double slot : {1.0, -2.0}) {
        row->targetY = slot;
        for (int i = 0; i < 200; ++i) row->update(0);
        EXPECT_NEAR(row->y, 345.6 + 156 * slot, 1e-6) << slot;
        EXPECT_NEAR(row->x, 90 + 20 * slot, 1e-6) << slot;
    }
}

} // namespace
