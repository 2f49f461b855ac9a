#pragma once

#include "engine/core/VzColor.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/VzSprite.h"
#include "engine/ui/VzBarFillDirection.h"
#include "kit/Delegate.h"

#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

namespace vudizi {
struct FieldInfo;
}
namespace vudizi::graphics::frames {
class VzImageFrame;
}

namespace vudizi::ui {

// A sprite that shows a number between a minimum and a maximum as an empty image with the part
// of a filled image that corresponds to the value, cut along a fill direction in whole divisions.
// It can follow a member of another object by name and move with that object.
//
// Blit mode composes the pixels itself; tile mode draws the back frames as the sprite and a
// clipped front frame after it. Each mode keeps only its own working objects.
class VzBar : public VzSprite {
    VZ_CLASS_INFO()
public:
    using Callback = Delegate<void()>;
    using ImageFrame = Ref<graphics::frames::VzImageFrame>;

    VzBar();
    ~VzBar() override;
    void construct(double x = 0, double y = 0,
                   std::optional<VzBarFillDirection> direction = VzBarFillDirection::LEFT_TO_RIGHT,
                   int32_t width = 100, int32_t height = 10, Ref<RefCounted> parentRef = nullptr,
                   std::string variable = "", double min = 0, double max = 100, bool showBorder = false);

    // Read freely; write the properties through their setters.
    bool fixedPosition = true;
    double pxPerPercent = 0;
    Ref<math::VzPoint> positionOffset;
    bool killOnEmpty = false;
    double value = 0;
    double min = 0;
    double max = 0;
    double range = 0;
    double pct = 0;
    int32_t numDivisions = 100;
    Callback emptyCallback;
    Callback filledCallback;
    Ref<RefCounted> parent;
    std::string parentVariable;
    int32_t barWidth = 0;
    int32_t barHeight = 0;
    ImageFrame frontFrames;
    VzBarFillDirection fillDirection = VzBarFillDirection::LEFT_TO_RIGHT;
    bool _fillHorizontal = true;
    Frame _frontFrame;
    Ref<math::VzRect> _filledVzRect;
    Ref<platform::BitmapData> _emptyBar;
    std::optional<platform::Rectangle> _emptyBarRect;
    Ref<platform::BitmapData> _filledBar;
    std::optional<platform::Point> _zeroOffset;
    platform::Rectangle _filledBarRect;
    platform::Point _filledBarPoint;
    int32_t _maxPercent = 100;

    void destroy() override;
    void update(double elapsed) override;
    void draw() override;
    Ref<platform::BitmapData> set_pixels(const Ref<platform::BitmapData>& pixels) override;
    [[nodiscard]] std::string toString() const override;

    // Throws when max <= min, before anything changes.
    void setRange(double min, double max);
    [[nodiscard]] double get_value() const noexcept { return value; }
    // Returns the argument, not the clamped value. The callbacks fire on every assignment.
    double set_value(double newValue);
    [[nodiscard]] double get_percent() const;
    double set_percent(double newPct);
    int32_t set_numDivisions(int32_t newDivisions);
    VzBarFillDirection set_fillDirection(VzBarFillDirection direction);
    void setCallbacks(Callback onEmpty, Callback onFilled, bool killOnEmpty = false);

    void setParent(Ref<RefCounted> parentRef, std::string variable, bool track = false, int32_t offsetX = 0,
                   int32_t offsetY = 0);
    void trackParent(int32_t offsetX, int32_t offsetY);
    void stopTrackingParent(int32_t posX, int32_t posY);
    void updateValueFromParent();

    VzBar* createFilledBar(util::VzColor empty, util::VzColor fill, bool showBorder = false,
                           util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createColoredEmptyBar(util::VzColor empty, bool showBorder = false,
                                 util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createColoredFilledBar(util::VzColor fill, bool showBorder = false,
                                  util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createGradientBar(std::span<const util::VzColor> empty, std::span<const util::VzColor> fill,
                             int32_t chunkSize = 1, int32_t rotation = 180, bool showBorder = false,
                             util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createGradientEmptyBar(std::span<const util::VzColor> empty, int32_t chunkSize = 1,
                                  int32_t rotation = 180, bool showBorder = false,
                                  util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createGradientFilledBar(std::span<const util::VzColor> fill, int32_t chunkSize = 1,
                                   int32_t rotation = 180, bool showBorder = false,
                                   util::VzColor border = static_cast<int32_t>(0xFFFFFFFFu));
    VzBar* createImageBar(const graphics::VzGraphicAsset& empty = {},
                          const graphics::VzGraphicAsset& fill = {},
                          util::VzColor emptyBackground = static_cast<int32_t>(0xFF000000u),
                          util::VzColor fillBackground = static_cast<int32_t>(0xFF00FF00u));
    VzBar* createImageEmptyBar(const graphics::VzGraphicAsset& empty = {},
                               util::VzColor emptyBackground = static_cast<int32_t>(0xFF000000u));
    VzBar* createImageFilledBar(const graphics::VzGraphicAsset& fill = {},
                                util::VzColor fillBackground = static_cast<int32_t>(0xFF00FF00u));

    [[nodiscard]] ImageFrame get_frontFrames() const;
    ImageFrame set_frontFrames(ImageFrame value);
    [[nodiscard]] ImageFrame get_backFrames() const;
    ImageFrame set_backFrames(ImageFrame value);

    void updateBar();
    void updateEmptyBar();
    void updateFilledBar();

private:
    // The parent's member by name, found again only when the parent or the name changes.
    struct Tracked {
        const RefCounted* object = nullptr;
        const ClassInfo* info = nullptr;
        std::string name;
        const FieldInfo* value = nullptr;
        const FieldInfo* x = nullptr;
        const FieldInfo* y = nullptr;
    };

    // The cache key of a solid image ("empty: 100x10:0xFF005100") and of a gradient image.
    [[nodiscard]] std::string solidKey(bool filled, util::VzColor color, bool showBorder,
                                       util::VzColor border) const;
    [[nodiscard]] std::string gradientKey(std::span<const util::VzColor> colors, int32_t chunkSize,
                                          int32_t rotation, bool showBorder, util::VzColor border) const;
    void resolveParent();
    // The tracked member, null when it is missing or none.
    [[nodiscard]] Dynamic readParentValue();
    [[nodiscard]] double readParentNumber(const FieldInfo* field) const;
    void placeEmptyImage(const Ref<graphics::VzGraphic>& graphic);
    void placeFilledImage(const Ref<graphics::VzGraphic>& graphic);
    void cachedImage(bool filled, const std::string& key,
                     const std::function<Ref<platform::BitmapData>()>& build);
    void keepBlitImage(bool filled, Ref<platform::BitmapData> bitmap);
    [[nodiscard]] Ref<platform::BitmapData> solidBitmap(util::VzColor color, bool showBorder,
                                                        util::VzColor border) const;
    [[nodiscard]] Ref<platform::BitmapData> gradientBitmap(std::span<const util::VzColor> colors,
                                                           int32_t chunkSize, int32_t rotation,
                                                           bool showBorder, util::VzColor border) const;
    void fitGraphicToBar();
    void drawFront(VzCamera& camera);

    Tracked _tracked;
    // A callback may destroy the bar; what follows it must not bring its working objects back.
    bool _destroyed = false;
};

} // namespace vudizi::ui
