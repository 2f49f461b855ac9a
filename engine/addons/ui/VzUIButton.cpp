/*
 * Drives a button whose label is a text, on top of the shared typed button. Construction makes the
 * label first and the skin after it, and each pointer handler runs the base handler and then puts
 * that look's style on the label. Icons are stamped into a copy of the skin, which is registered
 * under its own key and loaded in place of the plain one, while a backup of the plain pixels stays
 * in _noIconGraphicsBkup for removal.
 */
#include "engine/addons/ui/VzUIButton.h"

#include "engine/addons/ui/BorderDef.h"
#include "engine/addons/ui/ButtonLabelStyle.h"
#include "engine/addons/ui/FontDef.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/VzAssets.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <algorithm>

namespace vudizi::addons::ui {

// Pairs with the extern template in the header: the template's code for VzUIText is generated
// here, and files including the header link to it.
template class VzUITypedButton<VzUIText>;

VzUIButton::VzUIButton() = default;
VzUIButton::~VzUIButton() = default;

void VzUIButton::construct(double newX, double newY, const std::optional<std::string>& labelText,
                           Callback onClick, bool loadDefault, bool startBlank, util::VzColor tint) {
    VzUITypedButton::construct(newX, newY, std::move(onClick));
    set_color(tint);
    if (labelText) {
        set_label(make<VzUIText>(0, 0, 80, *labelText, 8));
        label->setFormat(std::nullopt, 8, 0x333333, vudizi::text::VzTextAlign::CENTER);
    }
    // Set before the sizing below, because doResize is handed this flag.
    if (startBlank) _no_graphic = true;
    if (loadDefault)
        resize(width, height);
    else
        doResize(width, height, _no_graphic);
}

text::VzText* VzUIButton::setLabelFormat(const std::optional<std::string>& font, int32_t size,
                                         util::VzColor textColor,
                                         const std::optional<vudizi::text::VzTextAlign>& align,
                                         const std::optional<vudizi::text::VzTextBorderStyle>& borderStyle,
                                         util::VzColor borderColor, bool embeddedFont) {
    if (!label) return nullptr;
    return label->setFormat(font, size, textColor, align, borderStyle, borderColor, embeddedFont);
}

Ref<VzUIText> VzUIButton::setLabel(const Ref<VzUIText>& text) {
    set_label(text);
    return label;
}

Ref<VzSprite> VzUIButton::clone() {
    // The false skips the default skin, since copyGraphic supplies one. The text has to be passed
    // here: copyStyle stops before the font when the copy has no label.
    auto copy = make<VzUIButton>(0, 0, label ? std::optional<std::string>(label->text) : std::nullopt,
                                 onUp ? onUp->callback : Callback(), false);
    copy->copyGraphic(*this);
    copy->copyStyle(*this);
    return copy;
}

void VzUIButton::copyStyle(VzUITypedButton<VzUIText>& other) {
    VzUITypedButton::copyStyle(other);
    // Another kind of button with a text label passes on only what the base copies.
    auto* button = dynamic_cast<VzUIButton*>(&other);
    if (!button) return;
    up_style = button->up_style;
    over_style = button->over_style;
    down_style = button->down_style;
    up_toggle_style = button->up_toggle_style;
    over_toggle_style = button->over_toggle_style;
    down_toggle_style = button->down_toggle_style;
    const Ref<VzUIText>& source = button->label;
    if (!source || !label || !source->textField) return;
    const Ref<platform::TextFormat> format = source->textField->get_defaultTextFormat();
    // A font whose name lacks FONT_DEFAULT is carried over as a whole font definition. The default
    // font goes on to the code below, which rebuilds the format from the text field.
    if (source->get_font().find(system::VzAssets::FONT_DEFAULT) == std::string::npos) {
        FontDef::copyFromVzText(*source)->apply(nullptr, label.get());
        return;
    }
    source->textField->embedFonts = true;
    // A missing size becomes 0 here, and a missing colour becomes opaque white.
    const int32_t size = format && format->size ? num::truncInt(*format->size) : 0;
    const util::VzColor textColor = format && format->color
                                        ? util::VzColor(static_cast<int32_t>(*format->color))
                                        : util::argb(0xFFFFFFFFu);
    label->setFormat(std::nullopt, size, textColor,
                     vudizi::text::VzTextAlign::fromDisplayKit(format ? format->align : std::nullopt),
                     source->borderStyle, source->borderColor, true);
}

void VzUIButton::addIcon(const Ref<VzSprite>& icon, int32_t iconX, int32_t iconY, bool center) {
    if (!icon || !graphic || !graphic->get_bitmap()) return;
    const Ref<platform::BitmapData> skin = graphic->get_bitmap();
    // Clones the skin as it is now, so an icon already stamped on it becomes part of the backup.
    // Call removeIcon first, as changeIcon does, to swap icons.
    _noIconGraphicsBkup = skin->clone();
    const Ref<platform::BitmapData> withIcon = skin->clone();
    const int32_t frameWidth = num::truncInt(width);
    const int32_t frameHeight = num::truncInt(height);
    // Centring replaces the position passed in: a 16 wide icon on an 80 wide button gets (80 - 16)
    // * 0.5 = 32.
    if (center) {
        iconX = num::truncInt((width - icon->width) * 0.5);
        iconY = num::truncInt((height - icon->height) * 0.5);
    }
    // Drawn first so that framePixels, read next, holds the icon's current frame.
    icon->drawFrame();
    if (const Ref<platform::BitmapData> brush = icon->framePixels) {
        // Frames are stacked downwards, so a skin 60 high with 20 high frames has 3. A height of 0
        // gives no frames instead of a division by zero.
        const int32_t count = frameHeight > 0 ? withIcon->height() / frameHeight : 0;
        // When there are fewer offsets than frames the last one repeats: with 3 offsets and 6
        // frames, frames 3 to 5 use offset 2.
        for (int32_t j = 0; j < count; ++j) {
            const Ref<math::VzPoint>& offset =
                labelOffsets.empty() ? nullptr
                                     : labelOffsets[std::min<std::size_t>(j, labelOffsets.size() - 1)];
            const int32_t ox = offset ? num::truncInt(offset->x) : 0;
            const int32_t oy = offset ? num::truncInt(offset->y) : 0;
            // With 20 high frames, iconY 2 and an offset of 1, frame 2 gets its icon at 2 + 40 + 1
            // = 43. The closing true blends by alpha, so the skin shows through the icon's clear
            // pixels.
            withIcon->copyPixels(*brush, brush->rect(),
                                 platform::Point(iconX + ox, iconY + num::truncInt(height * j) + oy), nullptr,
                                 std::nullopt, true);
        }
    }
    // Joins both keys, so skin "a" with icon "b" becomes "a,icon:b", and keeps the stamped bitmap
    // apart from the plain skin's entry.
    const std::string key = graphic->key.value_or("null") + ",icon:" +
                            (icon->graphic && icon->graphic->key ? *icon->graphic->key : std::string("null"));
    (void)graphics::detail::bitmapFrontEnd().add(withIcon, false, key);
    // Has to follow the add above, as it finds the bitmap by that key. The frame size read earlier
    // cuts the new sheet just like the old one.
    loadGraphic(key, true, frameWidth, frameHeight);
}

void VzUIButton::removeIcon() {
    // Does nothing until an icon has been added. The backup is kept afterwards, so a repeated call
    // restores the same pixels.
    if (!_noIconGraphicsBkup || !graphic || !graphic->get_bitmap()) return;
    platform::BitmapData& skin = *graphic->get_bitmap();
    // Rewrites the current bitmap in place: the graphic and its key stay, and only dirty tells the
    // sprite to redraw.
    skin.fillRect(skin.rect(), 0x00000000u);
    skin.copyPixels(*_noIconGraphicsBkup, _noIconGraphicsBkup->rect(), platform::Point(0, 0));
    dirty = true;
}

void VzUIButton::changeIcon(const Ref<VzSprite>& icon) {
    removeIcon();
    addIcon(icon);
}

void VzUIButton::destroy() {
    if (_noIconGraphicsBkup) _noIconGraphicsBkup->dispose();
    _noIconGraphicsBkup = nullptr;
    VzUITypedButton::destroy();
}

void VzUIButton::resetHelpers() {
    VzUITypedButton::resetHelpers();
    if (!label) return;
    // The label follows the button's width cut to a whole number, so 80.9 gives 80. The field
    // width comes last because it reads the width just set.
    label->frameWidth = num::truncInt(width);
    label->set_width(label->frameWidth);
    label->set_fieldWidth(label->width);
    label->set_size(label->get_size());
}

void VzUIButton::onUpHandler() {
    // The base handler can run the click callback, which may drop the last outside reference to
    // this button. This one keeps the object alive so that _destroyed can still be read.
    const Ref<VzUIButton> keep(this);
    VzUITypedButton::onUpHandler();
    // A button destroyed by its callback must not have its label touched.
    if (_destroyed) return;
    applyStyle(up_toggle_style, up_style);
}

void VzUIButton::onDownHandler() {
    const Ref<VzUIButton> keep(this);
    VzUITypedButton::onDownHandler();
    if (_destroyed) return;
    applyStyle(down_toggle_style, down_style);
}

void VzUIButton::onOverHandler() {
    const Ref<VzUIButton> keep(this);
    VzUITypedButton::onOverHandler();
    if (_destroyed) return;
    applyStyle(over_toggle_style, over_style);
}

void VzUIButton::onOutHandler() {
    const Ref<VzUIButton> keep(this);
    VzUITypedButton::onOutHandler();
    if (_destroyed) return;
    // Leaving the button brings back the up look; there is no separate out style.
    applyStyle(up_toggle_style, up_style);
}

void VzUIButton::applyStyle(const Ref<ButtonLabelStyle>& toggledStyle,
                            const Ref<ButtonLabelStyle>& plainStyle) {
    if (!label) return;
    const Ref<ButtonLabelStyle>& style = toggled ? toggledStyle : plainStyle;
    if (!style) return;
    label->set_color(style->color.value_or(util::VzColor(0)));
    // The colour is already applied by now. A style without a border leaves the label with the
    // border of the look before it.
    if (!style->border) return;
    label->set_borderStyle(style->border->style);
    label->set_borderColor(style->border->color);
    label->set_borderSize(style->border->size);
    label->set_borderQuality(style->border->quality);
}

} // namespace vudizi::addons::ui
