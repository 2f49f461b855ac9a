#pragma once

#include "engine/core/VzColor.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace vudizi::util {

// Pixel tools for loading time: padding sheets, baking rotations, replacing and comparing colours.
class VzBitmapDataUtil {
public:
    VzBitmapDataUtil() = delete;

    static math::VzMatrix matrix;

    // Blends sourceRect of source onto dest at destPoint with per-channel weights of 0 to 256;
    // the rectangle and the point are clipped in place.
    static void merge(const platform::BitmapData& source, platform::Rectangle& sourceRect,
                      platform::BitmapData& dest, platform::Point& destPoint, int32_t redMultiplier,
                      int32_t greenMultiplier, int32_t blueMultiplier, int32_t alphaMultiplier);
    [[nodiscard]] static int32_t mergeColorComponent(int32_t source, int32_t dest, int32_t multiplier);
    // 0 when equal, -3 for different widths, -4 for different heights, else the difference bitmap.
    [[nodiscard]] static Dynamic compare(const Ref<platform::BitmapData>& bitmap1,
                                         const Ref<platform::BitmapData>& bitmap2);
    [[nodiscard]] static int32_t getDiff(int32_t value1, int32_t value2);
    [[nodiscard]] static double getMemorySize(const platform::BitmapData& bitmap);
    [[nodiscard]] static std::optional<std::vector<Ref<math::VzPoint>>>
    replaceColor(platform::BitmapData& bitmap, VzColor color, VzColor newColor, bool fetchPositions = false,
                 const Ref<math::VzRect>& rect = nullptr);
    // Throws Error for a frame size below one pixel.
    [[nodiscard]] static Ref<platform::BitmapData>
    addSpacesAndBorders(const Ref<platform::BitmapData>& bitmap,
                        const Ref<math::VzPoint>& frameSize = nullptr,
                        const Ref<math::VzPoint>& spacing = nullptr,
                        const Ref<math::VzPoint>& border = nullptr, Ref<math::VzRect> region = nullptr);
    static const Ref<platform::BitmapData>& copyBorderPixels(const Ref<platform::BitmapData>& bitmap,
                                                             int32_t frameWidth, int32_t frameHeight,
                                                             int32_t spaceX, int32_t spaceY, int32_t borderX,
                                                             int32_t borderY, int32_t horizontalFrames,
                                                             int32_t verticalFrames);
    // Throws Error for fewer than one frame.
    [[nodiscard]] static Ref<platform::BitmapData> generateRotations(const Ref<platform::BitmapData>& brush,
                                                                     int32_t frames = 16,
                                                                     bool antiAliasing = false,
                                                                     bool autoBuffer = false);
};

} // namespace vudizi::util
