#pragma once

#include "engine/addons/ui/StickInput.h"
#include "engine/addons/ui/VzMultiGamepad.h"

#include <optional>
#include <string_view>

namespace vudizi::addons::ui {

// One direction of a pad's analog stick as a binding: pressed while the axis is past the pad's
// dead zone in that direction. Its input code is the stick's id, so both directions of a stick
// are equal bindings.
class VzMultiGamepadAnalogStick : public VzMultiGamepad {
public:
    std::optional<StickInput> sInput;

    VzMultiGamepadAnalogStick() = default;
    ~VzMultiGamepadAnalogStick() override = default;
    void construct(const Ref<input::VzGamepad>& gamepad, const std::optional<StickInput>& sInput,
                   Codes combos = std::nullopt, Codes forbiddens = std::nullopt);

    void destroy() override;
    [[nodiscard]] bool checkJustPressed() const override;
    [[nodiscard]] bool checkJustReleased() const override;
    [[nodiscard]] bool checkPressed() const override;

    // "left_analog_stick_x_minus" and its seven siblings; none for any other name.
    [[nodiscard]] static std::optional<StickInput> getStickInput(std::string_view name);

private:
    // The raw axis id of the bound axis; none without a pad, a known stick or a mapping.
    [[nodiscard]] std::optional<int32_t> rawAxis() const;
    [[nodiscard]] bool pastDeadZone() const;
};

} // namespace vudizi::addons::ui
