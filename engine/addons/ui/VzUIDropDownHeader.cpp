/*
 * Assembles the closed box of a drop-down from three parts, each handed in by the caller or made
 * here with default graphics, and tears it down again. The background comes first, because the
 * button's size and the text's default width are read from it. The parts then join the group back
 * to front: background, button, text.
 */
#include "engine/addons/ui/VzUIDropDownHeader.h"

#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUISpriteButton.h"
#include "engine/addons/ui/VzUIText.h"
#include "platform/display/Rectangle.h"

#include <cmath>

namespace vudizi::addons::ui {

namespace {
constexpr const char* HEADER_BOX_GRAPHIC = "vudizi/vudizi-ui/img/box.png";
constexpr const char* DROP_MARK_GRAPHIC = "vudizi/vudizi-ui/img/dropdown_mark.png";
constexpr const char* DROP_BUTTON_GRAPHIC = "vudizi/vudizi-ui/img/button_thin.png";
} // namespace

// Out of line: the members' classes are complete only here.
VzUIDropDownHeader::VzUIDropDownHeader() = default;
VzUIDropDownHeader::~VzUIDropDownHeader() = default;

void VzUIDropDownHeader::construct(int32_t width_, const Ref<VzSprite>& background_,
                                   const Ref<VzUIText>& text_, const Ref<VzUISpriteButton>& button_) {
    VzUIGroup::construct(0, 0);
    background = background_;
    text = text_;
    button = button_;
    if (!background)
        background =
            make<VzUI9SliceSprite>(0, 0, graphics::VzGraphicAsset(std::string(HEADER_BOX_GRAPHIC)),
                                   platform::Rectangle(0, 0, width_, 20), std::vector<int32_t>{1, 1, 14, 14});
    if (!button) {
        button = make<VzUISpriteButton>(
            0, 0, make<VzSprite>(0, 0, graphics::VzGraphicAsset(std::string(DROP_MARK_GRAPHIC))));
        button->loadGraphicSlice9(std::vector<std::string>{DROP_BUTTON_GRAPHIC}, 80, 20,
                                  std::vector<std::vector<int32_t>>{{6, 6, 11, 11}}, 0, -1, false, 18, 18);
    }
    // A square button at the right end whose hit box spans the whole header; the drawing offsets
    // keep its picture, and the mark on it, at the right end.
    const double side = background->get_height();
    button->resize(side, side);
    button->set_x(background->x + background->get_width() - button->get_width());
    button->width = width_;
    // With width_ 120 and a frame 20 wide the offset falls by 100, so the picture is drawn 100
    // pixels to the right of the hit box's left edge. The label's offset takes the same shift
    // below, or the mark would stay behind at the left.
    button->offset->x -= width_ - button->frameWidth;
    button->set_x(offset->x);
    if (button->label) button->label->offset->x += button->offset->x;
    if (!text) text = make<VzUIText>(0, 0, std::trunc(background->get_width()), std::nullopt);
    // Position and colour are set on a text handed in as well.
    text->set_x(2);
    text->set_y(4);
    text->set_color(util::argb(0xFF000000u));
    add(background);
    add(button);
    add(text);
}

// The parts are destroyed through their own references after the group, then cleared so that a
// second call skips them.
void VzUIDropDownHeader::destroy() {
    VzUIGroup::destroy();
    if (background) background->destroy();
    if (text) text->destroy();
    if (button) button->destroy();
    background = nullptr;
    text = nullptr;
    button = nullptr;
}

} // namespace vudizi::addons::ui
