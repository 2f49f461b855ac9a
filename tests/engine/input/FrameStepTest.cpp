#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzKey.h"
#include "engine/input/actions/VzActionDigital.h"
#include "engine/input/actions/VzActionInputDigitalKeyboard.h"

#include <string>
#include <vector>

namespace vudizi::input {
namespace {

using actions::VzActionDigital;
using actions::VzActionInputDigitalKeyboard;
using S = VzInputState;

// A keyboard input that counts how often its action polls it.
class CountingKeyInput : public VzActionInputDigitalKeyboard {
public:
    int polls = 0;
    void update() override { ++polls; }
};

// Script tokens: "d" key A down, "u" key A up, "0" / "1" / "2" a frame of that many steps.
// Per step: the key's state, and the result of a just-pressed action on it read twice.
struct Case {
    const char* name;
    std::vector<std::string> script;
    std::vector<S> keyStates;
    std::vector<bool> action;
};

class KeyboardLoopTest : public vztest::InputHarness {};

class FrameStepTest : public vztest::InputHarness, public ::testing::WithParamInterface<Case> {};

TEST_P(FrameStepTest, KeyStatesAndActionsFollowTheFrames) {
    const Case& c = GetParam();
    const auto action = make<VzActionDigital>("lane");
    const auto input = make<CountingKeyInput>(VzKey::A, S::JUST_PRESSED);
    action->add(input);

    std::vector<S> seenStates;
    std::vector<bool> seenAction;
    int framesWithSteps = 0;
    onStep = [&] {
        seenStates.push_back(VzG::keys->getKey(VzKey::A)->current);
        const bool first = action->check();
        // Any number of readers in the same tick get the same answer without a new poll.
        EXPECT_EQ(action->check(), first);
        seenAction.push_back(first);
    };
    for (const std::string& token : c.script) {
        if (token == "d") {
            key(VzKey::A, true, 'a');
        } else if (token == "u") {
            key(VzKey::A, false, 'a');
        } else {
            const int wanted = std::stoi(token);
            ASSERT_EQ(frame(10 * wanted), wanted) << c.name;
            if (wanted > 0) ++framesWithSteps;
        }
    }
    EXPECT_EQ(seenStates, c.keyStates) << c.name;
    EXPECT_EQ(seenAction, c.action) << c.name;
    // One poll per frame that ran steps: the cache key is the frame's tick, not the step.
    EXPECT_EQ(input->polls, framesWithSteps) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, FrameStepTest,
    ::testing::Values(Case{"press_between_frames_shows_in_the_next_step",
                           {"d", "1", "1", "u", "1", "1"},
                           {S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::RELEASED},
                           {true, false, false, false}},
                      // A tap inside one frame is still a press, then a release.
                      Case{"press_and_release_inside_one_frame",
                           {"d", "u", "1", "1", "1"},
                           {S::JUST_PRESSED, S::JUST_RELEASED, S::RELEASED},
                           {true, false, false}},
                      // The second step of a frame sees the keyboard move on but reads the actions' cache.
                      Case{"two_steps_in_one_frame",
                           {"d", "2", "1"},
                           {S::JUST_PRESSED, S::PRESSED, S::PRESSED},
                           {true, true, false}},
                      Case{"a_frame_without_steps_keeps_the_press_for_the_next",
                           {"d", "0", "0", "1", "1"},
                           {S::JUST_PRESSED, S::PRESSED},
                           {true, false}},
                      Case{"auto_repeat_is_not_a_new_press",
                           {"d", "1", "d", "1", "d", "d", "1"},
                           {S::JUST_PRESSED, S::PRESSED, S::PRESSED},
                           {true, false, false}},
                      Case{"release_and_press_again_inside_one_frame",
                           {"d", "1", "1", "u", "d", "1"},
                           {S::JUST_PRESSED, S::PRESSED, S::JUST_PRESSED},
                           {true, false, true}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyboardLoopTest, ResetThenKeyDownIsANewPress) {
    key(VzKey::A, true, 'a');
    frame(10);
    frame(10);
    ASSERT_EQ(VzG::keys->getKey(VzKey::A)->current, S::PRESSED);
    // A state switch (or focus loss) releases held keys; the next repeat counts as a press.
    VzG::inputs->reset();
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(VzKey::A)->current, S::JUST_RELEASED);
    key(VzKey::A, true, 'a');
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(VzKey::A)->current, S::JUST_PRESSED);
}

TEST_F(KeyboardLoopTest, FocusLossReleasesHeldKeys) {
    key(VzKey::LEFT, true);
    frame(10);
    VzG::keys->onFocusLost();
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(VzKey::LEFT)->current, S::JUST_RELEASED);
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(VzKey::LEFT)->current, S::RELEASED);
}

} // namespace
} // namespace vudizi::input
