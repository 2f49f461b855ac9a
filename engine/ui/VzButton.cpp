/*
 * Gives the typed button a text label and keeps that text's field as wide as the button. The label
 * is made on demand: construct() creates it when given a text, otherwise the first set_text() with
 * a text does. Both go through initLabel(), which needs the offsets and opacities that the base
 * construct() fills in.
 */
#include "engine/ui/VzButton.h"

#include "kit/ClassInfo.h"
#include "kit/Numbers.h"

namespace vudizi::ui {

const ClassInfo& VzButton::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzButton>("vudizi.ui.VzButton", &VzSprite::staticClass())
            .prop(
                "status", [](const VzButton& b) { return b.status; }, &VzButton::set_status)
            .prop(
                "text", [](const VzButton& b) { return b.get_text().value_or(""); },
                [](VzButton& b, const std::string& t) { b.set_text(t); })
            .done();
    return info;
}

VzButton::VzButton() = default;
VzButton::~VzButton() = default;

void VzButton::construct(double newX, double newY, std::optional<std::string> text, Callback onClick) {
    VzTypedButton::construct(newX, newY, std::move(onClick));
    // Shifts every status alike: normal goes from (0, 0) to (-1, 3) and pressed from (0, 1) to
    // (-1, 4). It precedes initLabel(), which places the text by these points.
    for (const Ref<math::VzPoint>& point : labelOffsets)
        if (point) point->set(point->x - 1, point->y + 3);
    initLabel(text);
}

void VzButton::initLabel(const std::optional<std::string>& text) {
    if (!text) return;
    const Ref<math::VzPoint>& normal = labelOffsets[NORMAL];
    set_label(make<text::VzText>(x + normal->x, y + normal->y, 80, *text));
    label->setFormat(std::nullopt, 8, 0x333333, text::VzTextAlign::CENTER);
    const bool known = status >= 0 && static_cast<std::size_t>(status) < labelAlphas.size();
    label->set_alpha(known ? labelAlphas[status] : 0);
    label->drawFrame(true);
}

std::optional<std::string> VzButton::get_text() const {
    if (!label) return std::nullopt;
    return label->text;
}

std::optional<std::string> VzButton::set_text(const std::optional<std::string>& text) {
    if (!label)
        initLabel(text);
    else
        label->set_text(text);
    return text;
}

void VzButton::resetHelpers() {
    VzTypedButton::resetHelpers();
    if (!label) return;
    // The field takes whole pixels, so a width of 80.7 becomes 80.
    label->frameWidth = num::truncInt(width);
    label->set_fieldWidth(label->frameWidth);
    label->set_size(label->get_size());
}

} // namespace vudizi::ui
