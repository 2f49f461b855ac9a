/*
 * Brings game drawing to the stage by one of two methods, chosen by VzG::renderBlit. In the blit
 * method the draw calls paint at once into a bitmap buffer; in the tile method they gather batches
 * on a linked draw stack, which render() goes through in order and clearDrawStack() returns to
 * pools shared by the cameras. flashSprite holds _scrollRect, which clips, and that holds the
 * bitmap or the canvas. The size and scale setters recompute the view offsets and the layout of
 * these objects, while update() moves the scroll and runs flash, fade and shake.
 */
#include "engine/graphics/VzCamera.h"

#include "engine/core/VzG.h"
#include "engine/core/VzMath.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/tile/VzDrawQuadsItem.h"
#include "engine/graphics/tile/VzDrawTrianglesItem.h"
#include "engine/graphics/tile/VzGraphicsShader.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <algorithm>
#include <cmath>

namespace vudizi {

using graphics::tile::VzDrawBaseItem;
using graphics::tile::VzDrawItemType;
using graphics::tile::VzDrawQuadsItem;
using graphics::tile::VzDrawTrianglesItem;

// The members scripts and tweens reach by name, written through the camera's setters.
const ClassInfo& VzCamera::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzCamera>("vudizi.VzCamera", &VzBasic::staticClass())
            .prop(
                "x", [](const VzCamera& c) { return c.x; }, &VzCamera::set_x)
            .prop(
                "y", [](const VzCamera& c) { return c.y; }, &VzCamera::set_y)
            .prop(
                "zoom", [](const VzCamera& c) { return c.zoom; }, &VzCamera::set_zoom)
            .prop(
                "angle", [](const VzCamera& c) { return c.angle; }, &VzCamera::set_angle)
            .prop(
                "alpha", [](const VzCamera& c) { return c.alpha; }, &VzCamera::set_alpha)
            .done();
    return info;
}

namespace {
struct Scale {
    double x = 1, y = 1;
};

// The scale mode's stage pixels per game pixel; 1 before a scale mode exists.
Scale modeScale() {
    if (VzG::scaleMode && VzG::scaleMode->scale) return {VzG::scaleMode->scale->x, VzG::scaleMode->scale->y};
    return {};
}

// The follow lerp that means no smoothing at the current update rate: 1 at 60 updates a second, 60
// / 120 = 0.5 at 120. updateFollow() multiplies by rate / 60, which brings either back to a factor
// of 1.
double maxFollowLerp() { return VzG::updateFramerate > 0 ? 60.0 / VzG::updateFramerate : 1.0; }

// Does nothing while the camera front end or its signal does not exist yet.
void dispatchResized(VzCamera& camera) {
    if (VzG::cameras && VzG::cameras->cameraResized)
        VzG::cameras->cameraResized->dispatch1(Ref<VzCamera>(&camera));
}

// The colour's bits as an unsigned ARGB value.
uint32_t argb(util::VzColor color) { return static_cast<uint32_t>(static_cast<int32_t>(color)); }

// True when a draw of this state joins the newest quad batch: that batch is the last item of the
// draw stack and has the same state.
bool continuesTiles(const VzCamera& camera, const VzDrawQuadsItem::BatchKey& key) {
    return camera._currentDrawItem && camera._currentDrawItem->type == VzDrawItemType::TILES &&
           camera._headTiles && camera._headTiles->batchKey == key;
}

// Rectangles that only touch do not count: for a from 0 to 10 and b starting at 10, the test 10 <
// 10 fails.
bool strictlyOverlap(const math::VzRect& a, const math::VzRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
} // namespace

double VzCamera::defaultZoom = 1.0;
VzCameraListRef VzCamera::_defaultCameras;
// Heads of the pools of used batches, linked through nextTyped. They are static, so a batch given
// up by one camera may be taken by another.
Ref<VzDrawQuadsItem> VzCamera::_storageTilesHead;
Ref<VzDrawTrianglesItem> VzCamera::_storageTrianglesHead;
// Scratch space for the blit branch of drawTriangles(); clearing it keeps its memory for the next
// call.
std::vector<double> VzCamera::drawVertices;

const Ref<platform::Sprite>& VzCamera::trianglesSprite() {
    static const Ref<platform::Sprite> sprite = make<platform::Sprite>();
    return sprite;
}

// One object shared by the cameras, so what it holds is good only until the next call that writes
// to it.
const Ref<math::VzPoint>& VzCamera::renderPoint() {
    static const Ref<math::VzPoint> point = make<math::VzPoint>();
    return point;
}

const Ref<math::VzRect>& VzCamera::renderRect() {
    static const Ref<math::VzRect> rect = make<math::VzRect>();
    return rect;
}

const VzCameraListRef& VzCamera::get_defaultCameras() { return _defaultCameras; }

const VzCameraListRef& VzCamera::set_defaultCameras(VzCameraListRef cameras) {
    _defaultCameras = std::move(cameras);
    return _defaultCameras;
}

VzCamera::VzCamera() = default;
VzCamera::~VzCamera() = default;

// The order matters. The points come first because the setters and their helpers use them.
// initialZoom is 1 while the size is set and takes its real value only before setScale(), which
// recomputes what depends on it.
void VzCamera::construct(double newX, double newY, int32_t newWidth, int32_t newHeight, double newZoom) {
    scroll = math::VzPoint::get();
    targetOffset = math::VzPoint::get();
    followLead = math::VzPoint::get();
    _flashOffset = math::VzPoint::get();
    _scrollTarget = math::VzPoint::get();
    _point = math::VzPoint::get();
    _bounds = math::VzRect::get();
    _scrollRect = make<platform::Sprite>();
    flashSprite = make<platform::Sprite>();
    followLerp = maxFollowLerp();
    initialZoom = 1;

    set_x(newX);
    set_y(newY);
    // A size below 1 asks for the game's own size.
    set_width(newWidth >= 1 ? newWidth : VzG::width);
    set_height(newHeight >= 1 ? newHeight : VzG::height);

    _flashRect = platform::Rectangle(0, 0, width, height);
    flashSprite->addChild(_scrollRect);
    // updateScrollRect() returns early while no scroll rectangle is set, so an empty one is set
    // here to let it work from now on.
    _scrollRect->set_scrollRect(platform::Rectangle(0, 0, 0, 0));
    pixelPerfectRender = VzG::renderBlit;

    if (VzG::renderBlit) {
        screen = make<VzSprite>();
        buffer = make<platform::BitmapData>(width, height, true, 0u);
        showBuffer(buffer);
        _flashBitmap = make<platform::Bitmap>(buffer);
        _scrollRect->addChild(_flashBitmap);
        _fill = make<platform::BitmapData>(width, height, true, 0u);
    } else {
        canvas = make<platform::Sprite>();
        _scrollRect->addChild(canvas);
    }
    set_color(util::VzColor::WHITE);

    // A zoom of 0 asks for defaultZoom, here as in set_zoom().
    initialZoom = newZoom == 0 ? defaultZoom : newZoom;
    zoom = initialZoom;
    setScale(zoom, zoom);

    updateScrollRect();
    // _flashOffset depends on initialZoom, which has just changed, and setScale() does not cover
    // it. The sprite's position is built on the offset and so comes after it.
    updateFlashOffset();
    updateFlashSpritePosition();
    updateInternalSpritePositions();

    bgColor = VzG::cameras ? VzG::cameras->get_bgColor() : util::VzColor::BLACK;
}

void VzCamera::setSize(int32_t newWidth, int32_t newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

void VzCamera::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

double VzCamera::set_x(double value) {
    x = value;
    updateFlashSpritePosition();
    return value;
}

double VzCamera::set_y(double value) {
    y = value;
    updateFlashSpritePosition();
    return value;
}

// Zero, negative and unchanged values leave the camera as it is; the return value is the argument
// and not the stored width. The buffer of the blit method keeps its old size until checkResize().
int32_t VzCamera::set_width(int32_t value) {
    if (value > 0 && value != width) {
        width = value;
        calcOffsetX();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized(*this);
    }
    return value;
}

int32_t VzCamera::set_height(int32_t value) {
    if (value > 0 && value != height) {
        height = value;
        calcOffsetY();
        updateFlashOffset();
        updateScrollRect();
        updateInternalSpritePositions();
        dispatchResized(*this);
    }
    return value;
}

// initialZoom stays as it is, so the view offsets measure how far the zoom has moved away from it.
double VzCamera::set_zoom(double value) {
    zoom = value == 0 ? defaultZoom : value;
    setScale(zoom, zoom);
    return zoom;
}

// The object that shows the camera's picture. It is null before construct() has made it and after
// destroy(), so callers test it.
const platform::DisplayObject* VzCamera::content() const {
    if (VzG::renderBlit) return _flashBitmap.get();
    return canvas.get();
}

platform::DisplayObject* VzCamera::content() {
    if (VzG::renderBlit) return _flashBitmap.get();
    return canvas.get();
}

double VzCamera::set_alpha(double value) {
    alpha = std::clamp(value, 0.0, 1.0);
    if (platform::DisplayObject* object = content()) object->set_alpha(value);
    return value;
}

double VzCamera::set_angle(double value) {
    angle = value;
    if (flashSprite) flashSprite->set_rotation(value);
    return value;
}

// Tints by multipliers from 0 to 1: a red byte of 51 gives 51 / 255 = 0.2. The present transform
// is read and changed rather than replaced, which keeps its alpha and offsets.
util::VzColor VzCamera::set_color(util::VzColor value) {
    color = value;
    if (platform::DisplayObject* object = content()) {
        platform::ColorTransform transform = object->get_colorTransform();
        transform.redMultiplier = value.get_red() / 255.0;
        transform.greenMultiplier = value.get_green() / 255.0;
        transform.blueMultiplier = value.get_blue() / 255.0;
        object->set_colorTransform(transform);
    }
    return value;
}

bool VzCamera::set_antialiasing(bool value) {
    antialiasing = value;
    if (VzG::renderBlit && _flashBitmap) _flashBitmap->smoothing = value;
    return value;
}

bool VzCamera::set_visible(bool value) {
    if (flashSprite) flashSprite->set_visible(value);
    return VzBasic::set_visible(value);
}

// Everything that depends on the scale is brought up to date here. The total scale includes the
// scale mode: a camera scale of 2 at 3 stage pixels per game pixel gives 6. The zoom field is not
// written, so a change of zoom has to go through set_zoom().
void VzCamera::setScale(double newX, double newY) {
    const Scale s = modeScale();
    scaleX = newX;
    scaleY = newY;
    totalScaleX = scaleX * s.x;
    totalScaleY = scaleY * s.y;
    if (VzG::renderBlit) {
        updateBlitMatrix();
        if (_flashBitmap) {
            // When the blit matrix is in use, the zoom is already applied to what is painted into
            // the buffer, so the bitmap keeps the initial scale. Using the total scale as well
            // would zoom twice.
            _flashBitmap->set_scaleX(_useBlitMatrix ? initialZoom * s.x : totalScaleX);
            _flashBitmap->set_scaleY(_useBlitMatrix ? initialZoom * s.y : totalScaleY);
        }
    }
    calcOffsetX();
    calcOffsetY();
    updateScrollRect();
    updateInternalSpritePositions();
    dispatchResized(*this);
}

// Passes the present scale through setScale() again, so that a new factor of the scale mode
// reaches all that is derived from it. The flash offset is not part of setScale() and is done
// first.
void VzCamera::onResize() {
    updateFlashOffset();
    setScale(scaleX, scaleY);
}

// Only stores the list. update() hands it to flashSprite, and takes the filters off again while
// filtersEnabled is false.
void VzCamera::setFilters(std::optional<std::vector<Ref<platform::BitmapFilter>>> filters) {
    _filters = std::move(filters);
}

// A camera whose scale is still 0 (during construction) has no visible view yet.
void VzCamera::calcOffsetX() {
    // The strip that zooming in hides on each side. Width 640, scale 2 and initialZoom 1 give 0.5
    // * 640 * 1 / 2 = 160, so the view runs from 160 to 480 and viewWidth is 320. A scale below
    // initialZoom makes the offset negative and the view wider than the camera.
    viewOffsetX = scaleX != 0 ? 0.5 * width * (scaleX - initialZoom) / scaleX : 0;
    viewOffsetWidth = width - viewOffsetX;
    viewWidth = width - 2 * viewOffsetX;
}

void VzCamera::calcOffsetY() {
    viewOffsetY = scaleY != 0 ? 0.5 * height * (scaleY - initialZoom) / scaleY : 0;
    // The lower edge of the view and not its height, which is viewHeight.
    viewOffsetHeight = height - viewOffsetY;
    viewHeight = height - 2 * viewOffsetY;
}

// Half the camera's size on the stage. flashSprite sits at the camera's centre, so that
// set_angle() turns the picture about its middle, and updateScrollRect() moves the content back by
// the same half.
void VzCamera::updateFlashOffset() {
    if (!_flashOffset) return;
    const Scale s = modeScale();
    _flashOffset->set(width * 0.5 * s.x * initialZoom, height * 0.5 * s.y * initialZoom);
}

// Sets the position outright, which also removes a shake's offset. With x 10, width 640,
// initialZoom 1 and a mode scale of 2 the sprite goes to 10 * 2 + 640 = 660.
void VzCamera::updateFlashSpritePosition() {
    if (!flashSprite || !_flashOffset) return;
    const Scale s = modeScale();
    flashSprite->set_x(x * s.x + _flashOffset->x);
    flashSprite->set_y(y * s.y + _flashOffset->y);
}

// Clips by initialZoom and not by the present zoom, so the camera's window on the stage keeps its
// size while the zoom changes.
void VzCamera::updateScrollRect() {
    if (!_scrollRect || !_scrollRect->get_scrollRect()) return;
    const Scale s = modeScale();
    const double w = width * initialZoom * s.x, h = height * initialZoom * s.y;
    _scrollRect->set_scrollRect(platform::Rectangle(0, 0, w, h));
    _scrollRect->set_x(-0.5 * w);
    _scrollRect->set_y(-0.5 * h);
}

void VzCamera::updateInternalSpritePositions() {
    const Scale s = modeScale();
    if (VzG::renderBlit) {
        if (_flashBitmap) {
            // The blit draw calls subtract the view offsets themselves, so the bitmap needs no
            // shift.
            _flashBitmap->set_x(0);
            _flashBitmap->set_y(0);
        }
        return;
    }
    if (!canvas) return;
    // Scaling grows the canvas from its corner, so it is moved back to keep the centre in place:
    // width 640 at scale 2, initialZoom 1 and mode scale 1 gives -0.5 * 640 * 1 = -320.
    canvas->set_x(-0.5 * width * (scaleX - initialZoom) * s.x);
    canvas->set_y(-0.5 * height * (scaleY - initialZoom) * s.y);
    canvas->set_scaleX(totalScaleX);
    canvas->set_scaleY(totalScaleY);
}

// The blit branch needs pixels and paints them at once. The tile branch needs a frame and only
// queues a quad, so nothing shows before render().
void VzCamera::drawPixels(const Ref<graphics::frames::VzFrame>& frame,
                          const Ref<platform::BitmapData>& pixels, const math::VzMatrix& matrix,
                          const platform::ColorTransform* transform, Blend blend, bool smoothing,
                          const Ref<graphics::tile::VzGraphicsShader>& shader) {
    if (VzG::renderBlit) {
        if (!pixels || !buffer) return;
        _helperMatrix = matrix;
        // The blit matrix holds both the view offset and the zoom. Without it only the offset is
        // subtracted here, and the scale of the bitmap does the zooming.
        if (_useBlitMatrix) {
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(*pixels, _helperMatrix, std::nullopt, std::nullopt, std::nullopt,
                         smoothing || antialiasing);
        } else {
            _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
            buffer->draw(*pixels, _helperMatrix, std::nullopt, blend, std::nullopt,
                         smoothing || antialiasing);
        }
        return;
    }
    // The parent graphic is part of the batch key, so a frame without one cannot be queued.
    if (!frame || !frame->parent) return;
    // The same tests as the colour transform utility's, inline: this runs for every sprite drawn.
    const bool isColored =
        transform && (!(transform->redMultiplier == 1) || !(transform->greenMultiplier == 1) ||
                      !(transform->blueMultiplier == 1));
    const bool hasColorOffsets =
        transform && (!(transform->redOffset == 0) || !(transform->greenOffset == 0) ||
                      !(transform->blueOffset == 0) || !(transform->alphaOffset == 0));
    const VzDrawQuadsItem::BatchKey key =
        VzDrawQuadsItem::keyOf(frame->parent, isColored, hasColorOffsets, blend, smoothing, shader.get());
    // Tested here as well as in startQuadBatch(), so that a quad joining the present batch needs
    // no new Ref to the graphic.
    VzDrawQuadsItem& item = continuesTiles(*this, key)
                                ? *_headTiles
                                : startQuadBatch(Ref<graphics::VzGraphic>(frame->parent), isColored,
                                                 hasColorOffsets, blend, smoothing, shader);
    item.addQuad(*frame, matrix, transform);
}

void VzCamera::copyPixels(const Ref<graphics::frames::VzFrame>& frame,
                          const Ref<platform::BitmapData>& pixels, const platform::Rectangle* sourceRect,
                          const platform::Point& destPoint, const platform::ColorTransform* transform,
                          Blend blend, bool smoothing, const Ref<graphics::tile::VzGraphicsShader>& shader) {
    if (VzG::renderBlit) {
        if (!buffer) return;
        if (!pixels) {
            if (frame) frame->paint(buffer, &destPoint, true);
        } else if (_useBlitMatrix) {
            // The place comes first and the blit matrix second, so that the destination is shifted
            // and zoomed together with the picture.
            _helperMatrix.identity();
            _helperMatrix.translate(destPoint.x, destPoint.y);
            _helperMatrix.concat(_blitMatrix);
            buffer->draw(*pixels, _helperMatrix, std::nullopt, std::nullopt, std::nullopt,
                         smoothing || antialiasing);
        } else {
            // The offsets are cut to whole pixels: a viewOffsetX of 12.7 shifts the copy by 12, so
            // a whole destPoint stays whole.
            _helperPoint.x = destPoint.x - std::trunc(viewOffsetX);
            _helperPoint.y = destPoint.y - std::trunc(viewOffsetY);
            const platform::Rectangle whole(0, 0, pixels->width(), pixels->height());
            buffer->copyPixels(*pixels, sourceRect ? *sourceRect : whole, _helperPoint, nullptr, std::nullopt,
                               true);
        }
        return;
    }
    if (!frame) return;
    // The tile method turns the place, plus the frame's own offset, into a matrix and shares the
    // batching of drawPixels(). sourceRect plays no part in it.
    _helperMatrix.identity();
    _helperMatrix.translate(destPoint.x + (frame->offset ? frame->offset->x : 0),
                            destPoint.y + (frame->offset ? frame->offset->y : 0));
    drawPixels(frame, pixels, _helperMatrix, transform, blend, smoothing, shader);
}

// position is given back with putWeak() here, or passed on to addTriangles() in the tile method,
// so a caller must not count on a weak point after the call.
void VzCamera::drawTriangles(const Ref<graphics::VzGraphic>& graphic, std::span<const double> vertices,
                             std::span<const int> indices, std::span<const double> uvtData,
                             std::span<const int> colors, const Ref<math::VzPoint>& position, Blend blend,
                             bool repeat, bool smoothing) {
    if (!graphic) {
        if (position) position->putWeak();
        return;
    }
    if (VzG::renderBlit) {
        const math::VzPoint& at = position ? *position : *renderPoint()->set(0, 0);
        _bounds->set(0, 0, width, height);
        math::VzRect& box = *renderRect();
        // An odd count leaves an x without its y, which is dropped: 7 values give 3 points.
        const std::size_t n = vertices.size() - vertices.size() % 2;
        drawVertices.clear();
        for (std::size_t i = 0; i < n; i += 2) {
            const double vx = at.x + vertices[i], vy = at.y + vertices[i + 1];
            drawVertices.push_back(vx);
            drawVertices.push_back(vy);
            // The first point opens the box at its own place. Growing it from (0, 0) would take in
            // the origin and spoil the overlap test below.
            if (i == 0)
                box.set(vx, vy, 0, 0);
            else
                VzDrawTrianglesItem::inflateBounds(box, vx, vy);
        }
        if (position) position->putWeak();
        // A mesh without points or wholly outside the camera is not painted.
        if (n == 0 || !strictlyOverlap(*_bounds, box)) {
            drawVertices.clear();
            return;
        }
        platform::Graphics& g = *trianglesSprite()->graphics;
        // The sprite is shared between calls and still holds the triangles of the last one.
        g.clear();
        g.beginBitmapFill(graphic->get_bitmap(), std::nullopt, repeat, smoothing);
        g.drawTriangles(drawVertices, indices, uvtData);
        g.endFill();
        if (_useBlitMatrix) {
            _helperMatrix = _blitMatrix;
        } else {
            _helperMatrix.identity();
            _helperMatrix.translate(-viewOffsetX, -viewOffsetY);
        }
        if (buffer) buffer->draw(g, _helperMatrix);
        return;
    }
    _bounds->set(0, 0, width, height);
    const bool isColored = !colors.empty();
    VzDrawTrianglesItem& item = startTrianglesBatch(graphic, smoothing, isColored, blend);
    item.addTriangles(vertices, indices, uvtData, colors, position, _bounds);
}

// Appends to the draw stack. next is a plain pointer that owns nothing; the item is kept alive by
// the nextTyped chain of its kind, so callers put it on that chain as well.
void VzCamera::linkItem(const Ref<VzDrawBaseItem>& item) {
    if (!_headOfDrawStack) _headOfDrawStack = item;
    if (_currentDrawItem) _currentDrawItem->next = item.get();
    _currentDrawItem = item;
}

// Only the newest item of the stack may be continued, because a quad added to an older one would
// be drawn beneath what came between. Draws from graphics A, A, B, A, alike in all else, therefore
// make three batches.
VzDrawQuadsItem& VzCamera::startQuadBatch(const Ref<graphics::VzGraphic>& graphic, bool colored,
                                          bool hasColorOffsets, Blend blend, bool smooth,
                                          const Ref<graphics::tile::VzGraphicsShader>& shader) {
    const int32_t blending = VzDrawBaseItem::blendToInt(blend);
    const VzDrawQuadsItem::BatchKey key =
        VzDrawQuadsItem::keyOf(graphic.get(), colored, hasColorOffsets, blend, smooth, shader.get());
    if (continuesTiles(*this, key)) return *_headTiles;

    Ref<VzDrawQuadsItem> item;
    if (_storageTilesHead) {
        item = _storageTilesHead;
        // The pool moves on to its next entry before the item is reset and its nextTyped is used
        // for this camera's chain.
        _storageTilesHead = Ref<VzDrawQuadsItem>(static_cast<VzDrawQuadsItem*>(item->nextTyped.get()));
        item->reset();
    } else {
        item = make<VzDrawQuadsItem>();
    }
    item->graphics = graphic;
    item->colored = colored;
    item->antialiasing = smooth;
    item->hasColorOffsets = hasColorOffsets;
    item->blending = blending;
    item->blend = blend;
    item->shader = shader;
    item->batchKey = key;

    // From here nextTyped links this camera's quad batches, newest first, which is the chain
    // clearDrawStack() walks.
    item->nextTyped = _headTiles;
    _headTiles = item;
    linkItem(item);
    return *item;
}

VzDrawTrianglesItem& VzCamera::startTrianglesBatch(const Ref<graphics::VzGraphic>& graphic, bool smoothing,
                                                   bool isColored, Blend blend) {
    const int32_t blending = VzDrawBaseItem::blendToInt(blend);
    // _headTriangles is the newest triangle batch, so when the last item of the stack is of that
    // type, the two are the same object and it may be continued.
    if (_currentDrawItem && _currentDrawItem->type == VzDrawItemType::TRIANGLES && _headTriangles &&
        _headTriangles->graphics.get() == graphic.get() && _headTriangles->antialiasing == smoothing &&
        _headTriangles->colored == isColored && _headTriangles->blending == blending)
        return *_headTriangles;
    return getNewDrawTrianglesItem(graphic, smoothing, isColored, blend);
}

// Puts a new item on the stack without asking whether the present one would fit;
// startTrianglesBatch() makes that test.
VzDrawTrianglesItem& VzCamera::getNewDrawTrianglesItem(const Ref<graphics::VzGraphic>& graphic,
                                                       bool smoothing, bool isColored, Blend blend) {
    Ref<VzDrawTrianglesItem> item;
    if (_storageTrianglesHead) {
        item = _storageTrianglesHead;
        _storageTrianglesHead =
            Ref<VzDrawTrianglesItem>(static_cast<VzDrawTrianglesItem*>(item->nextTyped.get()));
        item->reset();
    } else {
        item = make<VzDrawTrianglesItem>();
    }
    item->graphics = graphic;
    item->antialiasing = smoothing;
    item->colored = isColored;
    item->blending = VzDrawBaseItem::blendToInt(blend);

    item->nextTyped = _headTriangles;
    _headTriangles = item;
    linkItem(item);
    return *item;
}

// Returns the batches to the shared pools for reuse and empties the stack, so it has to come after
// render() or the queued draws are lost.
void VzCamera::clearDrawStack() {
    Ref<VzDrawBaseItem> tiles = _headTiles;
    while (tiles) {
        // Read before nextTyped is pointed at the pool, or the rest of the chain would be lost.
        Ref<VzDrawBaseItem> older = tiles->nextTyped;
        tiles->reset();
        tiles->nextTyped = _storageTilesHead;
        _storageTilesHead = Ref<VzDrawQuadsItem>(static_cast<VzDrawQuadsItem*>(tiles.get()));
        tiles = std::move(older);
    }
    Ref<VzDrawBaseItem> triangles = _headTriangles;
    while (triangles) {
        Ref<VzDrawBaseItem> older = triangles->nextTyped;
        triangles->reset();
        triangles->nextTyped = _storageTrianglesHead;
        _storageTrianglesHead = Ref<VzDrawTrianglesItem>(static_cast<VzDrawTrianglesItem*>(triangles.get()));
        triangles = std::move(older);
    }
    _currentDrawItem = nullptr;
    _headOfDrawStack = nullptr;
    _headTiles = nullptr;
    _headTriangles = nullptr;
}

// Goes from the oldest item to the newest, so later draws land on top. The draw methods queue
// nothing in the blit method, where the stack has nothing to show.
void VzCamera::render() {
    for (VzDrawBaseItem* item = _headOfDrawStack.get(); item; item = item->next) item->render(*this);
}

// Shifts first and scales second, so that the corner of the view lands on the corner of the
// buffer. At scale 0.5, width 640 and initialZoom 1 the offset is -320, so x 0 goes to (0 + 320) *
// 0.5 = 160 and x -320 to 0.
void VzCamera::updateBlitMatrix() {
    _blitMatrix.identity();
    _blitMatrix.translate(-viewOffsetX, -viewOffsetY);
    _blitMatrix.scale(scaleX, scaleY);
    // Zoomed out, the view is larger than the buffer and must be shrunk while painting. Zoomed in,
    // it fits, and enlarging the bitmap is enough.
    _useBlitMatrix = scaleX < initialZoom || scaleY < initialZoom;
}

// set_width() and set_height() do not touch the bitmaps, so several changes of size cost one
// rebuild here.
void VzCamera::checkResize() {
    if (VzG::renderBlit && (!buffer || width != buffer->width() || height != buffer->height())) {
        // Held before showBuffer() gives the screen its new picture, so that the old graphic can
        // still be released below.
        const Ref<graphics::VzGraphic> oldScreenGraphic = screen ? screen->graphic : nullptr;
        buffer = make<platform::BitmapData>(width, height, true, 0u);
        showBuffer(buffer);
        if (_flashBitmap) _flashBitmap->bitmapData = buffer;
        _flashRect = platform::Rectangle(0, 0, width, height);
        if (_fill) _fill->dispose();
        _fill = make<platform::BitmapData>(width, height, true, 0u);
        // Every resize caches a new picture; the old one would otherwise stay until the next state.
        if (oldScreenGraphic && VzG::bitmap) VzG::bitmap->removeIfNoUse(oldScreenGraphic);
    }
    // Done without a new buffer too, since the matrix is built from offsets that change with the
    // scale.
    updateBlitMatrix();
}

void VzCamera::showBuffer(const Ref<platform::BitmapData>& picture) {
    if (!screen) return;
    screen->set_pixels(picture);
    screen->origin->set(0, 0);
}

// In the blit method blendAlpha chooses between laying the colour over the picture and overwriting
// it, alpha included; fxAlpha and target count only in the tile method, where a missing target
// means the canvas.
void VzCamera::fill(util::VzColor fillColor, bool blendAlpha, double fxAlpha, platform::Graphics* target) {
    if (VzG::renderBlit) {
        if (!buffer) return;
        if (blendAlpha && _fill) {
            // fillRect() replaces pixels and does not blend, so the colour goes into _fill first
            // and is then copied over the buffer with its alpha merged.
            _fill->fillRect(_flashRect, argb(fillColor));
            buffer->copyPixels(*_fill, _flashRect, _flashPoint, nullptr, std::nullopt, true);
        } else {
            buffer->fillRect(_flashRect, argb(fillColor));
        }
        return;
    }
    if (fxAlpha == 0) return;
    platform::Graphics* g = target ? target : canvas ? canvas->graphics.get() : nullptr;
    if (!g) return;
    g->beginFill(argb(fillColor), fxAlpha);
    // The view grown by one unit on each side: offset 160 and width 320 are filled from 159 to
    // 481.
    g->drawRect(viewOffsetX - 1, viewOffsetY - 1, viewWidth + 2, viewHeight + 2);
    g->endFill();
}

// Tests a box of w by h placed at point, and a partial overlap is enough. Touching is not: with an
// offset of 160, a box at x 150 and 10 wide gives 160 > 160 and is outside. The point is given
// back with putWeak(), so a weak one must not be used after the call.
bool VzCamera::containsPoint(const Ref<math::VzPoint>& point, double w, double h) const {
    const bool inside = point->x + w > viewOffsetX && point->x < viewOffsetWidth &&
                        point->y + h > viewOffsetY && point->y < viewOffsetHeight;
    point->putWeak();
    return inside;
}

// Turns view coordinates into buffer coordinates, changing rect in place. In the tile method the
// position and scale of the canvas do this, so rect comes back as it was.
const Ref<math::VzRect>& VzCamera::transformRect(const Ref<math::VzRect>& rect) const {
    if (VzG::renderBlit && rect) {
        rect->x -= viewOffsetX;
        rect->y -= viewOffsetY;
        if (_useBlitMatrix) {
            rect->x *= zoom;
            rect->y *= zoom;
            rect->width *= zoom;
            rect->height *= zoom;
        }
    }
    return rect;
}

const Ref<math::VzPoint>& VzCamera::transformPoint(const Ref<math::VzPoint>& point) const {
    if (VzG::renderBlit && point) {
        point->subtract(viewOffsetX, viewOffsetY);
        if (_useBlitMatrix) point->set(point->x * zoom, point->y * zoom);
    }
    return point;
}

// A vector has a length and a direction but no place, so only the zoom applies and no offset is
// subtracted.
const Ref<math::VzPoint>& VzCamera::transformVector(const Ref<math::VzPoint>& point) const {
    if (VzG::renderBlit && point && _useBlitMatrix) point->set(point->x * zoom, point->y * zoom);
    return point;
}

// Fits a display object to the camera's scroll and zoom. The results build on the object's present
// values, so a second call would scale and shift it again.
const Ref<platform::DisplayObject>&
VzCamera::transformObject(const Ref<platform::DisplayObject>& object) const {
    if (!object) return object;
    const Scale s = modeScale();
    object->set_scaleX(object->get_scaleX() * totalScaleX);
    object->set_scaleY(object->get_scaleY() * totalScaleY);
    object->set_x(object->get_x() - scroll->x * totalScaleX);
    object->set_y(object->get_y() - scroll->y * totalScaleY);
    object->set_x(object->get_x() - 0.5 * width * (scaleX - initialZoom) * s.x);
    object->set_y(object->get_y() - 0.5 * height * (scaleY - initialZoom) * s.y);
    return object;
}

// Sets the dead zone, a rectangle measured from the scroll position in which the target can move
// without moving the camera. It is worked out from the present sizes and does not follow later
// changes of them.
void VzCamera::follow(const Ref<VzObject>& newTarget, VzCameraFollowStyle newStyle,
                      std::optional<double> lerp) {
    style = newStyle;
    target = newTarget;
    set_followLerp(lerp.value_or(maxFollowLerp()));
    // Forgotten, so that followLead does not take the jump from the old target to the new one for
    // movement.
    if (_lastTargetPosition) _lastTargetPosition->put();
    _lastTargetPosition = nullptr;

    const double w = width, h = height;
    switch (newStyle) {
    case VzCameraFollowStyle::LOCKON: {
        const double tw = target ? target->width : 0, th = target ? target->height : 0;
        // As large as the target, so any movement scrolls, and raised by a quarter of its height.
        // For a 640 by 480 camera and a 16 by 32 target it lies at x 312, y 224 - 8 = 216.
        deadzone = math::VzRect::get((w - tw) / 2, (h - th) / 2 - th / 4, tw, th);
        break;
    }
    case VzCameraFollowStyle::PLATFORMER: {
        const double dw = w / 8, dh = h / 3;
        // For a 640 by 480 camera this is 80 by 160 at x 280, y 160 - 40 = 120: narrow, so that
        // running scrolls early, and tall enough to leave room for jumps.
        deadzone = math::VzRect::get((w - dw) / 2, (h - dh) / 2 - dh / 4, dw, dh);
        break;
    }
    case VzCameraFollowStyle::TOPDOWN: {
        // A square from the longer side: 640 by 480 gives 160 by 160 at x 240, y 160. The tight
        // style halves the side to 80.
        const double d = std::max(w, h) / 4;
        deadzone = math::VzRect::get((w - d) / 2, (h - d) / 2, d, d);
        break;
    }
    case VzCameraFollowStyle::TOPDOWN_TIGHT: {
        const double d = std::max(w, h) / 8;
        deadzone = math::VzRect::get((w - d) / 2, (h - d) / 2, d, d);
        break;
    }
    case VzCameraFollowStyle::SCREEN_BY_SCREEN: deadzone = math::VzRect::get(0, 0, w, h); break;
    // A null dead zone makes updateFollow() centre on the target's midpoint.
    case VzCameraFollowStyle::NO_DEAD_ZONE: deadzone = nullptr; break;
    }
}

// Asking for 1 at 120 updates a second stores 0.5, the highest value there, which updateFollow()
// takes as an immediate move.
double VzCamera::set_followLerp(double value) {
    followLerp = math::VzMath::bound(value, 0.0, maxFollowLerp());
    return followLerp;
}

// Works on the scroll directly and leaves _scrollTarget alone. With width 640, a point at x 500
// gives a scroll of 500 - 320 = 180.
void VzCamera::focusOn(const Ref<math::VzPoint>& point) {
    scroll->set(point->x - width * 0.5, point->y - height * 0.5);
    point->putWeak();
}

void VzCamera::snapToTarget() {
    if (!target) return;
    updateFollow();
    scroll->copyFrom(_scrollTarget);
}

// An empty side has no limit. The present scroll is brought within the new bounds at once and does
// not wait for update().
void VzCamera::setScrollBounds(std::optional<double> minX, std::optional<double> maxX,
                               std::optional<double> minY, std::optional<double> maxY) {
    minScrollX = minX;
    maxScrollX = maxX;
    minScrollY = minY;
    maxScrollY = maxY;
    updateScroll();
}

// Takes a position and a size: bx 100 and bw 800 give limits of 100 and 900.
void VzCamera::setScrollBoundsRect(double bx, double by, double bw, double bh, bool updateWorld) {
    if (updateWorld && VzG::worldBounds) VzG::worldBounds->set(bx, by, bw, bh);
    setScrollBounds(bx, bx + bw, by, by + bh);
}

// Takes over the scroll bounds and the target, and with a target also the dead zone. Its numbers
// are copied into a rectangle of this camera, so that the two do not share one.
VzCamera& VzCamera::copyFrom(const VzCamera& camera) {
    setScrollBounds(camera.minScrollX, camera.maxScrollX, camera.minScrollY, camera.maxScrollY);
    target = camera.target;
    if (target) {
        if (!camera.deadzone) {
            deadzone = nullptr;
        } else {
            if (!deadzone) deadzone = math::VzRect::get();
            deadzone->set(camera.deadzone->x, camera.deadzone->y, camera.deadzone->width,
                          camera.deadzone->height);
            camera.deadzone->putWeak();
        }
    }
    return *this;
}

// With a dead zone, works out in _scrollTarget where the camera should be and then moves the
// scroll there, wholly or in part. Without one, the scroll is centred at once and the lerp and the
// lead are not used.
void VzCamera::updateFollow() {
    if (!target) return;
    if (!deadzone) {
        target->getMidpoint(_point);
        _point->add(targetOffset->x, targetOffset->y);
        focusOn(_point);
        return;
    }
    const double tx = target->x + targetOffset->x, ty = target->y + targetOffset->y;
    if (style == VzCameraFollowStyle::SCREEN_BY_SCREEN) {
        // Moves by a whole screen, at most one on each axis per call.
        if (tx >= scroll->x + width)
            _scrollTarget->set(_scrollTarget->x + width, _scrollTarget->y);
        else if (tx < scroll->x)
            _scrollTarget->set(_scrollTarget->x - width, _scrollTarget->y);
        if (ty >= scroll->y + height)
            _scrollTarget->set(_scrollTarget->x, _scrollTarget->y + height);
        else if (ty < scroll->y)
            _scrollTarget->set(_scrollTarget->x, _scrollTarget->y - height);
    } else {
        double sx = _scrollTarget->x, sy = _scrollTarget->y;
        // left is the largest scroll that keeps the target's left side in the dead zone, right the
        // smallest for its right side. With a zone at x 280, 80 wide, and a target at x 400, 16
        // wide, they are 120 and 416 - 360 = 56, so a scroll from 56 to 120 stays as it is.
        const double left = tx - deadzone->x, top = ty - deadzone->y;
        const double right = tx + target->width - deadzone->x - deadzone->width;
        const double bottom = ty + target->height - deadzone->y - deadzone->height;
        if (sx > left) sx = left;
        if (sy > top) sy = top;
        // These come last, so for a target larger than the dead zone the right and bottom sides
        // win.
        if (sx < right) sx = right;
        if (sy < bottom) sy = bottom;
        _scrollTarget->set(sx, sy);
    }
    if (dynamic_cast<const VzSprite*>(target.get())) {
        // On the first call the target's own position is stored, which makes the movement 0 and
        // adds no lead.
        if (!_lastTargetPosition) _lastTargetPosition = math::VzPoint::get(target->x, target->y);
        _scrollTarget->add((target->x - _lastTargetPosition->x) * followLead->x,
                           (target->y - _lastTargetPosition->y) * followLead->y);
        _lastTargetPosition->set(target->x, target->y);
    }
    const double rate = VzG::updateFramerate;
    if (followLerp >= maxFollowLerp()) {
        scroll->copyFrom(_scrollTarget);
    } else {
        // Covers a share of the remaining way: at 60 updates a second, a lerp of 0.1 and a gap of
        // 50 move the scroll by 5.
        scroll->set(scroll->x + (_scrollTarget->x - scroll->x) * followLerp * rate / 60,
                    scroll->y + (_scrollTarget->y - scroll->y) * followLerp * rate / 60);
    }
}

// The limits are widened by the strip the zoom hides. Zoom 2 over a game zoom of 1 gives m = 1 /
// 4, so with width 640 a minScrollX of 0 becomes -160, where the visible edge, 160 further in,
// lies at 0.
void VzCamera::updateScroll() {
    const double gameZoom = VzG::initialZoom != 0 ? VzG::initialZoom : 1;
    const double z = zoom / gameZoom;
    const double m = z != 0 ? (z - 1) / (2 * z) : 0;
    std::optional<double> minX, maxX, minY, maxY;
    if (minScrollX) minX = *minScrollX - width * m;
    if (maxScrollX) maxX = *maxScrollX + width * m;
    if (minScrollY) minY = *minScrollY - height * m;
    if (maxScrollY) maxY = *maxScrollY + height * m;
    double sx = scroll->x, sy = scroll->y;
    if (minX) sx = std::max(sx, *minX);
    // The maximum limits the far edge of the camera, hence the subtracted width. It is applied
    // after the minimum and so wins when the bounds are too narrow for both.
    if (maxX) sx = std::min(sx, *maxX - width);
    if (minY) sy = std::max(sy, *minY);
    if (maxY) sy = std::min(sy, *maxY - height);
    scroll->set(sx, sy);
}

void VzCamera::flash(util::VzColor flashColor, double duration, Callback onComplete, bool force) {
    // An alpha above 0 marks a running flash, which only force replaces.
    if (!force && _fxFlashAlpha > 0) return;
    _fxFlashColor = flashColor;
    // updateFlash() divides by the duration, so zero and negative values become a tiny positive
    // one.
    _fxFlashDuration = duration <= 0 ? 0.000001 : duration;
    _fxFlashComplete = std::move(onComplete);
    _fxFlashAlpha = 1;
}

void VzCamera::fade(util::VzColor fadeColor, double duration, bool fadeIn, Callback onComplete, bool force) {
    // A flag marks a running fade, not the alpha, since a finished fade-out rests at alpha 1.
    if (!_fxFadeCompleted && !force) return;
    _fxFadeColor = fadeColor;
    _fxFadeDuration = duration <= 0 ? 0.000001 : duration;
    _fxFadeIn = fadeIn;
    _fxFadeComplete = std::move(onComplete);
    // Just short of the end values, so that drawFX() already finds an alpha above 0 when fading
    // out.
    _fxFadeAlpha = fadeIn ? 0.999999 : 0.000001;
    _fxFadeCompleted = false;
}

// intensity is a share of the camera's size: 0.05 at width 640 moves the picture up to 32 either
// way, before zoom and mode scale.
void VzCamera::shake(double intensity, double duration, Callback onComplete, bool force, util::VzAxes axes) {
    if (!force && _fxShakeDuration > 0) return;
    _fxShakeIntensity = intensity;
    _fxShakeDuration = duration;
    _fxShakeComplete = std::move(onComplete);
    _fxShakeAxes = axes;
}

void VzCamera::stopFX() {
    _fxFlashAlpha = 0;
    _fxFadeAlpha = 0;
    _fxShakeDuration = 0;
    // Takes away the offset that the last shake step left on the sprite.
    updateFlashSpritePosition();
}

// The scroll follows the target first and is limited second, so the bounds have the last word.
void VzCamera::update(double elapsed) {
    if (target) updateFollow();
    updateScroll();
    updateFlash(elapsed);
    updateFade(elapsed);
    if (flashSprite) {
        if (filtersEnabled && _filters)
            flashSprite->set_filters(*_filters);
        else if (!flashSprite->get_filters().empty())
            flashSprite->set_filters({});
    }
    // Back to the base position before updateShake() adds its offset; otherwise the random offsets
    // would add up from update to update.
    updateFlashSpritePosition();
    updateShake(elapsed);
}

// The alpha falls in proportion to time: a duration of 0.5 and an elapsed of 0.1 take off 0.2.
void VzCamera::updateFlash(double elapsed) {
    if (_fxFlashAlpha <= 0) return;
    _fxFlashAlpha -= elapsed / _fxFlashDuration;
    if (_fxFlashAlpha <= 0 && _fxFlashComplete) {
        // A copy, so that a callback starting a new flash keeps its own.
        const Callback done = _fxFlashComplete;
        done();
    }
}

void VzCamera::updateFade(double elapsed) {
    if (_fxFadeCompleted) return;
    if (_fxFadeIn) {
        _fxFadeAlpha -= elapsed / _fxFadeDuration;
        if (_fxFadeAlpha <= 0) {
            _fxFadeAlpha = 0;
            completeFade();
        }
    } else {
        _fxFadeAlpha += elapsed / _fxFadeDuration;
        if (_fxFadeAlpha >= 1) {
            // Stays at 1, so the view remains covered after a fade-out, whereas a fade-in ends at
            // 0 and shows nothing more.
            _fxFadeAlpha = 1;
            completeFade();
        }
    }
}

void VzCamera::completeFade() {
    // Set before the callback runs, so that the callback can start the next fade without force.
    _fxFadeCompleted = true;
    if (_fxFadeComplete) {
        const Callback done = _fxFadeComplete;
        done();
    }
}

void VzCamera::updateShake(double elapsed) {
    if (_fxShakeDuration <= 0) return;
    _fxShakeDuration -= elapsed;
    // The sprite is already at its base position, put there by update(), so ending the shake needs
    // no further move.
    if (_fxShakeDuration <= 0) {
        if (_fxShakeComplete) {
            const Callback done = _fxShakeComplete;
            done();
        }
        return;
    }
    if (!flashSprite || !VzG::random) return;
    const Scale s = modeScale();
    // Each test rules out the other axis alone, so a value that stands for both axes passes the
    // two.
    if (_fxShakeAxes != util::VzAxes::Y)
        flashSprite->set_x(flashSprite->get_x() +
                           VzG::random->float_(-_fxShakeIntensity * width, _fxShakeIntensity * width) * zoom *
                               s.x);
    if (_fxShakeAxes != util::VzAxes::X)
        flashSprite->set_y(flashSprite->get_y() +
                           VzG::random->float_(-_fxShakeIntensity * height, _fxShakeIntensity * height) *
                               zoom * s.y);
}

void VzCamera::drawFX() {
    auto overlay = [this](util::VzColor effectColor, double strength) {
        const uint32_t fxColor = argb(effectColor);
        uint32_t a = fxColor >> 24;
        // A colour without alpha bits counts as opaque: 0xFFFFFF at strength 0.5 gives 127.5,
        // which becomes 127 in the blit method and an alpha of 0.5 in the tile method.
        if (a == 0) a = 255;
        const double alphaByte = a * strength;
        if (VzG::renderBlit) {
            fill(int32_t(uint32_t(std::clamp(std::trunc(alphaByte), 0.0, 255.0)) << 24 |
                         (fxColor & 0xFFFFFFu)));
        } else if (canvas) {
            fill(int32_t(fxColor & 0xFFFFFFu), true, alphaByte / 255.0, canvas->graphics.get());
        }
    };
    // The fade is drawn second and lies over the flash.
    if (_fxFlashAlpha > 0) overlay(_fxFlashColor, _fxFlashAlpha);
    if (_fxFadeAlpha > 0) overlay(_fxFadeColor, _fxFadeAlpha);
}

// Takes the display objects apart, returns pooled points and rectangles and drops the callbacks.
// References are nulled after put(), since the pool may hand the same object to someone else. The
// camera cannot be used again without construct().
void VzCamera::destroy() {
    if (flashSprite && _scrollRect && flashSprite->contains(_scrollRect.get()))
        flashSprite->removeChild(_scrollRect);
    if (VzG::renderBlit) {
        if (_scrollRect && _flashBitmap && _scrollRect->contains(_flashBitmap.get()))
            _scrollRect->removeChild(_flashBitmap);
        if (screen) screen->destroy();
        screen = nullptr;
        buffer = nullptr;
        _flashBitmap = nullptr;
        if (_fill) _fill->dispose();
        _fill = nullptr;
    } else {
        if (_scrollRect && canvas && _scrollRect->contains(canvas.get())) _scrollRect->removeChild(canvas);
        if (canvas) {
            // The children behind a removed one move down, so index 0 is removed as many times as
            // there were children.
            for (int32_t i = canvas->get_numChildren(); i > 0; --i) canvas->removeChildAt(0);
            canvas = nullptr;
        }
        // The pools outlive this camera, so batches still queued go back to them.
        if (_headOfDrawStack) clearDrawStack();
    }
    if (_bounds) _bounds->put();
    _bounds = nullptr;
    if (scroll) scroll->put();
    scroll = nullptr;
    if (targetOffset) targetOffset->put();
    targetOffset = nullptr;
    if (deadzone) deadzone->put();
    deadzone = nullptr;
    target = nullptr;
    flashSprite = nullptr;
    _scrollRect = nullptr;
    _fxFlashComplete = nullptr;
    _fxFadeComplete = nullptr;
    _fxShakeComplete = nullptr;
    VzBasic::destroy();
}

} // namespace vudizi
