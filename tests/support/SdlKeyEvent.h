#pragma once

#include <SDL.h>

#include <cstdint>

namespace vztest {

// The SDL event of a key of a US keyboard going down or up in the window, as the window kit
// sends it.
[[nodiscard]] SDL_Event sdlKeyEvent(uint32_t windowID, SDL_Scancode scancode, uint16_t mod, bool down);
// The pointer moving to (x, y) in the window, and the left button going down or up there.
[[nodiscard]] SDL_Event sdlMouseMotion(uint32_t windowID, int32_t x, int32_t y);
[[nodiscard]] SDL_Event sdlLeftButton(uint32_t windowID, bool down, int32_t x, int32_t y);
// The wheel turned by `amount` notches (positive away from the user).
[[nodiscard]] SDL_Event sdlMouseWheel(uint32_t windowID, int32_t amount);

} // namespace vztest
