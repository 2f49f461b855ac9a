/*
 * Declares the camera as one class whose state is almost wholly public, so setters and plain field
 * writes exist side by side, and a plain write runs no setter code. A frame passes through it in
 * stages: draw calls name a graphic and its blend state, draw items gather those requests, and
 * render() takes no arguments because it works from what was gathered. The follow, flash, fade and
 * shake calls likewise leave their settings in fields, which the update methods need since they
 * receive at most the elapsed time. Draw item free lists and scratch objects are static, so
 * cameras share them.
 */
#pragma once

#include "engine/core/VzAxes.h"
#include "engine/core/VzBasic.h"
#include "engine/core/VzColor.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzCameraFollowStyle.h"
#include "engine/graphics/tile/VzGraphicsShader.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace platform {
// Names alone suffice because the class uses these types only through Ref, pointers and
// references. Code that reaches into one of them must include its full header.
class Bitmap;
class BitmapData;
class DisplayObject;
class Graphics;
class Sprite;
} // namespace platform

namespace vudizi {

class VzObject;
class VzSprite;

namespace graphics {
class VzGraphic;
namespace frames {
class VzFrame;
}
namespace tile {
class VzDrawBaseItem;
class VzDrawQuadsItem;
class VzDrawTrianglesItem;
} // namespace tile
} // namespace graphics

// A view onto the world: a rectangle of the game screen with its own scroll, zoom, rotation,
// alpha, tint, background and screen effects. In the tile method it collects the frame's draw
// requests into batches and hands each batch to its canvas in one call; in the blit method it
// draws every request into its own bitmap at once.
class VzCamera : public VzBasic {
    VZ_CLASS_INFO()
public:
    using Callback = std::function<void()>;
    using Blend = std::optional<platform::BlendMode>;

    // The zoom of a camera made with zoom 0; the engine's start-up sets it to the game's zoom.
    static double defaultZoom;

    [[nodiscard]] static const VzCameraListRef& get_defaultCameras();
    static const VzCameraListRef& set_defaultCameras(VzCameraListRef cameras);

    // Free lists of draw items, shared by every camera.
    static Ref<graphics::tile::VzDrawQuadsItem> _storageTilesHead;
    // Kept apart from the quads list because the item types differ, so a spare item of one kind
    // can't serve a request for the other.
    static Ref<graphics::tile::VzDrawTrianglesItem> _storageTrianglesHead;
    // Scratch of the blit method's triangle drawing, shared by every camera.
    static std::vector<double> drawVertices;
    // The const covers the handle, not the object behind it. These three are shared, so a value
    // left in one of them may be overwritten by the next user; read it before calling other
    // drawing code.
    [[nodiscard]] static const Ref<platform::Sprite>& trianglesSprite();
    [[nodiscard]] static const Ref<math::VzPoint>& renderPoint();
    [[nodiscard]] static const Ref<math::VzRect>& renderRect();

    // Takes no geometry: position, size and zoom arrive through construct(). Until that runs, only
    // the member initialisers hold, for example width 0, height 0 and zoom 1.
    VzCamera();
    ~VzCamera() override;
    void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);

    double x = 0;
    double y = 0;
    // The four scale fields start at 0 although zoom starts at 1. Until they are set, multiplying
    // by one gives 0 and dividing by one gives no usable result.
    double scaleX = 0;
    double scaleY = 0;
    double totalScaleX = 0;
    double totalScaleY = 0;
    // Empty is distinct from every real style, so a camera that has not been given one can be told
    // apart from one using LOCKON.
    std::optional<VzCameraFollowStyle> style;
    Ref<VzObject> target;
    Ref<math::VzPoint> targetOffset;
    double followLerp = 0;
    Ref<math::VzRect> deadzone;
    // The four limits are separate optionals, so a side can be left open. Empty is not the same as
    // 0: minScrollX of 0 with an empty maxScrollX describes a range closed at 0 on the left and
    // open on the right.
    std::optional<double> minScrollX;
    std::optional<double> maxScrollX;
    std::optional<double> minScrollY;
    std::optional<double> maxScrollY;
    Ref<math::VzPoint> scroll;
    Ref<platform::BitmapData> buffer;
    util::VzColor bgColor = util::VzColor::BLACK;
    Ref<VzSprite> screen;
    bool useBgAlphaBlending = false;
    Ref<platform::Sprite> flashSprite;
    bool pixelPerfectRender = false;
    int32_t width = 0;
    int32_t height = 0;
    double zoom = 1;
    double viewOffsetX = 0;
    double viewOffsetY = 0;
    double viewOffsetWidth = 0;
    double viewOffsetHeight = 0;
    double viewWidth = 0;
    double viewHeight = 0;
    math::VzMatrix _blitMatrix;
    // Starts false, so the presence of _blitMatrix alone does not mean that it applies.
    bool _useBlitMatrix = false;
    double alpha = 1;
    double angle = 0;
    // White is neutral for a multiplying tint, as 1 is for alpha, so a new camera leaves the
    // picture's colours as they are.
    util::VzColor color = util::VzColor::WHITE;
    bool antialiasing = false;
    Ref<math::VzPoint> followLead;
    bool filtersEnabled = true;
    platform::Rectangle _flashRect;
    platform::Point _flashPoint;
    Ref<math::VzPoint> _flashOffset;
    util::VzColor _fxFlashColor = 0;
    double _fxFlashDuration = 0;
    Callback _fxFlashComplete;
    double _fxFlashAlpha = 0;
    util::VzColor _fxFadeColor = 0;
    Ref<math::VzPoint> _lastTargetPosition;
    Ref<math::VzPoint> _scrollTarget;
    double _fxFadeDuration = 0;
    // Holds the direction between frames, because updateFade() is passed only the elapsed time.
    bool _fxFadeIn = false;
    Callback _fxFadeComplete;
    // Starts true so that a new camera does not look as if a fade were still running. Don't
    // confuse this flag with _fxFadeComplete, which is the callback.
    bool _fxFadeCompleted = true;
    double _fxFadeAlpha = 0;
    double _fxShakeIntensity = 0;
    double _fxShakeDuration = 0;
    Callback _fxShakeComplete;
    util::VzAxes _fxShakeAxes = util::VzAxes::XY;
    Ref<math::VzPoint> _point;
    // An absent list and an empty list are different states here; test the optional before reading
    // the vector.
    std::optional<std::vector<Ref<platform::BitmapFilter>>> _filters;
    double initialZoom = 1;
    Ref<platform::BitmapData> _fill;
    Ref<platform::Bitmap> _flashBitmap;
    Ref<platform::Sprite> _scrollRect;
    Ref<math::VzRect> _bounds;
    Ref<platform::Sprite> canvas;
    math::VzMatrix _helperMatrix;
    platform::Point _helperPoint;
    // These two use the base item type because one stack holds both quads and triangles. The typed
    // heads below give access to the derived items without a cast.
    Ref<graphics::tile::VzDrawBaseItem> _currentDrawItem;
    Ref<graphics::tile::VzDrawBaseItem> _headOfDrawStack;
    Ref<graphics::tile::VzDrawQuadsItem> _headTiles;
    Ref<graphics::tile::VzDrawTrianglesItem> _headTriangles;

    // Layout.
    void setSize(int32_t width, int32_t height);
    void setPosition(double x = 0, double y = 0);
    double set_x(double value);
    double set_y(double value);
    int32_t set_width(int32_t value);
    int32_t set_height(int32_t value);
    double set_zoom(double value);
    double set_alpha(double value);
    double set_angle(double value);
    util::VzColor set_color(util::VzColor value);
    bool set_antialiasing(bool value);
    bool set_visible(bool value) override;
    void setScale(double x, double y);
    void onResize();
    void setFilters(std::optional<std::vector<Ref<platform::BitmapFilter>>> filters);
    // This and the other update helpers below take no arguments, so they can only work from the
    // camera's fields. Store a new size, zoom or position before calling them.
    void calcOffsetX();
    void calcOffsetY();
    void updateFlashOffset();
    void updateFlashSpritePosition();
    void updateScrollRect();
    void updateInternalSpritePositions();

    // Drawing, called by sprites and text.
    void drawPixels(const Ref<graphics::frames::VzFrame>& frame, const Ref<platform::BitmapData>& pixels,
                    const math::VzMatrix& matrix, const platform::ColorTransform* transform = nullptr,
                    Blend blend = std::nullopt, bool smoothing = false,
                    const Ref<graphics::tile::VzGraphicsShader>& shader = nullptr);
    // The destination is a point, so a request can express a move but no rotation or scale;
    // drawPixels() takes a matrix for those.
    void copyPixels(const Ref<graphics::frames::VzFrame>& frame, const Ref<platform::BitmapData>& pixels,
                    const platform::Rectangle* sourceRect, const platform::Point& destPoint,
                    const platform::ColorTransform* transform = nullptr, Blend blend = std::nullopt,
                    bool smoothing = false, const Ref<graphics::tile::VzGraphicsShader>& shader = nullptr);
    // The spans own nothing, so the caller's arrays must stay alive during the call. Vertices are
    // x, y pairs and indices come in threes: a rectangle of two triangles needs 4 vertices, so 8
    // doubles, and 6 indices. Empty colors means that no vertex colours are given.
    void drawTriangles(const Ref<graphics::VzGraphic>& graphic, std::span<const double> vertices,
                       std::span<const int> indices, std::span<const double> uvtData,
                       std::span<const int> colors = {}, const Ref<math::VzPoint>& position = nullptr,
                       Blend blend = std::nullopt, bool repeat = false, bool smoothing = false);
    // The arguments describe the state that the quads of a batch share. Order limits merging: for
    // graphics A, A, B, A, joining the last A to the first two would draw it beneath B. The result
    // is a reference, so callers need no null test.
    graphics::tile::VzDrawQuadsItem&
    startQuadBatch(const Ref<graphics::VzGraphic>& graphic, bool colored, bool hasColorOffsets = false,
                   Blend blend = std::nullopt, bool smooth = false,
                   const Ref<graphics::tile::VzGraphicsShader>& shader = nullptr);
    graphics::tile::VzDrawTrianglesItem& startTrianglesBatch(const Ref<graphics::VzGraphic>& graphic,
                                                             bool smoothing = false, bool isColored = false,
                                                             Blend blend = std::nullopt);
    graphics::tile::VzDrawTrianglesItem& getNewDrawTrianglesItem(const Ref<graphics::VzGraphic>& graphic,
                                                                 bool smoothing, bool isColored, Blend blend);
    // Batches belong to a single frame; requests left in the stack would be drawn again with the
    // next frame's.
    void clearDrawStack();
    void render();
    void checkResize();
    void updateBlitMatrix();
    void fill(util::VzColor color, bool blendAlpha = true, double fxAlpha = 1.0,
              platform::Graphics* graphics = nullptr);

    // Coordinate conversions.
    [[nodiscard]] bool containsPoint(const Ref<math::VzPoint>& point, double width = 0,
                                     double height = 0) const;
    // Being const protects the camera's own fields, not the rect: a const Ref fixes the handle,
    // while the object behind it can still be changed.
    const Ref<math::VzRect>& transformRect(const Ref<math::VzRect>& rect) const;
    const Ref<math::VzPoint>& transformPoint(const Ref<math::VzPoint>& point) const;
    const Ref<math::VzPoint>& transformVector(const Ref<math::VzPoint>& point) const;
    const Ref<platform::DisplayObject>& transformObject(const Ref<platform::DisplayObject>& object) const;

    // Follow and effects.
    void follow(const Ref<VzObject>& target, VzCameraFollowStyle style = VzCameraFollowStyle::LOCKON,
                std::optional<double> lerp = std::nullopt);
    // Needs a number, whereas follow() takes an optional, where leaving lerp out is distinct from
    // passing 0.
    double set_followLerp(double value);
    void focusOn(const Ref<math::VzPoint>& point);
    // Has no parameters and depends on the stored target, so follow() has to come first.
    void snapToTarget();
    void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                         std::optional<double> maxY);
    // Takes a corner and a size where setScrollBounds() takes edges: x 10 with width 100 spans the
    // range 10 to 110. Plain doubles can't leave a side open; use setScrollBounds() for that.
    void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                             bool updateWorld = false);
    VzCamera& copyFrom(const VzCamera& camera);
    // The callback is kept in a field and may run long after this call returns, so it must not
    // capture the caller's locals by reference. By default it is empty, and calling an empty
    // std::function throws, so it has to be tested first.
    void flash(util::VzColor color = util::VzColor::WHITE, double duration = 1, Callback onComplete = nullptr,
               bool force = false);
    void fade(util::VzColor color = util::VzColor::BLACK, double duration = 1, bool fadeIn = false,
              Callback onComplete = nullptr, bool force = false);
    // force defaults to true here but to false for flash() and fade(), so the same short call does
    // not carry the same setting across the three effects.
    void shake(double intensity = 0.05, double duration = 0.5, Callback onComplete = nullptr,
               bool force = true, util::VzAxes axes = util::VzAxes::XY);
    void stopFX();
    // elapsed and the effect durations must share a unit: with steps of 0.1, a duration of 0.5
    // spans five updates. updateFollow() and updateScroll() have no time parameter.
    void update(double elapsed) override;
    void updateFollow();
    void updateScroll();
    void updateFlash(double elapsed);
    void updateFade(double elapsed);
    void completeFade();
    void updateShake(double elapsed);
    void drawFX();

    void destroy() override;

private:
    // The const overload lets const methods read the display object without being able to change
    // it. Both return raw pointers, which give the caller no share in ownership.
    [[nodiscard]] const platform::DisplayObject* content() const;
    platform::DisplayObject* content();
    // Takes the base type so that quads and triangles items can join the same stack.
    void linkItem(const Ref<graphics::tile::VzDrawBaseItem>& item);
    void showBuffer(const Ref<platform::BitmapData>& picture);

    // Static and not inline, so this is only a declaration and the program needs exactly one
    // definition of it. Being private, it is reached from outside through the get and set pair.
    static VzCameraListRef _defaultCameras;
};

} // namespace vudizi
