/*
 * Builds up one fading picture from the group's members in a bitmap buffer that outlives the
 * single draw, which is why older images stay visible. The size methods make the buffer, construct
 * hands it to the base sprite, and draw repaints it and hands it over again. Because a new size
 * brings an empty buffer, resizing also ends the trail shown so far.
 */
#include "engine/addons/effects/VzTrailArea.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "platform/display/BitmapData.h"

#include <cmath>
#include <numbers>

namespace vudizi::addons::effects {

VzTrailArea::VzTrailArea() = default;
VzTrailArea::~VzTrailArea() = default;

void VzTrailArea::construct(double newX, double newY, int32_t newWidth, int32_t newHeight,
                            double newAlphaMultiplier, int32_t newDelay, bool newSimpleRender,
                            bool newAntialiasing, std::optional<platform::BlendMode> trailBlendMode) {
    VzSprite::construct(newX, newY);
    group = make<group::VzTypedGroup<VzSprite>>();
    delay = newDelay;
    simpleRender = newSimpleRender;
    blendMode = trailBlendMode;
    set_antialiasing(newAntialiasing);
    alphaMultiplier = newAlphaMultiplier;
    // A width or height of 0 stands for the size of the game here. This has to come before
    // set_pixels, since the buffer is made inside setSize.
    setSize(newWidth, newHeight);
    set_pixels(_areaPixels);
}

// The sprite's own picture is not touched here: a buffer made by a later resize reaches it with
// the next repaint in draw. Fractions of a pixel are cut off.
void VzTrailArea::replaceBuffer() {
    _areaPixels = make<platform::BitmapData>(static_cast<int>(_width), static_cast<int>(_height), true, 0);
}

void VzTrailArea::setSize(double newWidth, double newHeight) {
    if (newWidth <= 0) newWidth = VzG::width;
    if (newHeight <= 0) newHeight = VzG::height;
    // Compared only after the defaults are filled in, so asking for 0 by 0 on an area that already
    // has the game's size keeps the trail.
    if (newWidth != _width || newHeight != _height) {
        _width = newWidth;
        _height = newHeight;
        replaceBuffer();
    }
}

double VzTrailArea::set_width(double value) {
    if (value <= 0) value = VzG::width;
    if (value != _width) {
        _width = value;
        replaceBuffer();
    }
    return _width;
}

double VzTrailArea::set_height(double value) {
    if (value <= 0) value = VzG::height;
    if (value != _height) {
        _height = value;
        replaceBuffer();
    }
    return _height;
}

Ref<VzSprite> VzTrailArea::add(const Ref<VzSprite>& sprite) { return group ? group->add(sprite) : nullptr; }

void VzTrailArea::resetTrail() {
    if (_areaPixels) _areaPixels->fillRect(_areaPixels->rect(), 0);
}

void VzTrailArea::draw() {
    ++_counter;
    // With a delay of 2 the first draw only counts and the second repaints; a delay of 1 or less
    // repaints on each draw.
    if (_counter >= delay && _areaPixels) {
        _counter = 0;
        // Fading comes before painting, so new images start at full strength. With an
        // alphaMultiplier of 0.8 an image is down to 0.8 after one further repaint and to 0.512
        // after three.
        _areaPixels->colorTransform(_areaPixels->rect(),
                                    platform::ColorTransform(redMultiplier, greenMultiplier, blueMultiplier,
                                                             alphaMultiplier, redOffset, greenOffset,
                                                             blueOffset, alphaOffset));
        if (group) {
            for (std::size_t i = 0; i < group->members.size(); ++i) {
                VzSprite* member = group->members[i].get();
                if (!member || !member->exists) continue;
                const Ref<platform::BitmapData> source = member->updateFramePixels();
                if (!source) continue;
                // Positions in the buffer are relative to the area: a member at x 150 with offset
                // 5, in an area at x 100, lands at 45.
                const double finalX = member->x - x - member->offset->x;
                const double finalY = member->y - y - member->offset->y;
                // The simple path copies the frame as it is, without the member's scale, angle or
                // colour transform and without blendMode.
                if (simpleRender) {
                    _areaPixels->copyPixels(
                        *source, platform::Rectangle(0, 0, member->frameWidth, member->frameHeight),
                        platform::Point(finalX, finalY), nullptr, std::nullopt, true);
                    continue;
                }
                const bool scaled = member->scale->x != 1 || member->scale->y != 1;
                const bool rotated = member->angle != 0 && member->bakedRotationAngle <= 0;
                _matrix.identity();
                if (rotated || scaled) {
                    // Moving the origin to 0 and back makes it the fixed point: with origin 8 and
                    // scale 2, pixel 8 stays at 8 while pixel 0 goes to -8.
                    _matrix.translate(-member->origin->x, -member->origin->y);
                    if (scaled) _matrix.scale(member->scale->x, member->scale->y);
                    if (rotated) _matrix.rotate(member->angle * std::numbers::pi / 180);
                    _matrix.translate(member->origin->x, member->origin->y);
                }
                _matrix.translate(finalX, finalY);
                _areaPixels->draw(*source, _matrix, member->colorTransform, blendMode, std::nullopt,
                                  antialiasing);
            }
        }
        set_pixels(_areaPixels);
    }
    VzSprite::draw();
}

void VzTrailArea::destroy() {
    if (group) group->destroy();
    group = nullptr;
    blendMode.reset();
    // A bitmap the sprite still holds as its pixels is not disposed here, because
    // VzSprite::destroy has yet to run on it.
    if (_areaPixels && get_pixels() != _areaPixels) _areaPixels->dispose();
    _areaPixels = nullptr;
    VzSprite::destroy();
}

} // namespace vudizi::addons::effects
