/*
 * Runs the splash screen inside a real game on a stage and follows it from its first part to the
 * state that comes after. The fixture replaces the game's timer with a counter, and run moves that
 * counter 10 ms at a time, sending an ENTER_FRAME event through the stage for each move. The
 * splash changes engine-wide settings while it shows, so the fixture first gives those settings
 * recognisable values, and the main test checks that they are overridden and later return. The
 * timer and the settings must be in place before the game is added to the stage, because that is
 * what starts it.
 */
#include "engine/game/VzSplash.h"
#include "engine/core/VzTimer.h"
#include "engine/core/VzTimerManager.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/Stage.h"
#include "platform/display/TextFormat.h"
#include "tests/engine/core/GameHarness.h"

#include <gtest/gtest.h>

using vudizi::make;
using vudizi::Ref;
using vudizi::VzG;
using vudizi::system::VzSplash;

namespace {

// A game that shows the splash before its first state, on a clock the test moves.
class VzSplashTest : public ::testing::Test {
protected:
    void SetUp() override {
        VzG::staticInit();
        VzSplash::nextState = nullptr;
        VzSplash::muted = true;
        stage = make<platform::Stage>(1280, 720);
        game = make<vudizi::VzGame>(1280, 720, &vztest::LoggingState::staticClass(), 1.0, 60, 60, false);
        game->getTimer = [this] { return now; };
        // What the splash overrides and puts back; it starts when the game reaches the stage, on
        // the cameras made for it.
        VzG::signals->preStateCreate->add(vudizi::Delegate<void(const Ref<vudizi::VzState>&)>::lambda(
            [](const Ref<vudizi::VzState>& state) {
                // Only the splash gets this colour. Without the check the state that follows would
                // set it too, and the restored value could not be told from a newly set one.
                if (dynamic_cast<VzSplash*>(state.get()))
                    VzG::cameras->set_bgColor(vudizi::util::VzColor(static_cast<int32_t>(0xFF123456u)));
            }));
        // The splash turns both of these off, so they begin as true to make their return visible.
        VzG::autoPause = true;
        VzG::fixedTimestep = true;
        stage->addChild(game);
    }
    void TearDown() override {
        // The current state is destroyed while the game is still on the stage, and before the
        // engine's static parts are set up anew.
        if (game->_state) game->_state->destroy();
        stage->removeChildren();
        VzSplash::nextState = nullptr;
        VzSplash::muted = false;
        // Timers a test left running hold their manager, which holds them: clear them before the
        // engine is dropped, or the pair outlives it.
        if (vudizi::util::VzTimer::globalManager) vudizi::util::VzTimer::globalManager->clear();
        VzG::staticInit();
    }
    // Runs frames of 10 ms until the clock has moved by the given seconds.
    void run(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest whole frame: 0.143 s gives 14.8, so 14
        // frames or 140 ms.
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) {
            now += 10;
            platform::Event event(platform::Event::ENTER_FRAME);
            stage->broadcastEvent(event);
        }
    }
    // Returns null once the game has moved on to another state, so textColor may only be called
    // while the splash is showing.
    [[nodiscard]] VzSplash* splash() const { return dynamic_cast<VzSplash*>(game->_state.get()); }
    [[nodiscard]] uint32_t textColor() const { return *splash()->text()->get_defaultTextFormat()->color; }

    int32_t now = 1000;
    Ref<platform::Stage> stage;
    Ref<vudizi::VzGame> game;
};

TEST_F(VzSplashTest, DrawsThePartsInStepThenHandsOver) {
    run(0.02);
    ASSERT_NE(splash(), nullptr);
    // The splash knows the class of the state to follow it from the start, and creates that state
    // when it ends.
    EXPECT_EQ(VzSplash::nextState, &vztest::LoggingState::staticClass());
    EXPECT_EQ(static_cast<uint32_t>(VzG::cameras->get_bgColor()), 0xFF000000u);
    EXPECT_FALSE(VzG::fixedTimestep);
    EXPECT_FALSE(VzG::autoPause);
    EXPECT_FALSE(VzG::keys->enabled);
    EXPECT_EQ(splash()->sprite()->get_parent(), stage.get()) << "drawn on the stage, above the game";
    EXPECT_EQ(splash()->curPart(), 0);
    EXPECT_TRUE(VzG::sound->list->members.empty()) << "muted: no jingle";

    const uint32_t colors[] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
    const double times[] = {0.041, 0.184, 0.334, 0.495, 0.636};
    double elapsed = 0.02;
    for (int part = 0; part < 5; ++part) {
        // Runs only the difference to the next part. The times count from the creation of the
        // splash, and 0.02 is the lead of the first run: for the second part, 0.184 + 0.02 - 0.061
        // = 0.143 s.
        run(times[part] + 0.02 - elapsed);
        elapsed = times[part] + 0.02;
        EXPECT_EQ(splash()->curPart(), part + 1) << "at " << elapsed;
        EXPECT_EQ(textColor(), colors[part]);
    }
    const auto sprite = splash()->sprite();
    run(1.5);
    EXPECT_GT(sprite->get_alpha(), 0.0);
    EXPECT_LT(sprite->get_alpha(), 1.0) << "fading";
    EXPECT_EQ(textColor(), 0x04CDFBu) << "ends light blue while it fades";
    // The fades end about 3.64 s in; the settings come back in that step, before the switch.
    int frames = 0;
    while (game->_requestedState == game->_state && frames++ < 300) run(0.01);
    // The last part comes at 0.636 s and the fades end 3 s later. With 0.656 + 1.5 = 2.156 s
    // already passed, about 148 frames remain, well within the limit of 300 that keeps the loop
    // from running on.
    EXPECT_NEAR(elapsed + 1.5 + frames * 0.01, 0.636 + 3.0, 0.05);
    EXPECT_EQ(static_cast<uint32_t>(VzG::cameras->get_bgColor()), 0xFF123456u);
    EXPECT_TRUE(VzG::fixedTimestep);
    EXPECT_TRUE(VzG::autoPause);
    EXPECT_TRUE(VzG::keys->enabled);
    EXPECT_EQ(sprite->get_parent(), nullptr);
    // At this point the switch is only requested; the next frames carry it out.
    run(0.02);
    EXPECT_EQ(splash(), nullptr);
    ASSERT_TRUE(game->_state);
    EXPECT_EQ(game->_state->classInfo(), &vztest::LoggingState::staticClass());
}

TEST_F(VzSplashTest, ResizeRecentresAndRescales) {
    run(0.02);
    ASSERT_NE(splash(), nullptr);
    // The two factors differ so that a mix-up of the axes would show.
    game->set_scaleX(2);
    game->set_scaleY(1.5);
    splash()->onResize(800, 600);
    EXPECT_DOUBLE_EQ(splash()->sprite()->get_x(), 400);
    // From the middle of the 600 px height: the sprite sits at 300 - 30 = 270 and the text at 300
    // - 30 + 120 = 390. The offsets 20 and 80 grow with the vertical scale, the 30 does not.
    EXPECT_DOUBLE_EQ(splash()->sprite()->get_y(), 300 - 20 * 1.5);
    EXPECT_DOUBLE_EQ(splash()->text()->get_y(), 300 - 30 + 80 * 1.5);
    EXPECT_DOUBLE_EQ(splash()->text()->get_scaleX(), 2);
    EXPECT_DOUBLE_EQ(splash()->sprite()->get_scaleY(), 1.5);
}

} // namespace
