/*
 * Turns a rectangle of a sheet's bitmap into drawing matrices, pixels and further frames.
 * set_frame fixes the rectangle and its uv, then cacheFrameMatrix bakes rectangle, angle and
 * offset into blitMatrix, and into tileMatrix when tiles are rendered; the prepare and paint
 * methods read those stored values, so a change to any input needs another cacheFrameMatrix.
 * Clipping, sub-frames and copies fill a target frame, new or reused, whose points and rectangles
 * come from pools. The members matrix, rect, point1 and point2 are scratch space shared by the
 * methods, so nothing left in them outlives the next call.
 */
#include "engine/graphics/frames/VzFrame.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vudizi::graphics::frames {

using math::VzMatrix;
using math::VzPoint;
using math::VzRect;

namespace {

void putRect(const Ref<VzRect>& r) {
    if (r) r->put();
}

void putPoint(const Ref<VzPoint>& p) {
    if (p) p->put();
}

// A sheet of no pixels has no texture space; its coordinates stay 0 rather than infinite.
double ratio(double value, int32_t size) { return size == 0 ? 0 : value / size; }

// The rectangle's place on its sheet, as fractions of the sheet's size.
void writeUv(VzRect& uv, const VzRect& rect, const VzGraphic* sheet) {
    // Without a sheet both sizes are 0 and so are all four results. On a sheet of 256 by 128, the
    // rectangle (64, 32) of 64 by 32 gives 0.25, 0.25, 0.5, 0.5.
    const int32_t w = sheet ? sheet->width : 0, h = sheet ? sheet->height : 0;
    uv.set(ratio(rect.x, w), ratio(rect.y, h), ratio(rect.x + rect.width, w), ratio(rect.y + rect.height, h));
}

VzFrame::Matrix6 toArray(const VzMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

// Reads the six values in the order toArray wrote them. A matrix that was never stored, or was
// reset by destroy, comes out as identity.
void fromArray(VzMatrix& m, const std::optional<VzFrame::Matrix6>& v) {
    if (!v) {
        m.identity();
        return;
    }
    m.setTo((*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]);
}

// The upright bounds of the rectangle (x, y)-(right, bottom) carried through a matrix.
struct Bounds {
    double x, y, width, height;
};
// Two opposite corners are enough because the matrices used here turn by quarter turns, mirror and
// shift; under any other angle the result would be too small. Corners landing on (0, 0) and (-20,
// 30) give x -20, y 0, width 20, height 30.
Bounds transformedBounds(const VzMatrix& m, double x, double y, double right, double bottom) {
    const double x1 = m.transformX(x, y), y1 = m.transformY(x, y);
    const double x2 = m.transformX(right, bottom), y2 = m.transformY(right, bottom);
    return {std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1), std::abs(y2 - y1)};
}

// copyFrom, the two stores made directly where they are all the setters would do.
void copyPoint(const Ref<VzPoint>& target, const Ref<VzPoint>& source) {
    if (!(target && target->isPlain())) {
        target->copyFrom(source);
        return;
    }
    target->x = source->x;
    target->y = source->y;
    // Comes after both reads, since a weak point may go back to the pool here.
    source->putWeak();
}

} // namespace

void VzFrame::construct(VzGraphic* parent_, VzFrameAngle angle_, bool flipX_, bool flipY_) {
    parent = parent_;
    angle = angle_;
    flipX = flipX_;
    flipY = flipY_;
    type = VzFrameType::REGULAR;
    sourceSize = VzPoint::get(0, 0);
    offset = VzPoint::get(0, 0);
    // All zeros, not identity: until cacheFrameMatrix runs with a rectangle set, a matrix filled
    // from this maps every point to (0, 0).
    blitMatrix = Matrix6{};
    if (detail::renderTile()) tileMatrix = Matrix6{};
}

// The parent must be set first, as its size divides the coordinates. The old rectangle is only let
// go, not returned to its pool, so callers that own it put it back beforehand. Null leaves the uv
// object in place with its old values, ready to be written again by the next rectangle.
const Ref<VzRect>& VzFrame::set_frame(const Ref<VzRect>& value) {
    if (value) {
        if (!_uv) _uv = VzRect::get();
        writeUv(*_uv, *value, parent);
    }
    _frame = value;
    return _frame;
}

// Brings the rectangle's corner to (0, 0), turns it about that point, shifts it back to positive
// coordinates and only then adds the offset, which is measured in the upright picture. A 30 by 20
// rectangle at ANGLE_90 lies at x -20 to 0 after the turn; the shift by its height, 20, makes it
// an upright 20 by 30 at the origin. Without useOffset the place on the sheet is left out.
VzMatrix& VzFrame::prepareBlitMatrix(VzMatrix& m, bool useOffset) const {
    m.identity();
    if (useOffset) m.translate(-_frame->x, -_frame->y);
    if (angle == VzFrameAngle::ANGLE_90) {
        m.rotateByPositive90();
        m.translate(_frame->height, 0);
    } else if (angle == VzFrameAngle::ANGLE_NEG_90) {
        m.rotateByNegative90();
        m.translate(0, _frame->width);
    }
    m.translate(offset->x, offset->y);
    return m;
}

// Call it after the rectangle, angle and offset are final. A frame without a rectangle keeps the
// matrices it had. Both results pass through the scratch matrix, each copied out before it is used
// again.
void VzFrame::cacheFrameMatrix() {
    if (!_frame) return;
    blitMatrix = toArray(prepareBlitMatrix(matrix, true));
    if (detail::renderTile()) tileMatrix = toArray(prepareBlitMatrix(matrix, false));
}

VzMatrix& VzFrame::fillBlitMatrix(VzMatrix& m) const {
    fromArray(m, blitMatrix);
    return m;
}

// Appends a turn and then mirroring to the matrix, each followed by a shift that puts the whole
// source picture back at (0, 0). For a source of 40 by 60 at ANGLE_90 the shift is 60 to the
// right, and the turned picture is 60 by 40.
VzMatrix& VzFrame::rotateAndFlip(VzMatrix& m, VzFrameAngle rotation, bool flipX_, bool flipY_) const {
    int32_t w = num::truncInt(sourceSize->x);
    int32_t h = num::truncInt(sourceSize->y);
    if (rotation == VzFrameAngle::ANGLE_90) {
        m.rotateByPositive90();
        m.translate(sourceSize->y, 0);
    } else if (rotation == VzFrameAngle::ANGLE_NEG_90) {
        m.rotateByNegative90();
        m.translate(0, sourceSize->x);
    }
    // The mirror shifts need the size after the turn. In the 40 by 60 case w is now 60, so with
    // flipX a point at x 10 goes to -10 and then to 50.
    if (rotation != VzFrameAngle::ANGLE_0) std::swap(w, h);
    if (flipX_) {
        m.scale(-1, 1);
        m.translate(w, 0);
    }
    if (flipY_) {
        m.scale(1, -1);
        m.translate(0, h);
    }
    return m;
}

// The flips are applied as given, on top of how the pixels are stored; paintRotatedAndFlipped
// therefore passes only the difference from the frame's own flips.
VzMatrix& VzFrame::prepareTransformedBlitMatrix(VzMatrix& m, VzFrameAngle rotation, bool flipX_,
                                                bool flipY_) const {
    fillBlitMatrix(m);
    return rotateAndFlip(m, rotation, flipX_, flipY_);
}

// Here the flips are the wanted final state, and the frame's own flips are taken into account
// inside. Blit rendering gets plain identity, whatever the arguments.
VzMatrix& VzFrame::prepareMatrix(VzMatrix& m, VzFrameAngle rotation, bool flipX_, bool flipY_) const {
    if (detail::renderBlit()) {
        m.identity();
        return m;
    }
    fromArray(m, tileMatrix);
    // The cached matrix already gives the wanted look. Otherwise only a flip that differs is
    // added: a frame with flipX set, asked for flipX, is not mirrored again.
    if (rotation == VzFrameAngle::ANGLE_0 && flipX_ == flipX && flipY_ == flipY) return m;
    return rotateAndFlip(m, rotation, flipX_ != flipX, flipY_ != flipY);
}

// Decides which bitmap is painted on. With disposeIfBigger, a given bitmap of any other size,
// smaller ones included, is disposed and replaced by a new transparent one of the source size, its
// sides swapped for a turn; without it the given bitmap is used at whatever size it has. Unless
// alpha is merged, the area to be painted is cleared first.
Ref<platform::BitmapData> VzFrame::checkInputBitmap(Ref<platform::BitmapData> bitmap,
                                                    const platform::Point& point, VzFrameAngle rotation,
                                                    bool mergeAlpha, bool disposeIfBigger) {
    int32_t w = num::truncInt(sourceSize->x);
    int32_t h = num::truncInt(sourceSize->y);
    if (rotation != VzFrameAngle::ANGLE_0) std::swap(w, h);
    if (bitmap && disposeIfBigger && (bitmap->width() != w || bitmap->height() != h)) {
        bitmap->dispose();
        bitmap = nullptr;
    }
    if (bitmap) {
        if (!mergeAlpha) {
            rect.setTo(point.x, point.y, w, h);
            bitmap->fillRect(rect, 0);
        }
        return bitmap;
    }
    return make<platform::BitmapData>(w, h, true, 0u);
}

Ref<platform::BitmapData> VzFrame::paint(Ref<platform::BitmapData> bitmap, const platform::Point* point,
                                         bool mergeAlpha, bool disposeIfBigger) {
    if (!point) {
        point1.setTo(0, 0);
        point = &point1;
    }
    // Copied by value because the pointer may lead to point1 or point2, and point2 is overwritten
    // further down.
    const platform::Point at = *point;
    Ref<platform::BitmapData> target =
        checkInputBitmap(std::move(bitmap), at, VzFrameAngle::ANGLE_0, mergeAlpha, disposeIfBigger);
    // The target has been cleared or created by now, so a frame with nothing to draw still hands
    // back a usable bitmap.
    if (type == VzFrameType::EMPTY || !parent || !parent->get_bitmap() || !_frame) return target;
    // An upright frame is a straight copy: with offset (3, 4) and a point of (10, 10) its pixels
    // start at (13, 14). A turned frame has to be drawn through its matrix.
    if (angle == VzFrameAngle::ANGLE_0) {
        point2.setTo(offset->x + at.x, offset->y + at.y);
        rect.setTo(_frame->x, _frame->y, _frame->width, _frame->height);
        target->copyPixels(*parent->get_bitmap(), rect, point2, nullptr, std::nullopt, mergeAlpha);
    } else {
        fillBlitMatrix(matrix);
        matrix.translate(at.x, at.y);
        // draw takes the entire sheet through the matrix, so without the clip the neighbouring
        // frames would be painted too.
        const platform::Rectangle clip = getDrawFrameRect(matrix);
        target->draw(*parent->get_bitmap(), matrix, std::nullopt, std::nullopt, clip, false);
    }
    return target;
}

// Works like the turned branch of paint, with the extra turn and flips added after the stored
// matrix and the target point last, so that the point is not turned along.
Ref<platform::BitmapData> VzFrame::paintRotatedAndFlipped(Ref<platform::BitmapData> bitmap,
                                                          const platform::Point* point, VzFrameAngle rotation,
                                                          bool flipX_, bool flipY_, bool mergeAlpha,
                                                          bool disposeIfBigger) {
    if (type == VzFrameType::EMPTY && rotation == VzFrameAngle::ANGLE_0)
        return paint(std::move(bitmap), point, mergeAlpha, disposeIfBigger);
    if (!point) {
        point2.setTo(0, 0);
        point = &point2;
    }
    const platform::Point at = *point;
    Ref<platform::BitmapData> target =
        checkInputBitmap(std::move(bitmap), at, rotation, mergeAlpha, disposeIfBigger);
    if (type == VzFrameType::EMPTY || !parent || !parent->get_bitmap() || !_frame) return target;
    // A flip counts only where it differs from the stored one; asking for flipX on a frame stored
    // with flipX adds no mirroring.
    prepareTransformedBlitMatrix(matrix, rotation, flipX_ != flipX, flipY_ != flipY);
    matrix.translate(at.x, at.y);
    const platform::Rectangle clip = getDrawFrameRect(matrix);
    target->draw(*parent->get_bitmap(), matrix, std::nullopt, std::nullopt, clip, false);
    return target;
}

// The matrix must lead from sheet coordinates to the target, since the rectangle's corners go in
// as they lie on the sheet. Needs a rectangle to be set.
const platform::Rectangle& VzFrame::getDrawFrameRect(const VzMatrix& m) {
    const Bounds b = transformedBounds(m, _frame->x, _frame->y, _frame->get_right(), _frame->get_bottom());
    rect.setTo(b.x, b.y, b.width, b.height);
    return rect;
}

// Prepares a new or reused frame with no rectangle. The old rectangle is put back before set_frame
// drops the reference to it. Points are taken anew where missing, as they are after destroy.
Ref<VzFrame> VzFrame::takeTarget(Ref<VzFrame> target) {
    if (!target) return make<VzFrame>(parent, angle);
    target->parent = parent;
    target->angle = angle;
    putRect(target->get_frame());
    target->set_frame(nullptr);
    if (!target->sourceSize) target->sourceSize = VzPoint::get();
    if (!target->offset) target->offset = VzPoint::get();
    return target;
}

// Undoes the turn made by prepareBlitMatrix. Say 30 by 20 pixels are stored at (100, 50) with
// ANGLE_90, so upright they are 20 by 30. The cut (5, 0) of 10 by 30 turns back to (0, 5) of 30 by
// 10 and lands on the sheet at (100, 55). The cut is changed in place and becomes the target's own
// rectangle.
void VzFrame::placeCut(VzFrame& target, const Ref<VzRect>& cut) {
    if (angle != VzFrameAngle::ANGLE_0) {
        matrix.identity();
        if (angle == VzFrameAngle::ANGLE_NEG_90) {
            matrix.rotateByPositive90();
            matrix.translate(_frame->width, 0);
        } else if (angle == VzFrameAngle::ANGLE_90) {
            matrix.rotateByNegative90();
            matrix.translate(0, _frame->height);
        }
        const Bounds b = transformedBounds(matrix, cut->x, cut->y, cut->get_right(), cut->get_bottom());
        cut->set(b.x, b.y, b.width, b.height);
    }
    cut->offset(_frame->x, _frame->y);
    target.set_frame(cut);
    // The target's angle, offset and rectangle must all be set by now, because the matrices are
    // built from them.
    target.cacheFrameMatrix();
}

// Only type and offset change: the source size set by the caller stays, so an empty result still
// has its dimensions.
bool VzFrame::leaveEmpty(VzFrame& target) const {
    if (type != VzFrameType::EMPTY && _frame) return false;
    target.type = VzFrameType::EMPTY;
    target.offset->set(0, 0);
    return true;
}

// The area must be relative to the top left of the stored pixels, with the frame's offset already
// taken off. Width and height trade places for a turned frame, because the area is given upright.
Ref<VzRect> VzFrame::storedPart(const Ref<VzRect>& area) const {
    const bool turned = angle != VzFrameAngle::ANGLE_0;
    const Ref<VzRect> stored =
        VzRect::get(0, 0, turned ? _frame->height : _frame->width, turned ? _frame->width : _frame->height);
    const Ref<VzRect> result = area->intersection(stored);
    stored->put();
    return result;
}

void VzFrame::placePart(VzFrame& target, const Ref<VzRect>& part, double offsetX, double offsetY) {
    // A part without area keeps its rectangle, set to zeros, and skips the matrices, as there is
    // nothing to draw.
    if (part->width == 0 || part->height == 0) {
        target.type = VzFrameType::EMPTY;
        part->set(0, 0, 0, 0);
        target.set_frame(part);
        target.offset->set(0, 0);
        return;
    }
    target.type = VzFrameType::REGULAR;
    // Goes before placeCut, which caches matrices that include this offset.
    target.offset->set(offsetX, offsetY)->addPoint(offset);
    placeCut(target, part);
}

// Cuts pixels away but keeps the source size, so the rest stays where it was in the picture. With
// offset (4, 6), 20 by 20 stored pixels and a clip of (0, 0) by 10 by 10, the shifted clip starts
// at (-4, -6), the part is (0, 0) by 6 by 4, and the offset stays (4, 6). The clip is shifted in
// place and shifted back at the end.
Ref<VzFrame> VzFrame::clipTo(const Ref<VzRect>& clip, Ref<VzFrame> clippedFrame) {
    Ref<VzFrame> target = takeTarget(std::move(clippedFrame));
    target->sourceSize->copyFrom(sourceSize);
    target->name = name;
    if (leaveEmpty(*target)) return target;
    clip->offset(-offset->x, -offset->y);
    const Ref<VzRect> part = storedPart(clip);
    placePart(*target, part, part->x, part->y);
    clip->offset(offset->x, offset->y);
    return target;
}

// Makes the region a picture of its own, so its size becomes the source size. With offset (4, 6),
// 20 by 20 stored pixels and a region at (10, 10) of 8 by 8, the part starts at (6, 4); less the
// region's corner and plus the frame's offset, that gives the new offset (0, 0).
Ref<VzFrame> VzFrame::subFrameTo(const Ref<VzRect>& region, Ref<VzFrame> subFrame) {
    Ref<VzFrame> target = takeTarget(std::move(subFrame));
    target->sourceSize->set(region->width, region->height);
    if (leaveEmpty(*target)) return target;
    const double sx = std::max(0.0, offset->x), sy = std::max(0.0, offset->y);
    region->offset(-sx, -sy);
    const Ref<VzRect> part = storedPart(region);
    // Shifted back before placePart, whose arguments need the region's original corner.
    region->offset(sx, sy);
    placePart(*target, part, part->x - region->x, part->y - region->y);
    return target;
}

// Takes the border off on both sides: a 40 by 40 source with a border of 2 becomes the region (2,
// 2) of 36 by 36. The border is read in full before it may go back to the pool.
Ref<VzFrame> VzFrame::setBorderTo(const Ref<VzPoint>& border, Ref<VzFrame> frame) {
    const Ref<VzRect> inner =
        VzRect::get(border->x, border->y, sourceSize->x - 2 * border->x, sourceSize->y - 2 * border->y);
    border->putWeak();
    Ref<VzFrame> result = subFrameTo(inner, std::move(frame));
    result->name = name;
    inner->put();
    return result;
}

bool VzFrame::refreshCopy(VzFrame& clone) {
    // Only where nothing but stores would run: a weak argument would go back to the pool midway,
    // and a point of a class of its own would see its setters called.
    VzRect* const held = clone._frame.get();
    // All checks stand before the first store, so a false result leaves the clone untouched for
    // copyTo to handle. The two frames must not share a rectangle, and the clone's must not be
    // lying in the pool, where another user could take it.
    if (&clone == this || !_frame || _frame->_weak || !held || held->_inPool || held == _frame.get() ||
        !clone._uv || !(clone.offset && clone.offset->isPlain()) ||
        !(clone.sourceSize && clone.sourceSize->isPlain()) || offset->_weak || sourceSize->_weak)
        return false;
    clone.parent = parent;
    clone.angle = angle;
    held->_weak = false;
    clone.offset->x = offset->x;
    clone.offset->y = offset->y;
    clone.flipX = flipX;
    clone.flipY = flipY;
    clone.sourceSize->x = sourceSize->x;
    clone.sourceSize->y = sourceSize->y;
    held->x = _frame->x;
    held->y = _frame->y;
    held->width = _frame->width;
    held->height = _frame->height;
    writeUv(*clone._uv, *held, parent);
    clone.type = type;
    // Compared first, so that a refresh from the same frame does not write the string again.
    if (clone.name != name) clone.name = name;
    clone.cacheFrameMatrix();
    return true;
}

Ref<VzFrame> VzFrame::copyTo(Ref<VzFrame> clone) {
    // A sprite's copy is refreshed with every frame it shows, often from the very frame it copies
    // already: a copy that holds its own rectangle, uv and points takes the values in place.
    if (clone && refreshCopy(*clone)) return clone;
    // Returning the clone's rectangle to the pool and taking one out again hands back that very
    // rectangle, the pool giving out the last one returned first: a sprite's copy is refreshed
    // with every frame it shows, so the rectangle is kept in place instead. Not when it is this
    // frame's own or already back in the pool, where the round trip would not return it.
    Ref<VzRect> kept;
    if (!clone) {
        clone = make<VzFrame>(parent, angle);
    } else {
        clone->parent = parent;
        clone->angle = angle;
        const Ref<VzRect>& old = clone->get_frame();
        if (_frame && old && !old->_inPool && old != _frame && clone.get() != this) {
            kept = old;
            kept->_weak = false;
            kept->set();
        } else {
            putRect(old);
        }
        // This leaves the clone's uv object alive, and the set_frame further down writes into it.
        clone->set_frame(nullptr);
        if (!clone->sourceSize) clone->sourceSize = VzPoint::get();
        if (!clone->offset) clone->offset = VzPoint::get();
    }
    copyPoint(clone->offset, offset);
    clone->flipX = flipX;
    clone->flipY = flipY;
    copyPoint(clone->sourceSize, sourceSize);
    if (_frame) {
        const Ref<VzRect> copy = kept ? std::move(kept) : VzRect::get();
        copy->copyFrom(_frame);
        clone->set_frame(copy);
    }
    clone->type = type;
    clone->name = name;
    // Last, as it reads the angle, offset and rectangle copied above.
    clone->cacheFrameMatrix();
    return clone;
}

// Gives the pooled points and rectangles back and drops the references, so a second call finds
// nothing to return. The uv needs its own release because set_frame with null does not touch it.
// The object can still serve as a target for copyTo, clipTo or subFrameTo afterwards.
void VzFrame::destroy() {
    name.reset();
    parent = nullptr;
    putPoint(sourceSize);
    sourceSize = nullptr;
    putPoint(offset);
    offset = nullptr;
    putRect(_frame);
    set_frame(nullptr);
    putRect(_uv);
    _uv = nullptr;
    blitMatrix.reset();
    tileMatrix.reset();
}

std::string VzFrame::toString() const {
    using util::LabelValuePair;
    return util::VzStringUtil::getDebugString(
        {LabelValuePair::weak("name", name ? Dynamic(*name) : Dynamic())});
}

namespace {

// Reads the number between a prefix and a postfix: "walk_12.png" with lengths 5 and 4 leaves "12",
// so 12. Text that does not parse, or a missing name, counts as 0.
int32_t nameNumber(const VzFrame& f, int32_t prefixLength, int32_t postfixLength) {
    const std::string_view text = f.name ? std::string_view(*f.name) : std::string_view();
    const auto size = static_cast<std::ptrdiff_t>(text.size());
    std::ptrdiff_t start = std::clamp<std::ptrdiff_t>(prefixLength, 0, size);
    std::ptrdiff_t end = std::clamp<std::ptrdiff_t>(size - postfixLength, 0, size);
    // Lengths that overlap would make a negative count for substr. For a name of 6 characters with
    // lengths 5 and 4, start 5 and end 2 become 2 and 5.
    if (start > end) std::swap(start, end);
    return num::parseInt(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))
        .value_or(0);
}

} // namespace

// Negative, zero or positive like a usual comparison, but the difference wraps: 2147483647 against
// -1 comes out negative. sort compares the numbers themselves for that reason.
int32_t VzFrame::sortByName(const VzFrame& frame1, const VzFrame& frame2, int32_t prefixLength,
                            int32_t postfixLength) {
    return num::wrapSub(nameNumber(frame1, prefixLength, postfixLength),
                        nameNumber(frame2, prefixLength, postfixLength));
}

// Frames with equal numbers keep their order, including those whose names hold no number and count
// as 0. Every entry must be a frame, not null.
void VzFrame::sort(std::vector<Ref<VzFrame>>& frames, int32_t prefixLength, int32_t postfixLength) {
    // Compared as numbers rather than by the wrapping difference, so the order stays consistent
    // for numbers far apart.
    std::stable_sort(frames.begin(), frames.end(), [&](const Ref<VzFrame>& a, const Ref<VzFrame>& b) {
        return nameNumber(*a, prefixLength, postfixLength) < nameNumber(*b, prefixLength, postfixLength);
    });
}

// Each position must be a valid index of a frame that is not null. Positions 4, 7, 9 whose names
// hold 3, 1, 2 become 7, 9, 4.
void VzFrame::sortPositions(std::vector<int32_t>& positions, std::span<const Ref<VzFrame>> frames,
                            int32_t prefixLength, int32_t postfixLength) {
    // Each name is read once, not at every comparison.
    std::vector<std::pair<int32_t, int32_t>> keyed;
    keyed.reserve(positions.size());
    for (const int32_t at : positions)
        keyed.emplace_back(nameNumber(*frames[static_cast<std::size_t>(at)], prefixLength, postfixLength),
                           at);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i) positions[i] = keyed[i].second;
}

} // namespace vudizi::graphics::frames
