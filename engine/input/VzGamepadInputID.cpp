/*
 * Translates between input ids and their names by a linear search through one table, used in both
 * directions. A name therefore survives the trip to its number and back.
 */
#include "engine/input/VzGamepadInputID.h"

#include "kit/AsciiCase.h"
#include <algorithm>
#include <cctype>
#include <utility>

namespace vudizi::input {

namespace {

struct Name {
    std::string_view name;
    int32_t id;
};

// Repeats the numbers of the header's constants, so a new id has to be added in both places. Names
// must be upper case, because fromString raises its input before comparing. NONE has no entry: its
// -1 already is the answer for a failed lookup.
constexpr Name kNames[] = {
    {"ANY", -2},
    {"A", 0},
    {"B", 1},
    {"X", 2},
    {"Y", 3},
    {"LEFT_SHOULDER", 4},
    {"RIGHT_SHOULDER", 5},
    {"BACK", 6},
    {"START", 7},
    {"LEFT_STICK_CLICK", 8},
    {"RIGHT_STICK_CLICK", 9},
    {"GUIDE", 10},
    {"DPAD_UP", 11},
    {"DPAD_DOWN", 12},
    {"DPAD_LEFT", 13},
    {"DPAD_RIGHT", 14},
    {"LEFT_TRIGGER_BUTTON", 15},
    {"RIGHT_TRIGGER_BUTTON", 16},
    {"LEFT_TRIGGER", 17},
    {"RIGHT_TRIGGER", 18},
    {"LEFT_ANALOG_STICK", 19},
    {"RIGHT_ANALOG_STICK", 20},
    {"DPAD", 21},
    {"TILT_PITCH", 26},
    {"TILT_ROLL", 27},
    {"POINTER_X", 28},
    {"POINTER_Y", 29},
    {"EXTRA_0", 30},
    {"EXTRA_1", 31},
    {"EXTRA_2", 32},
    {"EXTRA_3", 33},
    {"LEFT_STICK_DIGITAL_UP", 34},
    {"LEFT_STICK_DIGITAL_RIGHT", 35},
    {"LEFT_STICK_DIGITAL_DOWN", 36},
    {"LEFT_STICK_DIGITAL_LEFT", 37},
    {"RIGHT_STICK_DIGITAL_UP", 38},
    {"RIGHT_STICK_DIGITAL_RIGHT", 39},
    {"RIGHT_STICK_DIGITAL_DOWN", 40},
    {"RIGHT_STICK_DIGITAL_LEFT", 41},
};

} // namespace

// "dpad_up" becomes "DPAD_UP" and gives 11. The whole name must match; spaces are not trimmed.
int32_t VzGamepadInputID::fromString(std::string_view name) {
    const std::string upper = asciiUpper(name);
    for (const auto& entry : kNames)
        if (entry.name == upper) return entry.id;
    return NONE;
}

std::optional<std::string> VzGamepadInputID::toString(int32_t id) {
    for (const auto& entry : kNames)
        if (entry.id == id) return std::string(entry.name);
    return std::nullopt;
}

} // namespace vudizi::input
