#pragma once

#include "engine/input/actions/DigitalActionData.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vudizi::input::actions {

// The action layer's controller-service facade. No service is connected in this program, so
// every answer is the one for "no controller": handles are -1 and nothing ever fires.
class VzSteamController {
public:
    using Callback = Delegate<void()>;

    static constexpr double CONTROLLER_CONNECT_POLL_TIME = 0.25;
    static constexpr double ORIGIN_DATA_POLL_TIME = 1.0;
    static std::vector<int32_t> controllers;
    static Callback onControllerConnect;
    static Callback onOriginUpdate;

    [[nodiscard]] static int32_t get_MAX_CONTROLLERS() noexcept { return 0; }
    [[nodiscard]] static int32_t get_MAX_ORIGINS() noexcept { return 0; }

    static void init() { controllers.clear(); }
    static void clear() {}
    [[nodiscard]] static int32_t getActionSetHandle(std::string_view) noexcept { return -1; }
    [[nodiscard]] static int32_t getDigitalActionHandle(std::string_view) noexcept { return -1; }
    [[nodiscard]] static int32_t getAnalogActionHandle(std::string_view) noexcept { return -1; }
    [[nodiscard]] static int32_t getCurrentActionSet(int32_t) noexcept { return -1; }
    [[nodiscard]] static int32_t getFirstActiveHandle() noexcept { return -1; }
    static void activateActionSet(int32_t, int32_t) noexcept {}
    [[nodiscard]] static std::vector<int32_t> getConnectedControllers() { return {}; }
    [[nodiscard]] static Ref<_VzSteamController::DigitalActionData> getDigitalActionData(int32_t, int32_t) {
        return make<_VzSteamController::DigitalActionData>(false, false);
    }
    // The analog record is never filled without a service.
    [[nodiscard]] static RefCounted* getAnalogActionData(int32_t, int32_t, RefCounted*) noexcept {
        return nullptr;
    }
};

} // namespace vudizi::input::actions
