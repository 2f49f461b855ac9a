/*
 * Gathers the asset keys, slice grids and default button size in one struct whose members are all
 * static, so no instance is needed. Nothing is loaded or parsed here. The grids are plain text and
 * must be turned into four integers before a nine-slice sprite can use them, for example with
 * VzUI9SliceSprite::getRectIntsFromString.
 */
#pragma once

#include <cstdint>
#include <optional>

namespace vudizi::addons::ui {

// The kit's default asset ids: the images, nine-slice grids and layouts that widgets use for
// their default looks, named here and nowhere else.
struct VzUIAssets {
    static constexpr const char* IMG_BUTTON = "vudizi/vudizi-ui/img/button.png";
    static constexpr const char* IMG_BUTTON_ARROW_DOWN = "vudizi/vudizi-ui/img/button_arrow_down.png";
    static constexpr const char* IMG_BUTTON_ARROW_LEFT = "vudizi/vudizi-ui/img/button_arrow_left.png";
    static constexpr const char* IMG_BUTTON_ARROW_RIGHT = "vudizi/vudizi-ui/img/button_arrow_right.png";
    static constexpr const char* IMG_BUTTON_ARROW_UP = "vudizi/vudizi-ui/img/button_arrow_up.png";
    static constexpr const char* IMG_BUTTON_THIN = "vudizi/vudizi-ui/img/button_thin.png";
    static constexpr const char* IMG_BUTTON_TOGGLE = "vudizi/vudizi-ui/img/button_toggle.png";
    static constexpr const char* IMG_CHECK_MARK = "vudizi/vudizi-ui/img/check_mark.png";
    static constexpr const char* IMG_CHECK_BOX = "vudizi/vudizi-ui/img/check_box.png";
    // VzUI9SliceSprite::DEFAULT_GRAPHIC spells out this same path, so moving the image means
    // changing both.
    static constexpr const char* IMG_CHROME = "vudizi/vudizi-ui/img/chrome.png";
    static constexpr const char* IMG_CHROME_LIGHT = "vudizi/vudizi-ui/img/chrome_light.png";
    static constexpr const char* IMG_CHROME_FLAT = "vudizi/vudizi-ui/img/chrome_flat.png";
    static constexpr const char* IMG_CHROME_INSET = "vudizi/vudizi-ui/img/chrome_inset.png";
    static constexpr const char* IMG_RADIO = "vudizi/vudizi-ui/img/radio.png";
    static constexpr const char* IMG_RADIO_DOT = "vudizi/vudizi-ui/img/radio_dot.png";
    static constexpr const char* IMG_TAB = "vudizi/vudizi-ui/img/tab.png";
    static constexpr const char* IMG_TAB_BACK = "vudizi/vudizi-ui/img/tab_back.png";
    static constexpr const char* IMG_BOX = "vudizi/vudizi-ui/img/box.png";
    // This file name and the next two end in "_mark" although the constants do not, so a path
    // cannot be derived from its constant's name.
    static constexpr const char* IMG_DROPDOWN = "vudizi/vudizi-ui/img/dropdown_mark.png";
    static constexpr const char* IMG_PLUS = "vudizi/vudizi-ui/img/plus_mark.png";
    static constexpr const char* IMG_MINUS = "vudizi/vudizi-ui/img/minus_mark.png";
    static constexpr const char* IMG_HILIGHT = "vudizi/vudizi-ui/img/hilight.png";
    static constexpr const char* IMG_INVIS = "vudizi/vudizi-ui/img/invis.png";
    static constexpr const char* IMG_SWATCH = "vudizi/vudizi-ui/img/swatch.png";
    static constexpr const char* IMG_TOOLTIP_ARROW = "vudizi/vudizi-ui/img/tooltip_arrow.png";
    static constexpr const char* IMG_FINGER_SMALL = "vudizi/vudizi-ui/img/finger_small.png";
    static constexpr const char* IMG_FINGER_BIG = "vudizi/vudizi-ui/img/finger_big.png";
    // Slice grids: x1, y1, x2, y2 in the image.
    static constexpr const char* SLICE9_BUTTON = "6,6,11,11";
    // Cuts at 2 and 15 on both axes, leaving a 2 by 2 top left corner and a 13 by 13 middle.
    static constexpr const char* SLICE9_BUTTON_THIN = "2,2,15,15";
    // Equal to SLICE9_BUTTON but kept as its own constant, so either grid can change alone.
    static constexpr const char* SLICE9_BUTTON_TOGGLE = "6,6,11,11";
    static constexpr const char* SLICE9_TAB = "6,6,11,11";
    // The layout ids carry no file extension, unlike the image paths above.
    static constexpr const char* XML_DEFAULTS_ID = "vudizi/vudizi-ui/xml/defaults";
    static constexpr const char* XML_DEFAULT_POPUP_ID = "vudizi/vudizi-ui/xml/default_popup";
    static constexpr const char* XML_DEFAULT_LOADING_SCREEN_ID =
        "vudizi/vudizi-ui/xml/default_loading_screen";
    // The default button image's side; the widgets carry their own sizes.
    static constexpr int32_t IMG_BUTTON_SIZE = 20;
    // Not a constant: this is one mutable value shared by the whole program. It starts empty, so
    // readers must check for a value first.
    static inline std::optional<int32_t> index_size;
};

} // namespace vudizi::addons::ui
