#pragma once

#include "engine/addons/ui/VzBaseMultiInput.h"

namespace vudizi::addons::ui {

// A keyboard binding, read through the engine keyboard; input and companions are key codes.
class VzMultiKey : public VzBaseMultiInput {
public:
    VzMultiKey() = default;
    ~VzMultiKey() override = default;
    void construct(int32_t input, Codes combos = std::nullopt, Codes forbiddens = std::nullopt);

    [[nodiscard]] bool checkJustPressed() const override;
    [[nodiscard]] bool checkJustReleased() const override;
    [[nodiscard]] bool checkPressed() const override;
    [[nodiscard]] bool checkCombos(bool value) const override;
    [[nodiscard]] bool checkForbiddens(bool value) const override;
};

} // namespace vudizi::addons::ui
