/*
 * Maps a Wii remote behind a Mayflash adapter, whose raw ids change with what is plugged into the
 * remote. The attachment picks one of three tables: the bare remote, the Nunchuk or the classic
 * controller. set_attachment also picks the analog sticks, while getID and getRawID switch on the
 * stored attachment at each call and hand over to the matching helper. Labels come from the shared
 * Wii label functions instead of the tables, so a new input needs both a row here and a label
 * there.
 */
#include "engine/input/mappings/MayflashWiiRemoteMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/MayflashWiiRemoteID.h"
#include "engine/input/mappings/MappingTable.h"
#include "engine/input/mappings/WiiLabels.h"

namespace vudizi::input::mappings {

namespace {

// Used when nothing is attached. It has no shoulder, trigger or stick click rows, so getRawID
// returns NONE for those inputs. The label column is null in all three tables because
// labelFromRows is not used for this mapping.
constexpr MappingRow kMayflashDefault[] = {
    {VzGamepadInputID::A, id::MayflashWiiRemoteID::REMOTE_A, nullptr, false},
    {VzGamepadInputID::B, id::MayflashWiiRemoteID::REMOTE_B, nullptr, false},
    {VzGamepadInputID::X, id::MayflashWiiRemoteID::REMOTE_ONE, nullptr, false},
    {VzGamepadInputID::Y, id::MayflashWiiRemoteID::REMOTE_TWO, nullptr, false},
    {VzGamepadInputID::BACK, id::MayflashWiiRemoteID::REMOTE_MINUS, nullptr, false},
    {VzGamepadInputID::START, id::MayflashWiiRemoteID::REMOTE_PLUS, nullptr, false},
    {VzGamepadInputID::GUIDE, id::MayflashWiiRemoteID::REMOTE_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::MayflashWiiRemoteID::REMOTE_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::MayflashWiiRemoteID::REMOTE_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::MayflashWiiRemoteID::REMOTE_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::MayflashWiiRemoteID::REMOTE_DPAD_RIGHT, nullptr, false},
};

// The Nunchuk's own buttons C and Z serve as left shoulder and left trigger; the right shoulder
// and right trigger have no row. The pointer rows are starred: getRawID(POINTER_X) gives
// NUNCHUK_POINTER_X, but getID does not turn that raw id back into POINTER_X.
constexpr MappingRow kMayflashNunchuk[] = {
    {VzGamepadInputID::A, id::MayflashWiiRemoteID::NUNCHUK_A, nullptr, false},
    {VzGamepadInputID::B, id::MayflashWiiRemoteID::NUNCHUK_B, nullptr, false},
    {VzGamepadInputID::X, id::MayflashWiiRemoteID::NUNCHUK_ONE, nullptr, false},
    {VzGamepadInputID::Y, id::MayflashWiiRemoteID::NUNCHUK_TWO, nullptr, false},
    {VzGamepadInputID::LEFT_SHOULDER, id::MayflashWiiRemoteID::NUNCHUK_C, nullptr, false},
    {VzGamepadInputID::BACK, id::MayflashWiiRemoteID::NUNCHUK_MINUS, nullptr, false},
    {VzGamepadInputID::START, id::MayflashWiiRemoteID::NUNCHUK_PLUS, nullptr, false},
    {VzGamepadInputID::GUIDE, id::MayflashWiiRemoteID::NUNCHUK_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::MayflashWiiRemoteID::NUNCHUK_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::MayflashWiiRemoteID::NUNCHUK_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::MayflashWiiRemoteID::NUNCHUK_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::MayflashWiiRemoteID::NUNCHUK_DPAD_RIGHT, nullptr, false},
    {VzGamepadInputID::LEFT_TRIGGER, id::MayflashWiiRemoteID::NUNCHUK_Z, nullptr, false},
    {VzGamepadInputID::POINTER_X, id::MayflashWiiRemoteID::NUNCHUK_POINTER_X, nullptr, true},
    {VzGamepadInputID::POINTER_Y, id::MayflashWiiRemoteID::NUNCHUK_POINTER_Y, nullptr, true},
};

// Face buttons are crossed: getRawID(A) gives CLASSIC_B and getID(CLASSIC_B) gives A, with X and Y
// crossed the same way. ZL and ZR act as the shoulders, L and R as the triggers. Buttons one and
// two have no standard counterpart and go to EXTRA_0 and EXTRA_1.
constexpr MappingRow kMayflashClassic[] = {
    {VzGamepadInputID::A, id::MayflashWiiRemoteID::CLASSIC_B, nullptr, false},
    {VzGamepadInputID::B, id::MayflashWiiRemoteID::CLASSIC_A, nullptr, false},
    {VzGamepadInputID::X, id::MayflashWiiRemoteID::CLASSIC_Y, nullptr, false},
    {VzGamepadInputID::Y, id::MayflashWiiRemoteID::CLASSIC_X, nullptr, false},
    {VzGamepadInputID::LEFT_SHOULDER, id::MayflashWiiRemoteID::CLASSIC_ZL, nullptr, false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::MayflashWiiRemoteID::CLASSIC_ZR, nullptr, false},
    {VzGamepadInputID::BACK, id::MayflashWiiRemoteID::CLASSIC_SELECT, nullptr, false},
    {VzGamepadInputID::START, id::MayflashWiiRemoteID::CLASSIC_START, nullptr, false},
    {VzGamepadInputID::GUIDE, id::MayflashWiiRemoteID::CLASSIC_HOME, nullptr, false},
    {VzGamepadInputID::DPAD_UP, id::MayflashWiiRemoteID::CLASSIC_DPAD_UP, nullptr, false},
    {VzGamepadInputID::DPAD_DOWN, id::MayflashWiiRemoteID::CLASSIC_DPAD_DOWN, nullptr, false},
    {VzGamepadInputID::DPAD_LEFT, id::MayflashWiiRemoteID::CLASSIC_DPAD_LEFT, nullptr, false},
    {VzGamepadInputID::DPAD_RIGHT, id::MayflashWiiRemoteID::CLASSIC_DPAD_RIGHT, nullptr, false},
    {VzGamepadInputID::LEFT_TRIGGER, id::MayflashWiiRemoteID::CLASSIC_L, nullptr, false},
    {VzGamepadInputID::RIGHT_TRIGGER, id::MayflashWiiRemoteID::CLASSIC_R, nullptr, false},
    {VzGamepadInputID::EXTRA_0, id::MayflashWiiRemoteID::CLASSIC_ONE, nullptr, false},
    {VzGamepadInputID::EXTRA_1, id::MayflashWiiRemoteID::CLASSIC_TWO, nullptr, false},
};

} // namespace

void MayflashWiiRemoteMapping::initValues() {
    // The sticks are left out here because they depend on the attachment and are chosen in
    // set_attachment. The two flags hold for every attachment.
    supportsMotion = false;
    supportsPointer = true;
}

VzGamepadAttachment MayflashWiiRemoteMapping::set_attachment(VzGamepadAttachment value) {
    // Sticks are picked from the new value and not from the stored attachment, so these lines do
    // not depend on the base call having run. With NONE the remote's d-pad stands in as the left
    // stick; both other attachments use the real one. Only the classic controller has a right
    // stick, and the null for the rest clears the pointer left by an earlier attachment.
    leftStick = value == VzGamepadAttachment::NONE ? &id::MayflashWiiRemoteID::REMOTE_DPAD
                                                   : &id::MayflashWiiRemoteID::LEFT_ANALOG_STICK;
    rightStick = value == VzGamepadAttachment::WII_CLASSIC_CONTROLLER
                     ? &id::MayflashWiiRemoteID::RIGHT_ANALOG_STICK
                     : nullptr;
    // The base class gets the value last, and its result is what the caller sees.
    return VzGamepadMapping::set_attachment(value);
}

int32_t MayflashWiiRemoteMapping::getID(int32_t rawID) const {
    switch (attachment) {
    case VzGamepadAttachment::WII_NUNCHUCK: return getIDNunchuk(rawID);
    case VzGamepadAttachment::WII_CLASSIC_CONTROLLER: return getIDClassicController(rawID);
    case VzGamepadAttachment::NONE: break;
    }
    // Reached for NONE, and also for a value outside the listed cases, so the bare remote is the
    // fallback.
    return getIDDefault(rawID);
}

int32_t MayflashWiiRemoteMapping::getRawID(int32_t inputID) const {
    switch (attachment) {
    case VzGamepadAttachment::WII_NUNCHUCK: return getRawNunchuk(inputID);
    case VzGamepadAttachment::WII_CLASSIC_CONTROLLER: return getRawClassicController(inputID);
    case VzGamepadAttachment::NONE: break;
    }
    // Must pick the same table as getID for each attachment, or an id would not survive the trip
    // to raw and back.
    return getRawDefault(inputID);
}

// Stick directions read back only with the classic controller.
int32_t MayflashWiiRemoteMapping::getIDNunchuk(int32_t rawID) const {
    // With null sticks only the rows are searched, although leftStick is set for this attachment.
    // A raw id found only among the stick directions gives NONE.
    return idFromRows(kMayflashNunchuk, rawID, nullptr, nullptr);
}
int32_t MayflashWiiRemoteMapping::getIDClassicController(int32_t rawID) const {
    // Uses the pointers chosen by set_attachment, so both sticks resolve once the classic
    // controller has been set through it.
    return idFromRows(kMayflashClassic, rawID, leftStick, rightStick);
}
int32_t MayflashWiiRemoteMapping::getIDDefault(int32_t rawID) const {
    return idFromRows(kMayflashDefault, rawID, nullptr, nullptr);
}

int32_t MayflashWiiRemoteMapping::getRawNunchuk(int32_t inputID) const {
    // The left stick is passed here, unlike in getIDNunchuk: LEFT_STICK_DIGITAL_UP gives the
    // stick's rawUp. Right stick directions give NONE.
    return rawFromRows(kMayflashNunchuk, inputID, &id::MayflashWiiRemoteID::LEFT_ANALOG_STICK, nullptr);
}
int32_t MayflashWiiRemoteMapping::getRawClassicController(int32_t inputID) const {
    return rawFromRows(kMayflashClassic, inputID, &id::MayflashWiiRemoteID::LEFT_ANALOG_STICK,
                       &id::MayflashWiiRemoteID::RIGHT_ANALOG_STICK);
}
int32_t MayflashWiiRemoteMapping::getRawDefault(int32_t inputID) const {
    // Without sticks, each stick direction gives NONE, even though the d-pad serves as leftStick;
    // the d-pad is reached through its DPAD rows.
    return rawFromRows(kMayflashDefault, inputID, nullptr, nullptr);
}

std::optional<std::string> MayflashWiiRemoteMapping::getInputLabel(int32_t inputID) const {
    // The label follows the current attachment, so the same input can be named differently after
    // set_attachment. An empty result passes the question to the base class.
    if (auto label = getWiiInputLabel(inputID, attachment)) return label;
    return VzGamepadMapping::getInputLabel(inputID);
}

std::optional<std::string> MayflashWiiRemoteMapping::getWiiInputLabel(int32_t inputID,
                                                                      VzGamepadAttachment value) {
    // Works from its arguments alone, so the label for an attachment can be looked up without that
    // attachment being set on a mapping.
    return wiiLabel(inputID, value);
}
std::optional<std::string> MayflashWiiRemoteMapping::getLabelNunchuk(int32_t inputID) {
    return wiiLabelNunchuk(inputID);
}
std::optional<std::string> MayflashWiiRemoteMapping::getLabelClassicController(int32_t inputID) {
    return wiiLabelClassic(inputID);
}
std::optional<std::string> MayflashWiiRemoteMapping::getLabelDefault(int32_t inputID) {
    return wiiLabelDefault(inputID);
}

} // namespace vudizi::input::mappings
