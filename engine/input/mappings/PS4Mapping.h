#pragma once

#include "engine/input/mappings/VzGamepadMapping.h"

namespace vudizi::input::mappings {

// Its trigger axes carry the triggers one way only: raw 4 and 5 read back as no input.
class PS4Mapping : public VzGamepadMapping {
public:
    void initValues() override;
    [[nodiscard]] int32_t getID(int32_t rawID) const override;
    [[nodiscard]] int32_t getRawID(int32_t inputID) const override;
    [[nodiscard]] std::optional<std::string> getInputLabel(int32_t inputID) const override;
};

} // namespace vudizi::input::mappings
