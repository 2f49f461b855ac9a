#pragma once

#include "kit/Ref.h"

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
};

} // namespace platform
