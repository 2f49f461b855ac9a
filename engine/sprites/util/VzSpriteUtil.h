/*
 * Declares the sprite helpers and the two optional style records their draw methods take. A
 * LineStyle describes the outline and is read when a shape begins; a DrawStyle describes how the
 * finished canvas is put into the bitmap and is read when it ends. Passing null for either selects
 * defaults, and sprites stay owned by the caller and are mostly handed back for chaining.
 */
#pragma once

#include "engine/core/VzColor.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/VzFlicker.h"
#include "kit/Delegate.h"
#include "kit/Ref.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/GraphicsEnums.h"
#include "platform/display/Matrix.h"
#include "platform/display/Rectangle.h"

#include <functional>
#include <optional>
#include <vector>

namespace platform {
// Forward declarations suffice, as these types appear below only as references, pointers or
// template arguments.
class Graphics;
class Sprite;
} // namespace platform

namespace vudizi {
class VzObject;
class VzSprite;
namespace math {
class VzPoint;
}
namespace tweens {
class VzTween;
}
} // namespace vudizi

namespace vudizi::util {

// Missing fields are filled in by the function that reads them, in the caller's record.
struct LineStyle {
    // 1 when unset.
    std::optional<double> thickness;
    // When unset, drawLine and drawCurve store white here, while the other shapes stroke in black
    // and leave it unset.
    std::optional<VzColor> color;
    std::optional<bool> pixelHinting;
    // NORMAL is used when unset, without being stored.
    std::optional<platform::LineScaleMode> scaleMode;
    // Caps and joints have no default here; an unset value is passed to the renderer as it is.
    std::optional<platform::CapsStyle> capsStyle;
    std::optional<platform::JointStyle> jointStyle;
    // 3 when unset.
    std::optional<double> miterLimit;
};

// Everything but smoothing is passed on even when unset. smoothing is set to false in the record
// if it was missing.
struct DrawStyle {
    std::optional<platform::Matrix> matrix;
    std::optional<platform::ColorTransform> colorTransform;
    std::optional<platform::BlendMode> blendMode;
    std::optional<platform::Rectangle> clipRect;
    std::optional<bool> smoothing;
};

// Shapes are drawn on one shared off-screen canvas and rasterised into the sprite's bitmap, so
// they accumulate in the bitmap while the canvas is cleared before each shape. Not reentrant.
class VzSpriteUtil {
public:
    // Nothing to construct: the only state is the canvas held inside flashGfxSprite.
    VzSpriteUtil() = delete;

    [[nodiscard]] static platform::Sprite& flashGfxSprite();
    [[nodiscard]] static platform::Graphics& flashGfx();

    // output must not be null, as it is dereferenced once both bitmaps have been found.
    static VzSprite* alphaMask(VzSprite* output, const graphics::VzGraphicAsset& source,
                               const graphics::VzGraphicAsset& mask);
    // Accepts null for each argument and then returns output unchanged.
    static VzSprite* alphaMaskVzSprite(VzSprite* sprite, VzSprite* mask, VzSprite* output);
    static VzSprite* screenWrap(VzSprite* sprite, bool left = true, bool right = true, bool top = true,
                                bool bottom = true);
    // The default maxima of 0 select the screen size, so bound(sprite) keeps the sprite on screen.
    static VzSprite* bound(VzSprite* sprite, double minX = 0, double maxX = 0, double minY = 0,
                           double maxY = 0);
    // A spacing of 0 differs from no spacing: 0 places objects on that axis without a gap, while
    // nullopt leaves the axis alone.
    static void space(const std::vector<Ref<VzObject>>& objects, double startX, double startY,
                      std::optional<double> horizontalSpacing = std::nullopt,
                      std::optional<double> verticalSpacing = std::nullopt, bool spaceFromBounds = false,
                      const std::function<void(VzObject&, double, double)>& callback = nullptr);

    // Coordinates in the draw methods are relative to the sprite's bitmap, not to the world.
    static VzSprite* drawLine(VzSprite* sprite, double startX, double startY, double endX, double endY,
                              LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    // The fill defaults to 0, so a curve is a bare stroke unless a colour is given, whereas the
    // closed shapes default to white.
    static VzSprite* drawCurve(VzSprite* sprite, double startX, double startY, double controlX,
                               double controlY, double anchorX, double anchorY, VzColor fillColor = 0,
                               LineStyle* lineStyle = nullptr, DrawStyle* drawStyle = nullptr);
    static VzSprite* drawRect(VzSprite* sprite, double x, double y, double width, double height,
                              VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                              DrawStyle* drawStyle = nullptr);
    static VzSprite* drawRoundRect(VzSprite* sprite, double x, double y, double width, double height,
                                   double ellipseWidth, double ellipseHeight,
                                   VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                                   DrawStyle* drawStyle = nullptr);
    // With all defaults the circle is centred and sized to fit the shorter side of the frame.
    // Since -1 is the marker, a centre at exactly -1 cannot be asked for.
    static VzSprite* drawCircle(VzSprite* sprite, double x = -1, double y = -1, double radius = -1,
                                VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                                DrawStyle* drawStyle = nullptr);
    static VzSprite* drawEllipse(VzSprite* sprite, double x, double y, double width, double height,
                                 VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);
    static VzSprite* drawTriangle(VzSprite* sprite, double x, double y, double height,
                                  VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                                  DrawStyle* drawStyle = nullptr);
    // Draws the outline open (no edge back to the first vertex); the list is left as it was.
    static VzSprite* drawPolygon(VzSprite* sprite, std::vector<Ref<math::VzPoint>>& vertices,
                                 VzColor fillColor = VzColor::WHITE, LineStyle* lineStyle = nullptr,
                                 DrawStyle* drawStyle = nullptr);
    // For custom shapes: call beginDraw, trace the path on flashGfx(), then call endDraw. Starting
    // another draw call in between wipes the unfinished path.
    static void beginDraw(VzColor fillColor, LineStyle* lineStyle = nullptr);
    static VzSprite* endDraw(VzSprite* sprite, DrawStyle* drawStyle = nullptr);
    // Also usable alone to rasterise whatever the canvas currently holds, as it neither clears the
    // canvas nor ends a fill.
    static VzSprite* updateSpriteGraphic(VzSprite* sprite, DrawStyle* drawStyle = nullptr);
    static void setLineStyle(LineStyle* lineStyle);
    // Fills in thickness and colour in the given record and returns that same pointer; null stays
    // null.
    static LineStyle* getDefaultLineStyle(LineStyle* lineStyle);
    static VzSprite* fill(VzSprite* sprite, VzColor color);

    // The returned handle comes from VzFlicker, as do the rules for forceRestart and the two
    // callbacks.
    static Ref<effects::VzFlicker> flicker(const Ref<VzObject>& object, double duration = 1,
                                           double interval = 0.04, bool endVisibility = true,
                                           bool forceRestart = true,
                                           effects::VzFlicker::Callback completionCallback = nullptr,
                                           effects::VzFlicker::Callback progressCallback = nullptr);
    [[nodiscard]] static bool isFlickering(const VzObject* object);
    static const VzObject* stopFlickering(const VzObject* object);
    // Without resetAlpha the fade continues from the present alpha, so a sprite that is already
    // opaque shows no change.
    static VzSprite* fadeIn(VzSprite* sprite, double duration = 1, bool resetAlpha = false,
                            Delegate<void(tweens::VzTween&)> onComplete = nullptr);
    static VzSprite* fadeOut(VzSprite* sprite, double duration = 1,
                             Delegate<void(tweens::VzTween&)> onComplete = nullptr);
    // Per-step callback of both fades; sprite must not be null.
    static void alphaTween(VzSprite* sprite, double value);
};

} // namespace vudizi::util
