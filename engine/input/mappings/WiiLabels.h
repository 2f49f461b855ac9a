/*
 * Finds the text for a Wii-style button from the input and the attachment. wiiLabel is the full
 * lookup: it asks for the shared buttons first, then the table of the attachment. An empty result
 * leaves the wording to the caller.
 */
#pragma once

#include "engine/input/VzGamepadAttachment.h"
#include "engine/input/VzGamepadInputID.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::input::mappings {

// The labels both Wii-style remotes print on their buttons, by attachment.
[[nodiscard]] inline std::optional<std::string> wiiLabelNunchuk(int32_t input) {
    using ID = VzGamepadInputID;
    switch (input) {
    case ID::X: return "1";
    case ID::Y: return "2";
    case ID::LEFT_SHOULDER: return "c";
    case ID::LEFT_TRIGGER: return "z";
    default: return std::nullopt;
    }
}

// The letters are crossed on purpose: input A reads "b" and X reads "y", as the classic rows of
// the remote bind A to CLASSIC_B and X to CLASSIC_Y.
[[nodiscard]] inline std::optional<std::string> wiiLabelClassic(int32_t input) {
    using ID = VzGamepadInputID;
    switch (input) {
    case ID::A: return "b";
    case ID::B: return "a";
    case ID::X: return "y";
    case ID::Y: return "x";
    case ID::LEFT_SHOULDER: return "zl";
    case ID::RIGHT_SHOULDER: return "zr";
    case ID::LEFT_TRIGGER: return "l";
    case ID::RIGHT_TRIGGER: return "r";
    case ID::EXTRA_0: return "1";
    case ID::EXTRA_1: return "2";
    default: return std::nullopt;
    }
}

[[nodiscard]] inline std::optional<std::string> wiiLabelCommon(int32_t input) {
    using ID = VzGamepadInputID;
    switch (input) {
    case ID::BACK: return "minus";
    case ID::START: return "plus";
    case ID::GUIDE: return "home";
    default: return std::nullopt;
    }
}

[[nodiscard]] inline std::optional<std::string> wiiLabelDefault(int32_t input) {
    using ID = VzGamepadInputID;
    // Unlike the nunchuk and classic lookups, this one includes the shared buttons, so it is
    // complete when called alone.
    if (input == ID::X) return "1";
    if (input == ID::Y) return "2";
    return wiiLabelCommon(input);
}

[[nodiscard]] inline std::optional<std::string> wiiLabel(int32_t input, VzGamepadAttachment attachment) {
    // Asked first because the nunchuk and classic tables carry no minus, plus or home.
    if (auto common = wiiLabelCommon(input)) return common;
    switch (attachment) {
    case VzGamepadAttachment::WII_NUNCHUCK: return wiiLabelNunchuk(input);
    case VzGamepadAttachment::WII_CLASSIC_CONTROLLER: return wiiLabelClassic(input);
    case VzGamepadAttachment::NONE: break;
    }
    return wiiLabelDefault(input);
}

} // namespace vudizi::input::mappings
