#pragma once

#include "kit/Ref.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace platform {

// One control of a game-input device: an axis (-1 to 1) or a button (0 to 1).
class GameInputControl : public vudizi::RefCounted {
public:
    GameInputControl(std::string id, double minValue, double maxValue)
        : id(std::move(id)), minValue(minValue), maxValue(maxValue) {}

    std::string id;
    double minValue;
    double maxValue;
    double value = 0;

    // Sets the value as an event reports it, minding how far the control went since the last
    // read: a button pressed and let go between two reads still shows in takePeak.
    void setValue(double v) noexcept {
        value = v;
        _peak = std::max(_peak, std::abs(v));
    }
    // The largest magnitude the control had since the last call, its value now included.
    [[nodiscard]] double takePeak() noexcept {
        const double now = std::abs(value);
        const double peak = std::max(_peak, now);
        _peak = now;
        return peak;
    }

private:
    double _peak = 0;
};

} // namespace platform
