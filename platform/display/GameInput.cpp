/*
 * Keeps the class-wide lists of connected controllers and of living GameInput objects, and turns
 * each change of the first into an event for everyone in the second. The device list is changed
 * before the event goes out, so a listener that asks for the devices sees the new state.
 */
#include "platform/display/GameInput.h"

#include "platform/display/GameInputEvent.h"

#include <algorithm>

namespace platform {

std::vector<vudizi::Ref<GameInputDevice>>& GameInput::devices() {
    // Built on first use, so it does not depend on the order in which statics are initialised.
    static std::vector<vudizi::Ref<GameInputDevice>> list;
    return list;
}

std::vector<GameInput*>& GameInput::instances() {
    static std::vector<GameInput*> list;
    return list;
}

// A plain pointer, not a Ref: listing an object must not keep it alive, and the destructor takes
// it out.
GameInput::GameInput() { instances().push_back(this); }

GameInput::~GameInput() {
    auto& list = instances();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

int32_t GameInput::get_numDevices() { return static_cast<int32_t>(devices().size()); }

GameInputDevice* GameInput::getDeviceAt(int32_t index) {
    if (index < 0 || index >= get_numDevices()) return nullptr;
    return devices()[static_cast<std::size_t>(index)].get();
}

void GameInput::addDevice(const vudizi::Ref<GameInputDevice>& device) {
    if (!device) return;
    auto& list = devices();
    if (std::find(list.begin(), list.end(), device) != list.end()) return;
    list.push_back(device);
    dispatchToAll(GameInputEvent::DEVICE_ADDED, device);
}

void GameInput::removeDevice(const vudizi::Ref<GameInputDevice>& device) {
    auto& list = devices();
    const auto found = std::find(list.begin(), list.end(), device);
    if (!device || found == list.end()) return;
    list.erase(found);
    dispatchToAll(GameInputEvent::DEVICE_REMOVED, device);
}

void GameInput::dispatchToAll(std::string_view type, const vudizi::Ref<GameInputDevice>& device) {
    // A listener may create or destroy GameInput objects: walk a copy, keeping each one alive.
    std::vector<vudizi::Ref<GameInput>> targets;
    for (GameInput* input : instances()) targets.emplace_back(input);
    for (const auto& target : targets) {
        // A new event for each target, so nothing one dispatch leaves in it reaches the next.
        GameInputEvent event(type, device);
        target->dispatchEvent(event);
    }
}

} // namespace platform
