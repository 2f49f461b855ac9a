/*
 * Holds one rectangle of the atlas tree and turns its key back into frames. Size queries read the
 * rect, while the two frame methods ask the atlas for its frame collection and look the key up
 * there, giving null when either is absent. After destroy, sizes read as zero and frame requests
 * return null.
 */
#include "engine/graphics/atlas/VzNode.h"

#include "engine/graphics/atlas/VzAtlas.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/graphics/frames/VzTileFrames.h"
#include "kit/Numbers.h"

namespace vudizi::graphics::atlas {

using frames::VzFrame;

void VzNode::construct(Ref<math::VzRect> rect_, VzAtlas* atlas_, bool filled_, std::string key_,
                       bool rotated_) {
    rect = std::move(rect_);
    atlas = atlas_;
    filled = filled_;
    key = std::move(key_);
    rotated = rotated_;
    left = nullptr;
    right = nullptr;
}

int32_t VzNode::get_x() const { return rect ? num::truncInt(rect->x) : 0; }
int32_t VzNode::get_y() const { return rect ? num::truncInt(rect->y) : 0; }
int32_t VzNode::get_width() const { return rect ? num::truncInt(rect->width) : 0; }
int32_t VzNode::get_height() const { return rect ? num::truncInt(rect->height) : 0; }

int32_t VzNode::set_width(int32_t value) {
    // Without a rect the value is dropped, yet still returned to the caller.
    if (rect) rect->width = value;
    return value;
}

int32_t VzNode::set_height(int32_t value) {
    if (rect) rect->height = value;
    return value;
}

// An exact fit counts: a 64 by 32 rect takes 64 by 32 but not 65 by 32. Neither filled nor the
// children are looked at, so free space must be checked through get_isEmpty.
bool VzNode::canPlace(double width, double height) const {
    return rect && rect->width >= width && rect->height >= height;
}

Ref<frames::VzTileFrames> VzNode::getTileFrames(const Ref<math::VzPoint>& tileSize,
                                                const Ref<math::VzPoint>& tileSpacing,
                                                const Ref<math::VzPoint>& tileBorder) const {
    if (!atlas) return nullptr;
    const Ref<frames::VzAtlasFrames> atlasFrames = atlas->getAtlasFrames();
    const Ref<VzFrame> frame = atlasFrames ? atlasFrames->getByName(key) : nullptr;
    if (!frame) return nullptr;
    const Ref<frames::VzTileFrames> tiles = frames::VzTileFrames::fromFrame(frame, tileSize, tileSpacing);
    if (!tiles || !tileBorder) return tiles;
    return refCast<frames::VzTileFrames>(tiles->addBorder(tileBorder));
}

Ref<frames::VzImageFrame> VzNode::getImageFrame() const {
    if (!atlas) return nullptr;
    const Ref<frames::VzAtlasFrames> atlasFrames = atlas->getAtlasFrames();
    const Ref<VzFrame> frame = atlasFrames ? atlasFrames->getByName(key) : nullptr;
    return frame ? frames::VzImageFrame::fromFrame(frame) : nullptr;
}

void VzNode::destroy() {
    // The children are only released here, so code that wants the whole subtree destroyed must
    // visit them before these links go.
    key.clear();
    left = nullptr;
    right = nullptr;
    rect = nullptr;
    atlas = nullptr;
}

} // namespace vudizi::graphics::atlas
