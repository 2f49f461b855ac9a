/*
 * Drives a gamepad manager with virtual devices and checks the pads it makes. A test plugs a
 * device, writes control values into it and calls update on the pad, which turns the values into
 * button states; axis reads take the current value without an update. States age from one update
 * to the next, so the order of steps inside a test matters. The later tests follow how pads get
 * their ids and how they keep or lose their devices as devices come and go. The device list is
 * shared by the whole process, so each test has to empty it again.
 */
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/mappings/VzGamepadMapping.h"
#include "platform/display/GameInput.h"
#include "platform/display/GameInputDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vudizi::input {
namespace {

using ID = VzGamepadInputID;
using S = VzInputState;

// Pads over devices made here, listed in the platform's class-wide device list.
class GamepadTest : public ::testing::Test {
protected:
    // The listeners are added before a test can plug anything, so connected and disconnected
    // record the events from the first device on.
    void SetUp() override {
        manager = make<VzGamepadManager>();
        manager->deviceConnected->add(
            Delegate<void(Ref<VzGamepad>)>::lambda([this](Ref<VzGamepad> p) { connected.push_back(p); }));
        manager->deviceDisconnected->add(
            Delegate<void(Ref<VzGamepad>)>::lambda([this](Ref<VzGamepad> p) { disconnected.push_back(p); }));
    }
    // A device left in the shared list would become a pad of the next test's manager at its
    // construction. Devices a test has already unplugged are removed a second time here, so
    // removal has to accept a device that is no longer listed.
    void TearDown() override {
        for (const auto& device : devices) platform::GameInput::removeDevice(device);
        manager->destroy();
    }

    // The device's id is the number of devices made so far in this test, as text. Unplugged
    // devices stay in the vector, so an id is not handed out twice.
    Ref<platform::GameInputDevice> plug(const std::string& name = "Virtual Controller") {
        auto device = make<platform::GameInputDevice>(std::to_string(devices.size()), name);
        devices.push_back(device);
        platform::GameInput::addDevice(device);
        return device;
    }
    void unplug(const Ref<platform::GameInputDevice>& device) { platform::GameInput::removeDevice(device); }
    // Changes the device alone. Button states follow at the pad's next update, while getAxis sees
    // the new value at once.
    static void set(const Ref<platform::GameInputDevice>& device, int32_t control, double value) {
        device->getControlAt(control)->value = value;
    }
    // Reads RELEASED for a pad without a button array, an id past its end and a slot never filled.
    // A negative id is not caught, so raw must be 0 or more.
    static S state(const Ref<VzGamepad>& pad, int32_t raw) {
        const auto* button = pad->buttons && raw < static_cast<int32_t>(pad->buttons->size())
                                 ? (*pad->buttons)[static_cast<std::size_t>(raw)].get()
                                 : nullptr;
        return button ? button->current : S::RELEASED;
    }

    Ref<VzGamepadManager> manager;
    std::vector<Ref<platform::GameInputDevice>> devices;
    std::vector<Ref<VzGamepad>> connected, disconnected;
};

TEST_F(GamepadTest, ModelsFromDeviceNames) {
    // Near-identical names can mean different models: "Xbox 360 Controller" is XINPUT, but with
    // "Wireless" in it the answer is PS4. A pair of Joy-Cons counts as SWITCH_PRO, and a name that
    // matches nothing gives UNKNOWN.
    const std::pair<const char*, VzGamepadModel> names[] = {
        {"Xbox 360 Controller", VzGamepadModel::XINPUT},
        {"Xbox One Controller", VzGamepadModel::UNKNOWN},
        {"Xbox 360 Wireless Controller", VzGamepadModel::PS4},
        {"Joy-Con (L)", VzGamepadModel::SWITCH_JOYCON_LEFT},
        {"Joy-Con (R)", VzGamepadModel::SWITCH_JOYCON_RIGHT},
        {"Joy-Con L+R", VzGamepadModel::SWITCH_PRO},
        {"Nintendo RVL-CNT-01-TR", VzGamepadModel::WII_REMOTE},
        {"Mayflash Wiimote PC Adapter", VzGamepadModel::MAYFLASH_WII_REMOTE},
        {"PS4 Controller", VzGamepadModel::PS4},
        {"OUYA Game Controller", VzGamepadModel::OUYA},
        {"Logitech Dual Action", VzGamepadModel::LOGITECH},
        {"MFi Gamepad", VzGamepadModel::MFI},
        {"", VzGamepadModel::UNKNOWN},
        {"Virtual Controller", VzGamepadModel::UNKNOWN},
    };
    for (const auto& [name, model] : names)
        EXPECT_EQ(VzGamepadManager::getModelFromDeviceName(name), model) << name;
    EXPECT_EQ(VzGamepadManager::getModelFromDeviceName(std::nullopt), VzGamepadModel::UNKNOWN);
}

TEST_F(GamepadTest, ButtonsAndAxesCrossTheDeadZone) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    ASSERT_TRUE(pad);
    set(device, 4, 0.10);
    set(device, 6, 1.0);
    pad->update();
    EXPECT_EQ(state(pad, 4), S::RELEASED);
    EXPECT_EQ(state(pad, 6), S::JUST_PRESSED);
    EXPECT_TRUE(pad->checkStatus(ID::ANY, S::JUST_PRESSED));
    EXPECT_TRUE(pad->justPressed->get_A());
    // With the value unchanged, a second update ages JUST_PRESSED into PRESSED; the "just" states
    // last for a single update.
    pad->update();
    EXPECT_EQ(state(pad, 6), S::PRESSED);

    // Exactly on the dead zone nothing changes.
    set(device, 6, 0.15);
    pad->update();
    EXPECT_EQ(state(pad, 6), S::PRESSED);
    set(device, 6, 0);
    pad->update();
    EXPECT_EQ(state(pad, 6), S::JUST_RELEASED);
    set(device, 6, 0.15);
    // A value on the dead zone does not press, but the update still ages JUST_RELEASED into
    // RELEASED.
    pad->update();
    EXPECT_EQ(state(pad, 6), S::RELEASED);
    EXPECT_TRUE(pad->checkStatus(ID::NONE, S::PRESSED));

    set(device, 4, 0.1);
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0);
    set(device, 4, 0.5);
    // Past the dead zone the value comes through as it is, not rescaled to the remaining range.
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0.5);
    EXPECT_EQ(pad->analog->value->get_LEFT_TRIGGER(), 0.5);

    // The manager's dead zone overrides the pad's: 0.5 lies below 0.6 and reads as 0. The pad
    // still stores its own 0.01 meanwhile, and that shows again once the global one is reset.
    manager->globalDeadZone = 0.6;
    EXPECT_EQ(pad->getAxis(ID::LEFT_TRIGGER), 0);
    pad->set_deadZone(0.01);
    EXPECT_EQ(pad->get_deadZone(), 0.6);
    manager->globalDeadZone.reset();
    EXPECT_EQ(pad->get_deadZone(), 0.01);
}

TEST_F(GamepadTest, DeadZoneModesOnAStick) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    set(device, 0, 0.1);
    set(device, 1, 0.12);
    EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0);
    // The circular mode measures the stick's distance from the centre: (0.1, 0.12) is about 0.156
    // out, past 0.15, so both axes pass although neither would alone. (0.1, 0.1) is about 0.141
    // out and both read 0.
    pad->deadZoneMode = VzGamepadDeadZoneMode::CIRCULAR;
    EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0.1);
    EXPECT_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), 0.12);
    set(device, 1, 0.1);
    EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0);
    EXPECT_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), 0);
    pad->deadZoneMode = VzGamepadDeadZoneMode::INDEPENDENT_AXES;
    set(device, 1, 0.2);
    EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0);
    EXPECT_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), 0.2);
    EXPECT_EQ(manager->anyMovedYAxis(pad->mapping->leftStick), 0.2);
    device->enabled = false;
    EXPECT_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), 0) << "a disabled device reads no axis";
}

TEST_F(GamepadTest, StickCrossingsPressAndReleaseTheDigitalDirections) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    const auto& stick = *pad->mapping->leftStick;
    // Each step starts from the states the previous one left. 0.2 is past the dead zone of 0.15
    // and still releases the direction, so directions use a higher threshold of their own. The
    // jump from -0.9 to 0.9 releases left and presses right in one update.
    const struct {
        double x;
        S right, left;
    } steps[] = {
        {0.6, S::JUST_PRESSED, S::RELEASED},      {0.7, S::PRESSED, S::RELEASED},
        {0.2, S::JUST_RELEASED, S::RELEASED},     {-0.9, S::RELEASED, S::JUST_PRESSED},
        {0.9, S::JUST_PRESSED, S::JUST_RELEASED},
    };
    for (const auto& step : steps) {
        set(device, stick.x, step.x);
        pad->update();
        EXPECT_EQ(state(pad, stick.rawRight), step.right) << step.x;
        EXPECT_EQ(state(pad, stick.rawLeft), step.left) << step.x;
    }
    // The last step left right at JUST_PRESSED, and the pressed list counts that as pressed too.
    EXPECT_TRUE(pad->pressed->get_LEFT_STICK_DIGITAL_RIGHT());
    EXPECT_TRUE(pad->justPressed->check(ID::LEFT_STICK_DIGITAL_RIGHT));
}

TEST_F(GamepadTest, AFlippedAxisReadsAndPressesTheOtherWay) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    pad->set_model(VzGamepadModel::PSVITA);
    // Setting a model swaps the mapping but leaves the record of what was detected.
    EXPECT_EQ(pad->detectedModel, VzGamepadModel::UNKNOWN);
    set(device, 1, 0.8);
    EXPECT_DOUBLE_EQ(pad->getYAxis(ID::LEFT_ANALOG_STICK), -0.8);
    pad->update();
    // Axis 1 is flipped on this model, so a positive device value reads as negative and presses up
    // instead of down.
    EXPECT_EQ(state(pad, pad->mapping->leftStick->rawUp), S::JUST_PRESSED);
    EXPECT_EQ(state(pad, pad->mapping->leftStick->rawDown), S::RELEASED);
}

// A mapping whose stick reports values only.
class AnalogOnlyMapping : public mappings::VzGamepadMapping {
public:
    // leftStick is a plain pointer; the stick is static, so it outlives each mapping that points
    // to it.
    void initValues() override { leftStick = &stick; }
    static constexpr VzGamepadAnalogStick stick{
        0, 1, {.up = 30, .down = 31, .left = 32, .right = 33, .mode = VzAnalogToDigitalMode::ONLY_ANALOG}};
};

TEST_F(GamepadTest, OnlyAnalogSticksPressNothing) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    // Replacing the mapping directly is enough for the next update to use it. At 0.9 on the x
    // axis, a digital stick would press right, raw id 33.
    pad->mapping = make<AnalogOnlyMapping>();
    set(device, 0, 0.9);
    pad->update();
    EXPECT_EQ(state(pad, 33), S::RELEASED);
    EXPECT_EQ(pad->getXAxis(ID::LEFT_ANALOG_STICK), 0.9);
}

TEST_F(GamepadTest, ButtonArraysAndFirstButtons) {
    const auto pad = manager->createByID(3);
    EXPECT_EQ(pad->firstPressedRawID(), -1);
    // ALL and NONE both hold on this fresh pad, so neither may be read as the opposite of the
    // other.
    EXPECT_TRUE(pad->released->get_ALL());
    EXPECT_TRUE(pad->released->get_NONE());
    EXPECT_FALSE(pad->released->check(ID::GUIDE)) << "an input the model does not carry is in no list";
    (void)pad->getButton(0);
    pad->getButton(6)->press();
    EXPECT_EQ(pad->firstPressedRawID(), 0) << "the released test, as callers expect";
    EXPECT_EQ(pad->firstJustPressedRawID(), 6);
    EXPECT_EQ(pad->firstJustPressedID(), ID::A);
    EXPECT_EQ(pad->firstJustReleasedID(), ID::NONE)
        << "no button in the state reads as no input on every model";
    const int32_t ids[] = {ID::B, ID::A};
    EXPECT_TRUE(pad->anyJustPressed(ids));
    EXPECT_FALSE(pad->checkButtonArrayState(std::nullopt, S::PRESSED));
    (void)pad->getButton(40);
    // The array grows to the highest raw id asked for plus one, 40 + 1, and the slots between stay
    // null until they are asked for. Code that walks it has to check each entry.
    EXPECT_EQ(pad->buttons->size(), 41u);
    EXPECT_FALSE((*pad->buttons)[21]);
}

TEST_F(GamepadTest, RawIdsOutsideTheControlRangeMakeNoButton) {
    const auto pad = manager->createByID(0, VzGamepadModel::OUYA);
    // Mappings do hand out such ids: -5 is Logitech's GUIDE and 16777234 is OUYA's. They get a
    // null button, and a status check on them is false even for RELEASED.
    EXPECT_FALSE(pad->getButton(-5));
    EXPECT_FALSE(pad->getButton(16777234));
    EXPECT_TRUE(pad->buttons->empty()) << "no array of 16.7 million entries";
    EXPECT_FALSE(pad->checkStatus(ID::GUIDE, S::RELEASED));
}

TEST_F(GamepadTest, PadsBySlotAndByID) {
    const auto first = plug(), second = plug("PS4 Controller");
    EXPECT_EQ(manager->get_numActiveGamepads(), 2);
    EXPECT_EQ(manager->getByID(0)->id, 0);
    EXPECT_EQ(manager->getByID(1)->model, VzGamepadModel::PS4);
    EXPECT_EQ(manager->firstActive, manager->getByID(0));
    EXPECT_EQ(manager->lastActive, manager->getByID(1));
    // -1 although firstActive is set and two pads are active, so this id does not simply name
    // firstActive.
    EXPECT_EQ(manager->getFirstActiveGamepadID(), -1);
    EXPECT_TRUE(manager->anyHasState(ID::NONE, S::PRESSED));
    const auto empty = make<VzGamepadManager>();
    EXPECT_TRUE(empty->_gamepads->size() == 2u) << "devices already listed become pads at construction";
    empty->destroy();
    ASSERT_EQ(connected.size(), 2u);

    unplug(first);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_FALSE(manager->getByID(0));
    EXPECT_FALSE(manager->firstActive);
    // The second device moved to index 0 of the list; the new one is index 1, taking the free slot 0.
    const auto third = plug("Xbox 360 Controller");
    const auto newcomer = manager->getByID(0);
    ASSERT_TRUE(newcomer);
    EXPECT_EQ(newcomer->_device, third);
    EXPECT_EQ(manager->getByID(1)->_device, second) << "a live device keeps its pad";
    EXPECT_EQ(manager->_activeGamepads.size(), 2u);
}

TEST_F(GamepadTest, AReAnnouncedDeviceKeepsItsPad) {
    const auto device = plug();
    const auto pad = manager->getByID(0);
    platform::GameInput::removeDevice(device);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_FALSE(pad->connected);
    plug("PS4 Controller");
    const auto again = manager->createByID(0);
    EXPECT_EQ(manager->lastActive, again);
    EXPECT_EQ(again->model, VzGamepadModel::PS4);
    // The model argument counts when a pad is created; for an id already in use the existing pad
    // is returned and OUYA is ignored.
    const auto same = manager->createByID(0, VzGamepadModel::OUYA);
    EXPECT_EQ(same, again);
    EXPECT_EQ(same->model, VzGamepadModel::PS4) << "a reused pad keeps its model";
}

// Device indexes shift when one goes: the device now at a live pad's index is not that pad's.
TEST_F(GamepadTest, ANewDeviceNeverTakesOverALivePad) {
    const auto a = plug(), b = plug();
    const auto padB = manager->getByID(1);
    unplug(a);
    const auto c = plug(); // index 1, where b's pad lives
    EXPECT_EQ(padB->_device, b);
    EXPECT_EQ(padB->id, 1);
    const auto padC = manager->getByID(0);
    ASSERT_TRUE(padC);
    // c sits at index 1 of the device list but gets id 0, so a pad's id must not be used as an
    // index into that list.
    EXPECT_EQ(padC->_device, c);
    EXPECT_EQ(padC->id, 0) << "the first free id";
    EXPECT_EQ(connected.back(), padC);
}

} // namespace
} // namespace vudizi::input
