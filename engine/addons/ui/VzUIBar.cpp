/*
 * Draws a progress bar from a shared style record and redraws it whenever the style or size
 * changes. Both set_style and clone go through resize(), which sets the size, builds the looks the
 * style asks for, and then reapplies the range and value.
 */
#include "engine/addons/ui/VzUIBar.h"

#include "engine/core/VzG.h"
#include "kit/Numbers.h"

#include <span>
#include <utility>

namespace vudizi::addons::ui {

namespace {
// Stand in for colours the style leaves out.
constexpr util::VzColor BLACK = static_cast<int32_t>(0xFF000000u);
constexpr util::VzColor RED = static_cast<int32_t>(0xFFFF0000u);
} // namespace

void VzUIBar::construct(double newX, double newY, std::optional<vudizi::ui::VzBarFillDirection> direction,
                        int32_t width, int32_t height, Ref<RefCounted> parentRef, std::string variable,
                        double newMin, double newMax, bool showBorder) {
    VzBar::construct(newX, newY, direction, width, height, std::move(parentRef), std::move(variable), newMin,
                     newMax, showBorder);
}

// A null style is accepted: resize() then updates the size and returns before drawing any look.
const std::shared_ptr<const VzUIBar::Style>& VzUIBar::set_style(const std::shared_ptr<const Style>& value) {
    style = value;
    resize(barWidth, barHeight);
    return style;
}

void VzUIBar::resize(double w, double h) {
    set_width(w);
    set_height(h);
    // Read back after setting, so the stored whole-pixel size follows whatever width and height
    // the sprite now reports.
    barWidth = num::truncInt(get_width());
    barHeight = num::truncInt(get_height());
    if (VzG::renderBlit) makeGraphic(barWidth, barHeight, 0, true);
    if (!style) return;

    const Style& s = *style;
    const bool border = s.borderColor.has_value();
    const util::VzColor borderColor = s.borderColor.value_or(BLACK);
    const util::VzColor emptyColor = s.emptyColor.value_or(BLACK);
    // Red reaches only the image bar, since the plain bar is drawn only when filledColor is set.
    const util::VzColor filledColor = s.filledColor.value_or(RED);
    const std::vector<util::VzColor> emptyColors = s.emptyColors.value_or(std::vector<util::VzColor>{BLACK});
    const int32_t chunkSize = s.chunkSize.value_or(1);
    const int32_t rotation = s.gradRotation.value_or(180);

    // Each later look draws over the one before: a gradient over the plain bar, images over both.
    if (s.filledColor) createFilledBar(emptyColor, filledColor, border, borderColor);
    if (s.filledColors)
        createGradientBar(std::span<const util::VzColor>(emptyColors),
                          std::span<const util::VzColor>(*s.filledColors), chunkSize, rotation, border,
                          borderColor);
    if (s.filledImgSrc && !s.filledImgSrc->empty()) {
        // An empty path counts as no image, and a null asset is passed instead.
        const graphics::VzGraphicAsset empty = s.emptyImgSrc && !s.emptyImgSrc->empty()
                                                   ? graphics::VzGraphicAsset(*s.emptyImgSrc)
                                                   : graphics::VzGraphicAsset();
        createImageBar(empty, graphics::VzGraphicAsset(*s.filledImgSrc), emptyColor, filledColor);
    }
    // The filled part is redrawn for the new size.
    setRange(min, max);
    set_value(value);
}

Ref<VzSprite> VzUIBar::clone() {
    int32_t w = num::truncInt(get_width());
    int32_t h = num::truncInt(get_height());
    bool border = false;
    if (style && style->borderColor) {
        border = true;
        // A bordered bar measuring 102 by 12 asks for 100 by 10.
        w -= 2;
        h -= 2;
    }
    const Ref<VzUIBar> copy =
        make<VzUIBar>(x, y, fillDirection, w, h, parent, parentVariable, min, max, border);
    // Construction sets no style, so it is assigned before the resize that draws from it.
    copy->style = style;
    copy->resize(copy->barWidth, copy->barHeight);
    // Comes last, because the copy's resize reapplies only the copy's own value.
    copy->set_value(value);
    return copy;
}

} // namespace vudizi::addons::ui
