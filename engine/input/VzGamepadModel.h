/*
 * Lists the gamepad kinds the engine tells apart and turns each into its enumerator's name as
 * text, also in constant expressions.
 */
#pragma once

#include <string_view>

namespace vudizi::input {

enum class VzGamepadModel {
    LOGITECH,
    OUYA,
    PS4,
    PSVITA,
    XINPUT,
    MAYFLASH_WII_REMOTE,
    WII_REMOTE,
    MFI,
    SWITCH_PRO,
    SWITCH_JOYCON_LEFT,
    SWITCH_JOYCON_RIGHT,
    UNKNOWN,
};

// The views point at string literals, so they stay valid for the whole run without a copy.
[[nodiscard]] constexpr std::string_view toString(VzGamepadModel m) noexcept {
    switch (m) {
    case VzGamepadModel::LOGITECH: return "LOGITECH";
    case VzGamepadModel::OUYA: return "OUYA";
    case VzGamepadModel::PS4: return "PS4";
    case VzGamepadModel::PSVITA: return "PSVITA";
    case VzGamepadModel::XINPUT: return "XINPUT";
    case VzGamepadModel::MAYFLASH_WII_REMOTE: return "MAYFLASH_WII_REMOTE";
    case VzGamepadModel::WII_REMOTE: return "WII_REMOTE";
    case VzGamepadModel::MFI: return "MFI";
    case VzGamepadModel::SWITCH_PRO: return "SWITCH_PRO";
    case VzGamepadModel::SWITCH_JOYCON_LEFT: return "SWITCH_JOYCON_LEFT";
    case VzGamepadModel::SWITCH_JOYCON_RIGHT: return "SWITCH_JOYCON_RIGHT";
    case VzGamepadModel::UNKNOWN: return "UNKNOWN";
    }
    // Reached only by an integer cast to a value no enumerator has; without it such a call would
    // run off the end of the function.
    return "UNKNOWN";
}

} // namespace vudizi::input
