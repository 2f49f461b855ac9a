#include "engine/addons/ui/VzUIText.h"

#include "engine/addons/ui/FontFixer.h"
#include "engine/graphics/VzGraphic.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>

namespace vudizi::addons::ui {

void VzUIText::construct(double newX, double newY, double fieldWidth, std::optional<std::string> newText,
                         int32_t size, bool embeddedFont) {
    _minimumHeight = 1;
    broadcastToVzUI = true;
    vudizi::text::VzText::construct(newX, newY, fieldWidth, std::move(newText), size, embeddedFont);
}

double VzUIText::set_minimumHeight(double value) { return _minimumHeight = std::max(1.0, value); }

double VzUIText::renderedHeight() const {
    return graphic && graphic->get_bitmap() ? graphic->get_bitmap()->height() : 0;
}

void VzUIText::resize(double width, double height) {
    const double H = std::max(_minimumHeight, height);
    const int32_t direction = get_height() > H ? -1 : 1;
    set_width(width);
    set_height(H);
    if (textField) textField->set_width(get_width());
    const int32_t originalSize = get_size();
    const int32_t lines = textField ? textField->get_numLines() : 0;
    double gap = get_height() - renderedHeight();
    int32_t steps = 0;
    for (; steps < MAX_FIT_STEPS && direction * gap > 0; ++steps) {
        // A font size of 0 draws nothing: a box too small for any text keeps the smallest size.
        if (direction < 0 && get_size() <= 1) break;
        set_size(get_size() + direction);
        if (direction > 0 && textField && textField->get_numLines() > lines) {
            set_size(get_size() - 1);
            break;
        }
        _regen = true;
        calcFrame(true);
        gap = H - renderedHeight();
    }
    if (steps == MAX_FIT_STEPS) set_size(originalSize);
    set_width(width);
    set_height(H);
    _regen = true;
    calcFrame(true);
}

Ref<VzSprite> VzUIText::clone() {
    auto copy = make<VzUIText>(0, 0, 0, std::nullopt, 8, true);
    copy->set_width(get_width());
    copy->set_height(get_height());
    copy->setFormat(FontFixer::fix(get_font()), get_size(), color);
    if (_defaultFormat && _defaultFormat->align) copy->set_alignment(get_alignment());
    copy->set_borderStyle(borderStyle);
    copy->set_borderColor(borderColor);
    copy->set_borderSize(borderSize);
    copy->set_borderQuality(borderQuality);
    copy->set_text(text);
    return copy;
}

} // namespace vudizi::addons::ui
