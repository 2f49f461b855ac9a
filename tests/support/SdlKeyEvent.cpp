#include "tests/support/SdlKeyEvent.h"

namespace vztest {

SDL_Event sdlKeyEvent(uint32_t windowID, SDL_Scancode scancode, uint16_t mod, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowID;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    e.key.keysym.mod = mod;
    return e;
}

} // namespace vztest
