/*
 * Finds a one-frame collection already on a graphic, or makes one there. The factories that start
 * from a source asset turn it into a graphic through the bitmap front end and then follow
 * fromGraphic: look up first, and only on a miss make the collection and add its frame. Between
 * those two steps a collection has no frame, and the lookups pass over it in that state. findFrame
 * and equals end by calling putWeak on the rectangle and border they were given, so a caller that
 * needs either object afterwards must not pass a weak one.
 */
#include "engine/graphics/frames/VzImageFrame.h"

#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/sprites/util/VzBitmapDataUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include <cmath>

namespace vudizi::graphics::frames {

using math::VzPoint;
using math::VzRect;

namespace {

constexpr double EPSILON = 1e-7;

bool near(double a, double b) { return std::abs(a - b) <= EPSILON; }

bool sameRect(const VzRect& a, const VzRect& b) {
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}

bool samePoint(const VzPoint& a, const VzPoint& b) { return near(a.x, b.x) && near(a.y, b.y); }

// The result may be null; fromGraphic and fromBitmapAddSpacesAndBorders test for that before using
// it.
Ref<VzGraphic> cachedGraphic(const VzGraphicAsset& source) {
    return detail::bitmapFrontEnd().add(source, false);
}

} // namespace

void VzImageFrame::construct(VzGraphic* parent_, Ref<VzPoint> border_) {
    // The IMAGE type is what both lookups ask the graphic for, so a collection built with another
    // type would not be found again.
    VzFramesCollection::construct(parent_, VzFrameCollectionType::IMAGE, std::move(border_));
}

// Compares the first frame's rectangle and the collection's border; a null frameBorder stands for
// a border of 0, 0. graphic and frameRect are dereferenced unchecked and must not be null.
Ref<VzImageFrame> VzImageFrame::findFrame(const Ref<VzGraphic>& graphic, const Ref<VzRect>& frameRect,
                                          Ref<VzPoint> frameBorder) {
    if (!frameBorder) frameBorder = VzPoint::weak(0, 0);
    Ref<VzImageFrame> found;
    for (const Ref<VzFramesCollection>& collection :
         graphic->getFramesCollections(VzFrameCollectionType::IMAGE)) {
        auto* image = dynamic_cast<VzImageFrame*>(collection.get());
        if (!image || image->frames.empty() || !image->border) continue;
        const Ref<VzFrame>& frame = image->frames.front();
        // Empty frames are left to findEmptyFrame, which compares by source size rather than by
        // rectangle.
        if (frame->type == VzFrameType::EMPTY || !frame->get_frame()) continue;
        if (sameRect(*frameRect, *frame->get_frame()) && samePoint(*frameBorder, *image->border)) {
            found = Ref<VzImageFrame>(image);
            // Leaves the loop instead of returning, so the putWeak calls below run on a hit as
            // well as on a miss.
            break;
        }
    }
    frameRect->putWeak();
    frameBorder->putWeak();
    return found;
}

// Only width and height count; the rectangle's position is ignored. There is no putWeak here
// because fromEmptyFrame passes the same rectangle on to addEmptyFrame after a miss.
Ref<VzImageFrame> VzImageFrame::findEmptyFrame(const Ref<VzGraphic>& graphic, const Ref<VzRect>& frameRect) {
    Ref<VzImageFrame> found;
    for (const Ref<VzFramesCollection>& collection :
         graphic->getFramesCollections(VzFrameCollectionType::IMAGE)) {
        auto* image = dynamic_cast<VzImageFrame*>(collection.get());
        if (!image || image->frames.empty()) continue;
        const Ref<VzFrame>& frame = image->frames.front();
        if (frame->type == VzFrameType::EMPTY && frame->sourceSize->x == frameRect->width &&
            frame->sourceSize->y == frameRect->height) {
            found = Ref<VzImageFrame>(image);
            break;
        }
    }
    return found;
}

Ref<VzImageFrame> VzImageFrame::fromEmptyFrame(const Ref<VzGraphic>& graphic, const Ref<VzRect>& frameRect) {
    if (!graphic || !frameRect) return nullptr;
    if (Ref<VzImageFrame> found = findEmptyFrame(graphic, frameRect)) return found;
    const Ref<VzImageFrame> result = make<VzImageFrame>(graphic.get());
    result->addEmptyFrame(frameRect);
    return result;
}

Ref<VzImageFrame> VzImageFrame::fromGraphic(const Ref<VzGraphic>& graphic, Ref<VzRect> region) {
    if (!graphic) return nullptr;
    const Ref<VzRect> lookFor = region ? region : VzRect::weak(0, 0, graphic->width, graphic->height);
    if (Ref<VzImageFrame> found = findFrame(graphic, lookFor)) return found;
    const Ref<VzImageFrame> result = make<VzImageFrame>(graphic.get());
    if (!region) {
        region = VzRect::get(0, 0, graphic->width, graphic->height);
    } else {
        // A zero size means "up to the graphic's edge", written into the caller's own rectangle.
        // On a 64x32 graphic the region (16, 0, 0, 0) becomes (16, 0, 48, 32).
        if (region->width == 0) region->width = graphic->width - region->x;
        if (region->height == 0) region->height = graphic->height - region->y;
    }
    result->addSpriteSheetFrame(region);
    return result;
}

Ref<VzImageFrame> VzImageFrame::fromRectangle(const VzGraphicAsset& source, Ref<VzRect> region) {
    return fromGraphic(cachedGraphic(source), std::move(region));
}

Ref<VzImageFrame> VzImageFrame::fromImage(const VzGraphicAsset& source) {
    return fromRectangle(source, nullptr);
}

Ref<VzImageFrame> VzImageFrame::fromFrame(const Ref<VzFrame>& source) {
    const Ref<VzGraphic> graphic(source->parent);
    if (Ref<VzImageFrame> found = findFrame(graphic, source->get_frame())) return found;
    const Ref<VzImageFrame> result = make<VzImageFrame>(graphic.get());
    // The rectangle is copied so that nothing done to it in the new collection reaches the source
    // frame. Only the rectangle carries over, not the source's name, offset or border.
    const Ref<VzRect> copy = VzRect::get();
    copy->copyFrom(source->get_frame());
    result->addSpriteSheetFrame(copy);
    return result;
}

Ref<VzImageFrame> VzImageFrame::fromBitmapAddSpacesAndBorders(const VzGraphicAsset& source,
                                                              const Ref<VzPoint>& border,
                                                              const Ref<VzRect>& region) {
    const Ref<VzGraphic> graphic = cachedGraphic(source);
    if (!graphic) return nullptr;
    auto& front = detail::bitmapFrontEnd();
    // The key is built from the source's key, border and region, so a bitmap bordered once is
    // fetched by key and its pixels are not built again.
    const std::string key =
        front.getKeyWithSpacesAndBorders(graphic->key.value_or("null"), nullptr, nullptr, border, region);
    Ref<VzGraphic> bordered = front.get(key);
    if (!bordered) {
        const Ref<platform::BitmapData> pixels = util::VzBitmapDataUtil::addSpacesAndBorders(
            graphic->get_bitmap(), nullptr, nullptr, border, region);
        bordered = front.add(pixels, false, key);
    }
    // This frame spans the whole bordered bitmap, margins included; addBorder then derives the
    // collection that carries the border.
    const Ref<VzImageFrame> plain = fromGraphic(bordered);
    return plain ? refCast<VzImageFrame>(plain->addBorder(border)) : nullptr;
}

Ref<VzImageFrame> VzImageFrame::fromFrameAddSpacesAndBorders(const Ref<VzFrame>& source,
                                                             const Ref<VzPoint>& border) {
    return fromBitmapAddSpacesAndBorders(source->paint(), border);
}

bool VzImageFrame::equals(const Ref<VzRect>& rect, const Ref<VzPoint>& border_) const {
    const Ref<VzFrame> frame = get_frame();
    // The comparison is finished before putWeak, which may hand both objects back for reuse. The
    // null tests stand ahead of the dereferences they guard.
    const bool result = frame && frame->get_frame() && sameRect(*rect, *frame->get_frame()) && border &&
                        samePoint(*border_, *border);
    rect->putWeak();
    border_->putWeak();
    return result;
}

Ref<VzFramesCollection> VzImageFrame::addBorder(const Ref<VzPoint>& extra) {
    // The summed border belongs to the collection that may be made from it, so it is no weak point.
    const Ref<VzPoint> total = VzPoint::get(0, 0);
    // Borders add up: 2, 2 extended by 1, 3 gives 3, 5.
    total->x = border->x + extra->x;
    total->y = border->y + extra->y;
    const Ref<VzFrame> frame = get_frame();
    if (Ref<VzImageFrame> found = findFrame(Ref<VzGraphic>(parent), frame->get_frame(), total)) {
        // On a hit nothing took over the sum, so it is returned here; on a miss the new collection
        // keeps it.
        total->put();
        extra->putWeak();
        return found;
    }
    const Ref<VzImageFrame> result = make<VzImageFrame>(parent, total);
    // The frame gets only the extra part, because it comes from this collection, whose own border
    // is already in the sum.
    result->pushFrame(frame->setBorderTo(extra));
    return result;
}

void VzImageFrame::destroy() { VzFramesCollection::destroy(); }

} // namespace vudizi::graphics::frames
