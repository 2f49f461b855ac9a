#pragma once

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "engine/system/ui/VzSoundTray.h"

#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

namespace vztest {

// A running engine on a stage of its own, with a time source the test moves. At 100 steps and
// 50 frames per second a step is exactly 10 ms and a frame may hold up to 3 steps, so a frame of
// 0, 10 or 20 ms runs 0, 1 or 2 steps.
class InputHarness : public ::testing::Test {
protected:
    void SetUp() override {
        vudizi::VzG::staticInit();
        stage = vudizi::make<platform::Stage>(1280, 720);
        game = vudizi::make<vudizi::VzGame>(1280, 720, nullptr, 1.0, 100, 50, true);
        game->getTimer = [this] { return now; };
        stage->addChild(game);
        vudizi::VzG::signals->postUpdate->add(vudizi::Delegate<void()>::lambda([this] {
            ++steps;
            if (onStep) onStep();
        }));
        // The first frame steps at once; start every test from a quiet loop.
        frame(0);
        steps = 0;
    }

    void TearDown() override {
        onStep = nullptr;
        stage->removeChildren();
        vudizi::VzG::staticInit();
        game = nullptr;
        stage = nullptr;
    }

    // Advances the clock and runs one frame; returns the number of steps it ran.
    int frame(int32_t ms) {
        now += ms;
        const int before = steps;
        platform::Event e(platform::Event::ENTER_FRAME);
        game->onEnterFrame(e);
        return steps - before;
    }

    // Pass the character code the platform sends with the key: the keyboard's correction table
    // reads the pair (a letter sent with character code 0 is another key).
    void key(int32_t keyCode, bool down, int32_t charCode = 0) {
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                  true, false, charCode, keyCode);
        stage->dispatchEvent(e);
    }

    vudizi::Ref<platform::Stage> stage;
    vudizi::Ref<vudizi::VzGame> game;
    int32_t now = 1000;
    int steps = 0;
    std::function<void()> onStep;
};

} // namespace vztest
