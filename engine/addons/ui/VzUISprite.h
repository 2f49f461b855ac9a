#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Dynamic.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vudizi::addons::ui {

// The kit's image widget: rescales its image to a size, keeping an aspect ratio and an anchor
// point. Every rescale starts from the unscaled image last loaded through loadGraphic, never
// from a scaled copy, so repeated resizes lose nothing.
class VzUISprite : public VzUIWidgetBase<VzSprite, interfaces::IResizable> {
public:
    static constexpr int32_t RESIZE_RATIO_X = 0;
    static constexpr int32_t RESIZE_RATIO_Y = 1;
    static constexpr int32_t RESIZE_RATIO_UNKNOWN = -1;

    // Not owned in any sense the sprite relies on; destroy lets go of it.
    Dynamic ptr_owner;
    bool recycled = false;
    // Width / height; 0 or less means none.
    double resize_ratio = 0;
    // RESIZE_RATIO_Y derives the height from the width, any other value the width from the height.
    int32_t resize_ratio_axis = RESIZE_RATIO_Y;
    // The point of the sprite that stays put when it is resized, as fractions of its size.
    Ref<math::VzPoint> resize_point;

    VzUISprite() = default;
    ~VzUISprite() override = default;
    void construct(double x = 0, double y = 0, const graphics::VzGraphicAsset& simpleGraphic = {});

    double set_resize_ratio(double ratio) { return resize_ratio = ratio; }
    // Copies the point into one of the sprite's own; null keeps the current anchor.
    const Ref<math::VzPoint>& set_resize_point(const Ref<math::VzPoint>& point);
    void recycle() { recycled = true; }
    void resize(double width, double height) override;
    void loadGraphicAtScale(const std::string& key, double width, double height);
    VzSprite* loadGraphic(const graphics::VzGraphicAsset& graphic, bool animated = false, int32_t width = 0,
                          int32_t height = 0, bool unique = false,
                          std::optional<std::string> key = std::nullopt) override;
    void destroy() override;
    // Loads without recording the key as the source of later rescales.
    VzSprite* loadFromScaledGraphic(const graphics::VzGraphicAsset& graphic, bool animated = false,
                                    int32_t width = 0, int32_t height = 0, bool unique = false,
                                    std::optional<std::string> key = std::nullopt);

    // Shows the scaled copy made from the unscaled image of originalKey, which later resizes
    // scale from.
    void loadScaledCopy(const std::string& scaledKey, const std::string& originalKey);

    [[nodiscard]] const std::string& originalKey() const noexcept { return _originalKey; }

protected:
    // Moves the sprite so that its resize point stays where it was at the old size.
    void keepResizePoint(double oldWidth, double oldHeight);

    std::string _originalKey;
};

} // namespace vudizi::addons::ui
