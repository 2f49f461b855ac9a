#pragma once

#include "kit/Ref.h"
#include "engine/input/VzBaseGamepadList.h"
#include "engine/input/VzGamepadButton.h"
#include "engine/input/VzGamepadModel.h"
#include "engine/input/VzInputState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vudizi::input {

class VzGamepadManager;

// One connected controller: buttons by raw id, axis slots and the state queries the action
// layer reads. The device feed and the per-model mapping tables come with the gamepad layer;
// until then logical ids map to raw ids one to one and the sticks read axis slots 0-1 and 2-3.
class VzGamepad : public RefCounted {
public:
    int32_t id = 0;
    VzGamepadModel model = VzGamepadModel::XINPUT;
    bool connected = true;
    Ref<VzBaseGamepadList> pressed;
    Ref<VzBaseGamepadList> released;
    Ref<VzBaseGamepadList> justPressed;
    Ref<VzBaseGamepadList> justReleased;
    // Null after destroy.
    std::optional<std::vector<double>> axis;
    VzGamepadManager* manager = nullptr;
    double _deadZone = 0.15;
    // Null after destroy; absent entries are holes.
    std::optional<std::vector<Ref<VzGamepadButton>>> buttons;

    void construct(int32_t id, VzGamepadManager* manager, std::optional<VzGamepadModel> model = std::nullopt);

    [[nodiscard]] double get_deadZone() const;
    double set_deadZone(double value) { return _deadZone = value; }

    void update();
    void reset();
    void destroy();

    [[nodiscard]] Ref<VzGamepadButton> getButton(int32_t rawID);
    [[nodiscard]] bool checkStatus(int32_t inputID, VzInputState state) const;
    [[nodiscard]] bool checkStatusRaw(int32_t rawID, VzInputState state) const;
    [[nodiscard]] bool anyButton(VzInputState state = VzInputState::PRESSED) const;
    [[nodiscard]] bool anyInput() const;
    [[nodiscard]] double getAxisValue(int32_t rawID) const;
    [[nodiscard]] double getAxisRaw(int32_t rawID) const;
    [[nodiscard]] double getAxis(int32_t inputID) const;
    [[nodiscard]] double getXAxis(int32_t stickID) const;
    [[nodiscard]] double getYAxis(int32_t stickID) const;

    [[nodiscard]] int32_t getRawID(int32_t inputID) const noexcept { return inputID; }

private:
    [[nodiscard]] const VzGamepadButton* buttonAt(int32_t rawID) const;
};

} // namespace vudizi::input
