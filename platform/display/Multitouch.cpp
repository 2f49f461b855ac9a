#include "platform/display/Multitouch.h"

#include <SDL.h>

namespace platform {

int32_t Multitouch::get_maxTouchPoints() {
    // SDL reports touch devices but not how many fingers each follows; the layer follows any
    // number, so it answers the usual ten-finger limit of touch screens when a device exists.
    return SDL_GetNumTouchDevices() > 0 ? 10 : 0;
}

} // namespace platform
