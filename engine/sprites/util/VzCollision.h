#pragma once

#include "kit/Ref.h"

#include <cstdint>

namespace vudizi {
class VzCamera;
class VzSprite;
namespace group {
template <class T> class VzTypedGroup;
}
class VzBasic;
} // namespace vudizi

namespace vudizi::util {

// Pixel-perfect tests on the alpha of the sprites' current frame pixels, and walls around a camera.
// Shares its scratch objects between calls: main thread only, not reentrant.
class VzCollision {
public:
    VzCollision() = delete;

    [[nodiscard]] static bool pixelPerfectCheck(VzSprite* contact, VzSprite* target,
                                                int32_t alphaTolerance = 1, VzCamera* camera = nullptr);
    [[nodiscard]] static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, VzSprite* target,
                                                     int32_t alphaTolerance = 1);
    [[nodiscard]] static Ref<group::VzTypedGroup<VzBasic>>
    createCameraWall(VzCamera* camera, bool placeOutside, int32_t thickness, bool adjustWorldBounds = false);
};

} // namespace vudizi::util
