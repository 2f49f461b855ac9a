/*
 * Checks bindings that watch one key, pad button or stick direction and may name companions:
 * combos, of which at least one must be held, and forbiddens, of which none may be. Tests change
 * key or device state first and then run a frame, since bindings answer from the state of the
 * current step and the "just" answers last for a single step. The three kinds of binding share the
 * same questions and the same equals, so several tests put them side by side. The last test stands
 * apart and covers a mouse whose position updates can be switched off.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/addons/ui/GamepadAutoConnectPreference.h"
#include "engine/addons/ui/VzMultiGamepad.h"
#include "engine/addons/ui/VzMultiGamepadAnalogStick.h"
#include "engine/addons/ui/VzMultiKey.h"
#include "engine/addons/ui/VzUIMouse.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKey.h"

#include "platform/display/GameInput.h"
#include "platform/display/GameInputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::addons::ui {
namespace {

using input::VzGamepadInputID;
using input::VzKey;
using Codes = VzBaseMultiInput::Codes;

// Platform key codes of the keys used here; the keyboard's correction table maps them to the
// engine's codes, which for these keys are the same numbers.
constexpr int32_t TAB = 9, SHIFT = 16, CONTROL = 17;

// Adds simulated pads to the harness. The index of a device in the list is taken as the id of its
// pad, which holds as long as pads are only added during a test.
class VzMultiInputTest : public vztest::InputHarness {
protected:
    void TearDown() override {
        // Devices are registered through static calls and so can outlive the fixture. One left
        // behind could shift the pad ids that plug counts from zero in the next test.
        for (const auto& device : devices) platform::GameInput::removeDevice(device);
        devices.clear();
        InputHarness::TearDown();
    }
    void hold(const std::vector<int32_t>& codes) {
        // All keys change before the one frame runs, so they go down in the same step and
        // justPressed can hold for a whole combination.
        for (const int32_t code : codes) key(code, true);
        frame(10);
    }
    void releaseAll(const std::vector<int32_t>& codes) {
        for (const int32_t code : codes) key(code, false);
        frame(10);
        // The first frame makes the keys just released, the second lets that state pass, so the
        // next case starts from idle keys.
        frame(10);
    }
    // A pad of the game's pad manager over a device made here; "Xbox 360 Controller" gives the
    // mapping whose raw ids the checks below name.
    Ref<input::VzGamepad> plug() {
        auto device =
            make<platform::GameInputDevice>("pad" + std::to_string(devices.size()), "Xbox 360 Controller");
        devices.push_back(device);
        platform::GameInput::addDevice(device);
        // The id comes from the count after adding: the first device gives 0, the second 1.
        return VzG::gamepads->getByID(static_cast<int32_t>(devices.size()) - 1);
    }
    void setControl(int32_t control, double value) {
        // Works on the device plugged in last and runs a frame at once. Two controls that must
        // change in the same step have to be written directly instead.
        devices.back()->getControlAt(control)->value = value;
        frame(10);
    }

    std::vector<Ref<platform::GameInputDevice>> devices;
};

TEST_F(VzMultiInputTest, CombosNeedOneCompanionForbiddensNone) {
    struct Case {
        const char* what;
        Codes combos, forbiddens;
        std::vector<int32_t> held;
        bool pressed;
    };
    // An empty optional stands for no condition at all. That differs from an empty list, as the
    // comparison test further down shows.
    const Codes shift = std::vector<int32_t>{VzKey::SHIFT};
    const Case cases[] = {
        {"Tab, Shift forbidden, alone", std::nullopt, shift, {TAB}, true},
        {"Tab, Shift forbidden, with Shift", std::nullopt, shift, {SHIFT, TAB}, false},
        {"Tab, Shift combo, alone", shift, std::nullopt, {TAB}, false},
        {"Tab, Shift combo, with Shift", shift, std::nullopt, {SHIFT, TAB}, true},
        {"Tab, Shift or Control combo, with Control",
         std::vector<int32_t>{VzKey::SHIFT, VzKey::CONTROL},
         std::nullopt,
         {CONTROL, TAB},
         true},
        {"Tab, Shift or Control combo, with Shift",
         std::vector<int32_t>{VzKey::SHIFT, VzKey::CONTROL},
         std::nullopt,
         {SHIFT, TAB},
         true},
        {"Tab, Control combo, Shift forbidden, with both",
         std::vector<int32_t>{VzKey::CONTROL},
         shift,
         {CONTROL, SHIFT, TAB},
         false},
        {"Tab, bare, with Shift", std::nullopt, std::nullopt, {SHIFT, TAB}, true},
        {"Tab, bare, other keys only", std::nullopt, std::nullopt, {SHIFT}, false},
    };
    // With several combos one held key is enough, while a held forbidden key wins even when a
    // combo is satisfied. A bare binding ignores companions, so Shift with Tab still presses it.
    for (const Case& c : cases) {
        const auto binding = make<VzMultiKey>(VzKey::TAB, c.combos, c.forbiddens);
        hold(c.held);
        EXPECT_EQ(binding->pressed(), c.pressed) << c.what;
        EXPECT_EQ(binding->justPressed(), c.pressed) << c.what << ": every key went down in this step";
        frame(10);
        EXPECT_EQ(binding->pressed(), c.pressed) << c.what << ", held";
        EXPECT_FALSE(binding->justPressed()) << c.what << ", held";
        releaseAll(c.held);
    }
}

TEST_F(VzMultiInputTest, ReleaseIgnoresCombosButNotForbiddens) {
    // The usual pair on one key: back wants Shift, forward refuses it.
    const auto back = make<VzMultiKey>(VzKey::TAB, std::vector<int32_t>{VzKey::SHIFT});
    const auto forward = make<VzMultiKey>(VzKey::TAB, std::nullopt, std::vector<int32_t>{VzKey::SHIFT});
    hold({SHIFT, TAB});
    // Shift goes up one step ahead of Tab. When Tab follows, forward reports a release although it
    // was not pressed while Shift was down, because release looks only at the forbidden keys of
    // that moment.
    key(SHIFT, false);
    frame(10);
    key(TAB, false);
    frame(10);
    EXPECT_TRUE(back->justReleased()) << "Shift was let go first";
    EXPECT_TRUE(forward->justReleased()) << "no forbidden key held any more";
    frame(10);
    EXPECT_FALSE(back->justReleased());

    // Now Tab goes up first. Shift is still down, so forward stays silent while back reports the
    // release.
    hold({SHIFT, TAB});
    key(TAB, false);
    frame(10);
    EXPECT_FALSE(forward->justReleased()) << "Shift is still held";
    EXPECT_TRUE(back->justReleased());
    releaseAll({SHIFT});
}

TEST_F(VzMultiInputTest, APadBindingWithoutAPadAnswersFalseToEverything) {
    const auto button =
        make<VzMultiGamepad>(nullptr, VzGamepadInputID::A, std::vector<int32_t>{VzGamepadInputID::B},
                             std::vector<int32_t>{VzGamepadInputID::X});
    const auto stick = make<VzMultiGamepadAnalogStick>(
        nullptr, StickInput{VzGamepadInputID::LEFT_ANALOG_STICK, XY::X, true});
    plug();
    // A real press exists elsewhere, so the answers below are false because the bindings have no
    // pad, not because nothing is held.
    setControl(6, 1.0); // A on the pad that the bindings do not read
    for (const VzMultiGamepad* binding : {button.get(), static_cast<VzMultiGamepad*>(stick.get())}) {
        EXPECT_FALSE(binding->checkPressed());
        EXPECT_FALSE(binding->checkJustPressed());
        EXPECT_FALSE(binding->checkJustReleased());
        // Neither value of the argument may turn the answer true, with companions (the button) or
        // without (the stick).
        for (const bool value : {true, false}) {
            EXPECT_FALSE(binding->checkCombos(value)) << value;
            EXPECT_FALSE(binding->checkForbiddens(value)) << value;
        }
        EXPECT_FALSE(binding->pressed());
        EXPECT_FALSE(binding->justPressed());
        EXPECT_FALSE(binding->justReleased());
    }
}

TEST_F(VzMultiInputTest, PadButtonsThroughTheMappingWithCompanions) {
    const auto pad = plug();
    ASSERT_TRUE(pad);
    const auto a = make<VzMultiGamepad>(pad, VzGamepadInputID::A);
    const auto aWithB =
        make<VzMultiGamepad>(pad, VzGamepadInputID::A, std::vector<int32_t>{VzGamepadInputID::B});
    const auto aNotB = make<VzMultiGamepad>(pad, VzGamepadInputID::A, std::nullopt,
                                            std::vector<int32_t>{VzGamepadInputID::B});
    const auto any = make<VzMultiGamepad>(pad, VzGamepadInputID::ANY);
    // NONE turns the question round: it counts as pressed while no button is down, and stops as
    // soon as A is.
    const auto none = make<VzMultiGamepad>(pad, VzGamepadInputID::NONE);
    EXPECT_TRUE(none->pressed()) << "nothing is held";
    EXPECT_FALSE(any->pressed());

    setControl(6, 1.0); // A
    EXPECT_TRUE(a->justPressed());
    EXPECT_TRUE(aNotB->justPressed());
    EXPECT_FALSE(aWithB->justPressed());
    EXPECT_TRUE(any->justPressed());
    EXPECT_FALSE(none->pressed());
    // A stays down while B arrives, so the binding that wants B becomes pressed and the one that
    // refuses it stops, without a new press of A.
    setControl(7, 1.0); // B
    EXPECT_TRUE(aWithB->pressed());
    EXPECT_FALSE(aNotB->pressed());
    EXPECT_FALSE(a->justPressed()) << "held";
    // Written directly so that both buttons go up in the same frame; setControl would run one in
    // between. B is thus no longer held when the release of A is checked.
    devices.back()->getControlAt(6)->value = 0;
    devices.back()->getControlAt(7)->value = 0;
    frame(10);
    EXPECT_TRUE(a->justReleased());
    EXPECT_TRUE(aWithB->justReleased()) << "combos are not asked on release";

    // An input whose raw id lies beyond the pad's buttons finds none.
    const auto dpadRight = make<VzMultiGamepad>(pad, VzGamepadInputID::DPAD_RIGHT);
    ASSERT_GE(pad->getRawID(VzGamepadInputID::DPAD_RIGHT), 0);
    // With a raw id of n this leaves the indices 0 to n - 1, so n is the first one past the end:
    // the tightest case for the range check.
    pad->buttons->resize(static_cast<std::size_t>(pad->getRawID(VzGamepadInputID::DPAD_RIGHT)));
    for (const auto state : {input::VzInputState::RELEASED, input::VzInputState::PRESSED})
        EXPECT_FALSE(pad->checkStatusRaw(pad->getRawID(VzGamepadInputID::DPAD_RIGHT), state));
    EXPECT_FALSE(dpadRight->checkPressed());
    EXPECT_FALSE(dpadRight->checkJustReleased());
}

TEST_F(VzMultiInputTest, SticksPressStrictlyPastTheDeadZoneAndReleaseWithoutDirection) {
    const auto pad = plug();
    ASSERT_TRUE(pad);
    const double zone = pad->get_deadZone();
    // The names are known ones, so the optional can be read without a check.
    const auto right = make<VzMultiGamepadAnalogStick>(
        pad, *VzMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_plus"));
    const auto left = make<VzMultiGamepadAnalogStick>(
        pad, *VzMultiGamepadAnalogStick::getStickInput("left_analog_stick_x_minus"));
    const auto down = make<VzMultiGamepadAnalogStick>(
        pad, *VzMultiGamepadAnalogStick::getStickInput("left_analog_stick_y_plus"));
    const auto otherStick = make<VzMultiGamepadAnalogStick>(
        pad, *VzMultiGamepadAnalogStick::getStickInput("right_analog_stick_x_plus"));
    // A button id where a stick is expected: such a binding can be built, but it is never pressed
    // by the axis moves below.
    const auto unknown = make<VzMultiGamepadAnalogStick>(pad, StickInput{VzGamepadInputID::A, XY::X, true});

    // Exactly on the limit does not count; the next step, 0.01 further, does.
    setControl(0, zone);
    EXPECT_FALSE(right->pressed()) << "on the dead zone";
    EXPECT_FALSE(right->justPressed());
    setControl(0, zone + 0.01);
    EXPECT_TRUE(right->pressed());
    EXPECT_TRUE(right->justPressed());
    EXPECT_FALSE(left->pressed());
    EXPECT_FALSE(left->justPressed()) << "the axis moved, but the other way";
    EXPECT_FALSE(down->pressed());
    EXPECT_FALSE(otherStick->pressed());
    EXPECT_FALSE(unknown->pressed()) << "only the two sticks are known";
    // Still past the zone, so a change of value alone is not a new press.
    setControl(0, 0.9);
    EXPECT_TRUE(right->pressed());
    EXPECT_FALSE(right->justPressed()) << "held past the zone";
    setControl(0, 0);
    EXPECT_TRUE(right->justReleased());
    // A release means only that the axis came back into the zone. Left reports it too, although it
    // was not pressed; the other axis did not move, so down reports nothing.
    EXPECT_TRUE(left->justReleased()) << "both directions of the axis are let go together";
    EXPECT_FALSE(down->justReleased());

    // A negative value past the zone presses the minus direction, and right must not take it for
    // its own.
    setControl(0, -0.5);
    EXPECT_TRUE(left->justPressed());
    EXPECT_FALSE(right->pressed());
}

// The companions of the left side must all be found on the right. {Shift} against {Shift, Control}
// is equal, but the other way round Control is missing and it is not.
TEST_F(VzMultiInputTest, EqualsIsOneWayAndNeedsTheSameClass) {
    using V = std::vector<int32_t>;
    const auto tabNoShift = make<VzMultiKey>(VzKey::TAB, std::nullopt, V{VzKey::SHIFT});
    const auto tabNoShiftNoCtrl = make<VzMultiKey>(VzKey::TAB, std::nullopt, V{VzKey::SHIFT, VzKey::CONTROL});
    const auto tabShift = make<VzMultiKey>(VzKey::TAB, V{VzKey::SHIFT});
    // An empty list has nothing that could be missing, so it matches any list, whereas an absent
    // one does not match a present one.
    const auto tabEmptyCombos = make<VzMultiKey>(VzKey::TAB, V{});
    const auto tab = make<VzMultiKey>(VzKey::TAB);
    const auto tabAgain = make<VzMultiKey>(VzKey::TAB);
    const auto enter = make<VzMultiKey>(VzKey::ENTER);
    // The key code is used as a pad id on purpose: the numbers agree, so only the class can tell
    // the two apart.
    const auto padNine = make<VzMultiGamepad>(nullptr, VzKey::TAB);
    // This and the next one share a stick and differ in the axis alone. They compare as equal,
    // because the direction is not part of the comparison.
    const auto stickLeft = make<VzMultiGamepadAnalogStick>(
        nullptr, StickInput{VzGamepadInputID::LEFT_ANALOG_STICK, XY::X, false});
    const auto stickUp = make<VzMultiGamepadAnalogStick>(
        nullptr, StickInput{VzGamepadInputID::LEFT_ANALOG_STICK, XY::Y, false});
    const auto stickRight = make<VzMultiGamepadAnalogStick>(
        nullptr, StickInput{VzGamepadInputID::RIGHT_ANALOG_STICK, XY::X, false});
    const auto padLeftStickId = make<VzMultiGamepad>(nullptr, VzGamepadInputID::LEFT_ANALOG_STICK);
    struct Case {
        const char* what;
        const VzBaseMultiInput* a;
        const VzBaseMultiInput* b;
        bool equal;
    };
    const Case cases[] = {
        {"fewer forbiddens into more", tabNoShift.get(), tabNoShiftNoCtrl.get(), true},
        {"more forbiddens into fewer", tabNoShiftNoCtrl.get(), tabNoShift.get(), false},
        {"combos against forbiddens", tabShift.get(), tabNoShift.get(), false},
        {"companions against none", tabShift.get(), tab.get(), false},
        {"none against companions", tab.get(), tabShift.get(), false},
        {"an empty array matches any array", tabEmptyCombos.get(), tabShift.get(), true},
        {"bare keys", tab.get(), tabAgain.get(), true},
        {"other code", tab.get(), enter.get(), false},
        {"key against pad with the same code", tab.get(), padNine.get(), false},
        {"pad against key with the same code", padNine.get(), tab.get(), false},
        {"two directions of one stick", stickLeft.get(), stickUp.get(), true},
        {"two sticks", stickLeft.get(), stickRight.get(), false},
        {"stick against pad input of the stick's id", stickLeft.get(), padLeftStickId.get(), false},
        {"null", tab.get(), nullptr, false},
    };
    // The table holds plain pointers, which stay valid because the references above live until the
    // test ends.
    for (const Case& c : cases) EXPECT_EQ(c.a->equals(c.b), c.equal) << c.what;
}

TEST_F(VzMultiInputTest, StickInputsByName) {
    struct Case {
        const char* name;
        int32_t id;
        XY axis;
        bool positive;
    };
    const int32_t L = VzGamepadInputID::LEFT_ANALOG_STICK, R = VzGamepadInputID::RIGHT_ANALOG_STICK;
    const Case cases[] = {
        {"left_analog_stick_x_minus", L, XY::X, false},  {"left_analog_stick_x_plus", L, XY::X, true},
        {"left_analog_stick_y_minus", L, XY::Y, false},  {"left_analog_stick_y_plus", L, XY::Y, true},
        {"right_analog_stick_x_minus", R, XY::X, false}, {"right_analog_stick_x_plus", R, XY::X, true},
        {"right_analog_stick_y_minus", R, XY::Y, false}, {"right_analog_stick_y_plus", R, XY::Y, true},
    };
    for (const Case& c : cases) {
        const auto stick = VzMultiGamepadAnalogStick::getStickInput(c.name);
        ASSERT_TRUE(stick) << c.name;
        EXPECT_EQ(*stick, (StickInput{c.id, c.axis, c.positive})) << c.name;
        // The binding takes the id of the stick as its input, and does so without a pad.
        EXPECT_EQ(make<VzMultiGamepadAnalogStick>(nullptr, stick)->input, c.id) << c.name;
    }
    // The lookup is exact: capitals, an unknown axis and a name without an axis find nothing.
    for (const char* name : {"", "LEFT_ANALOG_STICK_X_PLUS", "left_analog_stick_z_plus", "left_analog_stick"})
        EXPECT_FALSE(VzMultiGamepadAnalogStick::getStickInput(name)) << name;
    // Without a stick the binding is still built, with 0 as its input.
    EXPECT_EQ(make<VzMultiGamepadAnalogStick>(nullptr, std::nullopt)->input, 0);
}

TEST_F(VzMultiInputTest, DestroyLetsGoOfCompanionsPadAndStick) {
    const auto pad = plug();
    const auto stick =
        make<VzMultiGamepadAnalogStick>(pad, StickInput{VzGamepadInputID::LEFT_ANALOG_STICK, XY::X, true},
                                        std::vector<int32_t>{1}, std::vector<int32_t>{2});
    stick->destroy();
    EXPECT_FALSE(stick->gamepad);
    EXPECT_FALSE(stick->sInput);
    EXPECT_FALSE(stick->combos);
    EXPECT_FALSE(stick->forbiddens);
    // Destroyed, it answers as a binding without a pad does, so a late question is harmless.
    EXPECT_FALSE(stick->pressed());
    // A second call must pass quietly with everything already let go.
    stick->destroy();
}

TEST_F(VzMultiInputTest, AFrozenUIMouseKeepsItsPositionWhileThePointerMoves) {
    // The new mouse takes over the cursor container of the current one, so it has to be made
    // before set_mouse replaces that.
    const auto mouse = make<VzUIMouse>(VzG::mouse->cursorContainer);
    VzG::set_mouse(mouse);
    ASSERT_EQ(VzG::mouse, mouse);
    stage->setMousePosition(40, 50);
    frame(10);
    EXPECT_EQ(mouse->_globalScreenX, 40);
    mouse->updateGlobalScreenPosition = false;
    // With updates off, the position set here must outlast the frame below, in which the pointer
    // has moved to 90, 70.
    mouse->setGlobalScreenPositionUnsafe(300, 200);
    stage->setMousePosition(90, 70);
    frame(10);
    EXPECT_EQ(mouse->_globalScreenX, 300);
    EXPECT_EQ(mouse->_globalScreenY, 200);
    mouse->updateGlobalScreenPosition = true;
    // No new movement is needed: the next frame picks up where the pointer already is.
    frame(10);
    EXPECT_EQ(mouse->_globalScreenX, 90);
    EXPECT_EQ(mouse->_globalScreenY, 70);
}

} // namespace
} // namespace vudizi::addons::ui
