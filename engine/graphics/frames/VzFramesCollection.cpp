/*
 * Keeps a sheet's frames in the order they were added and finds them by place, name or name
 * prefix. Sheet and atlas frames have their rectangle clamped to the graphic and then go through
 * pushFrame, which caches their matrices and enters named ones in framesHash. Prefix searches are
 * remembered as sorted lists of places in frames, and thrown away once mark() changes. destroy
 * also destroys the frames themselves, even those still referenced elsewhere.
 */
#include "engine/graphics/frames/VzFramesCollection.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "engine/graphics/VzGraphic.h"
#include "kit/Error.h"

#include <atomic>

namespace vudizi::graphics::frames {

using math::VzPoint;
using math::VzRect;

namespace {

double bound(double value, double min, double max) {
    const double low = value < min ? min : value;
    return low > max ? max : low;
}

std::string typeText(const std::optional<VzFrameCollectionType>& type) {
    if (!type) return "null";
    // In the order of the Kind values, which serve as the index.
    static const char* const names[] = {"IMAGE", "TILES", "ATLAS", "FONT", "USER", "FILTER"};
    const std::string name = names[type->index()];
    return type->kind() == VzFrameCollectionType::Kind::USER ? name + "(" + type->userType() + ")" : name;
}

} // namespace

void VzFramesCollection::construct(VzGraphic* parent_, std::optional<VzFrameCollectionType> type_,
                                   Ref<VzPoint> border_) {
    parent = parent_;
    type = std::move(type_);
    border = border_ ? std::move(border_) : VzPoint::get(0, 0);
    frames.clear();
    framesHash.clear();
    // Done last, so the graphic receives a collection whose type and border are already set.
    if (parent) parent->addFrameCollection(Ref<VzFramesCollection>(this));
}

Ref<VzFrame> VzFramesCollection::getByName(std::string_view name) const {
    const auto it = framesHash.find(std::string(name));
    return it == framesHash.end() ? nullptr : it->second;
}

Ref<VzFrame> VzFramesCollection::getByIndex(int32_t index) const {
    if (index < 0 || index >= get_numFrames()) return nullptr;
    return frames[static_cast<std::size_t>(index)];
}

// Scans the list in order. A null name matches the first frame without one.
int32_t VzFramesCollection::getIndexByName(const std::optional<std::string>& name) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i]->name == name) return static_cast<int32_t>(i);
    return -1;
}

int32_t VzFramesCollection::getFrameIndex(const VzFrame* frame) const {
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (frames[i].get() == frame) return static_cast<int32_t>(i);
    return -1;
}

// Finds the places of the frames whose names start with the prefix, sorted by the number that
// follows it. The returned reference points into the cache, so count on it only until the next
// call and copy the Ref to keep the result longer.
const Ref<const VzPrefixFrames>& VzFramesCollection::framesByPrefix(const std::string& prefix) const {
    // The whole cache goes at 256 prefixes, which bounds both its memory and the search below.
    if (_byPrefixMark != mark() || _byPrefix.size() >= 256) {
        _byPrefix.clear();
        _byPrefixNext = 0;
        _byPrefixMark = mark();
    }
    const std::size_t known = _byPrefix.size();
    // Starts just after the last hit and wraps round, so callers that ask for the same prefixes in
    // the same order match at the first comparison. With three entries and a hit at place 1, the
    // next search tries 2, 0, 1.
    for (std::size_t k = 0, i = _byPrefixNext; k < known; ++k, ++i) {
        if (i == known) i = 0;
        if (_byPrefix[i].first == prefix) {
            _byPrefixNext = i + 1;
            return _byPrefix[i].second;
        }
    }
    // Each frame's place is kept as it is found: looking it up again after the sort would scan
    // the sheet once for every frame, minutes for a sheet of a few hundred thousand.
    std::vector<int32_t> found;
    for (std::size_t i = 0; i < frames.size(); ++i)
        if (const Ref<VzFrame>& frame = frames[i]; frame && frame->name && frame->name->starts_with(prefix))
            found.push_back(static_cast<int32_t>(i));
    auto made = make<VzPrefixFrames>();
    if (!found.empty()) {
        const std::string& first = *frames[static_cast<std::size_t>(found.front())]->name;
        // The postfix is measured on the first match and applied to the rest. For "walk_01.png"
        // and the prefix "walk_" the dot is at 7 of 11 characters, so 4 are cut. A dot inside the
        // prefix is not considered.
        const auto dot = first.find('.', prefix.size());
        const auto postfixLength = dot == std::string::npos ? 0 : static_cast<int32_t>(first.size() - dot);
        VzFrame::sortPositions(found, frames, static_cast<int32_t>(prefix.size()), postfixLength);
    }
    made->positions = std::move(found);
    _byPrefixNext = 0;
    return _byPrefix.emplace_back(prefix, std::move(made)).second;
}

// The first serial is 1, which leaves 0 free. Relaxed order is enough, as the numbers only have to
// differ between threads.
uint64_t VzFramesCollection::takeSerial() noexcept {
    static std::atomic<uint64_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed) + 1;
}

void VzFramesCollection::destroy() {
    for (const Ref<VzFrame>& frame : frames)
        if (frame) frame->destroy();
    frames.clear();
    if (border) border->put();
    border = nullptr;
    framesHash.clear();
    _byPrefix.clear();
    _byPrefixNext = 0;
    parent = nullptr;
    type.reset();
}

// Goes into the list directly, not through pushFrame: it has no name to enter and no pixels to
// need matrices. The size is read before it may go back to the pool.
Ref<VzFrame> VzFramesCollection::addEmptyFrame(const Ref<VzRect>& size) {
    const Ref<VzFrame> frame = make<VzFrame>(parent);
    frame->type = VzFrameType::EMPTY;
    frame->set_frame(VzRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->width, size->height);
    size->putWeak();
    frames.push_back(frame);
    return frame;
}

Ref<VzFrame> VzFramesCollection::addSpriteSheetFrame(const Ref<VzRect>& region) {
    const Ref<VzFrame> frame = make<VzFrame>(parent);
    frame->set_frame(checkFrame(region));
    // checkFrame has clamped the region in place, so this is the size that fits the sheet: 32 wide
    // at x 240 on a sheet 256 wide gives 16.
    frame->sourceSize->set(region->width, region->height);
    frame->offset->set(0, 0);
    return pushFrame(frame);
}

Ref<VzFrame> VzFramesCollection::addAtlasFrame(const Ref<VzRect>& rect, const Ref<VzPoint>& sourceSize,
                                               const Ref<VzPoint>& offset, std::optional<std::string> name,
                                               VzFrameAngle angle, bool flipX, bool flipY) {
    if (name) {
        // The first frame of a name wins; the arguments of a later one are not looked at.
        if (const auto it = framesHash.find(*name); it != framesHash.end()) return it->second;
    }
    const Ref<VzFrame> frame = make<VzFrame>(parent, angle, flipX, flipY);
    frame->name = std::move(name);
    frame->sourceSize->set(sourceSize->x, sourceSize->y);
    frame->offset->set(offset->x, offset->y);
    frame->set_frame(checkFrame(rect, frame->name));
    // The two points were copied and can go back to the pool, while the rectangle is now held by
    // the frame.
    sourceSize->put();
    offset->put();
    return pushFrame(frame);
}

// Clamps the edges, not the size, and changes the caller's rectangle itself. On a sheet 100 wide,
// x -10 with width 30 has edges 0 and 20, so it becomes x 0 with width 20. Without a parent
// everything becomes 0.
const Ref<VzRect>& VzFramesCollection::checkFrame(const Ref<VzRect>& rect,
                                                  const std::optional<std::string>&) const {
    const double w = parent ? parent->width : 0, h = parent ? parent->height : 0;
    const double left = bound(rect->x, 0, w);
    const double top = bound(rect->y, 0, h);
    const double right = bound(rect->x + rect->width, 0, w);
    const double bottom = bound(rect->y + rect->height, 0, h);
    rect->set(left, top, right - left, bottom - top);
    return rect;
}

// The rectangle and offset must be set before, as the matrices are cached here. If the name is
// taken, the frame already held is returned and the new one is not added, so callers must use the
// result.
Ref<VzFrame> VzFramesCollection::pushFrame(const Ref<VzFrame>& frame) {
    if (frame->name) {
        if (const auto it = framesHash.find(*frame->name); it != framesHash.end()) return it->second;
    }
    frames.push_back(frame);
    frame->cacheFrameMatrix();
    if (frame->name) framesHash.emplace(*frame->name, frame);
    return frame;
}

Ref<VzFramesCollection> VzFramesCollection::addBorder(const Ref<VzPoint>&) {
    throw Error("To be overriden in subclasses");
}

std::string VzFramesCollection::toString() const {
    using util::LabelValuePair;
    DynamicArray list;
    list.reserve(frames.size());
    for (const Ref<VzFrame>& frame : frames) list.emplace_back(frame);
    return util::VzStringUtil::getDebugString(
        {LabelValuePair::weak("frames", Dynamic::array(std::move(list))),
         LabelValuePair::weak("type", typeText(type))});
}

} // namespace vudizi::graphics::frames
