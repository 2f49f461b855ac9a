#pragma once

#include "engine/core/VzHorizontalAlign.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzVerticalAlign.h"
#include "kit/Ref.h"

#include <cstdint>

namespace vudizi::system::scaleModes {

// Maps the window size to the size at which the game's picture is shown, the scale between
// game and window pixels, and where the game sits in the window. The base stretches the game
// over the whole window.
class BaseScaleMode : public RefCounted {
public:
    Ref<math::VzPoint> deviceSize;
    Ref<math::VzPoint> gameSize;
    Ref<math::VzPoint> scale;
    Ref<math::VzPoint> offset;
    // Write through the setters, which move the game at once.
    util::VzHorizontalAlign horizontalAlign = util::VzHorizontalAlign::CENTER;
    util::VzVerticalAlign verticalAlign = util::VzVerticalAlign::CENTER;

    void construct();

    void onMeasure(int32_t width, int32_t height);
    virtual void updateGameSize(int32_t width, int32_t height);
    void updateDeviceSize(int32_t width, int32_t height);
    void updateScaleOffset();
    void updateOffsetX();
    void updateOffsetY();
    void updateGamePosition();
    util::VzHorizontalAlign set_horizontalAlign(util::VzHorizontalAlign value);
    util::VzVerticalAlign set_verticalAlign(util::VzVerticalAlign value);
};

} // namespace vudizi::system::scaleModes
