/*
 * Runs a Lua modchart inside a stepped play state and checks what passes each way between them.
 * The script keeps its own record of the hooks it receives, and the test reads that record back
 * through a script function, so call order and hook arguments show up as one string. Values the
 * script writes are checked on cameras, HUD and strums after a step. A second test loads a script
 * that fails and checks that later calls have no effect.
 */
#include "engine/core/VzG.h"
#include "engine/graphics/VzCamera.h"
#include "kit/Dynamic.h"
#include "kit/Numbers.h"
#include "source/menus/MainMenuState.h"
#include "source/modchart/ModchartState.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"
#include "tests/source/play/PlayStateHarness.h"

#include <gtest/gtest.h>

#include <string>

using game::ModchartState;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::VzG;

namespace {

constexpr const char* TUNE_CHART = R"({"song": "Tune", "bpm": 120, "needsVoices": true, "speed": 1,
    "player1": "bf", "player2": "dad",
    "notes": [{"lengthInSteps": 16, "sectionNotes": [], "mustHitSection": true}]})";

// Hooks append to `log`, and joined() returns the entries separated by spaces. The `updated` flag
// limits the record to the first update, while the global writes below it repeat on each call. The
// range checks keep later steps and beats out of the record.
constexpr const char* SCRIPT = R"lua(
log = {}
local function note(s) log[#log + 1] = s end
function start(song) note("start:" .. song .. ":" .. tostring(songPos)) end
function update(elapsed)
    if not updated then
        note("update:" .. elapsed .. ":" .. songPos .. ":" .. hudZoom .. ":" .. cameraZoom)
        updated = true
    end
    cameraAngle = 10
    camHudAngle = 5
    showOnlyStrums = 1
    strumLine1Visible = 0
end
function stepHit(step) if step >= 0 and step <= 4 then note("step:" .. step .. ":" .. tostring(curStep == step)) end end
function beatHit(beat) if beat >= 0 and beat <= 1 then note("beat:" .. beat .. ":" .. tostring(curBeat == beat)) end end
function keyPressed(key) note("key:" .. key) end
function playerOneSing(lane, position) note("sing:" .. lane) end
function joined() return table.concat(log, " ") end
)lua";

class PlayStateModchartTest : public testing::Test {
protected:
    // The Lua state is static and outlives a fixture, so staticInit() runs on both sides of a
    // test. The harness member exists during both calls: it is built before this body and
    // destroyed after the destructor's.
    PlayStateModchartTest() { ModchartState::staticInit(); }
    ~PlayStateModchartTest() override { ModchartState::staticInit(); }

    std::string log() const {
        const Dynamic joined = PlayState::luaModchart->executeState("joined", {});
        return joined.isString() ? joined.asString() : "<none>";
    }

    PlayStateHarness harness{[](PlayStateHarness& h) {
        // The folder is the lower-case form of the chart's title "Tune"; the script has to sit in
        // the same one.
        h.writeSong("tune", 8);
        h.assets.write("assets/data/tune/modchart.lua", SCRIPT);
    }};
};

TEST_F(PlayStateModchartTest, HooksFollowTheSongAndTheScriptOwnsTheCameraAnglesAndTheHud) {
    PlayState& play = harness.enter(PlayStateHarness::chart(TUNE_CHART));
    ASSERT_TRUE(play.executeModchart);
    ASSERT_TRUE(PlayState::luaModchart);
    ASSERT_NE(ModchartState::lua, nullptr);
    // "nil" shows that start runs before songPos has been given to the script.
    EXPECT_EQ(log(), "start:Tune:nil");

    // The music follows the song clock exactly, so no resync moves the steps back.
    harness.clock->position = [](double position) { return position; };
    // The countdown: no "update" until the step that starts the song, whose update then calls
    // it with the clock at the song's start and both cameras' zooms.
    for (int32_t i = 0; i < 20000 && !play.songStarted; ++i) {
        // Checked before each step; the comparison after the loop covers the step that started the
        // song.
        ASSERT_EQ(log().find("update"), std::string::npos);
        harness.step();
    }
    ASSERT_TRUE(play.songStarted);
    // The frame runs the script's side before its clock moves, so the first "update" comes in the
    // next step, with the clock as the song started it.
    const double started = game::Conductor::songPosition;
    EXPECT_EQ(log(), "start:Tune:nil");
    harness.step();
    // 0.0078125 is 1/128 s, the length of one harness step.
    EXPECT_EQ(log(), "start:Tune:nil update:0.0078125:" + vudizi::num::toText(started) + ":" +
                         vudizi::num::toText(play.camHUD->zoom) + ":" +
                         vudizi::num::toText(VzG::camera->zoom));

    EXPECT_EQ(VzG::camera->angle, 10);
    EXPECT_EQ(play.camHUD->angle, 5);
    EXPECT_FALSE(play.healthBar->visible);
    EXPECT_FALSE(play.iconP1->visible);
    EXPECT_FALSE(play.scoreTxt->visible);
    // strumLine1Visible = 0 hides the first four strums. The script leaves the player's line
    // alone, so it stays visible even with showOnlyStrums set.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_FALSE(PlayState::strumLineNotes->members[i]->visible) << i;
    for (const auto& strum : PlayState::playerStrums->members) EXPECT_TRUE(strum->visible);
    // Step 0 is in the player's section.
    ASSERT_TRUE(harness.stepUntil([&] { return play.curStep >= 0; }));
    harness.step();
    EXPECT_EQ(PlayState::luaModchart->getVar("mustHit", "float"), Dynamic(1.0));

    ASSERT_TRUE(harness.stepUntil([&] { return play.curBeat >= 2; }));
    const std::string beats = log();
    // Each hook sees its global already set; a fourth step raises its beat first.
    const std::string expected = "step:1:true step:2:true step:3:true beat:1:true step:4:true";
    // Step 4 is the first of beat 1 (4 / 4), hence "beat:1" before "step:4". A substring search is
    // used because the start and update entries come first.
    EXPECT_NE(beats.find(expected), std::string::npos) << beats;

    // The flags run left, down, up, right, so the false second one leaves "key:down" out.
    play.reportKeysPressed({true, false, true, true});
    play.reportNote("playerOneSing", 2);
    EXPECT_TRUE(log().ends_with("key:left key:up key:right sing:2")) << log();

    PlayState::luaModchart->setVar("followXOffset", Dynamic(-2.7));
    PlayState::luaModchart->setVar("followYOffset", Dynamic(3.9));
    // Offsets are cut toward zero: -2.7 gives -2, where rounding down would give -3, and 3.9 gives
    // 3, not 4.
    EXPECT_EQ(play.modchartFollowOffset(), std::make_pair(-2, 3));
}

TEST_F(PlayStateModchartTest, AFailedLoadLeavesForTheMenuAndLaterCallsDoNothing) {
    // Replaces the fixture's working script at the same path, which has to happen before the state
    // is entered.
    harness.assets.write("assets/data/tune/modchart.lua", "setActorX(10, 'dad')");
    harness.assets.library("default");
    PlayState& play = harness.enter(PlayStateHarness::chart(TUNE_CHART));
    ASSERT_TRUE(play.executeModchart);
    EXPECT_EQ(ModchartState::lua, nullptr);
    EXPECT_NE(dynamic_cast<game::MainMenuState*>(harness.requested()), nullptr);
    play.reportKeysPressed({true, true, true, true});
    // executeModchart is still true here although there is no Lua state, so reading a variable has
    // to give an empty Dynamic.
    EXPECT_EQ(PlayState::luaModchart->getVar("curStep", "float"), Dynamic());
}

} // namespace
