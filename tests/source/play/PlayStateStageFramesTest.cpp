/*
 * Drives the play state in fixed engine steps and checks what single frames do to the train, the
 * sky, the pause choice and the trace output. The fixture prepares songs and stage art, enters a
 * state from a generated chart and sends key events through the stage. Trace messages and script
 * host calls go into one shared list, so their relative order can be compared. Tests that depend
 * on timing set the sound's time, the clock or the random seed themselves before stepping.
 */
#include "source/play/PlayState.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "engine/system/VzSound.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/KeyboardEvent.h"
#include "source/play/LutemirPause.h"
#include "source/play/PauseSubState.h"
#include "source/play/WiggleEffect.h"
#include "source/rhythm/Conductor.h"
#include "source/rhythm/Controls.h"
#include "source/rhythm/PlayerSettings.h"
#include "tests/source/play/PlayStateHarness.h"
#include "tests/source/play/StageArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// What the play screen's frame does on its own, every frame: the train on "wharfton", the sky of
// the fall, the rare pause and the diagnostic lines, all reached through engine steps.
namespace {

using game::Conductor;
using game::PlayState;
using gametest::PlayStateHarness;
using vudizi::Dynamic;
using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::VzSprite;

constexpr int32_t STAGE_FRAMES_KEY_ENTER = 13;
constexpr int32_t STAGE_FRAMES_KEY_LEFT = 37;

// Title and stage are pasted into the JSON unescaped, so neither may contain a quote or a
// backslash. The single section has no notes.
std::string stageFramesChart(const std::string& title, const std::string& stage) {
    return R"({"song": ")" + title +
           R"(", "bpm": 120, "needsVoices": false, "speed": 1, "player1": "bf", "player2": "dad", "stage": ")" +
           stage + R"(", "notes": [{"lengthInSteps": 16, "mustHitSection": true, "sectionNotes": []}]})";
}

// The diagnostic lines written while it lives, and the calls of a script host in between.
class StageFramesLog {
public:
    // Clears the shared list before installing the new trace function, so a log starts empty. Two
    // logs must not overlap, since the inner one would wipe the outer one's lines on entry and
    // exit.
    StageFramesLog() : _previous(vudizi::getTraceFunction()) {
        lines().clear();
        vudizi::setTraceFunction(
            [](std::string_view message, const vudizi::SourceLocation&) { lines().emplace_back(message); });
    }
    ~StageFramesLog() {
        vudizi::setTraceFunction(_previous);
        lines().clear();
    }
    StageFramesLog(const StageFramesLog&) = delete;
    StageFramesLog& operator=(const StageFramesLog&) = delete;

    // The list is static so that the trace lambda, which captures nothing, and LoggingHost can
    // both append to it without holding a log object.
    static std::vector<std::string>& lines() {
        static std::vector<std::string> all;
        return all;
    }

private:
    vudizi::TraceFunction _previous;
};

// Stands in for a script and writes its calls to the same list as the trace messages, which makes
// hooks and diagnostics comparable in order. Reads and hooks return an empty Dynamic, and writes
// are dropped.
class LoggingHost : public game::ModchartHost {
public:
    Dynamic executeState(std::string_view name, const std::vector<Dynamic>&) override {
        StageFramesLog::lines().push_back("hook " + std::string(name));
        return {};
    }
    void setVar(std::string_view, const Dynamic&) override {}
    Dynamic getVar(std::string_view name, std::string_view) override {
        StageFramesLog::lines().push_back("read " + std::string(name));
        return {};
    }
    void die() override {}
};

class PlayStateStageFrames : public testing::Test {
protected:
    PlayState& enter(const std::string& title, const std::string& stage) {
        // Saved before the state is entered, so the option is already on while the state is being
        // created.
        harness.setSave("distractions", Dynamic(true));
        return harness.enter(PlayStateHarness::chart(stageFramesChart(title, stage)));
    }
    // A key stays down until the matching call with false, so callers step the engine between the
    // two for a frame to see it held.
    void key(int32_t code, bool down) const {
        platform::KeyboardEvent event(
            down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, true, false, 0, code);
        harness.main->stage->dispatchEvent(event);
    }

    PlayStateHarness harness{[](PlayStateHarness& h) {
        gametest::copyStageArt(h.assets);
        h.writeSong("tune", 8);
    }};
};

TEST_F(PlayStateStageFrames, AStartedTrainMovesAtItsOwnRateThenResets) {
    PlayState& play = enter("Tune", "wharfton");
    play.trainStart();
    ASSERT_TRUE(play.trainMoving);
    const double startX = play.wharftonTrain->x;

    // Before the 4,700 ms mark of its sound the train stands, however many train steps pass.
    play.trainSound->set_time(1000);
    // 24 steps last 187.5 ms, so the sound stays far below the mark. They also make four whole
    // train ticks of six steps, which leaves the tick timer at zero for the count below.
    harness.steps(24);
    EXPECT_EQ(play.wharftonTrain->x, startX);
    EXPECT_FALSE(play.startedMoving);

    // From the mark on it moves 400 each 1/24 s: the sixth step of 1/128 s is the first past it.
    play.trainSound->set_time(4700);
    // Five steps are 5/128 = 0.0391 s, short of 1/24 = 0.0417 s; six are 0.0469 s.
    harness.steps(5);
    EXPECT_EQ(play.wharftonTrain->x, startX);
    harness.step();
    EXPECT_EQ(play.wharftonTrain->x, startX - 400);
    // The timer restarts from zero and drops the excess, so the next move again takes six steps.
    EXPECT_EQ(play.trainFrameTiming, 0);
    EXPECT_EQ(PlayState::gf->animation->get_name().value_or(""), "hairBlow");
    harness.steps(6);
    EXPECT_EQ(play.wharftonTrain->x, startX - 800);

    // It loses its eight cars and resets within the song.
    int32_t cars = 0;
    double lastX = play.wharftonTrain->x;
    ASSERT_TRUE(harness.stepUntil(
        [&] {
            // The train rests at one position for several steps between moves, so a car is counted
            // when x arrives at -1150, not on each step spent there.
            if (play.wharftonTrain->x == -1150 && lastX != -1150) ++cars;
            lastX = play.wharftonTrain->x;
            return !play.trainMoving;
        },
        2000));
    EXPECT_EQ(cars, 8);
    // The reset parks the train 200 past the right edge of the screen and restores the car count
    // for the next run.
    EXPECT_EQ(play.wharftonTrain->x, VzG::width + 200);
    EXPECT_EQ(play.trainCars, 8);
    EXPECT_FALSE(play.startedMoving);
    EXPECT_EQ(harness.current(), &play) << "the song is still playing";
    EXPECT_FALSE(play.endingSong);

    // Once reset it stays, frame after frame.
    harness.steps(24);
    EXPECT_EQ(play.wharftonTrain->x, VzG::width + 200);
}

TEST_F(PlayStateStageFrames, TheSkyRisesEveryFrameAndWraps) {
    PlayState& play = enter("Everfixed", "gearwheel");
    ASSERT_TRUE(play.theSky);
    harness.step();
    const double still = play.theSky->y;
    harness.step();
    EXPECT_EQ(play.theSky->y, still) << "not before the fall";

    play.moveSky = true;
    // The sky moves 40 up a frame. From -13256 it still reaches -13296, but one unit further,
    // -13257, wraps. The wrap sets a fixed -8970 and carries no excess over, so -13257 and -13290
    // end at the same place.
    struct Case {
        double from;
        double after;
    };
    for (const Case& c :
         {Case{-9000, -9040}, Case{-13256, -13296}, Case{-13257, -8970}, Case{-13290, -8970}}) {
        play.theSky->set_y(c.from);
        harness.step();
        EXPECT_EQ(play.theSky->y, c.after) << c.from;
    }
}

TEST_F(PlayStateStageFrames, EnterRarelyOpensTheAlternatePause) {
    // The seeds whose first draw of [0, 100) is below 0.1 and at or above it, found here so that
    // the test follows the generator.
    int32_t rare = -1, usual = -1;
    // A draw below 0.1 out of 100 has a chance of one in a thousand, so the search normally ends
    // long before its limit. -1 marks a seed not yet found, and the first match of each kind is
    // kept.
    vudizi::math::VzRandom probe;
    for (int32_t seed = 1; seed < 1000000 && (rare < 0 || usual < 0); ++seed) {
        probe.set_initialSeed(seed);
        const double draw = probe.float_(0, 100);
        if (draw < 0.1 && rare < 0) rare = seed;
        if (draw >= 0.1 && usual < 0) usual = seed;
    }
    ASSERT_GT(rare, 0);
    ASSERT_GT(usual, 0);

    for (const int32_t seed : {usual, rare}) {
        PlayState& play = enter("Tune", "stage");
        ASSERT_TRUE(play.startedCountdown);
        const StageFramesLog log;
        // Seeded right before the key press, because the pause must take the generator's first
        // draw. Another draw from VzG::random in between would shift the result away from what the
        // probe saw.
        VzG::random->set_initialSeed(seed);
        key(STAGE_FRAMES_KEY_ENTER, true);
        harness.step();
        key(STAGE_FRAMES_KEY_ENTER, false);
        EXPECT_TRUE(play.paused);
        EXPECT_FALSE(play.persistentUpdate);
        const bool egg =
            std::find(log.lines().begin(), log.lines().end(), "LUTEMIR MAN EASTER EGG") != log.lines().end();
        if (seed == rare) {
            EXPECT_TRUE(egg);
            // The rare pause is a whole new state, so it appears as a requested switch. The usual
            // one is a substate of the running play state, so requested and current stay equal and
            // the substate opens a step later.
            EXPECT_TRUE(dynamic_cast<game::LutemirPause*>(harness.requested()));
            harness.step();
            EXPECT_TRUE(dynamic_cast<game::LutemirPause*>(harness.current())) << "switched at the next step";
        } else {
            EXPECT_FALSE(egg);
            EXPECT_EQ(harness.requested(), harness.current());
            harness.step();
            EXPECT_TRUE(dynamic_cast<game::PauseSubState*>(play.subState.get()));
        }
    }
}

// A mod short of one sheet's description plays on: the character or the prop has no frames, the
// missing file is traced, and the song runs.
TEST_F(PlayStateStageFrames, ASheetWithoutItsDescriptionLeavesTheSongPlaying) {
    const struct {
        const char* what;
        const char* description;
        const char* library;
        const char* stage;
        // Takes the play state because the prop belongs to an instance, while the opponent is a
        // static member and ignores the argument.
        std::function<const VzSprite*(const PlayState&)> sprite;
    } cases[] = {
        {"the opponent", "assets/shared/images/characters/DADDY_VELMARCH.xml", "shared", "stage",
         [](const PlayState&) { return PlayState::dad.get(); }},
        {"a stage prop", "assets/week2/images/halloween_bg.xml", "week2", "halloween",
         [](const PlayState& play) { return play.halloweenBG.get(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // remove() returns false for a file that is not there, so a wrong path stops the test
        // here. The file is not put back: the second case runs with both descriptions gone and
        // therefore searches for its own id.
        ASSERT_TRUE(std::filesystem::remove(harness.assets.dir.path() / c.description));
        harness.assets.library(c.library);
        // Must exist before enter(), since the missing sheet is traced while the state is being
        // set up.
        const StageFramesLog log;
        PlayState& play = enter("Tune", c.stage);
        const std::string id = std::string(c.library) + ":" + c.description;
        EXPECT_NE(std::find(log.lines().begin(), log.lines().end(),
                            id + " is missing: the sheet is drawn without frames"),
                  log.lines().end());
        const VzSprite* sprite = c.sprite(play);
        ASSERT_TRUE(sprite);
        EXPECT_FALSE(sprite->frames);
        // The music held to the song's clock, so that the steps, not the played audio, run the song.
        harness.clock->position = [](double position) { return position; };
        ASSERT_TRUE(harness.stepUntil([&] { return play.songStarted && Conductor::songPosition > 1000; }));
        EXPECT_EQ(harness.current(), &play);
    }
}

// The player's lanes, read through the first player's controls.
class PlayStateStageFramesWithLanes : public PlayStateStageFrames {
protected:
    // Runs after the harness member is built, and TearDown runs before it is destroyed, so the
    // player settings live strictly inside the harness's lifetime and do not carry over to the
    // next test.
    void SetUp() override { game::PlayerSettings::init(); }
    void TearDown() override { gametest::resetPlayerSettings(); }
};

TEST_F(PlayStateStageFramesWithLanes, DiagnosticLinesComeInTheFramesOrder) {
    PlayState& play = enter("Tune", "stage");
    // The host is put in place by hand after entering, together with the flag, so no script file
    // is needed.
    auto host = make<LoggingHost>();
    PlayState::luaModchart = host;
    play.executeModchart = true;
    auto wiggle = make<game::WiggleEffect>();
    play.luaWiggles.push_back(wiggle);
    ASSERT_TRUE(harness.stepUntil([&] { return play.songStarted; }));

    std::vector<std::string> frame;
    {
        // Opening the log here discards the host calls gathered while the song was getting
        // started, leaving the lines of a single step.
        const StageFramesLog log;
        key(STAGE_FRAMES_KEY_LEFT, true);
        harness.step();
        key(STAGE_FRAMES_KEY_LEFT, false);
        // Other traces and variable reads are filtered out, so new ones do not break the test. A
        // repeated line would still fail it, because the whole vector is compared.
        for (const std::string& line : log.lines())
            if (line.starts_with("hook update") || line.starts_with("read cameraAngle") ||
                line == "wiggle le gaming" || line.starts_with("\nCURRENT LINE") ||
                line == vudizi::num::toText(play.camFollow->x) + " " + vudizi::num::toText(play.camFollow->y))
                frame.push_back(line);
    }
    // luaModchart is static, so it is cleared before the comparison to keep this host from
    // reaching later tests.
    PlayState::luaModchart = nullptr;
    EXPECT_EQ(frame, (std::vector<std::string>{"hook update", "wiggle le gaming", "read cameraAngle",
                                               vudizi::num::toText(play.camFollow->x) + " " +
                                                   vudizi::num::toText(play.camFollow->y),
                                               "\nCURRENT LINE:\n[false,false,false,false]"}));
}

} // namespace
