#pragma once

#include "engine/core/VzSignal.h"
#include "engine/input/IVzInputManager.h"
#include "engine/input/VzGamepad.h"
#include "engine/input/VzGamepadAnalogStick.h"
#include "engine/input/VzInputState.h"
#include "kit/Ref.h"
#include "platform/display/GameInput.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace platform {
class Event;
}

namespace vudizi::input {

// The engine's gamepad manager: one pad per game-input device, kept by id (the device's place in
// the platform's list when it arrived) and by slot (order of arrival, freed slots reused).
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

    // Listens to the process-wide game-input object until destroy, which its listeners' hold on
    // it makes necessary to let it go.
    void construct();

    [[nodiscard]] int32_t get_numActiveGamepads() const;
    void onDeviceAdded(platform::Event& event);
    void onDeviceRemoved(platform::Event& event);
    void addGamepad(const Ref<platform::GameInputDevice>& device);
    void removeGamepad(const Ref<platform::GameInputDevice>& device);
    Ref<VzGamepad> createByID(int32_t id, std::optional<VzGamepadModel> model = std::nullopt);
    void removeByID(int32_t id);
    [[nodiscard]] static int32_t findGamepadIndex(const platform::GameInputDevice* device);
    [[nodiscard]] static VzGamepadModel getModelFromDeviceName(std::optional<std::string_view> name);

    [[nodiscard]] Ref<VzGamepad> getByID(int32_t slot) const;
    [[nodiscard]] Ref<VzGamepad> getFirstActiveGamepad() const;
    [[nodiscard]] int32_t getFirstActiveGamepadID() const;
    std::vector<Ref<VzGamepad>> getActiveGamepads(std::vector<Ref<VzGamepad>> into = {}) const;
    std::vector<int32_t> getActiveGamepadIDs(std::vector<int32_t> into = {}) const;
    [[nodiscard]] bool anyButton(VzInputState state = VzInputState::PRESSED) const;
    [[nodiscard]] bool anyInput() const;
    [[nodiscard]] bool anyHasState(int32_t id, VzInputState state) const;
    [[nodiscard]] bool anyPressed(int32_t id) const { return anyHasState(id, VzInputState::PRESSED); }
    [[nodiscard]] bool anyJustPressed(int32_t id) const {
        return anyHasState(id, VzInputState::JUST_PRESSED);
    }
    [[nodiscard]] bool anyJustReleased(int32_t id) const {
        return anyHasState(id, VzInputState::JUST_RELEASED);
    }
    [[nodiscard]] double anyMovedXAxis(const VzGamepadAnalogStick* stick) const;
    [[nodiscard]] double anyMovedYAxis(const VzGamepadAnalogStick* stick) const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    void destroy() override;

    // The platform's game-input object, made once for the class and kept to the end of the
    // process, so that a manager released during exit can still unregister.
    [[nodiscard]] static platform::GameInput& gameInput();

private:
    [[nodiscard]] bool isListed(const platform::GameInputDevice* device) const;
    [[nodiscard]] int32_t firstFreeID() const;
};

} // namespace vudizi::input
