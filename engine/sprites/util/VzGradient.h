/*
 * Declares the gradient helpers and the record that carries a gradient's geometry and stops from
 * the calculation to the renderer. By default a gradient runs top to bottom (rotation 90) in
 * single-row steps.
 */
#pragma once

#include "engine/core/VzColor.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vudizi {
// A forward declaration is enough, since the class is named here only through pointers and Ref.
class VzSprite;
}

namespace vudizi::util {

// Parallel lists plus the transform. With fewer than two colours, ratio is longer than alpha, so a
// reader must cut both to the shorter length.
struct VzGradientMatrix {
    platform::Matrix matrix;
    // Stop positions from 0 to 255, in ascending order.
    std::vector<int32_t> ratio;
    // One opacity per input colour, scaled from 0..255 to 0..1.
    std::vector<double> alpha;
};

// Linear multi-colour gradients rendered through the vector renderer. Each call renders anew, so
// callers build gradients once, not per frame.
class VzGradient {
public:
    // The class holds no state and is used through its static methods alone.
    VzGradient() = delete;

    [[nodiscard]] static VzGradientMatrix createGradientMatrix(int32_t width, int32_t height,
                                                               std::span<const VzColor> colors,
                                                               uint32_t chunkSize = 1, int32_t rotation = 90);
    [[nodiscard]] static Ref<platform::BitmapData>
    createGradientBitmapData(uint32_t width, uint32_t height, std::span<const VzColor> colors,
                             uint32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
    // Yields one entry per bitmap row; a height of 0 still yields one.
    [[nodiscard]] static std::vector<VzColor>
    createGradientArray(uint32_t width, uint32_t height, std::span<const VzColor> colors,
                        uint32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
    // Modifies dest in place and returns the same reference; a null dest comes straight back.
    static Ref<platform::BitmapData>
    overlayGradientOnBitmapData(const Ref<platform::BitmapData>& dest, uint32_t width, uint32_t height,
                                std::span<const VzColor> colors, int32_t destX = 0, int32_t destY = 0,
                                uint32_t chunkSize = 1, int32_t rotation = 90, bool interpolate = true);
    [[nodiscard]] static Ref<VzSprite> createGradientVzSprite(uint32_t width, uint32_t height,
                                                              std::span<const VzColor> colors,
                                                              uint32_t chunkSize = 1, int32_t rotation = 90,
                                                              bool interpolate = true);
    // The caller keeps ownership of dest, which is returned for chaining.
    static VzSprite* overlayGradientOnVzSprite(VzSprite* dest, uint32_t width, uint32_t height,
                                               std::span<const VzColor> colors, int32_t destX = 0,
                                               int32_t destY = 0, uint32_t chunkSize = 1,
                                               int32_t rotation = 90, bool interpolate = true);
};

} // namespace vudizi::util
