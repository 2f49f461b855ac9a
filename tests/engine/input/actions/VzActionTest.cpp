/*
 * Tests single actions and the kinds of input that drive them. An action asks its inputs at most
 * once per tick and keeps the answer, so the tests advance time either with tick, which only
 * raises the counter, or with frame, which also lets keyboard and mouse take in new events.
 * Nothing here belongs to a manager, so an input is polled only when the test calls check or
 * update. Scripted inputs isolate the action's own rules; the other tests go through keys, mouse,
 * gamepads, touches and Steam.
 */
#include "tests/engine/input/InputHarness.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKey.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzMouseButtonID.h"
#include "engine/input/VzTouch.h"
#include "engine/input/actions/VzActionAnalog.h"
#include "engine/input/actions/VzActionDigital.h"
#include "engine/input/actions/VzActionInputAnalogClickAndDragMouseMotion.h"
#include "engine/input/actions/VzActionInputAnalogGamepad.h"
#include "engine/input/actions/VzActionInputAnalogMouseMotion.h"
#include "engine/input/actions/VzActionInputAnalogSteam.h"
#include "engine/input/actions/VzActionInputDigitalGamepad.h"
#include "engine/input/actions/VzActionInputDigitalKeyboard.h"
#include "engine/input/actions/VzActionInputDigitalSteam.h"
#include "engine/input/actions/VzSteamController.h"

#include "platform/display/MouseEvent.h"

#include <cmath>
#include <limits>

namespace vudizi::input::actions {
namespace {

using S = VzInputState;

// An input whose answers the test sets, counting the action's polls.
class ScriptedInput : public VzActionInputAnalog {
public:
    bool fire = false;
    double vx = 0, vy = 0;
    int polls = 0;
    // The device, ID and trigger are only there to satisfy the base class, since check looks at
    // nothing but the fire flag.
    void construct() { VzActionInputAnalog::construct(VzInputDevice::OTHER, 0, S::PRESSED); }
    void update() override { ++polls; }
    bool check(VzAction& action) override {
        if (fire) {
            // A value is written only if no other input has set it during this evaluation, so the
            // first input to fire in the walk decides the axis.
            if (!action._x) action._x = vx;
            if (!action._y) action._y = vy;
        }
        return fire;
    }
};

class VzActionTest : public vztest::InputHarness {
protected:
    // Makes the next check evaluate again without running a step, so device states such as just
    // pressed do not advance.
    void tick() { game->ticks += 1; }
};

// At tick 1 the input fires, giving one poll and one callback. The second check in the same tick
// returns the stored true although the input has stopped firing: the poll count stays at 1 and the
// callback count becomes 2. At tick 2 the input is polled again and the answer is false.
TEST_F(VzActionTest, EvaluatesOncePerTickAndCallsTheCallbackOnEveryTrueAnswer) {
    int calls = 0;
    const auto action =
        make<VzActionDigital>("accept", VzActionDigital::Callback::lambda([&](VzActionDigital& a) {
                                  EXPECT_EQ(a.name, "accept");
                                  ++calls;
                              }));
    const auto input = make<ScriptedInput>();
    action->add(input);
    EXPECT_FALSE(action->check());
    EXPECT_EQ(input->polls, 0) << "tick 0 is the initial timestamp: nothing is polled";
    tick();
    input->fire = true;
    EXPECT_TRUE(action->check());
    input->fire = false;
    EXPECT_TRUE(action->check());
    EXPECT_TRUE(action->triggered);
    EXPECT_EQ(input->polls, 1);
    EXPECT_EQ(calls, 2);
    tick();
    EXPECT_FALSE(action->check());
    EXPECT_EQ(input->polls, 2);
}

// An action without inputs answers false. Inputs destroyed from outside stay listed until the next
// evaluation, which drops them without polling them.
TEST_F(VzActionTest, NoInputsAndDestroyedInputs) {
    const auto empty = make<VzActionDigital>();
    tick();
    EXPECT_FALSE(empty->check());
    EXPECT_FALSE(empty->triggered);
    EXPECT_EQ(empty->name, "");

    const auto action = make<VzActionDigital>("x");
    const auto a = make<ScriptedInput>();
    const auto b = make<ScriptedInput>();
    // The repeated input and the null are both ignored, so four calls leave two entries.
    action->add(a).add(b).add(a).add(nullptr);
    ASSERT_EQ(action->inputs->size(), 2u);
    // Set to fire on purpose: if the destroyed input were still consulted, the check below would
    // return true.
    b->fire = true;
    b->destroy();
    EXPECT_TRUE(action->checkExists(b));
    EXPECT_FALSE(action->check()) << "a destroyed input is dropped, not counted";
    EXPECT_FALSE(action->checkExists(b));
    EXPECT_EQ(b->polls, 0);

    const auto c = make<ScriptedInput>();
    action->remove(c, true);
    EXPECT_TRUE(c->destroyed) << "destroyed even though it was not listed";
    action->removeAll(false);
    EXPECT_TRUE(action->inputs->empty());
    EXPECT_FALSE(a->destroyed);
    action->add(a);
    action->removeAll();
    EXPECT_TRUE(a->destroyed);
    action->destroy();
    EXPECT_FALSE(action->inputs);
    // Moves past the stored answer, so that check really meets the missing input list. Adding an
    // input afterwards creates a new list.
    tick();
    EXPECT_FALSE(action->check());
    EXPECT_FALSE(action->checkExists(a));
    action->add(make<ScriptedInput>());
    EXPECT_EQ(action->inputs->size(), 1u);
}

TEST_F(VzActionTest, MatchAndTextForms) {
    const auto up = make<VzActionDigital>("up");
    EXPECT_TRUE(up->match(*make<VzActionDigital>("up")));
    // A name has to be equal to match; an empty name is not a wildcard.
    EXPECT_FALSE(up->match(*make<VzActionDigital>()));
    EXPECT_EQ(up->toString(), "VzAction(DIGITAL) name:up");
    const auto move = make<VzActionAnalog>("move");
    // The axes print as null until an input sets them, although the getters return 0 in that
    // state.
    EXPECT_EQ(move->toString(), "VzAction(ANALOG) name:move x/y:null,null");
    // The trigger is printed as its number, 1 for PRESSED, and -2 is the device ID used when none
    // is given.
    EXPECT_EQ(make<VzActionInputDigitalGamepad>(11, S::PRESSED)->toString(),
              "VzActionInputDigitalGamepad{inputID:11,trigger:1,deviceID:-2,device:GAMEPAD,type:DIGITAL}");
}

// Both inputs fire. The walk reaches the second one first, which sets 0.5 and -1; the first input
// then finds both axes taken, so its 1 is never used. A getter on an action whose values were
// cleared returns 0.
TEST_F(VzActionTest, AnalogValuesComeFromTheLastFiringInputAndLastOneCall) {
    const auto move = make<VzActionAnalog>("move");
    const auto first = make<ScriptedInput>();
    const auto second = make<ScriptedInput>();
    move->add(first).add(second);
    first->fire = second->fire = true;
    first->vx = 1;
    second->vx = 0.5;
    second->vy = -1;
    tick();
    EXPECT_TRUE(move->check());
    // The list is walked from its end, so the input added last supplies the values.
    EXPECT_DOUBLE_EQ(move->get_x(), 0.5);
    EXPECT_DOUBLE_EQ(move->get_y(), -1);
    EXPECT_TRUE(move->check());
    // Analog values have to be read right after the evaluating check. A second check in the same
    // tick still answers true but leaves x and y empty.
    EXPECT_DOUBLE_EQ(move->get_x(), 0) << "a cached answer clears the values";
    tick();
    first->fire = second->fire = false;
    move->update();
    EXPECT_DOUBLE_EQ(move->get_y(), 0);
}

// PRESSED also covers the step on which the key goes down, and RELEASED the step on which it comes
// up. JUST_PRESSED holds for that first step alone, so the action bound to any key turns false on
// the second frame although the key is still held.
TEST_F(VzActionTest, KeyboardTriggers) {
    const auto held = make<VzActionDigital>("held");
    held->addKey(VzKey::LEFT, S::PRESSED);
    const auto up = make<VzActionDigital>("up");
    up->addKey(VzKey::LEFT, S::RELEASED);
    const auto odd = make<VzActionDigital>("odd");
    // A trigger outside the enumeration matches no state, so the action stays silent.
    odd->addKey(VzKey::LEFT, static_cast<S>(7));
    const auto any = make<VzActionDigital>("any");
    any->addKey(VzKey::ANY, S::JUST_PRESSED);
    key(VzKey::LEFT, true);
    frame(10);
    EXPECT_TRUE(held->check());
    EXPECT_FALSE(up->check());
    EXPECT_FALSE(odd->check());
    EXPECT_TRUE(any->check());
    frame(10);
    EXPECT_TRUE(held->check());
    EXPECT_FALSE(any->check());
    key(VzKey::LEFT, false);
    frame(10);
    EXPECT_FALSE(held->check());
    EXPECT_TRUE(up->check());
}

TEST_F(VzActionTest, MouseButtonAndWheel) {
    const auto click = make<VzActionDigital>("click");
    click->addMouse(VzMouseButtonID::LEFT, S::JUST_PRESSED);
    const auto other = make<VzActionDigital>("other");
    // There is no button with this ID, and a missing button does not count as released: the check
    // is false even with a RELEASED trigger.
    other->addMouse(-4, S::RELEASED);
    const auto wheelHeld = make<VzActionDigital>("w");
    wheelHeld->addMouseWheel(true, S::PRESSED);
    const auto wheelStart = make<VzActionDigital>("ws");
    wheelStart->addMouseWheel(true, S::JUST_PRESSED);
    const auto down = make<VzActionDigital>("wd");
    down->addMouseWheel(false, S::PRESSED);
    const auto wheel = [&](int32_t delta) {
        platform::MouseEvent e(platform::MouseEvent::MOUSE_WHEEL, true, false, 0, 0, nullptr, false, false,
                               false, false, delta);
        stage->dispatchEvent(e);
    };
    platform::MouseEvent press(platform::MouseEvent::MOUSE_DOWN);
    stage->dispatchEvent(press);
    wheel(2);
    frame(10);
    EXPECT_TRUE(click->check());
    EXPECT_FALSE(other->check());
    EXPECT_TRUE(wheelHeld->check());
    EXPECT_TRUE(wheelStart->check());
    EXPECT_FALSE(down->check());
    wheel(1);
    frame(10);
    EXPECT_FALSE(click->check());
    EXPECT_TRUE(wheelHeld->check());
    // The wheel moved in the step before as well, so this step continues that movement. A step
    // without wheel motion has to come in between before JUST_PRESSED can hold again.
    EXPECT_FALSE(wheelStart->check()) << "only the first of consecutive wheel steps";
    frame(10);
    EXPECT_FALSE(wheelHeld->check());
    wheel(-1);
    frame(10);
    EXPECT_TRUE(down->check());
}

// Motion is the change in position divided by the pixels per unit, here 10. Starting from (0, 0),
// a jump to (200, 30) gives 20 and 3. One more pixel gives 0.1, which equals the dead zone and is
// kept, as only smaller values are zeroed. With no motion in the next step the PRESSED trigger
// fails.
TEST_F(VzActionTest, MouseMotionDeadZoneAndFirstUpdate) {
    const auto motion = make<VzActionInputAnalogMouseMotion>(S::PRESSED, VzActionAxis::EITHER, 10, 0.1);
    const auto action = make<VzActionAnalog>("look");
    action->add(motion);
    stage->setMousePosition(200, 30);
    frame(10);
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), 20) << "the first update sees the whole position as motion";
    EXPECT_DOUBLE_EQ(action->get_y(), 3);
    stage->setMousePosition(201, 30);
    frame(10);
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(motion->x, 0.1) << "a value equal to the dead zone stays";
    EXPECT_DOUBLE_EQ(motion->y, 0);
    frame(10);
    EXPECT_FALSE(action->check());
    // Zero pixels per unit is replaced by 1, which keeps the division valid.
    EXPECT_EQ(make<VzActionInputAnalogMouseMotion>(S::PRESSED, VzActionAxis::X, 0)->pixelsPerUnit, 1);
}

// Each row gives the previous and the current values of both axes. For EITHER, PRESSED and
// RELEASED need just one axis to qualify. JUST_PRESSED needs both axes to have been at rest
// before, and JUST_RELEASED needs both to be at rest now.
TEST_F(VzActionTest, EitherAxisRules) {
    struct Row {
        S trigger;
        double x1, y1, x2, y2;
        bool expected;
        const char* what;
    };
    const Row rows[] = {
        {S::RELEASED, 0, 0, 1, 0, true, "only x moves: y is at rest"},
        {S::PRESSED, 0, 0, 0, 1, true, "y moving"},
        {S::JUST_PRESSED, 1, 0, 1, 1, false, "y starts while x was already moving"},
        {S::JUST_PRESSED, 0, 0, 0, 1, true, "y starts from rest"},
        {S::JUST_RELEASED, 1, 1, 0, 1, false, "x stops while y still moves"},
        {S::JUST_RELEASED, 1, 0, 0, 0, true, "x stops, y at rest"},
        {static_cast<S>(9), 1, 1, 1, 1, false, "unknown trigger"},
    };
    for (const Row& r : rows) {
        const auto input = make<VzActionInputAnalogSteam>(-1, r.trigger);
        const auto action = make<VzActionAnalog>("a");
        // Two updates are needed because an input compares its current values with those before;
        // the first call supplies the earlier pair.
        input->updateValues(r.x1, r.y1);
        input->updateValues(r.x2, r.y2);
        EXPECT_EQ(input->check(*action), r.expected) << r.what;
    }
    const auto nan = make<VzActionInputAnalogSteam>(-1, S::PRESSED, VzActionAxis::X);
    nan->updateValues(std::numeric_limits<double>::quiet_NaN(), 0);
    const auto action = make<VzActionAnalog>("a");
    EXPECT_TRUE(nan->check(*action)) << "NaN counts as movement";
    const auto badAxis = make<VzActionInputAnalogSteam>(-1, S::RELEASED, 7);
    // The input is at rest, so RELEASED would hold on a valid axis. The unknown axis 7 makes it
    // false.
    EXPECT_FALSE(badAxis->check(*action));
}

TEST_F(VzActionTest, ClickAndDragTracksButOnlyReportsWhileHeld) {
    const auto drag = make<VzActionInputAnalogClickAndDragMouseMotion>(VzMouseButtonID::LEFT, S::PRESSED,
                                                                       VzActionAxis::EITHER, 1, 0.1);
    const auto action = make<VzActionAnalog>("drag");
    action->add(drag);
    stage->setMousePosition(50, 0);
    frame(10);
    // This check also polls the input, which takes 50 as the last known position while the button
    // is up. With the button down, the move to 53 then reports 3; without that tracking it would
    // report 53.
    EXPECT_FALSE(action->check());
    platform::MouseEvent press(platform::MouseEvent::MOUSE_DOWN);
    stage->dispatchEvent(press);
    stage->setMousePosition(53, 0);
    frame(10);
    EXPECT_TRUE(action->check());
    EXPECT_DOUBLE_EQ(action->get_x(), 3);
}

// When no pad is active, an input bound to the first active pad is released, whereas one bound to
// a specific pad that is absent keeps its state. Both are pressed by hand beforehand to make the
// difference visible.
TEST_F(VzActionTest, GamepadInputsWithAndWithoutPads) {
    const auto& pads = VzG::gamepads;
    const auto firstActive = make<VzActionInputDigitalGamepad>(VzGamepadInputID::A, S::PRESSED);
    const auto third = make<VzActionInputDigitalGamepad>(VzGamepadInputID::A, S::PRESSED, 3);
    third->input->press();
    firstActive->input->press();
    firstActive->update();
    third->update();
    EXPECT_EQ(firstActive->input->current, S::JUST_RELEASED) << "no active pad: released";
    EXPECT_EQ(third->input->current, S::JUST_PRESSED) << "a missing pad keeps the state";

    const auto pad = pads->createByID(0);
    // Buttons are stored under the pad's own numbering, so the general ID has to be translated
    // before the lookup.
    pad->getButton(pad->getRawID(VzGamepadInputID::A))->press();
    firstActive->update();
    EXPECT_EQ(firstActive->input->current, S::JUST_PRESSED);
    const auto all = make<VzActionInputDigitalGamepad>(VzGamepadInputID::A, S::PRESSED, VzInputDeviceID::ALL);
    all->update();
    EXPECT_TRUE(VzInput::isDown(all->input->current));

    pad->getButton(pad->getRawID(VzGamepadInputID::DPAD_LEFT))->press();
    pad->getButton(pad->getRawID(VzGamepadInputID::DPAD_RIGHT))->press();
    // The directional pad is read as an analog pair made from its buttons. With left and right
    // both held, x is -1 and not a cancelled 0.
    const auto dpad = make<VzActionInputAnalogGamepad>(VzGamepadInputID::DPAD, S::PRESSED);
    dpad->update();
    EXPECT_DOUBLE_EQ(dpad->x, -1) << "left wins over right";
    EXPECT_DOUBLE_EQ(dpad->y, 0);
}

// Only the tick counter moves here, so the finger keeps the state that press or release gave it.
// PRESSED therefore has to accept a touch that has just been pressed, and RELEASED one that has
// just been let go.
TEST_F(VzActionTest, AnyInputObjectCanDriveAnAction) {
    const auto finger = make<VzTouch>(0, 0, 5);
    const auto held = make<VzActionDigital>("held");
    held->addInput(finger, S::PRESSED);
    const auto up = make<VzActionDigital>("up");
    up->addInput(finger, S::RELEASED);
    tick();
    EXPECT_FALSE(held->check());
    EXPECT_TRUE(up->check());
    finger->input->press();
    tick();
    EXPECT_TRUE(held->check());
    EXPECT_FALSE(up->check());
    finger->input->release();
    tick();
    EXPECT_TRUE(up->check()) << "just released counts as released";
    held->destroy();
    // The two remaining owners are the local variable and the input of the second action, which is
    // still alive.
    EXPECT_EQ(finger->refCount(), 2) << "the destroyed input lets go of the object";
}

// Updating a Steam input leaves its axes at rest, so the analog RELEASED trigger holds and PRESSED
// does not. The digital input answers false even for RELEASED.
TEST_F(VzActionTest, SteamInputsNeverMove) {
    const auto action = make<VzActionAnalog>("s");
    const auto rest = make<VzActionInputAnalogSteam>(1, S::RELEASED);
    const auto moving = make<VzActionInputAnalogSteam>(1, S::PRESSED);
    rest->update();
    moving->update();
    EXPECT_TRUE(rest->check(*action));
    EXPECT_FALSE(moving->check(*action));
    const auto digital = make<VzActionInputDigitalSteam>(1, S::RELEASED);
    digital->update();
    EXPECT_FALSE(digital->check(*action));
    EXPECT_EQ(VzSteamController::getFirstActiveHandle(), -1);
    // The result is an object with both flags false and not null, so callers can read it directly.
    const auto data = VzSteamController::getDigitalActionData(0, 0);
    EXPECT_FALSE(data->bActive);
    EXPECT_FALSE(data->bState);
}

} // namespace
} // namespace vudizi::input::actions
