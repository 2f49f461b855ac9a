/*
 * Declares an object that loads a picture, picks one frame of it, and draws that frame with scale,
 * rotation, tint and clipping. A load or animation call settles which frame is current in the
 * public state, while drawing works from a separate protected copy and from cached sine and cosine
 * values. Cached values are paired with change flags, so state that others derive from has to be
 * changed through the set_ methods. Many of those setters, and the load and draw calls, are
 * virtual, which lets a subclass step into either path.
 */
#pragma once

#include "engine/core/VzColor.h"
#include "engine/core/VzMatrix.h"
#include "engine/core/VzObject.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {
class BitmapData;
}
namespace vudizi::graphics {
class VzGraphic;
}
namespace vudizi::graphics::frames {
class VzFrame;
class VzFramesCollection;
} // namespace vudizi::graphics::frames
namespace vudizi::graphics::tile {
class VzGraphicsShader;
}
namespace vudizi::animation {
class VzAnimationController;
}

namespace vudizi {

// A game object that shows one frame of a frame collection cut from a cached graphic, chosen
// over time by its animation controller, drawn scaled and turned about its origin.
class VzSprite : public VzObject {
    VZ_CLASS_INFO()
public:
    using Blend = std::optional<platform::BlendMode>;
    using Frame = Ref<graphics::frames::VzFrame>;
    using Frames = Ref<graphics::frames::VzFramesCollection>;

    static constexpr const char* DEFAULT_IMAGE = "vudizi/images/logo/default.png";

    VzSprite();
    // Defined outside the header because the Ref members name types that are only forward declared
    // here, and a body in this place could need them complete.
    ~VzSprite() override;
    void construct(double x = 0, double y = 0, const graphics::VzGraphicAsset& simpleGraphic = {});

    // Read freely; write the properties through their setters. What every update and draw read
    // comes first, protected fields among it, right after the object's own: with those, a draw
    // reads the sprite from its start to _cosAngle and an update less (see
    // VzSprite::prefetchFrameHelpers, which asks for exactly those lines).
    Ref<animation::VzAnimationController> animation;
    // Assigning this field directly leaves _frame, the copy that gets drawn, as it was.
    Frame frame;
    Frames frames;
    Ref<math::VzPoint> origin;
    Ref<math::VzPoint> offset;
    Ref<math::VzPoint> scale;
    Ref<math::VzRect> clipRect;
    Ref<graphics::tile::VzGraphicsShader> shader;
    platform::ColorTransform colorTransform;
    double bakedRotationAngle = 0;
    double alpha = 1.0;
    // An empty optional means no blend mode has been chosen, which differs from holding any
    // particular mode.
    Blend blend;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t numFrames = 0;
    bool dirty = true;
    bool antialiasing = false;
    bool useFramePixels = false;
    bool flipX = false;
    bool flipY = false;

protected:
    // Starts true, so a new sprite counts as turned even before the first angle is written.
    bool _angleChanged = true;
    // get_drawnFrame returns a reference to this handle, so a caller sees a later replacement
    // through it; copy the Ref to keep hold of the earlier frame.
    Frame _frame;
    Ref<math::VzPoint> _halfSize;
    math::VzMatrix _matrix;
    // These two start as the sine and cosine of angle zero, 0 and 1, so they agree with each other
    // before updateTrig has run. At 90 degrees they would be 1 and 0.
    double _sinAngle = 0;
    // Last field of the block that is prefetched for a draw. A new field placed above it lengthens
    // that range, so put rarely read state further down.
    double _cosAngle = 1;

public:
    Ref<platform::BitmapData> framePixels;
    Ref<graphics::VzGraphic> graphic;
    int32_t facing = RIGHT;
    // The top byte is zero here, while the default colour of makeGraphic has FF there; the
    // sprite's opacity is kept apart, in alpha.
    util::VzColor color = 0xFFFFFF;
    bool useColorTransform = false;

    void initVars() override;

    virtual Ref<VzSprite> clone();
    virtual VzSprite* loadGraphicFromSprite(VzSprite* sprite);
    // Default arguments come from the type the call is made through, not from the override that
    // runs, so an override should repeat the same defaults. A key of nullopt means none was given,
    // which is not the same as an empty string.
    virtual VzSprite* loadGraphic(const graphics::VzGraphicAsset& graphic, bool animated = false,
                                  int32_t width = 0, int32_t height = 0, bool unique = false,
                                  std::optional<std::string> key = std::nullopt);
    virtual VzSprite* loadRotatedGraphic(const graphics::VzGraphicAsset& graphic, int32_t rotations = 16,
                                         int32_t frame = -1, bool antiAliasing = false,
                                         bool autoBuffer = false,
                                         std::optional<std::string> key = std::nullopt);
    virtual VzSprite* makeGraphic(int32_t width, int32_t height, util::VzColor color = 0xFFFFFFFF,
                                  bool unique = false, std::optional<std::string> key = std::nullopt);
    // Hook with an empty body, so an override loses nothing by not calling this one.
    virtual void graphicLoaded() {}
    virtual void updateHitbox();
    virtual void resetHelpers();
    virtual void drawComplex(VzCamera* camera);
    virtual void stamp(VzSprite* brush, int32_t x = 0, int32_t y = 0);
    virtual void drawFrame(bool force = false);
    // The optional can tell positions that were not gathered from a search that found none. Test
    // it before reading the list, since fetchPositions is false by default.
    virtual std::optional<std::vector<Ref<math::VzPoint>>>
    replaceColor(util::VzColor color, util::VzColor newColor, bool fetchPositions = false);
    virtual void updateColorTransform();
    [[nodiscard]] virtual bool pixelsOverlapPoint(const Ref<math::VzPoint>& point, int32_t mask = 0xFF,
                                                  VzCamera* camera = nullptr);
    virtual void calcFrame(bool runOnCpp = false);
    [[nodiscard]] virtual bool isSimpleRender(VzCamera* camera = nullptr);
    [[nodiscard]] virtual Ref<platform::BitmapData> get_pixels() const;
    virtual Ref<platform::BitmapData> set_pixels(const Ref<platform::BitmapData>& pixels);
    virtual Frame set_frame(Frame value);
    virtual int32_t set_facing(int32_t direction);
    virtual double set_alpha(double value);
    virtual util::VzColor set_color(util::VzColor value);
    virtual Blend set_blend(Blend value);
    virtual Ref<graphics::VzGraphic> set_graphic(Ref<graphics::VzGraphic> value);
    virtual Ref<math::VzRect> set_clipRect(Ref<math::VzRect> rect);
    virtual Frames set_frames(Frames value);
    virtual bool set_flipX(bool value);
    virtual bool set_flipY(bool value);

    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    void prefetchFrameHelpers(bool forDraw, int32_t depth) const noexcept override;
    void prefetchTeardown(int32_t stage) const noexcept override;
    [[nodiscard]] bool isOnScreen(VzCamera* camera = nullptr) override;
    // The cached sine and cosine live in this class, so writing the angle without this call cannot
    // raise _angleChanged.
    double set_angle(double value) override;

    VzSprite* loadRotatedFrame(const Frame& frame, int32_t rotations = 16, bool antiAliasing = false,
                               bool autoBuffer = false);
    // Inside the body the parameter hides the member called frames, which then has to be written
    // as this->frames.
    VzSprite* setFrames(Frames frames, bool saveAnimations = true);
    void checkEmptyFrame();
    void resetSize();
    void resetFrameSize();
    void resetSizeFromFrame();
    void resetFrame();
    void setGraphicSize(double width = 0, double height = 0);
    void centerOffsets(bool adjustPosition = false);
    void centerOrigin();
    Ref<math::VzPoint> getGraphicMidpoint(Ref<math::VzPoint> point = nullptr) const;
    // The defaults describe a transform that changes nothing: each channel is multiplied by 1 and
    // has 0 added. With a red multiplier of 0.5 and a red offset of 20, a red value of 200 becomes
    // 120.
    void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0,
                           double blueMultiplier = 1.0, double alphaMultiplier = 1.0, int32_t redOffset = 0,
                           int32_t greenOffset = 0, int32_t blueOffset = 0, int32_t alphaOffset = 0);
    // Stores the value and returns it in one expression, leaving dirty as it was.
    bool set_antialiasing(bool value) { return antialiasing = value; }
    bool set_useFramePixels(bool value);
    void setFacingFlip(int32_t direction, bool flipX, bool flipY);
    void updateAnimation(double elapsed);

    // Not virtual here, unlike isSimpleRender, so a subclass changes the choice of drawing path by
    // overriding that one.
    [[nodiscard]] bool isSimpleRenderBlit(VzCamera* camera = nullptr) const;
    void drawSimple(VzCamera* camera);
    [[nodiscard]] bool checkFlipX() const;
    [[nodiscard]] bool checkFlipY() const;
    void updateTrig();
    Ref<platform::BitmapData> updateFramePixels();

    // The frame that is drawn: the sprite's own copy of `frame`, clipped when it has a clip rectangle.
    [[nodiscard]] const Frame& get_drawnFrame() const noexcept { return _frame; }

protected:
    // Both flags default to false, so a pair created without values asks for no mirroring.
    struct FlipPair {
        bool x = false;
        bool y = false;
    };

    Ref<graphics::VzGraphic> _frameGraphic;
    // A factor of 1 leaves what it multiplies unchanged, so neither axis is mirrored at the start.
    int32_t _facingHorizontalMult = 1;
    int32_t _facingVerticalMult = 1;
    platform::Point _flashPoint;
    platform::Rectangle _flashRect;
    platform::Rectangle _flashRect2;
    platform::Point _flashPointZero;
    // Holds at most one pair per direction. Looking up a missing direction with operator[] would
    // insert a false, false pair, so use find when only reading.
    std::unordered_map<int32_t, FlipPair> _facingFlip;

private:
    // Grid frames of a sheet, found again per graphic and tile size.
    static Frames gridFrames(const Ref<graphics::VzGraphic>& graphic, int32_t tileWidth, int32_t tileHeight);
};

} // namespace vudizi
