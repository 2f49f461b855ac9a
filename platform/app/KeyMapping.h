#pragma once

#include "platform/display/KeyboardEvent.h"

#include <SDL.h>

#include <cstdint>

namespace platform {

// Turns SDL key events into the display kit's key codes and character codes.
class KeyMapping {
public:
    // The kit's key code of a key: letters 65-90, digits 48-57, numeric pad 96-111, F1-F12
    // 112-123, arrows 37-40 and the others of the kit; 0 for a key the kit has no code for.
    // Letters and digits follow the keyboard layout; keys that type something else on this
    // layout fall back to the code of their position on a US keyboard.
    [[nodiscard]] static int32_t keyCode(SDL_Keycode sym, SDL_Scancode scancode);
    // The code of the character the key types with these modifiers (US shift pairs for ASCII
    // symbols, caps lock for letters, the numeric pad's characters with num lock on); 0 for keys
    // that type nothing.
    [[nodiscard]] static int32_t charCode(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod);
    [[nodiscard]] static KeyLocation location(SDL_Keycode sym, SDL_Scancode scancode);
    [[nodiscard]] static KeyboardEvent toEvent(const SDL_KeyboardEvent& key);
};

} // namespace platform
