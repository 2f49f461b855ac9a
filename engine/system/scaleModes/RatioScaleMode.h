#pragma once

#include "engine/system/scaleModes/BaseScaleMode.h"

namespace vudizi::system::scaleModes {

// Keeps the game's aspect ratio inside the window (the default scale mode).
class RatioScaleMode : public BaseScaleMode {
public:
    RatioScaleMode() = default;
    void construct(bool newFillScreen = false) {
        BaseScaleMode::construct();
        fillScreen = newFillScreen;
    }

    bool fillScreen = false;
};

} // namespace vudizi::system::scaleModes
