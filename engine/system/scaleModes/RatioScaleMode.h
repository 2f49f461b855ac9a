#pragma once

#include "engine/system/scaleModes/BaseScaleMode.h"

namespace vudizi::system::scaleModes {

// Keeps the game's aspect ratio: letterboxed inside the window, or, with fillScreen, covering
// it and cut on the longer side.
class RatioScaleMode : public BaseScaleMode {
public:
    bool fillScreen = false;

    void construct(bool fillScreen = false) {
        BaseScaleMode::construct();
        this->fillScreen = fillScreen;
    }
    void updateGameSize(int32_t width, int32_t height) override;
};

} // namespace vudizi::system::scaleModes
