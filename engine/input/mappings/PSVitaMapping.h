#pragma once

#include "engine/input/mappings/VzGamepadMapping.h"

namespace vudizi::input::mappings {

// Carries no trigger, yet labels the triggers; both sticks' y axes read inverted.
class PSVitaMapping : public VzGamepadMapping {
public:
    void initValues() override;
    [[nodiscard]] int32_t getID(int32_t rawID) const override;
    [[nodiscard]] int32_t getRawID(int32_t inputID) const override;
    [[nodiscard]] std::optional<std::string> getInputLabel(int32_t inputID) const override;
    [[nodiscard]] bool isAxisFlipped(int32_t axisID) const override;
};

} // namespace vudizi::input::mappings
