/*
 * Helpers that mask, place, draw on, flicker and fade sprites. The draw methods follow one path:
 * beginDraw clears the shared canvas and sets stroke and fill, the shape is traced, and endDraw
 * closes the fill and has updateSpriteGraphic rasterise the canvas into the sprite's pixels. Since
 * the canvas is shared, one shape must be finished before the next begins. Fades run as number
 * tweens that feed alphaTween, and the flicker methods forward to VzFlicker.
 */
#include "engine/sprites/util/VzSpriteUtil.h"

#include "engine/core/VzG.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/VzAssets.h"
#include "engine/tweens/VzTween.h"
#include "engine/tweens/misc/NumTween.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapDataChannel.h"
#include "platform/display/Graphics.h"
#include "platform/display/Point.h"
#include "platform/display/Sprite.h"

namespace vudizi::util {

using platform::BitmapData;

namespace {

// Splits a packed ARGB colour for the renderer, which takes colour and opacity apart: 0x80FF0000
// gives 0xFF0000 here and 128 / 255, about 0.502, from alphaOf.
uint32_t rgbOf(VzColor c) { return static_cast<uint32_t>(int32_t(c)) & 0xFFFFFFu; }
// The unsigned cast comes before the shift so that a set top bit is not extended as a sign, which
// would make the opacity negative.
double alphaOf(VzColor c) { return (static_cast<uint32_t>(int32_t(c)) >> 24) / 255.0; }

} // namespace

// The canvas is created on the first call and kept until the program ends, so the returned
// reference can be held.
platform::Sprite& VzSpriteUtil::flashGfxSprite() {
    static const Ref<platform::Sprite> canvas = make<platform::Sprite>();
    return *canvas;
}

platform::Graphics& VzSpriteUtil::flashGfx() {
    // Bound once to the canvas's own graphics, so what is drawn here is what updateSpriteGraphic
    // later rasterises.
    static platform::Graphics& gfx = *flashGfxSprite().graphics;
    return gfx;
}

// Gives output a copy of source that carries the mask's alpha channel. If either asset has no
// bitmap the result is null and output is left alone, unlike alphaMaskVzSprite, which returns
// output in that case.
VzSprite* VzSpriteUtil::alphaMask(VzSprite* output, const graphics::VzGraphicAsset& source,
                                  const graphics::VzGraphicAsset& mask) {
    auto data = system::VzAssets::resolveBitmapData(source);
    auto maskData = system::VzAssets::resolveBitmapData(mask);
    if (!data || !maskData) return nullptr;
    // Work on a copy, because the resolved bitmap belongs to the asset and may be used elsewhere.
    auto result = data->clone();
    result->copyChannel(*maskData, platform::Rectangle(0, 0, result->width(), result->height()),
                        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA,
                        platform::BitmapDataChannel::ALPHA);
    output->set_pixels(result);
    return output;
}

VzSprite* VzSpriteUtil::alphaMaskVzSprite(VzSprite* sprite, VzSprite* mask, VzSprite* output) {
    if (!sprite || !mask || !output) return output;
    // Lets the sprite bring its frame up to date before its pixels are read.
    sprite->drawFrame();
    if (!sprite->get_pixels() || !mask->get_pixels()) return output;
    // The clone keeps the source sprite's own bitmap unmasked.
    auto result = sprite->get_pixels()->clone();
    result->copyChannel(
        *mask->get_pixels(), platform::Rectangle(0, 0, sprite->get_width(), sprite->get_height()),
        platform::Point(0, 0), platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
    output->set_pixels(result);
    return output;
}

// Going out on the left or top counts once half the frame has passed the edge: a 32 wide frame at
// x = -16 gives 0 and jumps to VzG::width. On the right and bottom the sprite's origin has to
// reach the edge. The else keeps both jumps of an axis from happening in one call.
VzSprite* VzSpriteUtil::screenWrap(VzSprite* sprite, bool left, bool right, bool top, bool bottom) {
    if (left && sprite->x + sprite->frameWidth * 0.5 <= 0)
        sprite->set_x(VzG::width);
    else if (right && sprite->x >= VzG::width)
        sprite->set_x(0);
    if (top && sprite->y + sprite->frameHeight * 0.5 <= 0)
        sprite->set_y(VzG::height);
    else if (bottom && sprite->y >= VzG::height)
        sprite->set_y(0);
    return sprite;
}

VzSprite* VzSpriteUtil::bound(VzSprite* sprite, double minX, double maxX, double minY, double maxY) {
    // A maximum of zero or less stands for the screen size.
    if (maxX <= 0) maxX = VzG::width;
    if (maxY <= 0) maxY = VzG::height;
    // The limits apply to the far edge of the frame: maxX 640 with a 32 wide frame lets x go up to
    // 608.
    maxX -= sprite->frameWidth;
    maxY -= sprite->frameHeight;
    double x = sprite->x < minX ? minX : sprite->x;
    // The maximum is applied last, so it wins when the frame is larger than the range: 0 to 20
    // with a 32 wide frame puts x at -12.
    x = x > maxX ? maxX : x;
    double y = sprite->y < minY ? minY : sprite->y;
    y = y > maxY ? maxY : y;
    sprite->set_x(x);
    sprite->set_y(y);
    return sprite;
}

// Lays objects out in a run along the axes that have a spacing; on an axis without one, objects
// keep their coordinate. With startX 10, spacing 5, spaceFromBounds and widths 20 and 30, the x
// values are 10, 35 and 70.
void VzSpriteUtil::space(const std::vector<Ref<VzObject>>& objects, double startX, double startY,
                         std::optional<double> horizontalSpacing, std::optional<double> verticalSpacing,
                         bool spaceFromBounds,
                         const std::function<void(VzObject&, double, double)>& callback) {
    // An empty list has nothing to place.
    if (objects.empty() || !objects.front()) return;
    VzObject& first = *objects.front();
    double runX = horizontalSpacing ? startX : first.x;
    double runY = verticalSpacing ? startY : first.y;
    double prevWidth = horizontalSpacing && spaceFromBounds ? first.get_width() : 0;
    double prevHeight = verticalSpacing && spaceFromBounds ? first.get_height() : 0;
    // A callback replaces the move entirely, so it has to position the object itself, for instance
    // by starting a tween.
    auto place = [&](VzObject& o, double x, double y) {
        if (callback) {
            callback(o, x, y);
        } else {
            o.set_x(x);
            o.set_y(y);
        }
    };
    place(first, runX, runY);
    for (std::size_t i = 1; i < objects.size(); ++i) {
        // A null entry takes no slot; the next object follows the last one placed.
        if (!objects[i]) continue;
        VzObject& o = *objects[i];
        double nx = o.x, ny = o.y;
        // The run advances from the computed position, not from o.x, so a callback that delays the
        // move does not disturb the layout.
        if (horizontalSpacing) nx = runX = runX + prevWidth + *horizontalSpacing;
        if (verticalSpacing) ny = runY = runY + prevHeight + *verticalSpacing;
        place(o, nx, ny);
        if (spaceFromBounds) {
            prevWidth = o.get_width();
            prevHeight = o.get_height();
        }
    }
}

VzSprite* VzSpriteUtil::drawLine(VzSprite* sprite, double startX, double startY, double endX, double endY,
                                 LineStyle* lineStyle, DrawStyle* drawStyle) {
    // Stands in for a missing style and must live until beginDraw has read it.
    LineStyle local;
    // Called before beginDraw so that a missing colour becomes white; setLineStyle on its own
    // would fall back to black.
    lineStyle = getDefaultLineStyle(lineStyle ? lineStyle : &local);
    // Colour 0 means no fill, so just the stroke is drawn.
    beginDraw(0, lineStyle);
    flashGfx().moveTo(startX, startY);
    flashGfx().lineTo(endX, endY);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawCurve(VzSprite* sprite, double startX, double startY, double controlX,
                                  double controlY, double anchorX, double anchorY, VzColor fillColor,
                                  LineStyle* lineStyle, DrawStyle* drawStyle) {
    LineStyle local;
    lineStyle = getDefaultLineStyle(lineStyle ? lineStyle : &local);
    beginDraw(fillColor, lineStyle);
    flashGfx().moveTo(startX, startY);
    flashGfx().curveTo(controlX, controlY, anchorX, anchorY);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawRect(VzSprite* sprite, double x, double y, double width, double height,
                                 VzColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRect(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawRoundRect(VzSprite* sprite, double x, double y, double width, double height,
                                      double ellipseWidth, double ellipseHeight, VzColor fillColor,
                                      LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawRoundRect(x, y, width, height, ellipseWidth, ellipseHeight);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawCircle(VzSprite* sprite, double x, double y, double radius, VzColor fillColor,
                                   LineStyle* lineStyle, DrawStyle* drawStyle) {
    // -1 marks a coordinate to be centred, each axis on its own. The midpoint is in the same space
    // as sprite->x, so the sprite's position is subtracted to get bitmap coordinates.
    if (x == -1 || y == -1) {
        auto mid = sprite->getGraphicMidpoint();
        if (x == -1) x = mid->x - sprite->x;
        if (y == -1) y = mid->y - sprite->y;
        mid->put();
    }
    // A radius below 1 becomes half the shorter frame side: a 40 by 30 frame gives 15.
    if (radius < 1) radius = std::min(sprite->frameWidth, sprite->frameHeight) / 2.0;
    beginDraw(fillColor, lineStyle);
    flashGfx().drawCircle(x, y, radius);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawEllipse(VzSprite* sprite, double x, double y, double width, double height,
                                    VzColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().drawEllipse(x, y, width, height);
    return endDraw(sprite, drawStyle);
}

// height is also the length of the base. At 0, 0 with height 10 the path runs 5,0 to 10,10 to 0,10
// and back to 5,0.
VzSprite* VzSpriteUtil::drawTriangle(VzSprite* sprite, double x, double y, double height, VzColor fillColor,
                                     LineStyle* lineStyle, DrawStyle* drawStyle) {
    beginDraw(fillColor, lineStyle);
    flashGfx().moveTo(x + height / 2, y);
    flashGfx().lineTo(x + height, y + height);
    flashGfx().lineTo(x, y + height);
    flashGfx().lineTo(x + height / 2, y);
    return endDraw(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::drawPolygon(VzSprite* sprite, std::vector<Ref<math::VzPoint>>& vertices,
                                    VzColor fillColor, LineStyle* lineStyle, DrawStyle* drawStyle) {
    // An empty list draws nothing rather than reading a vertex that is not there.
    if (vertices.empty() || !vertices.front()) return sprite;
    beginDraw(fillColor, lineStyle);
    const Ref<math::VzPoint> first = vertices.front();
    flashGfx().moveTo(first->x, first->y);
    for (std::size_t i = 1; i < vertices.size(); ++i)
        if (vertices[i]) flashGfx().lineTo(vertices[i]->x, vertices[i]->y);
    return endDraw(sprite, drawStyle);
}

void VzSpriteUtil::beginDraw(VzColor fillColor, LineStyle* lineStyle) {
    // Clearing comes first: it removes the previous shape and also resets the stroke, so a style
    // set earlier would be lost.
    flashGfx().clear();
    setLineStyle(lineStyle);
    // The whole ARGB value is tested, so opaque black (0xFF000000) still fills while 0 leaves the
    // shape hollow.
    if (int32_t(fillColor) != 0) flashGfx().beginFill(rgbOf(fillColor), alphaOf(fillColor));
}

VzSprite* VzSpriteUtil::endDraw(VzSprite* sprite, DrawStyle* drawStyle) {
    flashGfx().endFill();
    return updateSpriteGraphic(sprite, drawStyle);
}

VzSprite* VzSpriteUtil::updateSpriteGraphic(VzSprite* sprite, DrawStyle* drawStyle) {
    DrawStyle local;
    if (!drawStyle) drawStyle = &local;
    // An unset value is stored as false because it is dereferenced below.
    if (!drawStyle->smoothing) drawStyle->smoothing = false;
    auto pixels = sprite->get_pixels();
    if (pixels) {
        pixels->draw(flashGfxSprite(), drawStyle->matrix, drawStyle->colorTransform, drawStyle->blendMode,
                     drawStyle->clipRect, *drawStyle->smoothing);
    }
    // Flagged even without a bitmap, so that the displayed frame is rebuilt from the changed
    // pixels.
    sprite->dirty = true;
    return sprite;
}

void VzSpriteUtil::setLineStyle(LineStyle* lineStyle) {
    // Without a style nothing is set, and the canvas just cleared by beginDraw draws no outline.
    if (!lineStyle) return;
    // The fallback colour is used for this call only and is not written to the record, unlike
    // thickness, pixelHinting and miterLimit.
    const VzColor color = lineStyle->color.value_or(VzColor::BLACK);
    if (!lineStyle->thickness) lineStyle->thickness = 1;
    if (!lineStyle->pixelHinting) lineStyle->pixelHinting = false;
    if (!lineStyle->miterLimit) lineStyle->miterLimit = 3;
    flashGfx().lineStyle(*lineStyle->thickness, rgbOf(color), alphaOf(color), *lineStyle->pixelHinting,
                         lineStyle->scaleMode.value_or(platform::LineScaleMode::NORMAL), lineStyle->capsStyle,
                         lineStyle->jointStyle, *lineStyle->miterLimit);
}

LineStyle* VzSpriteUtil::getDefaultLineStyle(LineStyle* lineStyle) {
    if (!lineStyle) return nullptr;
    if (!lineStyle->thickness) lineStyle->thickness = 1;
    if (!lineStyle->color) lineStyle->color = VzColor::WHITE;
    return lineStyle;
}

VzSprite* VzSpriteUtil::fill(VzSprite* sprite, VzColor color) {
    auto pixels = sprite->get_pixels();
    if (!pixels) return sprite;
    // Overwrites the pixels with the full ARGB value instead of blending, so a translucent colour
    // also replaces what was there.
    pixels->fillRect(pixels->rect(), static_cast<uint32_t>(int32_t(color)));
    // When the bitmap is the frame buffer itself, the fill is already in place and no rebuild is
    // requested.
    if (pixels != sprite->framePixels) sprite->dirty = true;
    return sprite;
}

Ref<effects::VzFlicker> VzSpriteUtil::flicker(const Ref<VzObject>& object, double duration, double interval,
                                              bool endVisibility, bool forceRestart,
                                              effects::VzFlicker::Callback completionCallback,
                                              effects::VzFlicker::Callback progressCallback) {
    return effects::VzFlicker::flicker(object, duration, interval, endVisibility, forceRestart,
                                       std::move(completionCallback), std::move(progressCallback));
}

bool VzSpriteUtil::isFlickering(const VzObject* object) { return effects::VzFlicker::isFlickering(object); }

const VzObject* VzSpriteUtil::stopFlickering(const VzObject* object) {
    effects::VzFlicker::stopFlickering(object);
    return object;
}

VzSprite* VzSpriteUtil::fadeIn(VzSprite* sprite, double duration, bool resetAlpha,
                               Delegate<void(tweens::VzTween&)> onComplete) {
    // Has to come before the tween is made, since the current alpha is read as its starting value.
    if (resetAlpha) sprite->set_alpha(0);
    tweens::TweenOptions options;
    options.onComplete = onComplete;
    // The callback holds this reference, so the sprite stays alive for as long as the tween keeps
    // the callback.
    Ref<VzSprite> keep(sprite);
    tweens::VzTween::num(sprite->alpha, 1, duration, options,
                         Delegate<void(double)>::lambda([keep](double v) { alphaTween(keep.get(), v); }));
    return sprite;
}

// Starts at the current alpha, so a half transparent sprite fades from 0.5 to 0 over the full
// duration. Nothing but alpha is changed.
VzSprite* VzSpriteUtil::fadeOut(VzSprite* sprite, double duration,
                                Delegate<void(tweens::VzTween&)> onComplete) {
    tweens::TweenOptions options;
    options.onComplete = onComplete;
    Ref<VzSprite> keep(sprite);
    tweens::VzTween::num(sprite->alpha, 0, duration, options,
                         Delegate<void(double)>::lambda([keep](double v) { alphaTween(keep.get(), v); }));
    return sprite;
}

// Goes through the setter instead of the field, so whatever set_alpha does besides storing the
// value happens on each step.
void VzSpriteUtil::alphaTween(VzSprite* sprite, double value) { sprite->set_alpha(value); }

} // namespace vudizi::util
