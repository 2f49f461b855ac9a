#pragma once

#include "kit/Ref.h"
#include "platform/display/GameInputDevice.h"

#include <cstdint>
#include <unordered_map>

// SDL's types as SDL declares them: the readers of this header (the application, and all that
// include it) need not parse SDL's headers.
union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace platform {

// Turns SDL's game-controller events into the display kit's game-input devices: controls 0-5
// are the axes scaled to -1 .. 1, controls 6-20 the buttons in SDL's order (A, B, X, Y, back,
// guide, start, stick clicks, shoulders, the four directions). A device is known by its
// joystick instance id, which the removal carries; additions carry a device index instead.
class GameInputFeed {
public:
    GameInputFeed() = default;
    ~GameInputFeed();
    GameInputFeed(const GameInputFeed&) = delete;
    GameInputFeed& operator=(const GameInputFeed&) = delete;

    // Controllers are optional: when SDL cannot start them the game runs on the keyboard.
    void start();
    void stop();
    // True when the event was a game-controller event.
    bool handleEvent(const SDL_Event& event);

    [[nodiscard]] static double axisValue(int16_t raw);

private:
    // SDL_JoystickID (the source checks that they are the same type).
    using JoystickId = std::int32_t;

    struct Entry {
        SDL_GameController* controller = nullptr;
        vudizi::Ref<GameInputDevice> device;
    };

    void added(int32_t deviceIndex);
    void removed(JoystickId instance);
    [[nodiscard]] GameInputDevice* deviceOf(JoystickId instance) const;

    bool _started = false;
    std::unordered_map<JoystickId, Entry> _open;
};

} // namespace platform
