/*
 * Builds analog inputs for an action and reports to a callback when one fires. The add methods
 * create an input for a gamepad, mouse motion, mouse position or drag and pass it through add into
 * the base class's list. check leaves the polling to VzAction::check, during which a firing input
 * writes its coordinates into _x and _y, and only then invokes the callback.
 */
#include "engine/input/actions/VzActionAnalog.h"

#include "engine/input/actions/VzActionInputAnalogClickAndDragMouseMotion.h"
#include "engine/input/actions/VzActionInputAnalogGamepad.h"
#include "engine/input/actions/VzActionInputAnalogMouseMotion.h"
#include "engine/input/actions/VzActionInputAnalogMousePosition.h"
#include "kit/Numbers.h"

namespace vudizi::input::actions {

void VzActionAnalog::construct(std::string name_, Callback callback_) {
    VzAction::construct(VzInputType::ANALOG, std::move(name_));
    callback = std::move(callback_);
}

VzActionAnalog& VzActionAnalog::add(const Ref<VzActionInput>& input) {
    // The base method returns a VzAction reference, so this wrapper returns its own type to keep
    // the analog add methods available in a chain.
    addGenericInput(input);
    return *this;
}

VzActionAnalog& VzActionAnalog::addGamepad(int32_t inputID, VzInputState trigger, int32_t axis,
                                           int32_t gamepadID) {
    return add(make<VzActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID));
}

VzActionAnalog& VzActionAnalog::addMouseMotion(VzInputState trigger, int32_t axis, int32_t pixelsPerUnit,
                                               double deadZone, bool invertY, bool invertX) {
    // The two flags travel as invertY, then invertX; both are bool, so swapping them would compile
    // unnoticed.
    return add(
        make<VzActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX));
}

VzActionAnalog& VzActionAnalog::addMousePosition(VzInputState trigger, int32_t axis) {
    return add(make<VzActionInputAnalogMousePosition>(trigger, axis));
}

VzActionAnalog& VzActionAnalog::addMouseClickAndDragMotion(int32_t buttonID, VzInputState trigger,
                                                           int32_t axis, int32_t pixelsPerUnit,
                                                           double deadZone, bool invertY, bool invertX) {
    return add(make<VzActionInputAnalogClickAndDragMouseMotion>(buttonID, trigger, axis, pixelsPerUnit,
                                                                deadZone, invertY, invertX));
}

bool VzActionAnalog::check() {
    const bool result = VzAction::check();
    // The callback runs after polling is complete, so it sees the final result in triggered.
    if (result && callback) callback(*this);
    return result;
}

void VzActionAnalog::update() {
    _x.reset();
    _y.reset();
    (void)check();
}

void VzActionAnalog::destroy() {
    // Cleared before the inputs are destroyed, so nothing that happens during their teardown can
    // call back into the owner.
    callback = nullptr;
    VzAction::destroy();
}

std::string VzActionAnalog::toString() const {
    const auto text = [](const std::optional<double>& v) {
        // An absent coordinate prints as null, which keeps it apart from a real 0.
        return v ? num::toText(*v) : std::string("null");
    };
    return VzAction::toString() + " x/y:" + text(_x) + "," + text(_y);
}

} // namespace vudizi::input::actions
