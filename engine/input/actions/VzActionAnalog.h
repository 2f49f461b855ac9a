/*
 * Declares the analog kind of action, which adds coordinates and a typed callback to the base's
 * polling. Inputs are bound through chained add calls, after which update or check evaluates them,
 * and get_x and get_y read what the firing input left behind. construct sets the type and name, so
 * it belongs before any of this.
 */
#pragma once

#include "engine/input/actions/VzAction.h"
#include "engine/input/actions/VzActionAxis.h"
#include "engine/input/actions/VzInputDeviceID.h"
#include "kit/Delegate.h"

namespace vudizi::input::actions {

// An action that also carries the x and y of the input that fired in this evaluation.
class VzActionAnalog : public VzAction {
public:
    using Callback = Delegate<void(VzActionAnalog&)>;

    // May be null; check tests it before the call.
    Callback callback;

    void construct(std::string name = {}, Callback callback = nullptr);

    // Falls back to 0 when no input has supplied a value, so 0 alone does not tell rest from
    // absence.
    [[nodiscard]] double get_x() const noexcept { return _x.value_or(0.0); }
    [[nodiscard]] double get_y() const noexcept { return _y.value_or(0.0); }

    VzActionAnalog& add(const Ref<VzActionInput>& input);
    // With the default axis EITHER, movement on one axis is enough to satisfy a PRESSED trigger.
    VzActionAnalog& addGamepad(int32_t inputID, VzInputState trigger, int32_t axis = VzActionAxis::EITHER,
                               int32_t gamepadID = VzInputDeviceID::FIRST_ACTIVE);
    VzActionAnalog& addMouseMotion(VzInputState trigger, int32_t axis = VzActionAxis::EITHER,
                                   int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                   bool invertX = false);
    VzActionAnalog& addMousePosition(VzInputState trigger, int32_t axis = VzActionAxis::EITHER);
    VzActionAnalog& addMouseClickAndDragMotion(int32_t buttonID, VzInputState trigger,
                                               int32_t axis = VzActionAxis::EITHER,
                                               int32_t pixelsPerUnit = 10, double deadZone = 0.1,
                                               bool invertY = false, bool invertX = false);

    bool check() override;
    void update() override;
    void destroy() override;
    [[nodiscard]] std::string toString() const override;
};

} // namespace vudizi::input::actions
