/*
 * Binds keys, mouse buttons, the wheel, gamepad buttons and arbitrary input objects to an on/off
 * action. Each add method wraps its source in a matching input object and sends it through add to
 * the base class's list. check then polls through VzAction::check and invokes the callback on a
 * true result.
 */
#include "engine/input/actions/VzActionDigital.h"

#include "engine/input/actions/VzActionInputDigitalGamepad.h"
#include "engine/input/actions/VzActionInputDigitalIVzInput.h"
#include "engine/input/actions/VzActionInputDigitalKeyboard.h"
#include "engine/input/actions/VzActionInputDigitalMouse.h"
#include "engine/input/actions/VzActionInputDigitalMouseWheel.h"

namespace vudizi::input::actions {

void VzActionDigital::construct(std::string name_, Callback callback_) {
    VzAction::construct(VzInputType::DIGITAL, std::move(name_));
    callback = std::move(callback_);
}

VzActionDigital& VzActionDigital::add(const Ref<VzActionInput>& input) {
    // Null or already bound inputs are dropped by the base method, and the chain carries on
    // regardless.
    addGenericInput(input);
    return *this;
}

VzActionDigital& VzActionDigital::addKey(int32_t key, VzInputState trigger) {
    return add(make<VzActionInputDigitalKeyboard>(key, trigger));
}

VzActionDigital& VzActionDigital::addMouse(int32_t buttonID, VzInputState trigger) {
    return add(make<VzActionInputDigitalMouse>(buttonID, trigger));
}

VzActionDigital& VzActionDigital::addMouseWheel(bool positive, VzInputState trigger) {
    return add(make<VzActionInputDigitalMouseWheel>(positive, trigger));
}

VzActionDigital& VzActionDigital::addGamepad(int32_t inputID, VzInputState trigger, int32_t gamepadID) {
    return add(make<VzActionInputDigitalGamepad>(inputID, trigger, gamepadID));
}

VzActionDigital& VzActionDigital::addInputObject(const Ref<RefCounted>& owner, IVzInput* input,
                                                 VzInputState trigger) {
    // Owner and input are two views of one object: the first carries the reference count, the
    // second the input getters.
    return add(make<VzActionInputDigitalIVzInput>(owner, input, trigger));
}

bool VzActionDigital::check() {
    const bool result = VzAction::check();
    if (result && callback) callback(*this);
    return result;
}

void VzActionDigital::destroy() {
    // Goes first so that destroying the inputs cannot trigger it.
    callback = nullptr;
    VzAction::destroy();
}

} // namespace vudizi::input::actions
