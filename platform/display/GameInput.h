#pragma once

#include "kit/Ref.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/GameInputDevice.h"

#include <cstdint>
#include <vector>

namespace platform {

// The display kit's game-input object. The device list is class-wide; every GameInput object
// hears "deviceAdded" and "deviceRemoved". Main thread only.
class GameInput : public EventDispatcher {
public:
    GameInput();
    ~GameInput() override;

    [[nodiscard]] static int32_t get_numDevices();
    // Null outside the list.
    [[nodiscard]] static GameInputDevice* getDeviceAt(int32_t index);

    // The window layer's side: lists a device once (a second add of the same object changes
    // nothing) and tells every GameInput object; a removal of a listed device unlists it first.
    static void addDevice(const vudizi::Ref<GameInputDevice>& device);
    static void removeDevice(const vudizi::Ref<GameInputDevice>& device);

private:
    static void dispatchToAll(std::string_view type, const vudizi::Ref<GameInputDevice>& device);
    static std::vector<vudizi::Ref<GameInputDevice>>& devices();
    static std::vector<GameInput*>& instances();
};

} // namespace platform
