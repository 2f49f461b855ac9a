/*
 * Declares the collection for a single image, reached through static factories rather than by
 * filling one by hand. Each factory needs a graphic, directly or through a source asset or frame,
 * and answers with a collection belonging to it. The lookups are public too, for callers that want
 * an existing collection or null without making one.
 */
#pragma once

#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/frames/VzFramesCollection.h"

namespace vudizi::graphics::frames {

// A collection of exactly one frame: a whole graphic, a region of it or an empty frame. Found
// again per graphic, rectangle and border instead of made twice.
class VzImageFrame : public VzFramesCollection {
public:
    void construct(VzGraphic* parent, Ref<math::VzPoint> border = nullptr);

    // Null while no frame has been added, as right after construct.
    [[nodiscard]] Ref<VzFrame> get_frame() const { return frames.empty() ? nullptr : frames.front(); }

    [[nodiscard]] static Ref<VzImageFrame> fromEmptyFrame(const Ref<VzGraphic>& graphic,
                                                          const Ref<math::VzRect>& frameRect);
    [[nodiscard]] static Ref<VzImageFrame> fromFrame(const Ref<VzFrame>& source);
    [[nodiscard]] static Ref<VzImageFrame> fromImage(const VzGraphicAsset& source);
    [[nodiscard]] static Ref<VzImageFrame> fromGraphic(const Ref<VzGraphic>& graphic,
                                                       Ref<math::VzRect> region = nullptr);
    [[nodiscard]] static Ref<VzImageFrame> fromRectangle(const VzGraphicAsset& source,
                                                         Ref<math::VzRect> region = nullptr);
    [[nodiscard]] static Ref<VzImageFrame>
    fromBitmapAddSpacesAndBorders(const VzGraphicAsset& source, const Ref<math::VzPoint>& border,
                                  const Ref<math::VzRect>& region = nullptr);
    [[nodiscard]] static Ref<VzImageFrame> fromFrameAddSpacesAndBorders(const Ref<VzFrame>& source,
                                                                        const Ref<math::VzPoint>& border);
    // A null border is taken as 0, 0. Calls putWeak on the rectangle and border, whether or not
    // something is found.
    [[nodiscard]] static Ref<VzImageFrame> findFrame(const Ref<VzGraphic>& graphic,
                                                     const Ref<math::VzRect>& frameRect,
                                                     Ref<math::VzPoint> frameBorder = nullptr);
    [[nodiscard]] static Ref<VzImageFrame> findEmptyFrame(const Ref<VzGraphic>& graphic,
                                                          const Ref<math::VzRect>& frameRect);

    // Has the same effect on its arguments as findFrame, and both must be non-null.
    [[nodiscard]] bool equals(const Ref<math::VzRect>& rect, const Ref<math::VzPoint>& border) const;
    // Leaves this collection as it is and returns another one, whose border is the sum of both.
    Ref<VzFramesCollection> addBorder(const Ref<math::VzPoint>& border) override;
    void destroy() override;
};

} // namespace vudizi::graphics::frames
