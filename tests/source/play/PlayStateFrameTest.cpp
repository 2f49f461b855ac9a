/*
 * Builds the play screen from small charts made in place and checks what single frames do to it:
 * scrolling, spawning, scoring, accuracy and health. A test first saves its settings, then enters
 * the screen, which already runs one frame, then steps or calls the scoring methods directly. The
 * song clock, strums and judgement counters are statics shared with the screen, so a value left by
 * one case carries into the next unless it is reset.
 */
#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "source/rhythm/Conductor.h"
#include "tests/source/play/PlayStateHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;

namespace {

// `notes` is pasted in unescaped, so it must be comma-separated JSON arrays, or empty for a
// section without notes. The default title goes with the "frames" song folder the fixture writes.
std::string chartWith(const std::string& notes, double speed = 1, const std::string& title = "Frames") {
    return R"({"song": ")" + title + R"(", "bpm": 120, "needsVoices": true, "speed": )" +
           std::to_string(speed) +
           R"(, "player1": "bf", "player2": "dad", "notes": [{"lengthInSteps": 16, "mustHitSection": true, )"
           R"("sectionNotes": [)" +
           notes + "]}]}";
}

class PlayStateFrameTest : public testing::Test {
protected:
    PlayState& enter(const std::string& notes, double speed = 1) {
        return harness.enter(PlayStateHarness::chart(chartWith(notes, speed)));
    }
    // Steps until the song clock stands on `time` after a frame.
    void toPosition(double time) {
        // Steps are 7.8125 ms, so only multiples of that can be reached exactly: 2000 ms is 256
        // steps. A failed assertion here leaves this helper, not the calling test.
        ASSERT_TRUE(harness.stepUntil([&] { return Conductor::songPosition >= time; }));
        ASSERT_EQ(Conductor::songPosition, time);
    }

    // The callback runs inside the harness constructor, before the game exists, so the files are
    // in place when the screen loads them.
    PlayStateHarness harness{[](PlayStateHarness& h) {
        h.writeSong("frames", 8);
        for (const char* name : {"sick", "good", "bad", "shit", "combo"})
            h.writePng(std::string("assets/images/") + name + ".png", 40, 20);
        for (int digit = 0; digit < 10; ++digit)
            h.writePng("assets/images/num" + std::to_string(digit) + ".png", 20, 20);
    }};
};

TEST_F(PlayStateFrameTest, NotesScrollByTheirDistanceInTime) {
    struct Case {
        const char* what;
        Dynamic scrollSpeed;
        bool downscroll;
        double chartSpeed;
        double below;
    };
    // The expected distance is 0.45 px per ms times speed: the note is 3000 - 2000 = 1000 ms away,
    // so 450 at speed 1 and 1125 at 2.5. Downscroll flips the sign.
    const Case cases[] = {
        {"speed 1", Dynamic(1), false, 1, 450},
        {"downscroll", Dynamic(1), true, 1, -450},
        {"a saved 1 takes the chart's", Dynamic(1), false, 2.5, 1125},
        {"a saved 1.01 is used", Dynamic(1.01), false, 2.5, 0.45 * 1000 * 1.01},
    };
    for (const Case& c : cases) {
        harness.setSave("scrollSpeed", c.scrollSpeed);
        harness.setSave("downscroll", Dynamic(c.downscroll));
        PlayState& play = enter("[3000, 0, 0]", c.chartSpeed);
        // Ties the music to the song clock; otherwise the channel's real-time progress could pull
        // the position off the exact step grid.
        harness.clock->position = [](double position) { return position; };
        toPosition(2000);
        ASSERT_EQ(play.notes->members.size(), 1u) << c.what;
        const auto& note = play.notes->members[0];
        EXPECT_NEAR(note->y - PlayState::playerStrums->members[0]->y, c.below, 1e-9) << c.what;
        EXPECT_EQ(note->x, PlayState::playerStrums->members[0]->x) << c.what;
    }
}

TEST_F(PlayStateFrameTest, OneNoteEntersPerFrame) {
    // The first two notes share a time yet still enter on separate frames.
    PlayState& play = enter("[100, 0, 0], [100, 1, 0], [200, 2, 0]");
    // The build step's frame took the first.
    EXPECT_EQ(play.notes->members.size(), 1u);
    EXPECT_EQ(play.unspawnNotes.size(), 2u);
    harness.step();
    EXPECT_EQ(play.notes->members.size(), 2u);
    harness.step();
    EXPECT_EQ(play.notes->members.size(), 3u);
    EXPECT_TRUE(play.unspawnNotes.empty());
}

TEST_F(PlayStateFrameTest, RatingEffectsAndAccuracyModes) {
    // Mode 0: fixed credit by rating; sick, good, bad, shit give 2.5 over 4 = 62.5 %.
    harness.setSave("accuracyMod", Dynamic(0));
    PlayState& play = enter("");
    play.combo = 6;
    double health = play.health;
    for (const char* rating : {"sick", "good", "bad", "shit"}) {
        // The note is due right now, so timing is equal for all four and only the rating set by
        // hand makes the difference.
        Ref<game::Note> note = make<game::Note>(Conductor::songPosition, 0);
        note->rating = rating;
        play.popUpScore(note);
        play.updateAccuracy();
        note->destroy();
    }
    // Repeats the changes one by one in the order of the ratings, so rounding builds up as it does
    // in the screen.
    health += 0.1;
    health += 0.04;
    health -= 0.06;
    health -= 0.2;
    EXPECT_DOUBLE_EQ(play.accuracy, 62.5);
    EXPECT_DOUBLE_EQ(play.health, health);
    EXPECT_EQ(play.songScore, 350 + 200 + 0 - 300);
    EXPECT_EQ(play.combo, 0) << "a shit breaks the combo";
    EXPECT_EQ(PlayState::misses, 1);
    EXPECT_EQ(PlayState::sicks + PlayState::goods + PlayState::bads + PlayState::shits, 4);
    EXPECT_FALSE(play.ss);

    // Mode 1 credits the wife curve, and a miss costs a whole credit; any other mode credits none.
    for (const auto& [mode, credit] : {std::pair{1, 1.0 - 1.0}, std::pair{2, 0.0}}) {
        harness.setSave("accuracyMod", Dynamic(mode));
        // The same screen is reused, so the four notes judged above would otherwise count here
        // too.
        play.totalNotesHit = 0;
        play.totalPlayed = 0;
        play.health = 1;
        // A hit exactly on time (a note's time is never below 0).
        Conductor::songPosition = 0;
        Ref<game::Note> note = make<game::Note>(Conductor::songPosition, 0);
        note->rating = "sick";
        play.popUpScore(note);
        play.updateAccuracy();
        note->destroy();
        play.noteMiss(0, nullptr);
        EXPECT_DOUBLE_EQ(play.totalNotesHit, credit) << mode;
        EXPECT_EQ(play.accuracy, 0) << mode << ": never below 0";
    }
}

TEST_F(PlayStateFrameTest, HealthIsClampedOnTheNextFrame) {
    PlayState& play = enter("");
    play.health = 2.05;
    harness.step();
    EXPECT_EQ(play.health, 2);
}

TEST_F(PlayStateFrameTest, NearlyEqualsComparesOneDecimal) {
    // Each value is rounded before the comparison: 100.0 and 110.0 are a full 10 apart, though the
    // raw gap is 9.92. With 109.9 the gap is 9.9, which passes.
    EXPECT_FALSE(PlayState::NearlyEquals(100.04, 109.96));
    EXPECT_TRUE(PlayState::NearlyEquals(100.04, 109.9));
    EXPECT_TRUE(PlayState::NearlyEquals(5, 5.04, 0.1));
}

} // namespace
