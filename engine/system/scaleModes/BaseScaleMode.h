#pragma once

#include "engine/core/Ref.h"
#include "engine/core/VzPoint.h"

#include <cstdint>

namespace vudizi::system::scaleModes {

// Fits the game to the window: stage pixels per game pixel in scale.
class BaseScaleMode : public RefCounted {
public:
    BaseScaleMode() = default;
    void construct();

    Ref<math::VzPoint> scale;

    virtual void onMeasure(int32_t width, int32_t height);
};

} // namespace vudizi::system::scaleModes
