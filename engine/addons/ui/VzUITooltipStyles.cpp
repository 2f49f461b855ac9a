/*
 * Completes and copies tooltip styles. styleFix fills what a style leaves unset, first from a
 * default style and then from built-in values, so that the widget gets a full one. The takeUnset
 * overloads define what unset means: an empty optional, a null reference or a negative number.
 * cloneStyle makes an independent copy, which the manager uses for its default style.
 */
#include "engine/addons/ui/VzUITooltip.h"

#include "engine/core/VzPoint.h"
#include "kit/Numbers.h"
#include "platform/display/TextFormat.h"

namespace vudizi::addons::ui {

namespace {

// A field that holds a value is kept even if that value is false. If both are empty, the field
// stays unset for the next fallback.
template <class T> void takeUnset(std::optional<T>& field, const std::optional<T>& from) {
    if (!field) field = from;
}
// Takes a reference to the default's object and makes no copy, so both styles then share it.
template <class T> void takeUnset(Ref<T>& field, const Ref<T>& from) {
    if (!field) field = from;
}
// Numbers below 0 count as unset.
void takeUnset(int32_t& field, int32_t from) {
    // 0 is a real value: a padding of 0 stays 0, while -1 takes the default's.
    if (field < 0) field = from;
}

// Makes a new font at each call, so that title and body never share one that a later change would
// alter for both.
Ref<FontDef> defaultFont() {
    auto format = make<platform::TextFormat>();
    format->size = 8;
    format->color = 0xFF000000u;
    return make<FontDef>("", std::nullopt, std::nullopt, format);
}

} // namespace

// Fills the given style in place and returns that same object; only a null style yields a new one.
// Values already set are not overwritten, so a second run changes nothing that the first one
// filled.
Ref<TooltipStyle> VzUITooltip::styleFix(Ref<TooltipStyle> style, const Ref<TooltipStyle>& defaultStyle) {
    if (!style) style = make<TooltipStyle>();
    TooltipStyle& s = *style;
    if (defaultStyle) {
        const TooltipStyle& d = *defaultStyle;
        takeUnset(s.titleFormat, d.titleFormat);
        takeUnset(s.bodyFormat, d.bodyFormat);
        takeUnset(s.titleBorder, d.titleBorder);
        takeUnset(s.bodyBorder, d.bodyBorder);
        takeUnset(s.titleOffset, d.titleOffset);
        takeUnset(s.bodyOffset, d.bodyOffset);
        takeUnset(s.background, d.background);
        takeUnset(s.borderColor, d.borderColor);
        takeUnset(s.arrow, d.arrow);
        takeUnset(s.borderSize, d.borderSize);
        takeUnset(s.titleWidth, d.titleWidth);
        takeUnset(s.bodyWidth, d.bodyWidth);
        takeUnset(s.autoSizeHorizontal, d.autoSizeHorizontal);
        takeUnset(s.autoSizeVertical, d.autoSizeVertical);
        takeUnset(s.leftPadding, d.leftPadding);
        takeUnset(s.rightPadding, d.rightPadding);
        takeUnset(s.topPadding, d.topPadding);
        takeUnset(s.bottomPadding, d.bottomPadding);
        // The pairs copy only the references, so the filling below reaches the style's own fonts.
        for (const auto& [mine, theirs] :
             {std::pair{s.titleFormat, d.titleFormat}, std::pair{s.bodyFormat, d.bodyFormat}}) {
            // A font just taken from the default is the same object and has no gaps to fill from
            // itself. Only a font the style brought along is completed field by field.
            if (!mine || !theirs || mine == theirs) continue;
            fillFontDefNulls(*mine, *theirs);
            if (mine->format && theirs->format) fillFormatNulls(*mine->format, *theirs->format);
        }
    }
    // The built-in values come last and reach only what neither the style nor the default has set.
    if (!s.titleFormat) s.titleFormat = defaultFont();
    if (!s.bodyFormat) s.bodyFormat = defaultFont();
    if (!s.titleBorder) s.titleBorder = make<BorderDef>(text::VzTextBorderStyle::NONE, 0, 0, 1);
    if (!s.bodyBorder) s.bodyBorder = make<BorderDef>(text::VzTextBorderStyle::NONE, 0, 0, 1);
    if (!s.titleOffset) s.titleOffset = make<math::VzPoint>(0, 0);
    if (!s.bodyOffset) s.bodyOffset = make<math::VzPoint>(0, 0);
    takeUnset(s.background, std::optional<util::VzColor>(0xFFFFCA));
    takeUnset(s.borderColor, std::optional<util::VzColor>(util::argb(0xFF000000u)));
    takeUnset(s.arrow, std::optional<std::string>(DEFAULT_ARROW));
    // If the style and the default both had -1, it is still -1 here and becomes 1; a border of 0
    // from either stays 0.
    takeUnset(s.borderSize, 1);
    takeUnset(s.titleWidth, 100);
    takeUnset(s.bodyWidth, 100);
    takeUnset(s.autoSizeHorizontal, std::optional<bool>(true));
    takeUnset(s.autoSizeVertical, std::optional<bool>(true));
    takeUnset(s.leftPadding, 0);
    takeUnset(s.rightPadding, 0);
    takeUnset(s.topPadding, 0);
    takeUnset(s.bottomPadding, 0);
    return style;
}

// Fonts, borders and offsets are copied as objects of their own, so filling or changing the copy
// does not reach s. Parts that are null stay null, and unset values stay unset.
Ref<TooltipStyle> VzUITooltip::cloneStyle(const TooltipStyle& s) {
    auto copy = make<TooltipStyle>();
    copy->titleFormat = s.titleFormat ? s.titleFormat->clone() : nullptr;
    copy->bodyFormat = s.bodyFormat ? s.bodyFormat->clone() : nullptr;
    copy->titleBorder = s.titleBorder ? s.titleBorder->clone() : nullptr;
    copy->bodyBorder = s.bodyBorder ? s.bodyBorder->clone() : nullptr;
    copy->titleOffset = s.titleOffset ? math::VzPoint::get(s.titleOffset->x, s.titleOffset->y) : nullptr;
    copy->bodyOffset = s.bodyOffset ? math::VzPoint::get(s.bodyOffset->x, s.bodyOffset->y) : nullptr;
    copy->borderSize = s.borderSize;
    copy->titleWidth = s.titleWidth;
    copy->bodyWidth = s.bodyWidth;
    copy->background = s.background;
    copy->borderColor = s.borderColor;
    copy->arrow = s.arrow;
    copy->autoSizeVertical = s.autoSizeVertical;
    copy->autoSizeHorizontal = s.autoSizeHorizontal;
    copy->leftPadding = s.leftPadding;
    copy->rightPadding = s.rightPadding;
    copy->topPadding = s.topPadding;
    copy->bottomPadding = s.bottomPadding;
    return copy;
}

// Here a size of 0 and an empty string count as unset. The text format inside the font is not
// touched; styleFix passes that to fillFormatNulls.
void VzUITooltip::fillFontDefNulls(FontDef& a, const FontDef& b) {
    if (a.get_size() == 0) a.set_size(b.get_size());
    if (a.name.empty()) a.name = b.name;
    if (a.file.empty()) a.file = b.file;
    if (a.extension.empty()) a.extension = b.extension;
    // Cloned, so the two fonts do not share one border.
    if (!a.border) a.border = b.border ? b.border->clone() : nullptr;
}

// Changes a in place. A bold explicitly set to false survives a default of true, and a field that
// both lack stays unset.
void VzUITooltip::fillFormatNulls(platform::TextFormat& a, const platform::TextFormat& b) {
    takeUnset(a.align, b.align);
    takeUnset(a.bold, b.bold);
    takeUnset(a.color, b.color);
    takeUnset(a.font, b.font);
    takeUnset(a.indent, b.indent);
    takeUnset(a.italic, b.italic);
    takeUnset(a.kerning, b.kerning);
    takeUnset(a.leading, b.leading);
    takeUnset(a.leftMargin, b.leftMargin);
    takeUnset(a.letterSpacing, b.letterSpacing);
    takeUnset(a.rightMargin, b.rightMargin);
    takeUnset(a.size, b.size);
    takeUnset(a.target, b.target);
    takeUnset(a.underline, b.underline);
    takeUnset(a.url, b.url);
}

} // namespace vudizi::addons::ui
