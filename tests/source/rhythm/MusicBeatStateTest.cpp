/*
 * Checks how MusicBeatState and MusicBeatSubstate turn the song position into steps and beats, and
 * what the state does with saved frame rate settings. The tests write Conductor's static position,
 * tempo and change map, then run an update on a probe that records the hits it receives. A
 * MainHarness stands behind each test, because the state reaches for the running root's frame rate
 * cap and counter.
 */
#include "source/rhythm/MusicBeatState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzSave.h"
#include "kit/Numbers.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/MusicBeatSubstate.h"
#include "tests/source/rhythm/MainHarness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using game::BPMChangeEvent;
using game::Conductor;
using game::MusicBeatState;
using game::MusicBeatSubstate;
using gametest::MainHarness;
using vudizi::make;
using vudizi::Ref;

namespace {

// Writes each hit down in the order it arrives. The step is recorded before the base method runs,
// and the base method is what raises the beat, so "step 8" comes ahead of "beat 2".
class BeatProbe : public MusicBeatState {
public:
    std::vector<std::string> calls;
    void stepHit() override {
        calls.push_back("step " + std::to_string(curStep));
        MusicBeatState::stepHit();
    }
    void beatHit() override { calls.push_back("beat " + std::to_string(curBeat)); }
};

class SubProbe : public MusicBeatSubstate {
public:
    std::vector<std::string> calls;
    void beatHit() override { calls.push_back("beat " + std::to_string(curBeat)); }
};

class MusicBeatStateTest : public testing::Test {
protected:
    void setSave(std::string_view field, vudizi::Dynamic value) {
        // A save without a record gets an empty one first; fields set by earlier calls stay.
        if (!vudizi::VzG::save->data.isRecord()) vudizi::VzG::save->data = vudizi::Dynamic::record();
        vudizi::VzG::save->data.getRecord()->set(field, std::move(value));
    }
    MainHarness h;
};

TEST_F(MusicBeatStateTest, StepTable) {
    using Map = std::vector<BPMChangeEvent>;
    // Step 32 falls at 3200 ms and the tempo becomes 200 there. A step lasts 15000 / bpm ms: 150
    // at 100 bpm, 100 at 150 and 75 at 200.
    const Map change = {{32, 3200, 200}};
    // State and substate differ when the position is exactly on a change. The state already counts
    // from it, giving 32. The substate takes only changes that lie before the position: 3200 / 75
    // gives 42, and in the row with two changes it starts from step 16 at 2400 ms, so 16 + 1200 /
    // 150 is 24.
    const struct {
        const char* what;
        double bpm;
        Map map;
        double position;
        int32_t stateStep, substateStep;
    } cases[] = {
        {"start", 100, {}, 0, 0, 0},
        {"just before a step", 100, {}, 1499, 9, 9},
        {"on a step", 100, {}, 1500, 10, 10},
        {"before the song", 100, {}, -1, -1, -1},
        {"count-in", 100, {}, -600, -4, -4},
        {"at the change, the change's tempo in force", 200, change, 3200, 32, 42},
        {"just past the change", 200, change, 3275, 33, 33},
        {"before the change", 150, change, 3100, 31, 31},
        {"two changes", 100, {{16, 2400, 200}, {32, 3600, 100}}, 3600, 32, 24},
        {"far into the song", 150, {}, 3.0e8, 3000000, 3000000},
    };
    for (const auto& c : cases) {
        Conductor::changeBPM(c.bpm);
        Conductor::bpmChangeMap = c.map;
        Conductor::songPosition = c.position;
        auto state = make<BeatProbe>();
        auto sub = make<SubProbe>();
        state->updateCurStep();
        // Must follow updateCurStep, since the beat is worked out from curStep.
        state->updateBeat();
        sub->updateCurStep();
        EXPECT_EQ(state->curStep, c.stateStep) << c.what;
        // Rounds down and not towards zero, so step -1 belongs to beat -1.
        EXPECT_EQ(state->curBeat, vudizi::num::floorInt(c.stateStep / 4.0)) << c.what;
        // Despite its name, lastBeat holds a step number here.
        EXPECT_EQ(state->lastBeat, c.stateStep) << c.what;
        EXPECT_EQ(sub->curStep, c.substateStep) << c.what;
    }
}

TEST_F(MusicBeatStateTest, OneStepHitPerUpdateAndBeatsOnEveryFourthStep) {
    auto state = make<BeatProbe>();
    Conductor::changeBPM(100);
    // The frames build on each other. A step is 150 ms, so 450 jumps from step 0 to 3 and raises
    // one hit, not three. Step 9 raises no beat although 4 and 8 were passed, while going back to
    // 8 does. Steps at or below zero raise nothing.
    const struct {
        double position;
        std::vector<std::string> calls;
    } frames[] = {
        {0, {}},
        {-300, {}},
        {0, {}},
        {450, {"step 3"}},
        {460, {}},
        {1350, {"step 9"}},
        {1200, {"step 8", "beat 2"}},
        {0, {}},
        {2400, {"step 16", "beat 4"}},
    };
    for (const auto& f : frames) {
        state->calls.clear();
        Conductor::songPosition = f.position;
        state->update(1.0 / 120);
        EXPECT_EQ(state->calls, f.calls) << f.position;
    }
    EXPECT_EQ(state->curBeat, 4);
}

TEST_F(MusicBeatStateTest, SubstateBeatsFollowItsOwnSteps) {
    auto sub = make<SubProbe>();
    Conductor::changeBPM(100);
    Conductor::songPosition = 1350;
    sub->update(1.0 / 120);
    // Step 9 sets curBeat to 2 without calling beatHit; that comes only with step 8, a multiple of
    // four.
    EXPECT_TRUE(sub->calls.empty());
    EXPECT_EQ(sub->curBeat, 2);
    EXPECT_EQ(sub->lastBeat, 0);
    Conductor::songPosition = 1200;
    sub->update(1.0 / 120);
    EXPECT_EQ(sub->calls, (std::vector<std::string>{"beat 2"}));
    EXPECT_EQ(sub->get_bgColor(), 0);
}

TEST_F(MusicBeatStateTest, SavedFrameRateCap) {
    auto state = make<BeatProbe>();
    // No saved cap: create passes 0, which leaves the stage's rate alone.
    state->create();
    EXPECT_EQ(h.main->getFPSCap(), 120);

    setSave("fpsCap", 300);
    state->create();
    EXPECT_EQ(h.main->getFPSCap(), 300);
    h.main->setFPSCap(60);
    // The saved 300 is applied by create but not by update, so the 60 set by hand survives. Saved
    // values of 144 and 290 are taken over by update.
    state->update(0);
    EXPECT_EQ(h.main->getFPSCap(), 60);

    setSave("fpsCap", 144);
    state->update(0);
    EXPECT_EQ(h.main->getFPSCap(), 144);
    setSave("fpsCap", 290);
    state->update(0);
    EXPECT_EQ(h.main->getFPSCap(), 290);
}

TEST_F(MusicBeatStateTest, RainbowCounterChangesOnEverySeventhUpdate) {
    auto state = make<BeatProbe>();
    const uint32_t start = h.main->fpsCounter->get_textColor();
    for (int i = 0; i < 20; ++i) state->update(0);
    // Off: the colour stays, but the updates are still counted.
    EXPECT_EQ(h.main->fpsCounter->get_textColor(), start);
    EXPECT_EQ(state->skippedFrames, 20);

    setSave("fpsRain", true);
    // The count stands at 20 by now and would let the colour change on the first update instead of
    // the seventh.
    state->skippedFrames = 0;
    std::vector<uint32_t> seen;
    uint32_t last = start;
    // Eight rounds of seven updates give eight changes. There are seven colours, so the last
    // change shows the first one again.
    for (int i = 0; i < 7 * 8; ++i) {
        state->update(0);
        const uint32_t now = h.main->fpsCounter->get_textColor();
        if (now != last) seen.push_back(now);
        last = now;
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{0x9400D3, 0x4B0082, 0x0000FF, 0x00FF00, 0xFFFF00, 0xFF7F00,
                                           0xFF0000, 0x9400D3}));
    // The cycle is shared by every screen.
    EXPECT_EQ(MusicBeatState::currentColor, 1);
}

} // namespace
