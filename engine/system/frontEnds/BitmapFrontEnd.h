#pragma once

#include "engine/core/Ref.h"

namespace vudizi::system::frontEnds {

// The graphics cache behind VzG::bitmap: the part the frame loop and the game reset call.
class BitmapFrontEnd : public RefCounted {
public:
    // Empties the cache (every game reset).
    void reset() {}
    // Drops the cached graphics that are neither persistent nor in use (every state switch).
    void clearCache() {}
    // The graphics context was rebuilt (a stage resize in the tile method).
    void onContext() {}
    void onAssetsReload() {}
};

} // namespace vudizi::system::frontEnds
