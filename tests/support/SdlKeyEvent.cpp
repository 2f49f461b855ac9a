/*
 * Builds SDL input events by hand from a zeroed SDL_Event, so fields not set here, such as the
 * timestamp, stay zero. For keys and the button, the event type and the state field are both
 * chosen from the same flag and so agree.
 */
#include "tests/support/SdlKeyEvent.h"

namespace vztest {

SDL_Event sdlKeyEvent(uint32_t windowID, SDL_Scancode scancode, uint16_t mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowID;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    // The keycode comes from SDL's current key map, so handlers that look at either code see the
    // same key.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event sdlMouseMotion(uint32_t windowID, int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowID;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event sdlLeftButton(uint32_t windowID, bool down, int32_t x, int32_t y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // One click, so a press is not taken for a double click.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event sdlMouseWheel(uint32_t windowID, int32_t amount) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.windowID = windowID;
    e.wheel.y = amount;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    return e;
}

} // namespace vztest
