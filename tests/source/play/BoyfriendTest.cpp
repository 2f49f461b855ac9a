/*
 * Drives the player's own figure through its timing rules with small synthetic atlases, checking
 * which animation is current after each update. The set-up writes art for two ids, so tests can
 * build the usual figure and an opponent placed on the player's side. A typical test plays a pose,
 * runs it out in small time steps, then makes one more update, since a finished pose is acted on
 * only by the update after the one that finished it. Those on the hold timer use steps of 0.125,
 * which add up exactly in binary.
 */
#include "source/play/Boyfriend.h"
#include "tests/source/play/StageArtFixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace vudizi;
using game::Boyfriend;

namespace {

class BoyfriendTest : public gametest::StageArtTest {
protected:
    void SetUp() override {
        StageArtTest::SetUp();
        // "bf" with an idle long enough to start at its frame 10.
        const auto& bf = *game::table::findCharacter("bf");
        gametest::StageArtAtlas atlas;
        atlas.addAnimations(bf.animations);
        atlas.addNumbered("BF idle dance", 14);
        atlas.write(*assets, bf.atlas, bf.library, bf.kind);
        writeCharacter(*game::table::findCharacter("Vexlin"));
    }
    // Needs a current animation, since get_curAnim() is dereferenced before every step. The limit
    // of 50 steps, 2.5 s in all, ends the loop even if the pose never finishes.
    static void runOut(Boyfriend& bf) {
        for (int i = 0; i < 50 && !bf.animation->get_curAnim()->finished; ++i) bf.update(0.05);
    }
};

TEST_F(BoyfriendTest, StandsOnThePlayerSide) {
    auto bf = make<Boyfriend>(1, 2);
    EXPECT_TRUE(bf->isPlayer);
    EXPECT_FALSE(bf->stunned);
    EXPECT_EQ(bf->curCharacter, "bf");
    EXPECT_FALSE(bf->flipX);
    EXPECT_EQ(make<Boyfriend>(0, 0, std::nullopt)->curCharacter, "bf");
}

TEST_F(BoyfriendTest, AFinishedMissGoesToIdleFromFrameTen) {
    auto bf = make<Boyfriend>(0, 0);
    bf->playAnim("singLEFTmiss");
    bf->update(0.01);
    EXPECT_EQ(currentName(*bf), "singLEFTmiss") << "an unfinished miss is left alone";
    // The frame that finishes the pose runs the rules before the animation advances.
    bf->update(0.2);
    ASSERT_TRUE(bf->animation->get_curAnim()->finished);
    EXPECT_EQ(currentName(*bf), "singLEFTmiss");
    // Zero elapsed time lets the rules see the finished pose without moving the new idle on, so
    // the frame read below is still the starting one.
    bf->update(0);
    EXPECT_EQ(currentName(*bf), "idle");
    EXPECT_EQ(bf->animation->get_curAnim()->curFrame, 10);
    EXPECT_EQ(bf->offset->x, -5);

    // Forced: an idle already running restarts at frame 10 too.
    bf->playAnim("singUPmiss");
    runOut(*bf);
    bf->update(0);
    EXPECT_EQ(bf->animation->get_curAnim()->curFrame, 10);
}

TEST_F(BoyfriendTest, TheFirstDeathChainsIntoTheLoop) {
    auto bf = make<Boyfriend>(0, 0);
    bf->playAnim("firstDeath");
    runOut(*bf);
    bf->update(0);
    EXPECT_EQ(currentName(*bf), "deathLoop");
    EXPECT_EQ(bf->offset->y, -386);
    // Ends the loop by hand. Had the rules replayed it, the finished flag checked below would be
    // false again.
    bf->animation->get_curAnim()->finish();
    bf->update(0);
    EXPECT_EQ(currentName(*bf), "deathLoop");
    EXPECT_TRUE(bf->animation->get_curAnim()->finished) << "the loop is not restarted";
}

TEST_F(BoyfriendTest, TheHoldTimerCountsSingAndMissPosesOnly) {
    auto bf = make<Boyfriend>(0, 0);
    bf->playAnim("singUP");
    bf->update(0.125);
    bf->update(0.125);
    EXPECT_EQ(bf->holdTimer, 0.25);
    // Changing from one sing pose to another keeps the time already counted, so 0.25 grows to
    // 0.375.
    bf->playAnim("singDOWNmiss");
    bf->update(0.125);
    EXPECT_EQ(bf->holdTimer, 0.375);
    for (const char* pose : {"idle", "firstDeath"}) {
        // A non-zero start makes the reset visible; a timer already at 0 would pass without one.
        bf->holdTimer = 1;
        bf->playAnim(pose);
        bf->update(0.125);
        EXPECT_EQ(bf->holdTimer, 0) << pose;
    }
}

TEST_F(BoyfriendTest, DebugModeSkipsThePlayerRulesButNotTheSprite) {
    auto bf = make<Boyfriend>(0, 0);
    bf->debugMode = true;
    bf->playAnim("singLEFTmiss");
    // Without debug mode, the update after this would switch the finished miss to idle.
    runOut(*bf);
    bf->update(0.125);
    EXPECT_EQ(currentName(*bf), "singLEFTmiss");
    EXPECT_EQ(bf->holdTimer, 0);
    EXPECT_EQ(bf->animation->get_curAnim()->curFrame, bf->animation->get_curAnim()->get_numFrames() - 1);
}

TEST_F(BoyfriendTest, AnOpponentIdOnThePlayerSideCountsTwiceAndReturnsToIdle) {
    game::Conductor::stepCrochet = 125;
    auto vexlin = make<Boyfriend>(0, 0, std::string("Vexlin"));
    EXPECT_TRUE(vexlin->flipX);
    // Both the general rules and the player's rules count this pose, so one step of 0.125 gives
    // 0.25. The second step brings 0.5 s, which is four steps of 125 ms, and the figure goes back
    // to idle with the timer cleared.
    vexlin->playAnim("singUP");
    vexlin->update(0.125);
    EXPECT_EQ(vexlin->holdTimer, 0.25);
    vexlin->update(0.125);
    EXPECT_EQ(currentName(*vexlin), "idle");
    EXPECT_EQ(vexlin->holdTimer, 0);
}

TEST_F(BoyfriendTest, AnIdOutsideTheTableLeavesTheRulesIdle) {
    auto stranger = make<Boyfriend>(0, 0, std::string("someone-else"));
    // Steps the figure directly because runOut would dereference its null current animation.
    for (int i = 0; i < 5; ++i) stranger->update(0.1);
    EXPECT_FALSE(stranger->animation->get_curAnim());
    EXPECT_EQ(stranger->holdTimer, 0);
}

} // namespace
