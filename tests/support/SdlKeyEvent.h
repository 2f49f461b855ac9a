#pragma once

#include <SDL.h>

#include <cstdint>

namespace vztest {

// The SDL event of a key of a US keyboard going down or up in the window, as the window kit
// sends it.
[[nodiscard]] SDL_Event sdlKeyEvent(uint32_t windowID, SDL_Scancode scancode, uint16_t mod, bool down);

} // namespace vztest
