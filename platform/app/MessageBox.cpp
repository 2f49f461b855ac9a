#include "platform/app/MessageBox.h"

#include <SDL.h>

namespace platform {

bool showErrorBox(const std::string& title, const std::string& message) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // The headless drivers have no way to show a box; SDL would only fail after probing.
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

} // namespace platform
