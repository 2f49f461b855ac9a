#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/frames/VzFrameAngle.h"
#include "engine/graphics/frames/VzFrameType.h"
#include "kit/Ref.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics {
class VzGraphic;
}

namespace vudizi::graphics::frames {

// One picture cut from a graphic: a rectangle of its bitmap, the untrimmed picture's size, where
// the rectangle sits in it, and how the pixels lie turned or mirrored in the sheet.
class VzFrame : public RefCounted, public util::IVzDestroyable {
public:
    using Matrix6 = std::array<double, 6>;

    // What drawing a frame reads comes first, the rectangle it draws among it, so that a sprite's
    // frame costs it two lines of memory a draw rather than four spread over the object.
    // The graphic owns its collections and they own their frames, so this is no owning reference.
    VzGraphic* parent = nullptr;
    VzFrameType type = VzFrameType::REGULAR;
    VzFrameAngle angle = VzFrameAngle::ANGLE_0;
    bool flipX = false;
    bool flipY = false;
    std::optional<Matrix6> tileMatrix;

private:
    Ref<math::VzRect> _frame;

public:
    platform::Point point1;
    platform::Point point2;
    platform::Rectangle rect;
    math::VzMatrix matrix;
    std::optional<std::string> name;
    Ref<math::VzPoint> sourceSize;
    Ref<math::VzPoint> offset;
    std::optional<Matrix6> blitMatrix;

    void construct(VzGraphic* parent, VzFrameAngle angle = VzFrameAngle::ANGLE_0, bool flipX = false,
                   bool flipY = false);

    [[nodiscard]] const Ref<math::VzRect>& get_frame() const noexcept { return _frame; }
    // Keeps the rectangle object itself and recomputes uv against the parent's size.
    const Ref<math::VzRect>& set_frame(const Ref<math::VzRect>& value);
    // Left, top, right, bottom (not width and height) in texture space.
    [[nodiscard]] const Ref<math::VzRect>& get_uv() const noexcept { return _uv; }

    void cacheFrameMatrix();
    math::VzMatrix& prepareBlitMatrix(math::VzMatrix& matrix, bool useOffset = true) const;
    math::VzMatrix& rotateAndFlip(math::VzMatrix& matrix, VzFrameAngle rotation = VzFrameAngle::ANGLE_0,
                                  bool flipX = false, bool flipY = false) const;
    math::VzMatrix& prepareTransformedBlitMatrix(math::VzMatrix& matrix,
                                                 VzFrameAngle rotation = VzFrameAngle::ANGLE_0,
                                                 bool flipX = false, bool flipY = false) const;
    math::VzMatrix& prepareMatrix(math::VzMatrix& matrix, VzFrameAngle rotation = VzFrameAngle::ANGLE_0,
                                  bool flipX = false, bool flipY = false) const;
    math::VzMatrix& fillBlitMatrix(math::VzMatrix& matrix) const;

    Ref<platform::BitmapData> paint(Ref<platform::BitmapData> bitmap = nullptr,
                                    const platform::Point* point = nullptr, bool mergeAlpha = false,
                                    bool disposeIfBigger = false);
    Ref<platform::BitmapData> paintRotatedAndFlipped(Ref<platform::BitmapData> bitmap = nullptr,
                                                     const platform::Point* point = nullptr,
                                                     VzFrameAngle rotation = VzFrameAngle::ANGLE_0,
                                                     bool flipX = false, bool flipY = false,
                                                     bool mergeAlpha = false, bool disposeIfBigger = false);
    Ref<platform::BitmapData> checkInputBitmap(Ref<platform::BitmapData> bitmap, const platform::Point& point,
                                               VzFrameAngle rotation = VzFrameAngle::ANGLE_0,
                                               bool mergeAlpha = false, bool disposeIfBigger = false);
    // The result lives in `rect` until the next call on this frame.
    const platform::Rectangle& getDrawFrameRect(const math::VzMatrix& matrix);
    Ref<VzFrame> subFrameTo(const Ref<math::VzRect>& rect, Ref<VzFrame> subFrame = nullptr);
    Ref<VzFrame> setBorderTo(const Ref<math::VzPoint>& border, Ref<VzFrame> frame = nullptr);
    Ref<VzFrame> clipTo(const Ref<math::VzRect>& rect, Ref<VzFrame> clippedFrame = nullptr);
    Ref<VzFrame> copyTo(Ref<VzFrame> clone = nullptr);
    void destroy() override;
    [[nodiscard]] std::string toString() const override;

    static void sort(std::vector<Ref<VzFrame>>& frames, int32_t prefixLength, int32_t postfixLength);
    // The same order for places in `frames` (each one a frame there), the places moved.
    static void sortPositions(std::vector<int32_t>& positions, std::span<const Ref<VzFrame>> frames,
                              int32_t prefixLength, int32_t postfixLength);
    [[nodiscard]] static int32_t sortByName(const VzFrame& frame1, const VzFrame& frame2,
                                            int32_t prefixLength, int32_t postfixLength);

private:
    // copyTo into an existing copy, done in place where that makes the same copy; tells whether it did.
    bool refreshCopy(VzFrame& clone);
    // Shared first step of clipTo and subFrameTo.
    Ref<VzFrame> takeTarget(Ref<VzFrame> target);
    // Turns a rectangle of the upright stored pixels back into the sheet and makes it the target's.
    void placeCut(VzFrame& target, const Ref<math::VzRect>& cut);
    // Makes the target empty when this frame has no pixels; tells whether it did.
    bool leaveEmpty(VzFrame& target) const;
    // The part of the upright stored pixels that an area covers, as a new pooled rectangle.
    [[nodiscard]] Ref<math::VzRect> storedPart(const Ref<math::VzRect>& area) const;
    // Gives the target that part at the offset plus this frame's, or makes it empty when the part
    // has no area.
    void placePart(VzFrame& target, const Ref<math::VzRect>& part, double offsetX, double offsetY);

    Ref<math::VzRect> _uv;
};

} // namespace vudizi::graphics::frames
