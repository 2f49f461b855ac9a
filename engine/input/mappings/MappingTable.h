#pragma once

#include "engine/input/VzGamepadAnalogStick.h"
#include "engine/input/VzGamepadInputID.h"

#include <cstdint>
#include <span>

namespace vudizi::input::mappings {

// One input of a model's table: the raw id that carries it, its label, and whether the raw id
// reads back as the input (a starred raw id does not).
struct MappingRow {
    int32_t input;
    int32_t raw;
    const char* label;
    bool starred;
};

// A row that labels an input the model does not carry.
inline constexpr int32_t NOT_CARRIED = VzGamepadInputID::NONE;

// Input to raw: the table, then the digital directions of the model table's own sticks.
[[nodiscard]] inline int32_t rawFromRows(std::span<const MappingRow> rows, int32_t input,
                                         const VzGamepadAnalogStick* tableLeft,
                                         const VzGamepadAnalogStick* tableRight) {
    for (const auto& row : rows)
        if (row.input == input) return row.raw;
    using ID = VzGamepadInputID;
    const VzGamepadAnalogStick* stick =
        input >= ID::LEFT_STICK_DIGITAL_UP && input <= ID::LEFT_STICK_DIGITAL_LEFT     ? tableLeft
        : input >= ID::RIGHT_STICK_DIGITAL_UP && input <= ID::RIGHT_STICK_DIGITAL_LEFT ? tableRight
                                                                                       : nullptr;
    if (!stick) return ID::NONE;
    switch (input) {
    case ID::LEFT_STICK_DIGITAL_UP:
    case ID::RIGHT_STICK_DIGITAL_UP: return stick->rawUp;
    case ID::LEFT_STICK_DIGITAL_RIGHT:
    case ID::RIGHT_STICK_DIGITAL_RIGHT: return stick->rawRight;
    case ID::LEFT_STICK_DIGITAL_DOWN:
    case ID::RIGHT_STICK_DIGITAL_DOWN: return stick->rawDown;
    default: return stick->rawLeft;
    }
}

// Raw to input: the unstarred rows, then the mapping's sticks' digital directions. -1 is no raw
// id at all and reads as no input, even where a table uses it as a constant.
[[nodiscard]] inline int32_t idFromRows(std::span<const MappingRow> rows, int32_t raw,
                                        const VzGamepadAnalogStick* left, const VzGamepadAnalogStick* right) {
    using ID = VzGamepadInputID;
    if (raw == ID::NONE) return ID::NONE;
    for (const auto& row : rows)
        if (row.raw == raw && !row.starred) return row.input;
    if (left) {
        if (raw == left->rawUp) return ID::LEFT_STICK_DIGITAL_UP;
        if (raw == left->rawDown) return ID::LEFT_STICK_DIGITAL_DOWN;
        if (raw == left->rawLeft) return ID::LEFT_STICK_DIGITAL_LEFT;
        if (raw == left->rawRight) return ID::LEFT_STICK_DIGITAL_RIGHT;
    }
    if (right) {
        if (raw == right->rawUp) return ID::RIGHT_STICK_DIGITAL_UP;
        if (raw == right->rawDown) return ID::RIGHT_STICK_DIGITAL_DOWN;
        if (raw == right->rawLeft) return ID::RIGHT_STICK_DIGITAL_LEFT;
        if (raw == right->rawRight) return ID::RIGHT_STICK_DIGITAL_RIGHT;
    }
    return ID::NONE;
}

[[nodiscard]] inline const char* labelFromRows(std::span<const MappingRow> rows, int32_t input) {
    for (const auto& row : rows)
        if (row.input == input) return row.label;
    return nullptr;
}

} // namespace vudizi::input::mappings
