#pragma once

#include "engine/addons/ui/VzBaseMultiInput.h"

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::addons::ui {

// A pad binding; input and companions are pad input ids, turned into the pad's own button ids
// by its mapping. Without a pad every check answers false.
class VzMultiGamepad : public VzBaseMultiInput {
public:
    Ref<input::VzGamepad> gamepad;

    VzMultiGamepad() = default;
    ~VzMultiGamepad() override = default;
    void construct(const Ref<input::VzGamepad>& gamepad, int32_t input, Codes combos = std::nullopt,
                   Codes forbiddens = std::nullopt);

    void destroy() override;
    [[nodiscard]] bool checkJustPressed() const override;
    [[nodiscard]] bool checkJustReleased() const override;
    [[nodiscard]] bool checkPressed() const override;
    [[nodiscard]] bool checkCombos(bool value) const override;
    [[nodiscard]] bool checkForbiddens(bool value) const override;
};

} // namespace vudizi::addons::ui
