/*
 * Shows a number within a range as a bar made of an empty picture and a filled one, of which a
 * part matching the value is shown. With renderBlit both pictures are copied into the sprite's own
 * pixels; with renderTile the empty one is the sprite's frame and a clipped front frame is drawn
 * over it. A new value passes through set_value, which clamps it, runs the callbacks and redraws.
 * The value can also follow a named member of a parent object, read again at each update. Range
 * and fill direction together decide the size of the filled part.
 */
#include "engine/ui/VzBar.h"

#include "engine/core/LabelValuePair.h"
#include "engine/core/VzG.h"
#include "engine/core/VzStringUtil.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/sprites/util/VzGradient.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/ClassInfo.h"
#include "kit/Error.h"
#include "kit/Numbers.h"

#include "platform/display/BitmapData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace vudizi::ui {

using graphics::VzGraphic;
using graphics::frames::VzFrameAngle;
using graphics::frames::VzFrameType;
using graphics::frames::VzImageFrame;
using math::VzPoint;
using math::VzRect;
using util::VzColor;

namespace {

// construct uses the first three for its two bars and their border. The last two stand in when a
// frame setter gets nothing that can be painted.
constexpr VzColor EMPTY_GREEN = 0xFF005100;
constexpr VzColor FILLED_GREEN = 0xFF00F400;
constexpr VzColor WHITE = static_cast<int32_t>(0xFFFFFFFFu);
constexpr VzColor BLACK = static_cast<int32_t>(0xFF000000u);
constexpr VzColor BAR_GREEN = static_cast<int32_t>(0xFF00FF00u);

// Tells whether the value is measured along the width; the directions not listed run along the
// height.
bool isHorizontal(VzBarFillDirection direction) {
    switch (direction) {
    case VzBarFillDirection::LEFT_TO_RIGHT:
    case VzBarFillDirection::RIGHT_TO_LEFT:
    case VzBarFillDirection::HORIZONTAL_INSIDE_OUT:
    case VzBarFillDirection::HORIZONTAL_OUTSIDE_IN: return true;
    default: return false;
    }
}

} // namespace

// Writing value, percent or numDivisions by name goes through the setters, so the same clamping
// and defaults apply as for calls from code. min, max and range have no setter here because
// setRange changes them together with the figures derived from them.
const ClassInfo& VzBar::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzBar>("vudizi.ui.VzBar", &VzSprite::staticClass())
            .prop("value", &VzBar::get_value, &VzBar::set_value)
            .prop("percent", &VzBar::get_percent, &VzBar::set_percent)
            .prop(
                "numDivisions", [](const VzBar& b) { return b.numDivisions; }, &VzBar::set_numDivisions)
            .prop(
                "min", [](const VzBar& b) { return b.min; }, nullptr)
            .prop(
                "max", [](const VzBar& b) { return b.max; }, nullptr)
            .prop(
                "range", [](const VzBar& b) { return b.range; }, nullptr)
            .field("killOnEmpty", &VzBar::killOnEmpty)
            .field("fixedPosition", &VzBar::fixedPosition)
            .done();
    return info;
}

VzBar::VzBar() = default;
VzBar::~VzBar() = default;

// The order matters: the fill direction decides which side setRange measures, and setRange comes
// last because its set_value redraws the finished pictures with the final range. A parent is
// merely stored here; its member is first read by the next update.
void VzBar::construct(double newX, double newY, std::optional<VzBarFillDirection> direction, int32_t width,
                      int32_t height, Ref<RefCounted> parentRef, std::string variable, double newMin,
                      double newMax, bool showBorder) {
    _maxPercent = 100;
    numDivisions = 100;
    killOnEmpty = false;
    fixedPosition = true;
    VzSprite::construct(newX, newY);

    const VzBarFillDirection fill = direction.value_or(VzBarFillDirection::LEFT_TO_RIGHT);
    barWidth = width;
    barHeight = height;
    _filledBarPoint = platform::Point(0, 0);
    _filledBarRect = platform::Rectangle(0, 0, 0, 0);
    // Blitting needs a canvas to copy into and a fixed source area and target for the empty
    // picture. Without it, a pooled rectangle is needed to clip the front frame.
    if (VzG::renderBlit) {
        _zeroOffset = platform::Point();
        _emptyBarRect = platform::Rectangle();
        makeGraphic(barWidth, barHeight, 0, true);
    } else {
        _filledVzRect = VzRect::get(0, 0, 0, 0);
    }
    if (parentRef) {
        parent = std::move(parentRef);
        parentVariable = std::move(variable);
    }
    set_fillDirection(fill);
    createColoredEmptyBar(EMPTY_GREEN, showBorder, WHITE);
    createColoredFilledBar(FILLED_GREEN, showBorder, WHITE);
    setRange(newMin, newMax);
}

// Value and range

void VzBar::setRange(double newMin, double newMax) {
    // An empty or reversed range is refused because the range is a divisor in get_percent and
    // updateFilledBar.
    if (newMax <= newMin) throw Error("VzBar: max cannot be less than or equal to min");
    range = newMax - newMin;
    min = newMin;
    // The amount of value in one percent: a range of 0 to 50 gives 0.5. On a bar 200 pixels wide,
    // pxPerPercent is then 2.
    pct = range / _maxPercent;
    max = newMax;
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    // Min and max must already be the new ones, as set_value clamps with them. NaN would pass
    // through the clamp unchanged, so such a bar starts at min.
    set_value(std::isnan(value) ? min : std::clamp(value, min, max));
}

// Clamps and stores the value, runs the callbacks and redraws. The callbacks run at each call that
// leaves the value at an end of the range, not just when it gets there. The result is the argument
// as given: 150 on a range up to 100 stores 100 and returns 150.
double VzBar::set_value(double newValue) {
    // A callback may drop the last other reference to the bar; this one keeps it alive until the
    // method is done.
    const Ref<VzBar> keep(this);
    // NaN is kept apart because min and max in this order would turn it into the lower end, which
    // would then count as empty.
    value = std::isnan(newValue) ? newValue : std::max(min, std::min(newValue, max));
    // A copy, so that a callback that replaces or clears its own slot is not cut off mid-call.
    if (value == min && emptyCallback) {
        const Callback callback = emptyCallback;
        callback();
    }
    if (value == max && filledCallback) {
        const Callback callback = filledCallback;
        callback();
    }
    // The value is compared again after the callbacks, so an empty callback that refills the bar
    // prevents the kill.
    if (value == min && killOnEmpty) kill();
    updateBar();
    return newValue;
}

double VzBar::get_percent() const {
    if (value > max) return _maxPercent;
    // Rounds down, so 10 of 30 gives 33, and a bar that is nearly full does not yet report 100.
    return std::floor((value - min) / range * _maxPercent);
}

double VzBar::set_percent(double newPct) {
    // A percentage outside the range, or NaN, leaves the bar as it is; the argument is returned
    // either way.
    if (newPct >= 0 && newPct <= _maxPercent) set_value(newPct * pct);
    return newPct;
}

int32_t VzBar::set_numDivisions(int32_t newDivisions) {
    // The count is a divisor in updateFilledBar, so 0 and negative numbers fall back to 100 steps.
    numDivisions = newDivisions > 0 ? newDivisions : 100;
    updateFilledBar();
    return newDivisions;
}

VzBarFillDirection VzBar::set_fillDirection(VzBarFillDirection direction) {
    fillDirection = direction;
    // Kept as a flag for setRange and updateFilledBar. Nothing is redrawn here; a new direction
    // shows with the next redraw of the filled bar.
    _fillHorizontal = isHorizontal(direction);
    return direction;
}

void VzBar::setCallbacks(Callback onEmpty, Callback onFilled, bool kill) {
    // An empty callback leaves the one already set in place, while the kill flag is overwritten in
    // any case.
    if (onEmpty) emptyCallback = std::move(onEmpty);
    if (onFilled) filledCallback = std::move(onFilled);
    killOnEmpty = kill;
}

// Parent tracking

void VzBar::setParent(Ref<RefCounted> parentRef, std::string variable, bool track, int32_t offsetX,
                      int32_t offsetY) {
    parent = std::move(parentRef);
    parentVariable = std::move(variable);
    if (track) trackParent(offsetX, offsetY);
    // Takes over the member's value at once instead of waiting for the next update.
    updateValueFromParent();
}

void VzBar::trackParent(int32_t offsetX, int32_t offsetY) {
    fixedPosition = false;
    // The old offset goes back to the pool before its pointer is replaced.
    if (positionOffset) positionOffset->put();
    positionOffset = VzPoint::get(offsetX, offsetY);
    if (!parent || !scrollFactor || !hasField(*parent, "scrollFactor")) return;
    const Dynamic parentScroll = getField(*parent, "scrollFactor");
    // Copies the parent's scroll factor once, so that the bar scrolls along with it; a later
    // change of the parent's factor is not followed.
    if (const auto* point = parentScroll.getObjectAs<VzPoint>()) scrollFactor->set(point->x, point->y);
}

void VzBar::stopTrackingParent(int32_t posX, int32_t posY) {
    // Ends the following of the position alone: the parent stays set, and update goes on reading
    // its value.
    fixedPosition = true;
    set_x(posX);
    set_y(posY);
}

void VzBar::updateValueFromParent() {
    const Dynamic member = readParentValue();
    // A missing parent, an unknown member or a null member counts as 0, which set_value then
    // clamps into the range.
    set_value(member.isNull() ? 0 : member.asFloat());
}

// Looks up the parent's value, x and y members and keeps the results, so that update need not
// search by name each time. The search is repeated when the object, its class or the member name
// differs from the last one.
void VzBar::resolveParent() {
    const RefCounted* object = parent.get();
    const ClassInfo* info = object ? object->classInfo() : nullptr;
    if (object == _tracked.object && info == _tracked.info && parentVariable == _tracked.name) return;
    _tracked.object = object;
    _tracked.info = info;
    _tracked.name = parentVariable;
    _tracked.value = object ? findField(*object, parentVariable) : nullptr;
    _tracked.x = object ? findField(*object, "x") : nullptr;
    _tracked.y = object ? findField(*object, "y") : nullptr;
}

Dynamic VzBar::readParentValue() {
    resolveParent();
    if (!parent || !_tracked.value) return {};
    // A numeric member is read straight as a number; others go through the general getter.
    if (_tracked.value->isNumeric()) return Dynamic(_tracked.value->getFloat(*parent));
    return _tracked.value->get(*parent);
}

// A missing member or one that is not a number counts as 0, which leaves the bar at its offset
// along that axis.
double VzBar::readParentNumber(const FieldInfo* field) const {
    if (!field || !parent) return 0;
    if (field->isNumeric()) return field->getFloat(*parent);
    const Dynamic member = field->get(*parent);
    return member.isNumber() ? member.asFloat() : 0;
}

// Brings value and position in line with the parent before the sprite's own update runs, so that
// the sprite works with the new position.
void VzBar::update(double elapsed) {
    const Ref<VzBar> keep(this);
    if (parent) {
        const Dynamic member = readParentValue();
        // A member equal to the current value is skipped, which spares the redraw and a repeated
        // run of the callbacks.
        if (member.isNull() || member.asFloat() != value) updateValueFromParent();
        // The value's callbacks may have cleared the parent or destroyed the bar.
        if (parent && !fixedPosition) {
            // A callback may also have set another parent or member name, so the lookup is renewed
            // before x and y are read through it.
            resolveParent();
            set_x(readParentNumber(_tracked.x) + (positionOffset ? positionOffset->x : 0));
            set_y(readParentNumber(_tracked.y) + (positionOffset ? positionOffset->y : 0));
        }
    }
    // The bar may have been destroyed by a callback further up, and a destroyed sprite must not be
    // updated.
    if (_destroyed) return;
    VzSprite::update(elapsed);
}

// Images

std::string VzBar::solidKey(bool filled, VzColor color, bool showBorder, VzColor border) const {
    // The key has to name whatever changes the picture, because cachedImage returns a stored
    // picture for an equal key without building a new one.
    std::string key = std::string(filled ? "filled: " : "empty: ") + num::toText(barWidth) + "x" +
                      num::toText(barHeight) + ":" + color.toHexString();
    if (showBorder) key += ",border: " + border.toHexString();
    return key;
}

// Joins the size, colours, chunk size, rotation and border into a cache key. It does not say
// whether the picture is for the empty or the filled bar, so equal gradients share one picture.
std::string VzBar::gradientKey(std::span<const VzColor> colors, int32_t chunkSize, int32_t rotation,
                               bool showBorder, VzColor border) const {
    std::string key = "Gradient:" + num::toText(barWidth) + "x" + num::toText(barHeight) + ",colors:[";
    for (const VzColor color : colors) key += color.toHexString() + ",";
    key += "],chunkSize: " + num::toText(chunkSize) + ",rotation: " + num::toText(rotation);
    if (showBorder) key += ",border: " + border.toHexString();
    return key;
}

Ref<platform::BitmapData> VzBar::solidBitmap(VzColor color, bool showBorder, VzColor border) const {
    // With a border the whole picture starts in the border colour and the inside is painted over
    // it: a bar of 100 x 10 gets an inner area of 98 x 8 at (1, 1).
    auto bitmap = make<platform::BitmapData>(barWidth, barHeight, true,
                                             static_cast<uint32_t>(showBorder ? border : color));
    if (showBorder)
        bitmap->fillRect(platform::Rectangle(1, 1, barWidth - 2, barHeight - 2),
                         static_cast<uint32_t>(color));
    return bitmap;
}

Ref<platform::BitmapData> VzBar::gradientBitmap(std::span<const VzColor> colors, int32_t chunkSize,
                                                int32_t rotation, bool showBorder, VzColor border) const {
    // Chunks are at least 1 pixel. The sizes below are also kept from going negative, since the
    // conversion to unsigned would turn -1 into a huge number.
    const auto chunk = static_cast<uint32_t>(std::max(chunkSize, 1));
    if (!showBorder)
        return util::VzGradient::createGradientBitmapData(static_cast<uint32_t>(std::max(barWidth, 0)),
                                                          static_cast<uint32_t>(std::max(barHeight, 0)),
                                                          colors, chunk, rotation);
    auto bitmap = make<platform::BitmapData>(barWidth, barHeight, true, static_cast<uint32_t>(border));
    // A bar too small for a border shows the border alone.
    if (barWidth > 2 && barHeight > 2)
        util::VzGradient::overlayGradientOnBitmapData(bitmap, static_cast<uint32_t>(barWidth - 2),
                                                      static_cast<uint32_t>(barHeight - 2), colors, 1, 1,
                                                      chunk, rotation);
    return bitmap;
}

// Fetches the picture stored under the key, or builds and stores it, and makes it the front or the
// back of the bar. The builder runs before this method returns, which the callers rely on: their
// lambdas refer to their own parameters.
void VzBar::cachedImage(bool filled, const std::string& key,
                        const std::function<Ref<platform::BitmapData>()>& build) {
    if (!VzG::bitmap) return;
    Ref<VzGraphic> cached = VzG::bitmap->get(key);
    if (!cached) cached = VzG::bitmap->add(build(), false, key);
    if (!cached) return;
    if (filled)
        set_frontFrames(cached->get_imageFrame());
    else
        set_frames(cached->get_imageFrame());
}

// Takes over the picture, sets its source area to the whole bar and redraws that half of the bar.
void VzBar::keepBlitImage(bool filled, Ref<platform::BitmapData> bitmap) {
    if (filled) {
        _filledBar = std::move(bitmap);
        _filledBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
        updateFilledBar();
    } else {
        _emptyBar = std::move(bitmap);
        _emptyBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
        updateEmptyBar();
    }
}

VzBar* VzBar::createFilledBar(VzColor empty, VzColor fill, bool showBorder, VzColor border) {
    createColoredEmptyBar(empty, showBorder, border);
    createColoredFilledBar(fill, showBorder, border);
    return this;
}

// In tile mode bars of equal size and colours share one cached picture; otherwise the bar holds a
// bitmap of its own, which destroy disposes of. The other solid and gradient methods work the same
// way.
VzBar* VzBar::createColoredEmptyBar(VzColor empty, bool showBorder, VzColor border) {
    if (VzG::renderTile)
        cachedImage(false, solidKey(false, empty, showBorder, border),
                    [&] { return solidBitmap(empty, showBorder, border); });
    else
        keepBlitImage(false, solidBitmap(empty, showBorder, border));
    return this;
}

VzBar* VzBar::createColoredFilledBar(VzColor fill, bool showBorder, VzColor border) {
    if (VzG::renderTile)
        cachedImage(true, solidKey(true, fill, showBorder, border),
                    [&] { return solidBitmap(fill, showBorder, border); });
    else
        keepBlitImage(true, solidBitmap(fill, showBorder, border));
    return this;
}

VzBar* VzBar::createGradientBar(std::span<const VzColor> empty, std::span<const VzColor> fill,
                                int32_t chunkSize, int32_t rotation, bool showBorder, VzColor border) {
    // The empty half comes first because in blit mode the filled one is painted on top of it.
    createGradientEmptyBar(empty, chunkSize, rotation, showBorder, border);
    createGradientFilledBar(fill, chunkSize, rotation, showBorder, border);
    return this;
}

VzBar* VzBar::createGradientEmptyBar(std::span<const VzColor> empty, int32_t chunkSize, int32_t rotation,
                                     bool showBorder, VzColor border) {
    if (VzG::renderTile)
        cachedImage(false, gradientKey(empty, chunkSize, rotation, showBorder, border),
                    [&] { return gradientBitmap(empty, chunkSize, rotation, showBorder, border); });
    else
        keepBlitImage(false, gradientBitmap(empty, chunkSize, rotation, showBorder, border));
    return this;
}

VzBar* VzBar::createGradientFilledBar(std::span<const VzColor> fill, int32_t chunkSize, int32_t rotation,
                                      bool showBorder, VzColor border) {
    if (VzG::renderTile)
        cachedImage(true, gradientKey(fill, chunkSize, rotation, showBorder, border),
                    [&] { return gradientBitmap(fill, chunkSize, rotation, showBorder, border); });
    else
        keepBlitImage(true, gradientBitmap(fill, chunkSize, rotation, showBorder, border));
    return this;
}

VzBar* VzBar::createImageBar(const graphics::VzGraphicAsset& empty, const graphics::VzGraphicAsset& fill,
                             VzColor emptyBackground, VzColor fillBackground) {
    // The empty picture has to come first: in blit mode it sets the size of the bar, and the area
    // of the filled picture is taken from that size.
    createImageEmptyBar(empty, emptyBackground);
    createImageFilledBar(fill, fillBackground);
    return this;
}

void VzBar::fitGraphicToBar() {
    // Makes a new canvas just when the present one is missing or its size differs from the bar, as
    // it can after an image has changed that size.
    if (!graphic || !frame || frame->sourceSize->x != barWidth || frame->sourceSize->y != barHeight)
        makeGraphic(barWidth, barHeight, 0, true);
}

VzBar* VzBar::createImageEmptyBar(const graphics::VzGraphicAsset& empty, VzColor emptyBackground) {
    const Ref<VzGraphic> image = empty.isNull() || !VzG::bitmap ? nullptr : VzG::bitmap->add(empty);
    // Without a usable picture the bar falls back to a plain one in the background colour.
    if (!image || !image->get_bitmap()) return createColoredEmptyBar(emptyBackground);
    if (VzG::renderTile) {
        set_frames(image->get_imageFrame());
        return this;
    }
    // A copy, because destroy disposes of this bitmap while the bitmap store may still hold the
    // original.
    _emptyBar = image->get_bitmap()->clone();
    barWidth = _emptyBar->width();
    barHeight = _emptyBar->height();
    _emptyBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
    // The canvas must have the new size before updateEmptyBar copies the picture into it.
    fitGraphicToBar();
    updateEmptyBar();
    return this;
}

VzBar* VzBar::createImageFilledBar(const graphics::VzGraphicAsset& fill, VzColor fillBackground) {
    const Ref<VzGraphic> image = fill.isNull() || !VzG::bitmap ? nullptr : VzG::bitmap->add(fill);
    if (!image || !image->get_bitmap()) return createColoredFilledBar(fillBackground);
    if (VzG::renderTile) {
        set_frontFrames(image->get_imageFrame());
        return this;
    }
    _filledBar = image->get_bitmap()->clone();
    // The bar keeps its size here; the area is that of the bar, whatever the size of the picture.
    _filledBarRect = platform::Rectangle(0, 0, barWidth, barHeight);
    fitGraphicToBar();
    // An empty image may have changed the size of the bar since setRange computed this figure.
    pxPerPercent = (_fillHorizontal ? barWidth : barHeight) / static_cast<double>(_maxPercent);
    updateFilledBar();
    return this;
}

// Frame properties

VzBar::ImageFrame VzBar::get_frontFrames() const { return VzG::renderTile ? frontFrames : nullptr; }

// In tile mode the picture becomes the front frame. Otherwise it is painted into a bitmap and
// handled like an image bar, or replaced by plain green when there is nothing to paint.
VzBar::ImageFrame VzBar::set_frontFrames(ImageFrame value) {
    if (VzG::renderTile) {
        frontFrames = value;
        const Frame source = value ? value->get_frame() : nullptr;
        // The bar works on a frame of its own, because updateFilledBar clips it and destroy
        // destroys it; the frame of the given collection has to stay whole.
        _frontFrame = source ? source->copyTo(_frontFrame) : nullptr;
        return value;
    }
    const Frame source = value ? value->get_frame() : nullptr;
    const Ref<platform::BitmapData> painted = source ? source->paint() : nullptr;
    if (painted)
        createImageFilledBar(painted);
    else
        createColoredFilledBar(BAR_GREEN);
    return value;
}

VzBar::ImageFrame VzBar::get_backFrames() const {
    return VzG::renderTile ? refCast<VzImageFrame>(frames) : nullptr;
}

VzBar::ImageFrame VzBar::set_backFrames(ImageFrame value) {
    if (VzG::renderTile) {
        set_frames(value);
        return value;
    }
    const Frame source = value ? value->get_frame() : nullptr;
    const Ref<platform::BitmapData> painted = source ? source->paint() : nullptr;
    if (painted)
        createImageEmptyBar(painted);
    else
        createColoredEmptyBar(BLACK);
    return value;
}

Ref<platform::BitmapData> VzBar::set_pixels(const Ref<platform::BitmapData>& pixels) {
    // In tile mode the bar is drawn from frames, so the call changes nothing and hands the
    // argument back.
    if (VzG::renderTile) return pixels;
    return VzSprite::set_pixels(pixels);
}

// Redraw

void VzBar::updateBar() {
    // The empty picture has to be drawn first: it covers the old fill, and the new fill then goes
    // on top.
    updateEmptyBar();
    updateFilledBar();
}

void VzBar::updateEmptyBar() {
    if (!VzG::renderBlit) return;
    const Ref<platform::BitmapData> pixels = get_pixels();
    if (pixels && _emptyBar && _emptyBarRect && _zeroOffset)
        pixels->copyPixels(*_emptyBar, *_emptyBarRect, *_zeroOffset, nullptr, std::nullopt, false);
    // Tells the sprite that its pixels have changed.
    dirty = true;
}

// Works out which part of the filled picture to show and where, then copies it to the canvas or
// clips the front frame to it. The part grows in steps of one division, not pixel by pixel.
void VzBar::updateFilledBar() {
    // Both sides go back to full size, since the last call may have shortened either; below, just
    // the side along the fill direction is cut.
    _filledBarRect.width = barWidth;
    _filledBarRect.height = barHeight;
    const double fraction = (value - min) / range;
    const double percent = fraction * _maxPercent;
    const double maxScale = _fillHorizontal ? barWidth : barHeight;
    const double scaleInterval = maxScale / numDivisions;
    // Cuts the length down to whole divisions. A value of 37 in 0 to 100 on a 200 pixel bar with
    // 10 divisions covers 74 pixels, which is 3.7 steps of 20, so 60 pixels are shown.
    const int32_t interval =
        num::roundInt(num::truncInt(fraction * maxScale / scaleInterval) * scaleInterval);
    if (_fillHorizontal)
        _filledBarRect.width = interval;
    else
        _filledBarRect.height = interval;

    // An empty bar needs no fill: in blit mode the empty picture stays as drawn, and in tile mode
    // draw skips the front.
    if (percent > 0) {
        const double fullWidth = barWidth;
        const double fullHeight = barHeight;
        platform::Rectangle& rect = _filledBarRect;
        platform::Point& point = _filledBarPoint;
        switch (fillDirection) {
        case VzBarFillDirection::LEFT_TO_RIGHT:
        case VzBarFillDirection::TOP_TO_BOTTOM: break;
        case VzBarFillDirection::RIGHT_TO_LEFT:
            // The rectangle is the area cut from the picture and the point is where it lands. For
            // 60 of 200 pixels both start at 140, so the picture is uncovered from the right
            // without sliding.
            rect.x = fullWidth - rect.width;
            point.x = fullWidth - rect.width;
            break;
        case VzBarFillDirection::BOTTOM_TO_TOP:
            rect.y = fullHeight - rect.height;
            point.y = fullHeight - rect.height;
            break;
        case VzBarFillDirection::HORIZONTAL_INSIDE_OUT:
            // Spreads the part evenly around the middle: 60 of 200 pixels start at 100 - 30 = 70
            // and end at 130.
            rect.x = num::truncInt(fullWidth / 2 - rect.width / 2);
            point.x = rect.x;
            break;
        case VzBarFillDirection::HORIZONTAL_OUTSIDE_IN:
            rect.width = num::truncInt(maxScale - interval);
            point.x = num::truncInt((fullWidth - rect.width) / 2);
            break;
        case VzBarFillDirection::VERTICAL_INSIDE_OUT:
            rect.y = num::truncInt(fullHeight / 2 - rect.height / 2);
            point.y = rect.y;
            break;
        case VzBarFillDirection::VERTICAL_OUTSIDE_IN:
            rect.height = num::truncInt(maxScale - interval);
            point.y = num::truncInt((fullHeight - rect.height) / 2);
            break;
        }

        if (VzG::renderBlit) {
            const Ref<platform::BitmapData> pixels = get_pixels();
            if (pixels && _filledBar)
                pixels->copyPixels(*_filledBar, _filledBarRect, _filledBarPoint, nullptr, std::nullopt, true);
        } else if (frontFrames && _filledVzRect) {
            _filledVzRect->set(num::roundInt(rect.x), num::roundInt(rect.y), num::roundInt(rect.width),
                               num::roundInt(rect.height));
            // Clipping starts from the whole frame each time, not from the last clipped one;
            // otherwise the bar could shrink but not grow again.
            const Frame source = frontFrames->get_frame();
            // Below one percent the old clipping stays, which does not show because draw leaves
            // out the front in that case.
            if (num::truncInt(percent) > 0 && source)
                _frontFrame = source->clipTo(_filledVzRect, _frontFrame);
        }
    }
    if (VzG::renderBlit) dirty = true;
}

// Drawing

void VzBar::draw() {
    // The sprite draws the empty bar, and in blit mode the fill is already part of its pixels. In
    // tile mode the front follows on top, unless the bar is invisible or below one whole percent.
    VzSprite::draw();
    if (!VzG::renderTile || alpha == 0 || !(get_percent() > 0)) return;
    if (!_frontFrame || _frontFrame->type == VzFrameType::EMPTY) return;
    const VzCameraListRef cameraList = get_cameras();
    if (!cameraList) return;
    for (std::size_t i = 0; i < cameraList->size(); ++i) {
        const Ref<VzCamera> camera = (*cameraList)[i];
        // The same camera must pass all these tests before drawFront, which no longer checks
        // anything itself.
        if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera.get())) continue;
        drawFront(*camera);
    }
}

void VzBar::drawFront(VzCamera& camera) {
    getScreenPosition(_point, &camera)->subtract(offset->x, offset->y);
    _frontFrame->prepareMatrix(_matrix, VzFrameAngle::ANGLE_0, flipX, flipY);
    // The origin is moved to 0 before scaling and rotating, so that both happen around it, and is
    // added back with the position. With an origin of 50 and a scale of 2, the left edge goes to
    // -50, then -100, and ends 50 pixels left of the position.
    _matrix.translate(-origin->x, -origin->y);
    _matrix.scale(scale->x, scale->y);
    if (angle != 0) {
        // Brings the stored sine and cosine up to date with the angle before they are used.
        updateTrig();
        _matrix.rotateWithTrig(_cosAngle, _sinAngle);
    }
    _point->add(origin->x, origin->y);
    // Rounded down after the origin is added, so that the final position falls on whole pixels.
    if (isPixelPerfectRender(&camera)) _point->floor();
    _matrix.translate(_point->x, _point->y);
    camera.drawPixels(_frontFrame, nullptr, _matrix, &colorTransform, blend, antialiasing, shader);
}

// Life

void VzBar::destroy() {
    // Set first, so that an update during which a callback destroys the bar can tell and stop.
    _destroyed = true;
    // Pooled objects are given back before their pointers are cleared, and the base class is
    // destroyed last.
    if (positionOffset) positionOffset->put();
    positionOffset = nullptr;
    if (_frontFrame) _frontFrame->destroy();
    _frontFrame = nullptr;
    if (_filledVzRect) _filledVzRect->put();
    _filledVzRect = nullptr;
    _emptyBarRect.reset();
    _zeroOffset.reset();
    if (_emptyBar) _emptyBar->dispose();
    _emptyBar = nullptr;
    if (_filledBar) _filledBar->dispose();
    _filledBar = nullptr;
    _filledBarRect = platform::Rectangle();
    _filledBarPoint = platform::Point();
    frontFrames = nullptr;
    parent = nullptr;
    // Forgets the looked-up members together with the parent they belong to.
    _tracked = Tracked();
    // The callbacks are released too, along with whatever objects they hold on to.
    emptyCallback = nullptr;
    filledCallback = nullptr;
    VzSprite::destroy();
}

std::string VzBar::toString() const {
    using util::LabelValuePair;
    // The entry marked % is the amount of value per percent, not how full the bar is: a range of
    // 50 shows 0.5 whatever the value.
    return util::VzStringUtil::getDebugString({
        LabelValuePair::weak("min", min),
        LabelValuePair::weak("max", max),
        LabelValuePair::weak("range", range),
        LabelValuePair::weak("%", pct),
        LabelValuePair::weak("px/%", pxPerPercent),
        LabelValuePair::weak("value", value),
    });
}

} // namespace vudizi::ui
