#pragma once

#include "kit/Ref.h"
#include "engine/core/VzSignal.h"
#include "engine/input/IVzInputManager.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzInputState.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vudizi::input {

// The engine's gamepad manager: pads by id and by slot, their per-step update and the
// connection signals. The platform's device events are wired in by the gamepad layer.
class VzGamepadManager : public IVzInputManager {
public:
    using PadSignal = util::VzSignal1<Ref<VzGamepad>>;

    Ref<VzGamepad> firstActive;
    Ref<VzGamepad> lastActive;
    std::optional<double> globalDeadZone;
    Ref<PadSignal> deviceConnected;
    Ref<PadSignal> deviceDisconnected;
    // Null after destroy; holes where no pad has that id.
    std::optional<std::vector<Ref<VzGamepad>>> _gamepads;
    std::vector<Ref<VzGamepad>> _activeGamepads;

    void construct();

    [[nodiscard]] int32_t get_numActiveGamepads() const;
    Ref<VzGamepad> createByID(int32_t id, std::optional<VzGamepadModel> model = std::nullopt);
    void removeByID(int32_t id);
    [[nodiscard]] Ref<VzGamepad> getByID(int32_t slot) const;
    [[nodiscard]] Ref<VzGamepad> getFirstActiveGamepad() const;
    [[nodiscard]] int32_t getFirstActiveGamepadID() const;
    [[nodiscard]] bool anyButton(VzInputState state = VzInputState::PRESSED) const;
    [[nodiscard]] bool anyInput() const;
    [[nodiscard]] bool anyHasState(int32_t id, VzInputState state) const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;
};

} // namespace vudizi::input
