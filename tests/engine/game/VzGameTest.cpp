/*
 * Drives a whole game through a harness on a clock the test moves, and checks what one frame does:
 * how many steps it runs, how much time each step covers, and when a requested state takes over. A
 * call to frame moves the clock by the given milliseconds. The results are read from the counters
 * of the current state, from the private fields of the game, and from the shared journal, which
 * holds lifecycle entries and, once recordSignals has run, signal names in order of arrival. Tests
 * that check order clear the journal after the first frame, so that start-up entries don't mix in.
 * The default harness runs at 120 updates and 120 draws, so a step is 8.333 ms and a 9 ms frame is
 * the shortest whole one that steps from an empty accumulator.
 */
#include "tests/engine/core/GameHarness.h"

#include "engine/core/VzSave.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzTouchManager.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "engine/system/frontEnds/PluginFrontEnd.h"
#include "engine/system/frontEnds/VCRFrontEnd.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/VzTweenManager.h"
#include "kit/Delegate.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DecodeWorkers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace vudizi;
using vztest::GameHarness;
using vztest::journal;

namespace {

// Counts the steps of each frame through the state's update count.
int32_t stepsOf(GameHarness& h, int32_t milliseconds) {
    // Both counts come from whichever state is current at that moment, so the difference only
    // means something when the frame does not switch states. Tests that expect a switch call frame
    // directly and read the new state's own count.
    const int32_t before = h.state().updates;
    h.frame(milliseconds);
    return h.state().updates - before;
}

// Adds a listener to each of these signals that writes the signal's name to the journal. It is
// called after the harness is built, so the signals of the game's own start are not in the record.
void recordSignals() {
    auto& s = *VzG::signals;
    // The lambda keeps only the pointer, which stays valid because the names passed in are string
    // literals.
    const auto note = [](const char* what) {
        return Delegate<void()>::lambda([what] { journal().push_back(what); });
    };
    s.preStateSwitch->add(note("preStateSwitch"));
    s.postStateSwitch->add(note("postStateSwitch"));
    s.preGameReset->add(note("preGameReset"));
    s.postGameReset->add(note("postGameReset"));
    s.preGameStart->add(note("preGameStart"));
    s.postGameStart->add(note("postGameStart"));
    // This signal passes the new state, so it needs a delegate of another type than the one note
    // makes.
    s.preStateCreate->add(Delegate<void(const Ref<VzState>&)>::lambda(
        [](const Ref<VzState>&) { journal().push_back("preStateCreate"); }));
}

// The picture workers on and paused for one test, so that a picture stays decoding until the test
// lets it go.
struct PausedPictureDecoders {
    // The pause follows the start at once, before the test has made a picture, so none can be
    // decoded early.
    PausedPictureDecoders() {
        platform::DecodeWorkers::start(2);
        platform::DecodeWorkers::setPaused(true);
    }
    // Resumes the workers, stops them, and then takes decoded pictures until none is left, so that
    // the next test does not receive a picture of this one.
    ~PausedPictureDecoders() {
        platform::DecodeWorkers::setPaused(false);
        platform::DecodeWorkers::stop();
        while (platform::BitmapData::takeDecoded()) {
        }
    }
    // A copy would run the destructor twice and stop the workers while the first object still
    // counts on them.
    PausedPictureDecoders(const PausedPictureDecoders&) = delete;
    PausedPictureDecoders& operator=(const PausedPictureDecoders&) = delete;
};

// A screen that reads a picture from a file as it is created.
class PictureState : public vztest::LoggingState {
public:
    Ref<platform::BitmapData> picture;
    void create() override {
        LoggingState::create();
        // The PNG bytes are made on the spot from an 8x8 bitmap of one colour, so the test needs
        // no file on disk and knows which pixel value the decoded picture must return.
        picture =
            platform::BitmapData::fromPNG(make<platform::BitmapData>(8, 8, true, 0xFF336699)->encodePNG());
    }
    void destroy() override {
        // The picture is let go before the base class logs its own destroy.
        picture = nullptr;
        LoggingState::destroy();
    }
};

} // namespace

// Building the harness is enough to create the first state, yet that state has not been updated:
// creation belongs to the start, updating to the frames.
TEST(VzGameTest, StartCreatesTheInitialStateBeforeAnyFrame) {
    GameHarness h;
    ASSERT_TRUE(h.game->_state);
    EXPECT_EQ(h.state().name, "initial");
    EXPECT_EQ(journal(), (std::vector<std::string>{"create initial"}));
    EXPECT_EQ(h.state().updates, 0);
}

TEST(VzGameTest, DerivedRatesOfTheProgramAndOfTheDefaults) {
    {
        GameHarness h(120, 120);
        EXPECT_DOUBLE_EQ(h.game->_stepMS, 1000.0 / 120);
        EXPECT_DOUBLE_EQ(h.game->_stepSeconds, 1.0 / 120);
        // The cap is two draw frames less 1 ms: 2000 / 120 - 1 = 15.667 ms, just short of two
        // steps of 8.333 ms.
        EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, 2000.0 / 120 - 1);
    }
    {
        GameHarness h(60, 60);
        EXPECT_DOUBLE_EQ(h.game->_stepMS, 1000.0 / 60);
        EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, 2000.0 / 60 - 1);
    }
    {
        // The draw cap is raised to one step when it would be shorter.
        GameHarness h(120, 240);
        // Two draw frames less 1 ms would be 2000 / 240 - 1 = 7.333 ms, below the step of 8.333
        // ms. With such a cap the accumulator could never reach a step, so the step length is
        // used.
        EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, 1000.0 / 120);
    }
}

TEST(VzGameTest, AccumulatorArithmetic) {
    GameHarness h;
    // The constructor primes the accumulator: the first frame steps at once, even after 0 ms.
    EXPECT_EQ(stepsOf(h, 0), 1);
    EXPECT_DOUBLE_EQ(h.game->_accumulator, 0);

    // 100 ms is capped at 15.666 ms: one step, and 7.333 ms carry over.
    EXPECT_EQ(stepsOf(h, 100), 1);
    EXPECT_NEAR(h.game->_accumulator, 2000.0 / 120 - 1 - 1000.0 / 120, 1e-9);

    // 1 ms more gives 8.333 ms: exactly one step again (the comparison includes equality).
    EXPECT_EQ(stepsOf(h, 1), 1);
    // The step before used up the 8.333 ms, so this 1 ms stands alone and is too little.
    EXPECT_EQ(stepsOf(h, 1), 0);
    // The tick count follows the real clock since the start, untouched by the cap on the
    // accumulator.
    EXPECT_EQ(h.game->ticks, h.now - h.game->_startTime);
}

TEST(VzGameTest, EqualRatesNeverRunTwoStepsInAFrameSoSlowFramesSlowTheGameClock) {
    GameHarness h;
    h.frame(0);
    const double before = h.state().elapsedSum;
    // The integer division gives 16 ms. Each frame starts with at most 7.333 ms left over, reaches
    // the cap of 15.667 ms, takes one step of 8.333 ms and drops the rest, so 60 frames give 60 /
    // 120 = 0.5 s of game time.
    for (int i = 0; i < 60; ++i) EXPECT_EQ(stepsOf(h, 1000 / 60), 1);
    // 60 frames of a 60 Hz stage: half a second of game time for one second of real time.
    EXPECT_NEAR(h.state().elapsedSum - before, 0.5, 1e-9);
}

TEST(VzGameTest, ADrawRateAboveTheUpdateRateSkipsSteps) {
    GameHarness h(60, 120);
    EXPECT_EQ(stepsOf(h, 0), 1);
    // The cap is 15.666 ms against a step of 16.666 ms: a frame needs leftover time to step.
    EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, 1000.0 / 60);
    // 8 ms is less than the step of 16.667 ms. The next 9 ms make 17 ms, which the cap cuts to
    // exactly one step.
    EXPECT_EQ(stepsOf(h, 8), 0);
    EXPECT_EQ(stepsOf(h, 9), 1);
}

TEST(VzGameTest, VariableStepCapsElapsed) {
    GameHarness h;
    h.frame(0);
    VzG::fixedTimestep = false;
    // At scale 2 the longest step is 0.1 * 2 = 0.2 s. The 300 ms frame would give 0.6 s and is cut
    // to that, 30 ms gives 0.06 s, and a frame of 0 ms still runs a step, with no time in it.
    VzG::timeScale = 2;
    struct Case {
        int32_t frameMS;
        double elapsed;
    };
    for (const Case& c : {Case{300, 0.2}, Case{30, 0.06}, Case{0, 0.0}}) {
        EXPECT_EQ(stepsOf(h, c.frameMS), 1) << c.frameMS;
        EXPECT_NEAR(VzG::elapsed, c.elapsed, 1e-12) << c.frameMS;
    }
}

TEST(VzGameTest, VariableStepCapFollowsTheTimeScale) {
    GameHarness h;
    h.frame(0);
    VzG::fixedTimestep = false;
    struct Case {
        double timeScale;
        int32_t frameMS;
        double elapsed;
    };
    // The cap is maxElapsed (0.1 s) times the scale: a sped-up game keeps its short frames, a
    // slowed one is held to its smaller cap.
    for (const Case& c : {Case{2, 80, 0.16}, Case{0.5, 150, 0.05}, Case{0.5, 60, 0.03}, Case{4, 300, 0.4}}) {
        VzG::timeScale = c.timeScale;
        EXPECT_EQ(stepsOf(h, c.frameMS), 1) << c.timeScale << " " << c.frameMS;
        EXPECT_NEAR(VzG::elapsed, c.elapsed, 1e-12) << c.timeScale << " " << c.frameMS;
    }
}

TEST(VzGameTest, FocusPauseMeasuresTimeButStepsAndDrawsNothing) {
    GameHarness h;
    h.frame(0);
    const int32_t draws = h.state().draws;
    h.focus(false);
    EXPECT_TRUE(h.game->_lostFocus);
    // Losing focus lowers the stage to 10 frames a second, and getting it back restores the game's
    // own draw rate.
    EXPECT_DOUBLE_EQ(h.stage->get_frameRate(), 10);
    const int32_t ticksBefore = h.game->ticks;
    EXPECT_EQ(stepsOf(h, 100), 0);
    EXPECT_EQ(stepsOf(h, 100), 0);
    EXPECT_EQ(h.state().draws, draws);
    // The clock keeps being read while paused. That is why the frame after the pause measures 9 ms
    // and not the 200 ms spent away.
    EXPECT_EQ(h.game->ticks, ticksBefore + 200);

    h.focus(true);
    EXPECT_DOUBLE_EQ(h.stage->get_frameRate(), 120);
    // The first frame back sees only the time since the previous (paused) frame.
    EXPECT_EQ(stepsOf(h, 9), 1);
    EXPECT_EQ(h.state().draws, draws + 1);
}

TEST(VzGameTest, WithoutAutoPauseFocusLossChangesNothing) {
    GameHarness h;
    h.frame(0);
    // The setting is turned off before focus is lost, so the stage keeps its rate of 120 and the 9
    // ms frame steps as usual.
    VzG::autoPause = false;
    h.focus(false);
    EXPECT_DOUBLE_EQ(h.stage->get_frameRate(), 120);
    EXPECT_EQ(stepsOf(h, 9), 1);
}

TEST(VzGameTest, SwitchHappensAtTheStartOfTheNextStepInSignalOrder) {
    GameHarness h;
    h.frame(0);
    journal().clear();
    recordSignals();
    VzG::switchState(vztest::namedState("next"));
    // switchState only stores the request; nothing is signalled, destroyed or created until the
    // next step begins.
    EXPECT_TRUE(journal().empty());
    h.frame(9);
    EXPECT_EQ(journal(), (std::vector<std::string>{"preStateSwitch", "destroy initial", "preStateCreate",
                                                   "create next", "postStateSwitch"}));
    EXPECT_EQ(h.state().name, "next");
    // The new state is updated in the very step that created it.
    EXPECT_EQ(h.state().updates, 1);
}

TEST(VzGameTest, ResetSignalSequenceWithTheSplashSkipped) {
    GameHarness h;
    h.frame(0);
    journal().clear();
    recordSignals();
    VzG::resetGame();
    // The reset outranks this request: the initial state is made again and the state named here is
    // never created.
    VzG::switchState(vztest::namedState("never"));
    h.frame(9);
    // The reset signals come first, then the switch. The start signals lie inside it, around the
    // creation of the new state, and postStateSwitch closes the sequence.
    EXPECT_EQ(journal(), (std::vector<std::string>{"preGameReset", "postGameReset", "preStateSwitch",
                                                   "destroy initial", "preGameStart", "preStateCreate",
                                                   "create initial", "postGameStart", "postStateSwitch"}));
    EXPECT_FALSE(h.game->_gameJustStarted);
    EXPECT_FALSE(h.game->_resetGame);
}

TEST(VzGameTest, TheLastRequestWinsAndAnInactiveStateBlocksTheSwitch) {
    GameHarness h;
    h.frame(0);
    journal().clear();
    VzG::switchState(vztest::namedState("first"));
    VzG::switchState(vztest::namedState("second"));
    // Set on the field itself, while the later set_active goes through the setter. Two frames pass
    // in between to show that the request waits rather than being dropped.
    h.state().active = false;
    h.frame(9);
    h.frame(9);
    EXPECT_TRUE(journal().empty());
    EXPECT_EQ(h.state().name, "initial");

    h.state().set_active(true);
    h.frame(9);
    // The first request left no trace: it was replaced before a step could create its state.
    EXPECT_EQ(journal(), (std::vector<std::string>{"destroy initial", "create second"}));
}

TEST(VzGameTest, ARefusingStateKeepsItsPlace) {
    GameHarness h;
    h.frame(0);
    h.state().refuseSwitch = true;
    VzG::switchState(vztest::namedState("refused"));
    h.frame(9);
    EXPECT_EQ(h.state().name, "initial");
    // After a refusal the requested state is set back to the current one, so the switch is not
    // tried again on the next step.
    EXPECT_EQ(h.game->_requestedState, h.game->_state);
}

TEST(VzGameTest, ResetStateMakesAFreshInstanceOfTheSameClass) {
    GameHarness h;
    h.frame(0);
    // The pointer is only compared, never read through, because the old state may be gone after
    // the switch.
    const vztest::LoggingState* before = &h.state();
    VzG::resetState();
    h.frame(9);
    EXPECT_NE(&h.state(), before);
    EXPECT_EQ(h.state().name, "initial");
}

TEST(VzGameTest, PausedReplayStepsOnlyOnRequestOrForAPendingSwitch) {
    GameHarness h;
    h.frame(0);
    VzG::vcr->paused = true;
    EXPECT_EQ(stepsOf(h, 9), 0);
    VzG::vcr->stepRequested = true;
    EXPECT_EQ(stepsOf(h, 9), 1);
    // The request is used up by the step it allowed, so each further step of a paused replay needs
    // a new one.
    EXPECT_FALSE(VzG::vcr->stepRequested);
    // No step is requested here; the waiting switch alone gets the paused game to run one.
    VzG::switchState(vztest::namedState("pending"));
    h.frame(9);
    EXPECT_EQ(h.state().name, "pending");
}

TEST(VzGameTest, FrameRatesOfZeroOrNotFiniteAreRefused) {
    GameHarness h;
    const double step = h.game->_stepMS;
    const double cap = h.game->_maxAccumulation;
    VzG::set_updateFramerate(0);
    VzG::set_drawFramerate(0);
    VzG::set_drawFramerate(0.5);
    VzG::set_drawFramerate(std::nan(""));
    VzG::set_drawFramerate(INFINITY);
    // The five refused values must leave both the stored rates and the numbers derived from them
    // as they were.
    EXPECT_EQ(VzG::updateFramerate, 120);
    EXPECT_EQ(VzG::drawFramerate, 120);
    EXPECT_DOUBLE_EQ(h.game->_stepMS, step);
    EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, cap);

    // A negative rate is stored as given but steps by its absolute value.
    VzG::set_updateFramerate(-60);
    EXPECT_EQ(VzG::updateFramerate, -60);
    EXPECT_DOUBLE_EQ(h.game->_stepMS, 1000.0 / 60);
    // With 120 draws the cap would be 15.667 ms, shorter than the new step of 16.667 ms, so it is
    // raised to the step.
    EXPECT_DOUBLE_EQ(h.game->_maxAccumulation, 1000.0 / 60);
}

TEST(VzGameTest, InitListsTheInputsAndPlugInsInOrderAndBindsTheEngineSlot) {
    GameHarness h;
    // The size is asserted, not just expected, because the lines below index the list and must not
    // run past its end.
    ASSERT_EQ(VzG::inputs->list.size(), 4u);
    // The casts turn each device into the element type of the list, so that the comparison is
    // between pointers to the same base.
    EXPECT_EQ(VzG::inputs->list[0].get(), static_cast<input::IVzInputManager*>(VzG::keys.get()));
    EXPECT_EQ(VzG::inputs->list[1].get(), static_cast<input::IVzInputManager*>(VzG::mouse.get()));
    EXPECT_EQ(VzG::inputs->list[2].get(), static_cast<input::IVzInputManager*>(VzG::touches.get()));
    EXPECT_EQ(VzG::inputs->list[3].get(), static_cast<input::IVzInputManager*>(VzG::gamepads.get()));
    ASSERT_EQ(VzG::plugins->list.size(), 2u);
    EXPECT_EQ(VzG::plugins->list[0].get(), util::VzTimer::globalManager.get());
    EXPECT_EQ(VzG::plugins->list[1].get(), tweens::VzTween::globalManager.get());
    EXPECT_TRUE(VzG::save->checkBinding());
    EXPECT_EQ(VzG::save->name, "vudizi");
    EXPECT_EQ(VzG::game, h.game);
}

TEST(VzGameTest, ResizeTellsTheStateAndTheSignal) {
    GameHarness h;
    std::vector<int32_t> sizes;
    VzG::signals->gameResized->add(Delegate<void(int32_t, int32_t)>::lambda([&](int32_t w, int32_t hgt) {
        sizes.push_back(w);
        sizes.push_back(hgt);
    }));
    h.stage->setStageSize(800, 600);
    // The test sends the event itself after setting the new size, and the listener must receive
    // that size.
    platform::Event resize(platform::Event::RESIZE);
    h.stage->dispatchEvent(resize);
    EXPECT_EQ(sizes, (std::vector<int32_t>{800, 600}));
    // The width of the game stays at 1280: resizing the stage changes how the game is shown, not
    // its own dimensions.
    EXPECT_EQ(VzG::width, 1280);
}

TEST(VzGameTest, TimersRunInGameTimeAndDieWithTheirState) {
    GameHarness h;
    h.frame(0);
    int32_t calls = 0;
    auto timer = make<util::VzTimer>();
    timer->start(
        0.5, [&](util::VzTimer&) { calls++; }, 0);
    // A frame can hold no more than one step, so 130 frames give 130 / 120 = 1.083 s of game time.
    // The 0.5 s timer therefore fires twice, which also shows that a loop count of 0 lets it
    // repeat.
    for (int i = 0; i < 130; ++i) h.frame(9);
    EXPECT_EQ(calls, 2);
    VzG::switchState(vztest::namedState("next"));
    for (int i = 0; i < 130; ++i) h.frame(9);
    EXPECT_EQ(calls, 2);
    // The timer has stopped being called since the switch, but its active flag is still set, so
    // the flag alone does not tell whether a timer is running.
    EXPECT_TRUE(timer->active);
}

TEST(VzGameTest, AStateWhosePicturesDecodeIsHeldUntilTheirTexturesAreMade) {
    // Declared before the harness so that it is destroyed after it: the game is gone before the
    // workers are resumed and stopped.
    const PausedPictureDecoders decoders;
    GameHarness h;
    h.frame(0);
    // Nothing decoding: the new state steps in the frame that creates it, as ever.
    VzG::switchState(vztest::namedState("plain"));
    h.frame(9);
    EXPECT_EQ(h.state().updates, 1);
    EXPECT_FALSE(h.stage->takeFrameHeld());

    auto next = make<PictureState>();
    next->name = "pictures";
    VzG::switchState(next);
    // This frame creates the state and finds its picture still decoding, so the hold starts before
    // the state's first update.
    h.frame(9);
    EXPECT_EQ(h.state().name, "pictures");
    ASSERT_TRUE(next->picture->decoding());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(h.stage->takeFrameHeld()) << frame;
        EXPECT_EQ(next->updates, 0) << frame;
        EXPECT_EQ(next->draws, 0) << frame;
        h.frame(9);
    }
    platform::DecodeWorkers::setPaused(false);
    // The wait has a limit, so a picture that never finishes fails the assertion below instead of
    // hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (next->picture->decoding() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_FALSE(next->picture->decoding());
    // Decoded, but its texture not made yet: still held.
    h.frame(9);
    EXPECT_TRUE(h.stage->takeFrameHeld());
    EXPECT_EQ(next->updates, 0);
    // The application hands it to the renderer on a held frame.
    ASSERT_EQ(platform::BitmapData::takeDecoded(), next->picture.get());
    // 7 ms is less than a fixed step and differs from the 9 ms of the held frames, so a first step
    // that took its time from the hold would show in elapsedSum.
    h.frame(7);
    EXPECT_FALSE(h.stage->takeFrameHeld());
    EXPECT_EQ(next->updates, 1);
    EXPECT_EQ(next->draws, 1);
    // One step of this frame's time, not of the hold's.
    EXPECT_DOUBLE_EQ(next->elapsedSum, VzG::fixedTimestep ? h.game->_stepSeconds : 0.007);
    h.frame(9);
    EXPECT_EQ(next->draws, 2);

    // A picture still waiting for its texture (never drawn) does not hold the next state.
    const Ref<platform::BitmapData> undrawn =
        platform::BitmapData::fromPNG(make<platform::BitmapData>(4, 4, true, 0)->encodePNG());
    // Checked before the switch, so that the test cannot pass merely because no picture was
    // waiting.
    ASSERT_EQ(platform::BitmapData::awaitingTexture(), 1u);
    VzG::switchState(vztest::namedState("after"));
    h.frame(9);
    EXPECT_FALSE(h.stage->takeFrameHeld());
    EXPECT_EQ(h.state().updates, 1);
    // The switch cleared the count, not the end of the picture, which undrawn still holds here.
    EXPECT_EQ(platform::BitmapData::awaitingTexture(), 0u);
}

TEST(VzGameTest, AHoldForPicturesEndsAtItsCap) {
    const PausedPictureDecoders decoders;
    GameHarness h;
    h.frame(0);
    auto next = make<PictureState>();
    next->name = "pictures";
    VzG::switchState(next);
    h.frame(9);
    EXPECT_TRUE(h.stage->takeFrameHeld());
    // The workers stay paused through this whole test, so only the cap can end the hold. This
    // frame stays 10 ms short of it and the next one passes it by 10 ms.
    h.frame(h.game->decodeHoldCap - 10);
    EXPECT_TRUE(h.stage->takeFrameHeld());
    EXPECT_EQ(next->updates, 0);
    h.frame(20);
    EXPECT_FALSE(h.stage->takeFrameHeld());
    EXPECT_EQ(next->updates, 1);
    EXPECT_EQ(next->draws, 1);
    // What reads the picture from now on waits for it.
    EXPECT_EQ(next->picture->getPixel32(0, 0), 0xFF336699u);
}
