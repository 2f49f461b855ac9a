/*
 * Clears the bitmaps even when the base call returns early for lack of a captured library.
 */
#include "modloader/backends/DisplayKitBackend.h"

#include "platform/display/Assets.h"

namespace modlayer::backends {

void DisplayKitBackend::clearCache() {
    WindowKitBackend::clearCache();
    platform::Assets::cache.clear();
}

} // namespace modlayer::backends
