/*
 * Keeps one GameInputDevice for each open SDL game controller and feeds it from SDL's events.
 * After start() has brought up the controller subsystem, handleEvent() sends additions and
 * removals to added() and removed(), and writes axis and button changes straight into the device's
 * controls. The map _open ties these together: it is keyed by joystick instance id and holds the
 * SDL handle beside the device until removed() or stop() takes both out.
 */
#include "platform/app/GameInputFeed.h"

#include "platform/display/GameInput.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <type_traits>

namespace platform {

// The header keeps SDL's headers out and names the joystick instance ids by their type.
static_assert(std::is_same_v<SDL_JoystickID, std::int32_t>);

GameInputFeed::~GameInputFeed() { stop(); }

void GameInputFeed::start() {
    if (_started) return;
    // Buttons by position, not by the letters printed on them: the mapping tables expect that.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // On failure _started stays false, so added() ignores controllers and stop() does not quit a
    // subsystem that never came up.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    _started = true;
}

void GameInputFeed::stop() {
    if (!_started) return;
    // The map is emptied before the devices are withdrawn, so deviceOf() no longer finds an entry
    // whose controller is about to be closed.
    auto open = std::move(_open);
    _open.clear();
    for (auto& [instance, entry] : open) {
        GameInput::removeDevice(entry.device);
        SDL_GameControllerClose(entry.controller);
    }
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _started = false;
}

double GameInputFeed::axisValue(int16_t raw) {
    // The raw range is lopsided: 32767 gives exactly 1.0, but -32768 gives about -1.00003, which
    // the clamp brings back to -1.
    return std::clamp(static_cast<double>(raw) / 32767.0, -1.0, 1.0);
}

bool GameInputFeed::handleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED: added(event.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED: removed(event.cdevice.which); return true;
    case SDL_CONTROLLERAXISMOTION:
        if (auto* device = deviceOf(event.caxis.which))
            if (auto* control = device->getControlAt(event.caxis.axis))
                control->setValue(axisValue(event.caxis.value));
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // Buttons follow the axes in the control list, so button 0 is control 6. The bound skips
        // buttons SDL knows beyond the device's own.
        if (event.cbutton.button < GameInputDevice::NUM_BUTTONS)
            if (auto* device = deviceOf(event.cbutton.which))
                if (auto* control = device->getControlAt(GameInputDevice::NUM_AXES + event.cbutton.button))
                    control->setValue(event.cbutton.state == SDL_PRESSED ? 1.0 : 0.0);
        return true;
    default: return false;
    }
}

void GameInputFeed::added(int32_t deviceIndex) {
    if (!_started) return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) return;
    const SDL_JoystickID instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    // Controllers present at start-up arrive as additions too: each is listed once.
    if (_open.count(instance)) {
        // SDL counts the opens of a controller, so this undoes only the open above and the listed
        // entry keeps its handle.
        SDL_GameControllerClose(controller);
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    auto device = vudizi::make<GameInputDevice>(std::to_string(instance), name ? name : "");
    // The current positions are filled in before addDevice(), so a stick already held over is
    // right from the start.
    for (int32_t axis = 0; axis < GameInputDevice::NUM_AXES; ++axis)
        device->getControlAt(axis)->value =
            axisValue(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis)));
    for (int32_t button = 0; button < GameInputDevice::NUM_BUTTONS; ++button)
        device->getControlAt(GameInputDevice::NUM_AXES + button)->value =
            SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)) ? 1.0
                                                                                                   : 0.0;
    _open[instance] = Entry{controller, device};
    GameInput::addDevice(device);
}

void GameInputFeed::removed(JoystickId instance) {
    const auto found = _open.find(instance);
    if (found == _open.end()) return;
    // Moved out before the erase, so the handle and the device reference outlive the map entry.
    Entry entry = std::move(found->second);
    _open.erase(found);
    GameInput::removeDevice(entry.device);
    SDL_GameControllerClose(entry.controller);
}

GameInputDevice* GameInputFeed::deviceOf(JoystickId instance) const {
    const auto found = _open.find(instance);
    return found == _open.end() ? nullptr : found->second.device.get();
}

} // namespace platform
