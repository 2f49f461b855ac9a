#include "engine/addons/ui/VzUIText.h"

#include "engine/addons/ui/FontFixer.h"
#include "engine/graphics/VzGraphic.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <algorithm>
#include <utility>

namespace vudizi::addons::ui {

namespace {

// How one tried step of the fitting walk went.
enum class Step { GOES_ON, FILLS, ADDS_LINE };

// The first step of 1 to last that does not go on, and how it went; last + 1 when every one goes
// on. Once a step stops the walk every later one would too (a bigger font neither draws shorter
// nor takes fewer lines), so the steps tried double until one stops and then halve back to the
// first: a few dozen renderings where the walk made up to last.
template <class Try> std::pair<int32_t, Step> firstStop(int32_t last, Try tryStep) {
    int32_t goesOn = 0;
    int32_t stops = last + 1;
    Step how = Step::GOES_ON;
    for (int32_t step = 1; step <= last; step = step == last ? last + 1 : std::min(step * 2, last)) {
        const Step result = tryStep(step);
        if (result != Step::GOES_ON) {
            stops = step;
            how = result;
            break;
        }
        goesOn = step;
    }
    while (stops - goesOn > 1) {
        const int32_t step = goesOn + (stops - goesOn) / 2;
        const Step result = tryStep(step);
        if (result == Step::GOES_ON) {
            goesOn = step;
        } else {
            stops = step;
            how = result;
        }
    }
    return {stops, how};
}

} // namespace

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

double VzUIText::renderedGap(double height) {
    _regen = true;
    calcFrame(true);
    return height - renderedHeight();
}

// The walk: from the original size one point at a time in the direction, growing while the
// picture falls short of the height and stopping one point below a size that adds a line,
// shrinking while it is taller than the height but never below 1. A walk that takes all
// MAX_FIT_STEPS steps without stopping, or stops only on the last, keeps the original size.
int32_t VzUIText::fittedSize(int32_t direction, double height, int32_t originalSize, int32_t lines) {
    if (direction > 0) {
        const auto [step, how] = firstStop(MAX_FIT_STEPS, [&](int32_t k) {
            set_size(originalSize + k);
            if (textField && textField->get_numLines() > lines) return Step::ADDS_LINE;
            return renderedGap(height) > 0 ? Step::GOES_ON : Step::FILLS;
        });
        if (how == Step::ADDS_LINE) return originalSize + step - 1;
        return how == Step::FILLS && step < MAX_FIT_STEPS ? originalSize + step : originalSize;
    }
    // A font size of 0 draws nothing: a box too small for any text keeps the smallest size.
    const int32_t last = originalSize > 1 ? std::min(MAX_FIT_STEPS, originalSize - 1) : 0;
    const auto [step, how] = firstStop(last, [&](int32_t k) {
        set_size(originalSize - k);
        return renderedGap(height) < 0 ? Step::GOES_ON : Step::FILLS;
    });
    if (how == Step::FILLS) return step < MAX_FIT_STEPS ? originalSize - step : originalSize;
    // Nothing fits: the walk ends on 1, unless it runs out of steps first.
    return last < MAX_FIT_STEPS ? std::min(originalSize, 1) : originalSize;
}

void VzUIText::resize(double width, double height) {
    const double H = std::max(_minimumHeight, height);
    const int32_t direction = get_height() > H ? -1 : 1;
    set_width(width);
    set_height(H);
    if (textField) textField->set_width(get_width());
    const int32_t originalSize = get_size();
    const int32_t lines = textField ? textField->get_numLines() : 0;
    const double gap = get_height() - renderedHeight();
    if (direction * gap > 0) set_size(fittedSize(direction, H, originalSize, lines));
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
