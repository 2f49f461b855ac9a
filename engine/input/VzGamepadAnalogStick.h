#pragma once

#include "engine/input/VzAnalogToDigitalMode.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::input {

// The optional settings of a stick; absent members keep the defaults.
struct VzGamepadAnalogStickSettings {
    std::optional<int32_t> up = std::nullopt;
    std::optional<int32_t> down = std::nullopt;
    std::optional<int32_t> left = std::nullopt;
    std::optional<int32_t> right = std::nullopt;
    std::optional<double> threshold = std::nullopt;
    std::optional<VzAnalogToDigitalMode> mode = std::nullopt;
};

// One stick of a controller model: its two axis raw ids and the raw ids of the four digital
// directions the pad presses when an axis crosses the threshold. Built once per model table and
// shared by every mapping of that model.
class VzGamepadAnalogStick {
public:
    using Settings = VzGamepadAnalogStickSettings;

    constexpr VzGamepadAnalogStick(int32_t x, int32_t y, const Settings& settings = {})
        : x(x), y(y), rawUp(settings.up.value_or(-1)), rawDown(settings.down.value_or(-1)),
          rawLeft(settings.left.value_or(-1)), rawRight(settings.right.value_or(-1)),
          digitalThreshold(settings.threshold.value_or(0.5)),
          mode(settings.mode.value_or(VzAnalogToDigitalMode::BOTH)) {}

    int32_t x;
    int32_t y;
    int32_t rawUp;
    int32_t rawDown;
    int32_t rawLeft;
    int32_t rawRight;
    double digitalThreshold;
    VzAnalogToDigitalMode mode;

    [[nodiscard]] std::string toString() const;
};

} // namespace vudizi::input
