/*
 * Drives single VzInput objects directly, with no stage or game, and checks the state after each
 * operation. Two tables of operation strings feed two parameterized tests: press() and release()
 * change the state at once, while pressEvent() and releaseEvent() hold back edges that update()
 * then plays out. Further tests cover the limit on waiting edges, the grouping of states and the
 * reference count.
 */
#include "engine/input/VzInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::input {
namespace {

using S = VzInputState;

// One character per operation between reads: d = press, u = release, s = a step's update,
// r = reset. After every operation the state is compared with the expectation.
struct Sequence {
    const char* name;
    std::string ops;
    // Entry i is the state expected after operation i, so the list must be as long as the string
    // of operations.
    std::vector<S> states;
};

class VzInputSequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(VzInputSequenceTest, FollowsTheTransitions) {
    const Sequence& seq = GetParam();
    // The states are indexed by the position in the string, so a shorter list would be read past
    // its end. ASSERT stops the test before that.
    ASSERT_EQ(seq.ops.size(), seq.states.size());
    const auto input = make<VzInput>(65);
    for (std::size_t i = 0; i < seq.ops.size(); ++i) {
        // A letter without a case does nothing, and the state is still compared. A new operation
        // needs its own case here, and in the event test below if it is to be used there.
        switch (seq.ops[i]) {
        case 'd': input->press(); break;
        case 'u': input->release(); break;
        case 's': input->update(); break;
        case 'r': input->reset(); break;
        }
        EXPECT_EQ(input->current, seq.states[i])
            << seq.name << " after op " << i << " '" << seq.ops[i] << "'";
    }
}

// In "dssuss" the press gives just pressed, the first update keeps it so that the step can see it,
// and the second turns it into pressed; the release goes the same way. A second press() ends just
// pressed at once, even before an update, as "dds" shows.
INSTANTIATE_TEST_SUITE_P(
    Transitions, VzInputSequenceTest,
    ::testing::Values(
        Sequence{
            "normal press",
            "dssuss",
            {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::JUST_RELEASED, S::RELEASED}},
        // Both events between two steps: never seen as just pressed.
        Sequence{"press and release in one frame",
                 "duss",
                 {S::JUST_PRESSED, S::JUST_RELEASED, S::JUST_RELEASED, S::RELEASED}},
        Sequence{"auto-repeat keeps it held",
                 "dsdsdd",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::PRESSED, S::PRESSED, S::PRESSED}},
        Sequence{"repeat right after the press", "dds", {S::JUST_PRESSED, S::PRESSED, S::PRESSED}},
        Sequence{"release while up stays up", "us", {S::RELEASED, S::RELEASED}},
        Sequence{
            "reset of a held key, then key down",
            "dssrds",
            {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::RELEASED, S::JUST_PRESSED, S::JUST_PRESSED}},
        Sequence{"release then press in one frame",
                 "dssuds",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::JUST_PRESSED,
                  S::JUST_PRESSED}}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "auto-repeat
        // keeps it held" becomes auto_repeat_keeps_it_held. Names within one table must still
        // differ after this. The cast is needed because isalnum is undefined for negative char
        // values.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// The same with a device's own events: D = pressEvent, U = releaseEvent.
class VzInputEventSequenceTest : public ::testing::TestWithParam<Sequence> {};

// Same loop as above but with the letters D and U; a lower-case d or u would do nothing here.
TEST_P(VzInputEventSequenceTest, FollowsTheTransitions) {
    const Sequence& seq = GetParam();
    ASSERT_EQ(seq.ops.size(), seq.states.size());
    const auto input = make<VzInput>(65);
    for (std::size_t i = 0; i < seq.ops.size(); ++i) {
        switch (seq.ops[i]) {
        case 'D': input->pressEvent(); break;
        case 'U': input->releaseEvent(); break;
        case 's': input->update(); break;
        case 'r': input->reset(); break;
        }
        EXPECT_EQ(input->current, seq.states[i])
            << seq.name << " after op " << i << " '" << seq.ops[i] << "'";
    }
}

// An edge waits while the press before it has not been through a step, or while others are
// waiting. In "DUDUsssss" the first D acts at once and three edges wait: the first update only
// shows the press, the next three give just released, just pressed and just released, and the
// fifth gives released. With nothing waiting, as in "DssUDs", both events act at once. A repeated
// D adds no edge and, unlike a second press(), keeps just pressed.
INSTANTIATE_TEST_SUITE_P(
    Events, VzInputEventSequenceTest,
    ::testing::Values(
        Sequence{
            "held across steps",
            "DssUss",
            {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::JUST_RELEASED, S::RELEASED}},
        // Both events between two steps: just pressed in the next step, released in the one after.
        Sequence{"a tap inside one step",
                 "DUsss",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_RELEASED, S::RELEASED}},
        Sequence{"two taps inside one step",
                 "DUDUsssss",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED,
                  S::JUST_RELEASED, S::JUST_PRESSED, S::JUST_RELEASED, S::RELEASED}},
        Sequence{"a tap while the taps before play out",
                 "DUsDssUss",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_RELEASED,
                  S::JUST_PRESSED, S::JUST_RELEASED, S::JUST_RELEASED, S::RELEASED}},
        Sequence{"a repeat before the step keeps it just pressed",
                 "DDss",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED}},
        Sequence{"release then press in one frame is a fresh press",
                 "DssUDs",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::JUST_PRESSED,
                  S::JUST_PRESSED}},
        Sequence{"release while up stays up", "Us", {S::RELEASED, S::RELEASED}},
        Sequence{"reset drops the taps still to come",
                 "DUDrss",
                 {S::JUST_PRESSED, S::JUST_PRESSED, S::JUST_PRESSED, S::RELEASED, S::RELEASED, S::RELEASED}}),
    [](const auto& info) {
        // Same rule for names as in the first table: characters other than letters and digits
        // become underscores, and the results must be distinct.
        std::string n = info.param.name;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

// A flood of taps between two steps is held to a bound: it plays out in a bounded number of
// steps, whole taps only, and ends released.
TEST(VzInputTest, AFloodOfTapsIsBoundedAndEndsReleased) {
    const auto input = make<VzInput>(1);
    for (int i = 0; i < 1000; ++i) {
        input->pressEvent();
        input->releaseEvent();
    }
    int32_t pressedSteps = 0, steps = 0;
    // The limit of four times the bound ends the loop even if the input never comes to rest, so
    // the test would fail on the state below instead of hanging.
    for (; steps < 4 * VzInput::MAX_QUEUED_EDGES && input->current != S::RELEASED; ++steps) {
        input->update();
        pressedSteps += input->get_justPressed();
    }
    EXPECT_EQ(input->current, S::RELEASED);
    EXPECT_GT(pressedSteps, 1) << "more than the first tap is kept";
    // A tap is two edges, so at most half the bound can wait as whole taps; the 1 is the first
    // press, which took effect without waiting.
    EXPECT_LE(pressedSteps, 1 + VzInput::MAX_QUEUED_EDGES / 2);
    // Beyond one update per waiting edge, the first update only shows the press and the last
    // settles to released. The allowance of 3 covers both.
    EXPECT_LE(steps, VzInput::MAX_QUEUED_EDGES + 3);
}

// PRESSED also matches just pressed, and RELEASED also matches just released. The value 7 is none
// of the states and must match nothing, whatever the input's state.
TEST(VzInputTest, HasStateGroupsThePairsAndRejectsOtherValues) {
    const auto input = make<VzInput>(1);
    input->press();
    EXPECT_TRUE(input->hasState(S::PRESSED));
    EXPECT_TRUE(input->hasState(S::JUST_PRESSED));
    EXPECT_FALSE(input->hasState(S::RELEASED));
    EXPECT_FALSE(input->hasState(static_cast<S>(7)));
    input->release();
    EXPECT_TRUE(input->hasState(S::RELEASED));
    EXPECT_TRUE(input->hasState(S::JUST_RELEASED));
    EXPECT_FALSE(input->hasState(S::PRESSED));
    EXPECT_TRUE(input->get_released());
    EXPECT_TRUE(input->get_justReleased());
    EXPECT_FALSE(input->get_pressed());
}

} // namespace
} // namespace vudizi::input

namespace vudizi::input {
namespace {

// An input's own release() must not be taken for the reference count's.
TEST(VzInputTest, ReferencesCountDespiteTheReleaseMember) {
    const auto input = make<VzInput>(3);
    {
        // The inner scope ends the copy's life before the second check, so the count goes from 2
        // back to 1. If dropping a reference called the input's own release(), the count would
        // stay at 2.
        const auto copy = input;
        EXPECT_EQ(input->refCount(), 2);
    }
    EXPECT_EQ(input->refCount(), 1);
    EXPECT_EQ(input->current, VzInputState::RELEASED);
}

} // namespace
} // namespace vudizi::input
