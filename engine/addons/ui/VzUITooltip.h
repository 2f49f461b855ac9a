#pragma once

#include "engine/addons/ui/Anchor.h"
#include "engine/addons/ui/TooltipStyle.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIText.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class TextFormat;
}

namespace vudizi {
class VzObject;
class VzSprite;
} // namespace vudizi

namespace vudizi::addons::ui {

// The box a tooltip shows: a bordered background, a title above a body, and an arrow sticking
// out of the box towards the object it describes, outlined in the border colour. Box and outline
// bitmaps are shared through the graphics cache under keys made from the style, so equal
// tooltips draw once.
//   getStyleKey(100, 50, default style) == "100,50,0x00FFFFCA,1,0xFF000000"
class VzUITooltip : public VzUIGroup {
public:
    static constexpr const char* DEFAULT_ARROW = "vudizi/vudizi-ui/img/tooltip_arrow.png";

    Ref<TooltipStyle> style;
    // Held itself, not copied: whoever mirrors it mirrors this tooltip's placement.
    Ref<Anchor> anchor;
    std::string title;
    std::string body;
    Ref<VzSprite> _bkg;
    Ref<VzUIText> _titleText;
    Ref<VzUIText> _bodyText;
    Ref<VzSprite> _arrow;
    Ref<VzSprite> _arrowBkg;
    Ref<Anchor> _anchorArrow;

    VzUITooltip() = default;
    ~VzUITooltip() override = default;
    // Without an anchor the tooltip's right edge goes against the object's left edge, tops level.
    void construct(int32_t width, int32_t height, const Ref<Anchor>& anchor = nullptr,
                   const Ref<TooltipStyle>& style = nullptr);
    // A new anchor of the placement a tooltip made without one has.
    [[nodiscard]] static Ref<Anchor> defaultPlacement();

    // A null obj leaves the tooltip where it is.
    void show(VzObject* obj, const std::string& title = "", const std::string& body = "",
              bool autoSizeVertical = true, bool autoSizeHorizontal = true, bool showArrow = true);
    // The box, arrow and outline only: a text hanging below the box does not count.
    [[nodiscard]] double get_height() const override;
    void hide();
    const Ref<Anchor>& set_anchor(const Ref<Anchor>& value);
    const Ref<TooltipStyle>& set_style(const Ref<TooltipStyle>& value) { return style = value; }
    const std::string& set_title(const std::string& value) { return title = value; }
    const std::string& set_body(const std::string& value) { return body = value; }

    void refresh(int32_t width, int32_t height, const std::string& title, const std::string& body,
                 const Ref<Anchor>& anchor, const Ref<TooltipStyle>& style);
    // Bitmaps are at least 1 x 1 and at most the largest side a bitmap may have.
    void refreshBkg(int32_t width, int32_t height, const TooltipStyle& style);
    [[nodiscard]] static std::string getStyleKey(int32_t width, int32_t height, const TooltipStyle& style);
    Ref<VzSprite> makeArrowBkg(Ref<VzSprite> sprite);
    Ref<Anchor> getArrowAnchor(const Ref<Anchor>& anchor, Ref<Anchor> store = nullptr);

    // Completes style in place (a new one when null): first from defaultStyle, whose objects are
    // then shared, not copied, then from the fixed defaults. Numbers below 0 count as unset.
    static Ref<TooltipStyle> styleFix(Ref<TooltipStyle> style,
                                      const Ref<TooltipStyle>& defaultStyle = nullptr);
    // Fonts, borders and offsets copied; everything else by value.
    [[nodiscard]] static Ref<TooltipStyle> cloneStyle(const TooltipStyle& style);
    // Size (when a's truncates to 0), name, file, extension (when empty) and border (a copy, when
    // a has none) from b; the format is fillFormatNulls' business.
    static void fillFontDefNulls(FontDef& a, const FontDef& b);
    static void fillFormatNulls(platform::TextFormat& a, const platform::TextFormat& b);

private:
    [[nodiscard]] int32_t borderSizeOrZero() const;

    // The steps of show, in order; those before placeAgainst work with the tooltip's top-left at
    // (0, 0).
    // Visible and active, every part back at the origin, the arrow and its outline shown or not.
    void startShowing(bool showArrow);
    // The style's widths, formats and borders, then the texts, measured.
    void fillTexts(const std::string& newTitle, const std::string& newBody);
    // The style's text offsets, the body's below the title; the title's height (with its margin).
    [[nodiscard]] int32_t offsetTexts();
    // The box around the texts (or as it was), widened by the paddings; its height.
    [[nodiscard]] int32_t sizeBox(bool autoSizeVertical, bool autoSizeHorizontal);
    void placeArrow();
    // An arrow that stuck out left or above moves the rest over so that it starts at the origin.
    void shiftPastArrow();
    // A lone title centred vertically, the paddings, and an empty text covering the box.
    void padTexts(const std::string& newTitle, const std::string& newBody, int32_t H, int32_t titleH);
    void placeAgainst(VzObject* obj);
    // The outline behind the arrow, and every part on whole pixels.
    void settleParts();
};

} // namespace vudizi::addons::ui
