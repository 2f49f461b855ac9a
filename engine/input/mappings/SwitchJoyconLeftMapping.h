#pragma once

#include "engine/input/mappings/VzGamepadMapping.h"

namespace vudizi::input::mappings {

// The left half held sideways: one stick, its face buttons are the directions.
class SwitchJoyconLeftMapping : public VzGamepadMapping {
public:
    void initValues() override;
    [[nodiscard]] int32_t getID(int32_t rawID) const override;
    [[nodiscard]] int32_t getRawID(int32_t inputID) const override;
    [[nodiscard]] std::optional<std::string> getInputLabel(int32_t inputID) const override;
};

} // namespace vudizi::input::mappings
