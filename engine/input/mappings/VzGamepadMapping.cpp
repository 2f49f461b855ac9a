/*
 * Supplies the fallback that controller models build on: ids translate to NONE in both directions,
 * and no axis is flipped or used for motion. A model overrides the translations and fills in
 * sticks and support flags, either in set_attachment or in initValues. Labels depend on getRawID,
 * so a model that overrides just that lookup gets generic labels for the inputs it carries.
 */
#include "engine/input/mappings/VzGamepadMapping.h"

#include "engine/input/VzGamepadInputID.h"

namespace vudizi::input::mappings {

// Runs on a finished object, so the calls to set_attachment and initValues reach the model's
// overrides, which they would not do from a base constructor.
void VzGamepadMapping::construct(std::optional<VzGamepadAttachment> value) {
    attachment = VzGamepadAttachment::NONE;
    supportsMotion = false;
    supportsPointer = false;
    leftStick = nullptr;
    rightStick = nullptr;
    manufacturer.reset();
    // Passing NONE is not the same as passing nothing: NONE still runs a model's set_attachment,
    // which may choose a stick, while an empty value leaves both sticks null.
    if (value) set_attachment(*value);
    initValues();
}

int32_t VzGamepadMapping::getID(int32_t) const { return VzGamepadInputID::NONE; }
int32_t VzGamepadMapping::getRawID(int32_t) const { return VzGamepadInputID::NONE; }
bool VzGamepadMapping::isAxisFlipped(int32_t) const { return false; }
bool VzGamepadMapping::isAxisForMotion(int32_t) const { return false; }

VzGamepadAttachment VzGamepadMapping::set_attachment(VzGamepadAttachment value) { return attachment = value; }

// Null means either that the id is not a whole stick or that the model has no such stick.
const VzGamepadAnalogStick* VzGamepadMapping::getAnalogStick(int32_t inputID) const {
    if (inputID == VzGamepadInputID::LEFT_ANALOG_STICK) return leftStick;
    if (inputID == VzGamepadInputID::RIGHT_ANALOG_STICK) return rightStick;
    return nullptr;
}

std::optional<std::string> VzGamepadMapping::getInputLabel(int32_t inputID) const {
    // getRawID is virtual, so the model decides which inputs exist. In the base it yields NONE for
    // any input, hence no label.
    if (getRawID(inputID) == VzGamepadInputID::NONE) return std::nullopt;
    return genericLabel(inputID);
}

// Inputs without a case, such as EXTRA_0 or TILT_PITCH, get no label.
std::optional<std::string> VzGamepadMapping::genericLabel(int32_t inputID) {
    switch (inputID) {
    case VzGamepadInputID::A: return "a";
    case VzGamepadInputID::B: return "b";
    case VzGamepadInputID::X: return "x";
    case VzGamepadInputID::Y: return "y";
    case VzGamepadInputID::LEFT_SHOULDER: return "lb";
    case VzGamepadInputID::RIGHT_SHOULDER: return "rb";
    case VzGamepadInputID::BACK: return "back";
    case VzGamepadInputID::START: return "start";
    case VzGamepadInputID::LEFT_STICK_CLICK: return "ls-click";
    case VzGamepadInputID::RIGHT_STICK_CLICK: return "rs-click";
    case VzGamepadInputID::GUIDE: return "guide";
    case VzGamepadInputID::DPAD_UP: return "up";
    case VzGamepadInputID::DPAD_DOWN: return "down";
    case VzGamepadInputID::DPAD_LEFT: return "left";
    case VzGamepadInputID::DPAD_RIGHT: return "right";
    case VzGamepadInputID::LEFT_TRIGGER_BUTTON: return "l2-click";
    case VzGamepadInputID::RIGHT_TRIGGER_BUTTON: return "r2-click";
    case VzGamepadInputID::LEFT_TRIGGER: return "lt";
    case VzGamepadInputID::RIGHT_TRIGGER: return "rt";
    case VzGamepadInputID::LEFT_ANALOG_STICK: return "ls";
    case VzGamepadInputID::RIGHT_ANALOG_STICK: return "rs";
    case VzGamepadInputID::DPAD: return "dpad";
    case VzGamepadInputID::LEFT_STICK_DIGITAL_UP: return "ls-up";
    case VzGamepadInputID::LEFT_STICK_DIGITAL_RIGHT: return "ls-right";
    case VzGamepadInputID::LEFT_STICK_DIGITAL_DOWN: return "ls-down";
    case VzGamepadInputID::LEFT_STICK_DIGITAL_LEFT: return "ls-left";
    case VzGamepadInputID::RIGHT_STICK_DIGITAL_UP: return "rs-up";
    case VzGamepadInputID::RIGHT_STICK_DIGITAL_RIGHT: return "rs-right";
    case VzGamepadInputID::RIGHT_STICK_DIGITAL_DOWN: return "rs-down";
    case VzGamepadInputID::RIGHT_STICK_DIGITAL_LEFT: return "rs-left";
    default: return std::nullopt;
    }
}

} // namespace vudizi::input::mappings
