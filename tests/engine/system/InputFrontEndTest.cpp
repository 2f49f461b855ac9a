/*
 * Checks how the input front end keeps its list of managers and when a state switch resets them,
 * and that two getters of the signal front end return existing signals. Key events go in through
 * key() and are taken up as frame() runs.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzKeyboard.h"
#include "engine/system/frontEnds/InputFrontEnd.h"

namespace vudizi::system::frontEnds {
namespace {

class InputFrontEndTest : public vztest::InputHarness {};

TEST_F(InputFrontEndTest, ListsEachManagerClassOnceInOrder) {
    const auto& inputs = *VzG::inputs;
    ASSERT_EQ(inputs.list.size(), 4u);
    EXPECT_EQ(InputFrontEnd::shortClassName(*inputs.list[0]), "VzKeyboard");
    EXPECT_EQ(InputFrontEnd::shortClassName(*inputs.list[1]), "VzMouse");
    EXPECT_EQ(InputFrontEnd::shortClassName(*inputs.list[2]), "VzTouchManager");
    EXPECT_EQ(InputFrontEnd::shortClassName(*inputs.list[3]), "VzGamepadManager");

    // Its class name is already in the list, so add() hands it back without adding it. It is then
    // not there to be replaced either, hence the null.
    const auto second = make<input::VzKeyboard>();
    EXPECT_EQ(VzG::inputs->add(second), second);
    EXPECT_EQ(inputs.list.size(), 4u);
    EXPECT_EQ(inputs.list[0], VzG::keys);
    EXPECT_EQ(VzG::inputs->replace(second, make<input::VzKeyboard>()), nullptr);
    EXPECT_EQ(inputs.list[0], VzG::keys);
}

TEST_F(InputFrontEndTest, StateSwitchResetsOnlyWhenAsked) {
    key(input::VzKey::ENTER, true, 13);
    // Two frames take ENTER past the moment of being just pressed, so PRESSED below means held.
    frame(10);
    frame(10);
    VzG::inputs->resetOnStateSwitch = false;
    VzG::inputs->onStateSwitch();
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(input::VzKey::ENTER)->current, input::VzInputState::PRESSED);
    // No key-up is sent: the reset alone releases the key, and the next frame reports it.
    VzG::inputs->resetOnStateSwitch = true;
    VzG::inputs->onStateSwitch();
    frame(10);
    EXPECT_EQ(VzG::keys->getKey(input::VzKey::ENTER)->current, input::VzInputState::JUST_RELEASED);
}

TEST(SignalFrontEndTest, AliasesAreTheSameSignals) {
    const auto signals = make<SignalFrontEnd>();
    EXPECT_EQ(signals->get_stateSwitched(), signals->preStateSwitch);
    EXPECT_EQ(signals->get_gameStarted(), signals->postGameStart);
    EXPECT_NE(signals->preStateSwitch, signals->postStateSwitch);
}

} // namespace
} // namespace vudizi::system::frontEnds
