/*
 * Answers the trigger straight from another object's input getters, so no update is needed. The
 * object is reached by a raw pointer and its owner is held by reference beside it, so the two are
 * set and cleared together.
 */
#include "engine/input/actions/VzActionInputDigitalIVzInput.h"

namespace vudizi::input::actions {

void VzActionInputDigitalIVzInput::construct(const Ref<RefCounted>& owner, IVzInput* input_,
                                             VzInputState trigger_) {
    VzActionInputDigital::construct(VzInputDevice::IVZINPUT_OBJECT, 0, trigger_);
    _owner = owner;
    input = input_;
}

bool VzActionInputDigitalIVzInput::check(VzAction&) {
    if (!input) return false;
    switch (trigger) {
    case VzInputState::JUST_RELEASED: return input->get_justReleased();
    // The steady triggers also accept the matching just-changed state, so RELEASED holds on the
    // frame of release too.
    case VzInputState::RELEASED: return !input->get_pressed() || input->get_justReleased();
    case VzInputState::PRESSED: return input->get_pressed() || input->get_justPressed();
    case VzInputState::JUST_PRESSED: return input->get_justPressed();
    }
    return false;
}

void VzActionInputDigitalIVzInput::destroy() {
    VzActionInputDigital::destroy();
    // From here on check returns false.
    input = nullptr;
    _owner = nullptr;
}

} // namespace vudizi::input::actions
