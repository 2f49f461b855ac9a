/*
 * Shows, hides and queries the cursor through SDL_ShowCursor, so SDL holds the state.
 */
#include "platform/display/Mouse.h"

#include <SDL.h>

namespace platform {

void Mouse::show() { SDL_ShowCursor(SDL_ENABLE); }

void Mouse::hide() { SDL_ShowCursor(SDL_DISABLE); }

bool Mouse::isShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

} // namespace platform
