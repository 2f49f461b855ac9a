/*
 * Maps engine inputs to PS Vita raw ids and back, labels them, and reports which axes are
 * inverted. A single constant table drives the lookups, with stick directions taken from the
 * analog stick constants. Some rows exist for their label alone and carry no raw id.
 */
#include "engine/input/mappings/PSVitaMapping.h"

#include "engine/input/VzGamepadInputID.h"
#include "engine/input/id/PSVitaID.h"
#include "engine/input/mappings/MappingTable.h"

namespace vudizi::input::mappings {

namespace {

// The trigger rows hold NOT_CARRIED, which equals NONE: getRawID(LEFT_TRIGGER) gives NONE while
// getInputLabel gives "l2". Leaving them unstarred does no harm, since idFromRows returns NONE for
// that raw id before it looks at a row. GUIDE and the stick clicks have no rows at all.
constexpr MappingRow kPSVitaRows[] = {
    {VzGamepadInputID::A, id::PSVitaID::X, "x", false},
    {VzGamepadInputID::B, id::PSVitaID::CIRCLE, "circle", false},
    {VzGamepadInputID::X, id::PSVitaID::SQUARE, "square", false},
    {VzGamepadInputID::Y, id::PSVitaID::TRIANGLE, "triangle", false},
    {VzGamepadInputID::LEFT_SHOULDER, id::PSVitaID::L, "l1", false},
    {VzGamepadInputID::RIGHT_SHOULDER, id::PSVitaID::R, "r1", false},
    {VzGamepadInputID::BACK, id::PSVitaID::SELECT, "select", false},
    {VzGamepadInputID::START, id::PSVitaID::START, "start", false},
    {VzGamepadInputID::DPAD_UP, id::PSVitaID::DPAD_UP, "up", false},
    {VzGamepadInputID::DPAD_DOWN, id::PSVitaID::DPAD_DOWN, "down", false},
    {VzGamepadInputID::DPAD_LEFT, id::PSVitaID::DPAD_LEFT, "left", false},
    {VzGamepadInputID::DPAD_RIGHT, id::PSVitaID::DPAD_RIGHT, "right", false},
    {VzGamepadInputID::LEFT_TRIGGER, NOT_CARRIED, "l2", false},
    {VzGamepadInputID::RIGHT_TRIGGER, NOT_CARRIED, "r2", false},
};

} // namespace

void PSVitaMapping::initValues() {
    leftStick = &id::PSVitaID::LEFT_ANALOG_STICK;
    rightStick = &id::PSVitaID::RIGHT_ANALOG_STICK;
    supportsMotion = false;
    supportsPointer = false;
}

int32_t PSVitaMapping::getID(int32_t rawID) const {
    return idFromRows(kPSVitaRows, rawID, leftStick, rightStick);
}

int32_t PSVitaMapping::getRawID(int32_t inputID) const {
    return rawFromRows(kPSVitaRows, inputID, &id::PSVitaID::LEFT_ANALOG_STICK,
                       &id::PSVitaID::RIGHT_ANALOG_STICK);
}

std::optional<std::string> PSVitaMapping::getInputLabel(int32_t inputID) const {
    if (const char* label = labelFromRows(kPSVitaRows, inputID)) return std::string(label);
    return VzGamepadMapping::getInputLabel(inputID);
}

bool PSVitaMapping::isAxisFlipped(int32_t axisID) const {
    // Expects a raw axis id, not an engine input id. The x axes and any other id give false.
    return axisID == id::PSVitaID::LEFT_ANALOG_STICK.y || axisID == id::PSVitaID::RIGHT_ANALOG_STICK.y;
}

} // namespace vudizi::input::mappings
