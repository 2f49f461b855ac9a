/*
 * Translates between Wii remote raw ids and engine input ids, with one row table for each
 * attachment. set_attachment stores the attachment and picks the sticks; getID and getRawID then
 * switch on it and search the matching table through idFromRows or rawFromRows. Labels take the
 * Wii wording first and the generic wording after that. Because the attachment steers nearly all
 * lookups, an id or label obtained before it changes may no longer hold afterwards.
 */
#include "engine/input/mappings/WiiRemoteMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/WiiRemoteID.h"
#include "engine/input/mappings/MappingTable.h"
#include "engine/input/mappings/WiiLabels.h"

namespace vudizi::input::mappings {

namespace {

// A row holds the engine id, the raw id, a label and a flag that is set on the tilt rows alone.
// The labels are null in all three tables because the wording comes from wiiLabel.
constexpr MappingRow kDefault[] = {
    {VzGamepadInputID::A, id::WiiRemoteID::REMOTE_A, nullptr, false},
    {VzGamepadInputID::B, id::WiiRemoteID::REMOTE_B, nullptr, false},
    {VzGamepadInputID::X, id::WiiRemoteID::REMOTE_ONE, nullptr, false},
    {VzGamepadInputID::Y, id::WiiRemoteID::REMOTE_TWO, nullptr, false},
    {VzGamepadInputID::BACK, id::WiiRemoteID::REMOTE_MINUS, nullptr, false},
    {VzGamepadInputID::START, id::WiiRemoteID::REMOTE_PLUS, nullptr, false},
    {VzGamepadInputID::GUIDE, id::WiiRemoteID::REMOTE_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::WiiRemoteID::REMOTE_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::WiiRemoteID::REMOTE_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::WiiRemoteID::REMOTE_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::WiiRemoteID::REMOTE_DPAD_RIGHT, nullptr, false},
    {VzGamepadInputID::TILT_PITCH, id::WiiRemoteID::REMOTE_TILT_PITCH, nullptr, true},
    {VzGamepadInputID::TILT_ROLL, id::WiiRemoteID::REMOTE_TILT_ROLL, nullptr, true},
};

// The extension's own buttons are C as LEFT_SHOULDER and Z as LEFT_TRIGGER. The remote's buttons
// appear again under NUNCHUK ids, so a raw id has to be looked up in the table of the current
// attachment.
constexpr MappingRow kNunchuk[] = {
    {VzGamepadInputID::A, id::WiiRemoteID::NUNCHUK_A, nullptr, false},
    {VzGamepadInputID::B, id::WiiRemoteID::NUNCHUK_B, nullptr, false},
    {VzGamepadInputID::X, id::WiiRemoteID::NUNCHUK_ONE, nullptr, false},
    {VzGamepadInputID::Y, id::WiiRemoteID::NUNCHUK_TWO, nullptr, false},
    {VzGamepadInputID::LEFT_SHOULDER, id::WiiRemoteID::NUNCHUK_C, nullptr, false},
    {VzGamepadInputID::BACK, id::WiiRemoteID::NUNCHUK_MINUS, nullptr, false},
    {VzGamepadInputID::START, id::WiiRemoteID::NUNCHUK_PLUS, nullptr, false},
    {VzGamepadInputID::GUIDE, id::WiiRemoteID::NUNCHUK_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::WiiRemoteID::NUNCHUK_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::WiiRemoteID::NUNCHUK_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::WiiRemoteID::NUNCHUK_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::WiiRemoteID::NUNCHUK_DPAD_RIGHT, nullptr, false},
    {VzGamepadInputID::LEFT_TRIGGER, id::WiiRemoteID::NUNCHUK_Z, nullptr, false},
    {VzGamepadInputID::TILT_PITCH, id::WiiRemoteID::NUNCHUK_TILT_PITCH, nullptr, true},
    {VzGamepadInputID::TILT_ROLL, id::WiiRemoteID::NUNCHUK_TILT_ROLL, nullptr, true},
};

// Face buttons are bound crosswise, for example input A to CLASSIC_B and X to CLASSIC_Y, and
// wiiLabelClassic must stay in step or prompts would name the wrong button. There are no tilt
// rows, in line with isAxisForMotion.
constexpr MappingRow kClassic[] = {
    {VzGamepadInputID::A, id::WiiRemoteID::CLASSIC_B, nullptr, false},
    {VzGamepadInputID::B, id::WiiRemoteID::CLASSIC_A, nullptr, false},
    {VzGamepadInputID::X, id::WiiRemoteID::CLASSIC_Y, nullptr, false},
    {VzGamepadInputID::Y, id::WiiRemoteID::CLASSIC_X, nullptr, false},
    {VzGamepadInputID::LEFT_SHOULDER, id::WiiRemoteID::CLASSIC_ZL, nullptr, false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::WiiRemoteID::CLASSIC_ZR, nullptr, false},
    {VzGamepadInputID::BACK, id::WiiRemoteID::CLASSIC_SELECT, nullptr, false},
    {VzGamepadInputID::START, id::WiiRemoteID::CLASSIC_START, nullptr, false},
    {VzGamepadInputID::GUIDE, id::WiiRemoteID::CLASSIC_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::WiiRemoteID::CLASSIC_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::WiiRemoteID::CLASSIC_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::WiiRemoteID::CLASSIC_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::WiiRemoteID::CLASSIC_DPAD_RIGHT, nullptr, false},
    {VzGamepadInputID::LEFT_TRIGGER, id::WiiRemoteID::CLASSIC_L, nullptr, false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::WiiRemoteID::CLASSIC_R, nullptr, false},
    {VzGamepadInputID::EXTRA_0, id::WiiRemoteID::CLASSIC_ONE, nullptr, false},
    {VzGamepadInputID::EXTRA_1, id::WiiRemoteID::CLASSIC_TWO, nullptr, false},
};

} // namespace

// Leaves the sticks alone: construct has already run set_attachment by now, and assigning them
// here would undo its choice.
void WiiRemoteMapping::initValues() {
    supportsMotion = true;
    supportsPointer = false;
}

// The sticks and the attachment have to change together, so go through this method rather than
// writing the field. NONE gives the d-pad as left stick and no right stick, the nunchuk gives a
// left stick only, and the classic controller gives both.
VzGamepadAttachment WiiRemoteMapping::set_attachment(VzGamepadAttachment value) {
    leftStick = value == VzGamepadAttachment::NONE ? &id::WiiRemoteID::REMOTE_DPAD
                                                   : &id::WiiRemoteID::LEFT_ANALOG_STICK;
    rightStick =
        value == VzGamepadAttachment::WII_CLASSIC_CONTROLLER ? &id::WiiRemoteID::RIGHT_ANALOG_STICK : nullptr;
    return VzGamepadMapping::set_attachment(value);
}

// NONE leaves the switch by break, so it shares the default table with a value that matches no
// case.
int32_t WiiRemoteMapping::getID(int32_t rawID) const {
    switch (attachment) {
    case VzGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(rawID);
    case VzGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
    case VzGamepadAttachment::NONE: break;
    }
    return getIDDefault(rawID);
}

// The base getInputLabel also calls this to learn whether an input exists, so a change of table
// changes the labels too.
int32_t WiiRemoteMapping::getRawID(int32_t inputID) const {
    switch (attachment) {
    case VzGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(inputID);
    case VzGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(inputID);
    case VzGamepadAttachment::NONE: break;
    }
    return getRawDefault(inputID);
}

// Stick directions read back only with the classic controller.
int32_t WiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    return idFromRows(kNunchuk, rawID, nullptr, nullptr);
}
int32_t WiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    // Uses the members, which hold the two analog sticks once set_attachment has seen the classic
    // controller. Called directly after set_attachment(NONE), it would search with REMOTE_DPAD and
    // null instead.
    return idFromRows(kClassic, rawID, leftStick, rightStick);
}
int32_t WiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(kDefault, rawID, nullptr, nullptr);
}

int32_t WiiRemoteMapping::getRawNunchuk(int32_t inputID) const {
    // The stick is passed here but not in getIDNunchuk, so for stick inputs the two lookups need
    // not be inverses of each other.
    return rawFromRows(kNunchuk, inputID, &id::WiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}
int32_t WiiRemoteMapping::getRawClassicController(int32_t inputID) const {
    // Names the sticks directly, so the result does not depend on set_attachment having run.
    return rawFromRows(kClassic, inputID, &id::WiiRemoteID::LEFT_ANALOG_STICK,
                       &id::WiiRemoteID::RIGHT_ANALOG_STICK);
}
int32_t WiiRemoteMapping::getRawDefault(int32_t inputID) const {
    // No stick is passed even though leftStick may be REMOTE_DPAD; the d-pad directions have rows
    // of their own.
    return rawFromRows(kDefault, inputID, nullptr, nullptr);
}

// With a nunchuk, C's input LEFT_SHOULDER gives "c" at once, while A has no Wii wording and falls
// through to the generic "a". The Wii wording skips the base's check that the input exists. That
// works because each input it names has a row in the table of the same attachment, so a new label
// needs a row as well.
std::optional<std::string> WiiRemoteMapping::getInputLabel(int32_t inputID) const {
    if (auto label = getWiiInputLabel(inputID, attachment)) return label;
    return VzGamepadMapping::getInputLabel(inputID);
}

std::optional<std::string> WiiRemoteMapping::getWiiInputLabel(int32_t inputID, VzGamepadAttachment value) {
    return wiiLabel(inputID, value);
}
// Covers just what differs with this attachment: BACK, START and GUIDE give nothing here or in the
// classic variant, whereas getLabelDefault answers them with "minus", "plus" and "home".
std::optional<std::string> WiiRemoteMapping::getLabelNunchuk(int32_t inputID) {
    return wiiLabelNunchuk(inputID);
}
std::optional<std::string> WiiRemoteMapping::getLabelClassicController(int32_t inputID) {
    return wiiLabelClassic(inputID);
}
std::optional<std::string> WiiRemoteMapping::getLabelDefault(int32_t inputID) {
    return wiiLabelDefault(inputID);
}

bool WiiRemoteMapping::isAxisFlipped(int32_t axisID) const {
    return axisID == id::WiiRemoteID::REMOTE_NULL_AXIS;
}

bool WiiRemoteMapping::isAxisForMotion(int32_t axisID) const {
    // The classic table has no tilt rows, so no axis may be treated as motion while that
    // controller is attached.
    if (attachment == VzGamepadAttachment::WII_CLASSIC_CONTROLLER) return false;
    return axisID == id::WiiRemoteID::REMOTE_TILT_PITCH || axisID == id::WiiRemoteID::REMOTE_TILT_ROLL;
}

} // namespace vudizi::input::mappings
