/*
 * Builds a layout's plain graphics from its XML nodes: images, nine-slice sprites, boxes, lines,
 * bars, regions and tile patterns, plus a rectangle cut from a bitmap. Apart from the bar, each
 * node loader fits its size to the optional limits from calcMaxMinSize before making its widget.
 * Widgets are made at 0, 0; nothing here places them. For images the order matters, since a limit
 * can turn an unset side into a real one and so decide between natural size and scaling.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/LineAxis.h"
#include "engine/addons/ui/U.h"
#include "engine/addons/ui/VzUI9SliceSprite.h"
#include "engine/addons/ui/VzUIBar.h"
#include "engine/addons/ui/VzUILine.h"
#include "engine/addons/ui/VzUIRegion.h"
#include "engine/addons/ui/VzUISprite.h"
#include "engine/addons/ui/VzUITileTest.h"
#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzStringUtil.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::addons::ui {

namespace {

using num::INF;
constexpr const char* FLAT_CHROME = "vudizi/vudizi-ui/img/chrome_flat.png";

// A minimum wins over a maximum; the result is whole.
int32_t clampSide(int32_t size, double minimum, double maximum) {
    // The minimum is tested first, so contradictory limits such as 10 and 8 turn a size of 5 into
    // 10.
    if (size < minimum) return num::truncInt(minimum);
    if (size > maximum) return num::truncInt(maximum);
    return size;
}

// Sprite, box and line colours: empty is transparent, anything else must read as a colour.
util::VzColor strictColor(const std::string& text) {
    if (text.empty()) return 0;
    return U::parseHex(text);
}

// A solid graphic needs at least a pixel a side: a side left at -1 ("natural size") has no image
// to take a size from.
int32_t solidSide(int32_t side) { return side <= 0 ? 1 : side; }

vudizi::ui::VzBarFillDirection fillDirection(const std::string& text) {
    using D = vudizi::ui::VzBarFillDirection;
    if (text == "right_to_left") return D::RIGHT_TO_LEFT;
    if (text == "top_to_bottom") return D::TOP_TO_BOTTOM;
    if (text == "bottom_to_top") return D::BOTTOM_TO_TOP;
    if (text == "horizontal_inside_out") return D::HORIZONTAL_INSIDE_OUT;
    if (text == "horizontal_outside_in") return D::HORIZONTAL_OUTSIDE_IN;
    if (text == "vertical_inside_out") return D::VERTICAL_INSIDE_OUT;
    if (text == "vertical_outside_in") return D::VERTICAL_OUTSIDE_IN;
    // An empty or unknown word ends here, so a layout need not name this direction.
    return D::LEFT_TO_RIGHT;
}

} // namespace

// Picks one of three sources: a solid colour when there is no image, the image as it is when
// neither side is set, and a scaled copy otherwise. A side of -1 means unset.
Ref<VzSprite> VzUI::_loadSprite(const pugi::xml_node& node) {
    const std::string src = loadScaledSrc(node);
    const std::optional<SizeBounds> bounds = calcMaxMinSize(node);
    const Ref<math::VzPoint> ratio = getResizeRatio(node, VzUISprite::RESIZE_RATIO_UNKNOWN);
    const double resizeRatio = ratio->x;
    const int32_t resizeAxis = num::truncInt(ratio->y);
    const Ref<math::VzPoint> resizePoint = _loadCompass(node, "resize_point");
    int32_t W = num::truncInt(_loadWidth(node, -1));
    int32_t H = num::truncInt(_loadHeight(node, -1));
    // Applied before the source is chosen: with a minimum width of 50, an unset width of -1
    // becomes 50, and the image is scaled rather than shown at natural size.
    if (bounds) {
        W = clampSide(W, bounds->min_width, bounds->max_width);
        H = clampSide(H, bounds->min_height, bounds->max_height);
    }

    Ref<VzUISprite> sprite;
    if (src.empty()) {
        const util::VzColor color = strictColor(U::xml_str(node, "color"));
        sprite = make<VzUISprite>(0, 0);
        sprite->makeGraphic(solidSide(W), solidSide(H), color);
    } else if (W == -1 && H == -1) {
        sprite = make<VzUISprite>(0, 0, graphics::VzGraphicAsset(src));
    } else {
        // With one side set and a ratio known, the other side is derived: width 200 and ratio 2
        // give height 100.
        if (resizeRatio != -1 && (W == -1) != (H == -1)) {
            int32_t axis = resizeAxis;
            // When the node names no axis, the unset side picks it, so the division starts from
            // the side that is set.
            if (axis == VzUISprite::RESIZE_RATIO_UNKNOWN)
                axis = W == -1 ? VzUISprite::RESIZE_RATIO_X : VzUISprite::RESIZE_RATIO_Y;
            if (axis == VzUISprite::RESIZE_RATIO_Y)
                H = num::truncInt(W / resizeRatio);
            else if (axis == VzUISprite::RESIZE_RATIO_X)
                W = num::truncInt(H / resizeRatio);
        }
        const bool smooth = loadSmooth(node, true);
        const std::string id = U::xml_str(node, "src");
        const std::optional<std::string> scaled = U::loadScaledImage(id, W, H, smooth);
        if (scaled) {
            // The copy's key names no image a later resize could scale from: the image does.
            sprite = make<VzUISprite>(0, 0);
            sprite->loadScaledCopy(*scaled, U::gfx(id));
        } else {
            sprite = make<VzUISprite>(0, 0, graphics::VzGraphicAsset(src));
        }
    }
    sprite->set_resize_point(resizePoint);
    sprite->resize_ratio = resizeRatio;
    // The node's own axis is stored, not the one worked out above, so an unknown axis stays
    // unknown for later resizing.
    sprite->resize_ratio_axis = resizeAxis;
    return sprite;
}

// Settles the source first, then the size, then the slices. Returns null when a side is zero, so
// callers must be ready for no sprite.
Ref<VzSprite> VzUI::_load9SliceSprite(const pugi::xml_node& node, const std::string& loadCode) {
    const Ref<math::VzPoint> ratio = getResizeRatio(node, VzUISprite::RESIZE_RATIO_Y);
    const util::VzColor color = _loadColor(node);
    const Ref<math::VzPoint> resizePoint = _loadCompass(node, "resize_point");
    const std::optional<SizeBounds> bounds = calcMaxMinSize(node);

    std::string src = U::xml_gfx(node, "src");
    const bool scaledSource = static_cast<bool>(node.child("scale_src"));
    if (scaledSource) {
        const std::string scaled = loadScaledSrc(node, "src", "scale_src");
        // If the path came back unchanged, the image is still the one in use and must not be
        // queued for cleanup.
        if (scaled != src) {
            // The unscaled image was read only to make the copy.
            addToCleanup(src);
            src = scaled;
        }
    }
    if (src.empty() && loadCode == "tab_menu") src = FLAT_CHROME;

    int32_t rectWidth = num::truncInt(_loadWidth(node));
    int32_t rectHeight = num::truncInt(_loadHeight(node));
    if (bounds) {
        rectWidth = clampSide(rectWidth, bounds->min_width, bounds->max_width);
        rectHeight = clampSide(rectHeight, bounds->min_height, bounds->max_height);
    }
    // Checked after the limits, so a minimum above zero still saves a side of 0.
    if (rectWidth == 0 || rectHeight == 0) return nullptr;

    const std::string sliceText = U::xml_str(node, "slice9");
    VzUI9SliceSprite::Slice9 slice9 = util::VzStringUtil::toIntArray(&sliceText);
    graphics::VzGraphicAsset graphic =
        src.empty() ? graphics::VzGraphicAsset() : graphics::VzGraphicAsset(src);
    std::optional<std::string> id;
    // A scaled source is looked up in the bitmap cache by its key, which also becomes the sprite's
    // id. Without scale_src the id stays unset.
    if (scaledSource) {
        load9SliceSprite_scaleSub(slice9, node, src);
        graphic = VzG::bitmap ? graphics::VzGraphicAsset(VzG::bitmap->get(src)) : graphics::VzGraphicAsset();
        id = src;
    }
    const bool smooth = U::xml_bool(node, "smooth");
    const int32_t tile = _loadTileRule(node);
    return make<VzUI9SliceSprite>(0, 0, graphic, platform::Rectangle(0, 0, rectWidth, rectHeight), slice9,
                                  tile, smooth, id, ratio->x, resizePoint, num::truncInt(ratio->y), false,
                                  color);
}

// Draws a frame by filling the whole rectangle and clearing its inside. At 20 by 10 with thickness
// 2, the cleared part is 16 by 6, starting at 2, 2.
Ref<VzSprite> VzUI::_loadBox(const pugi::xml_node& node) {
    const int32_t thickness = num::truncInt(_loadWidth(node, 1, "thickness"));
    const SizeBounds bounds = calcMaxMinSize(node).value_or(SizeBounds{-INF, -INF, INF, INF});
    const int32_t W = clampSide(num::truncInt(_loadWidth(node)), bounds.min_width, bounds.max_width);
    const int32_t H = clampSide(num::truncInt(_loadHeight(node)), bounds.min_height, bounds.max_height);
    const util::VzColor color = strictColor(U::xml_str(node, "color", true, "0xff000000"));

    const Ref<VzUISprite> box = make<VzUISprite>(0, 0);
    // The key holds everything that shapes the pixels: 20 by 10 in 0xff000000 with thickness 2
    // gives 20x10:-16777216:2, the colour being printed as a signed number. A new property that
    // changes the drawing must join the key, or a box would pick up another's pixels.
    const std::string key = std::to_string(W) + "x" + std::to_string(H) + ":" +
                            std::to_string(static_cast<int32_t>(color)) + ":" + std::to_string(thickness);
    if (VzG::bitmap && VzG::bitmap->checkCache(key)) {
        box->loadGraphic(graphics::VzGraphicAsset(key));
    } else {
        // The hole is cut as soon as the keyed graphic is made, so a later box that finds the key
        // gets the finished frame without drawing.
        box->makeGraphic(W, H, color, false, key);
        if (const Ref<platform::BitmapData> pixels = box->get_pixels())
            pixels->fillRect(
                platform::Rectangle(thickness, thickness, W - 2.0 * thickness, H - 2.0 * thickness), 0);
    }
    return box;
}

Ref<VzSprite> VzUI::_loadLine(const pugi::xml_node& node) {
    const std::string axisText = U::xml_str(node, "axis", true, "horizontal");
    const int32_t givenThickness = num::truncInt(_loadWidth(node, -1, "thickness"));
    // Without limits in the node, the minimum is 1 a side, so a side of 0 becomes 1.
    const SizeBounds bounds = calcMaxMinSize(node).value_or(SizeBounds{1, 1, INF, INF});
    const int32_t W = clampSide(num::truncInt(_loadWidth(node)), bounds.min_width, bounds.max_width);
    const int32_t H = clampSide(num::truncInt(_loadHeight(node)), bounds.min_height, bounds.max_height);
    const util::VzColor color = strictColor(U::xml_str(node, "color", true, "0xff000000"));

    // Anything that is not a horizontal word counts as vertical.
    const bool horizontal = axisText == "h" || axisText == "horz" || axisText == "horizontal";
    const LineAxis axis = horizontal ? LineAxis::HORIZONTAL : LineAxis::VERTICAL;
    const double length = horizontal ? W : H;
    // Without a thickness, the side across the axis is used: a horizontal 200 by 3 and a vertical
    // 3 by 200 both give length 200 and thickness 3.
    const double thickness = givenThickness == -1 ? (horizontal ? H : W) : givenThickness;
    return make<VzUILine>(0, 0, axis, length, thickness, color);
}

Ref<VzSprite> VzUI::_loadBar(const pugi::xml_node& node) {
    auto style = std::make_shared<VzUIBar::Style>();
    style->emptyImgSrc = "";
    style->filledImgSrc = "";
    const int32_t W = num::truncInt(_loadWidth(node, -1));
    const int32_t H = num::truncInt(_loadHeight(node, -1));
    const vudizi::ui::VzBarFillDirection direction = fillDirection(U::xml_str(node, "fill_direction", true));
    const std::string parentRef = U::xml_str(node, "parent_ref", true);
    const Ref<VzSprite> tracked = parentRef.empty() ? nullptr : getAsset(parentRef, true);
    const std::string variable = U::xml_str(node, "variable");
    double value = U::xml_f(node, "value", -1);
    const double min = U::xml_f(node, "min", 0);
    const double max = U::xml_f(node, "max", 100);
    // -1 marks a missing value, so such a bar starts full, at 100 with the default range.
    if (value == -1) value = max;

    style->borderColor = U::xml_color(node, "border_color");
    style->filledColor = U::xml_color(node, "filled_color");
    // The specific attribute wins; color, colors and src are read only when filled_color,
    // filled_colors and src_filled give nothing.
    if (!style->filledColor) style->filledColor = U::xml_color(node, "color");
    style->emptyColor = U::xml_color(node, "empty_color");
    style->filledColors = U::xml_colorArray(node, "filled_colors");
    style->emptyColors = U::xml_colorArray(node, "empty_colors");
    if (!style->filledColors) style->filledColors = U::xml_colorArray(node, "colors");
    style->filledImgSrc = loadScaledSrc(node, "src_filled");
    style->emptyImgSrc = loadScaledSrc(node, "src_empty");
    if (style->filledImgSrc->empty()) style->filledImgSrc = loadScaledSrc(node, "src");
    style->chunkSize = U::xml_i(node, "chunk_size", 1);
    style->gradRotation = U::xml_i(node, "rotation", 90);
    // Used only when no image, colour or colour list describes the filled part.
    if (style->filledImgSrc->empty() && !style->filledColor && !style->filledColors)
        style->filledColor = static_cast<int32_t>(0xFFFF0000u);

    // The built-in 100 by 10 applies only when both sides are unset; a single given side is kept
    // and the other is passed on as -1.
    const bool natural = W == -1 && H == -1;
    const Ref<VzUIBar> bar = make<VzUIBar>(0, 0, direction, natural ? 100 : W, natural ? 10 : H, tracked,
                                           variable, min, max, style->borderColor.has_value());
    bar->set_style(style);
    bar->resize(bar->barWidth, bar->barHeight);
    bar->set_value(value);
    return bar;
}

Ref<VzSprite> VzUI::_loadRegion(const pugi::xml_node& node) {
    const std::optional<SizeBounds> bounds = calcMaxMinSize(node);
    double W = _loadWidth(node);
    double H = _loadHeight(node);
    // Sizes are made whole only along with limits: a width of 33.5 stays 33.5 without them, but
    // becomes 33 with limits that allow it.
    if (bounds) {
        const Ref<math::VzPoint> size = math::VzPoint::get(W, H);
        U::conformToBounds(
            size, U::Bounds{bounds->min_width, bounds->min_height, bounds->max_width, bounds->max_height});
        W = std::trunc(size->x);
        H = std::trunc(size->y);
        // Given back only after both coordinates are read, since a returned point may be reused.
        size->put();
    }
    const Ref<VzUIRegion> region = make<VzUIRegion>(0, 0, W, H);
    region->set_visible(U::xml_bool(node, "visible", true));
    return region;
}

// Tiles are square, so the smaller fitting side serves for both. An area of 100 by 60 with 2 by 2
// tiles fits 50 and 30, giving 30; a maximum width of 50 then cuts that to 25, as two tiles of 30
// need 60.
Ref<VzSprite> VzUI::_loadTileTest(const pugi::xml_node& node) {
    const int32_t tilesWide = U::xml_i(node, "tiles_w", 2);
    const int32_t tilesTall = U::xml_i(node, "tiles_h", 2);
    double W = _loadWidth(node);
    double H = _loadHeight(node);
    const std::optional<SizeBounds> bounds = calcMaxMinSize(node);
    if (bounds) {
        W = std::max(W, bounds->min_width);
        H = std::max(H, bounds->min_height);
    }
    int32_t tileWidth = num::truncInt(W / tilesWide);
    int32_t tileHeight = num::truncInt(H / tilesTall);
    tileWidth = tileHeight = std::min(tileWidth, tileHeight);
    if (bounds) {
        if (static_cast<double>(tileWidth) * tilesWide > bounds->max_width)
            tileWidth = num::truncInt(bounds->max_width / tilesWide);
        if (static_cast<double>(tileHeight) * tilesTall > bounds->max_height)
            tileHeight = num::truncInt(bounds->max_height / tilesTall);
        tileWidth = tileHeight = std::min(tileWidth, tileHeight);
    }
    // Comes last and so wins over the maximums: 10 tiles across a maximum width of 10 are still 2
    // pixels wide each.
    tileWidth = std::max(tileWidth, 2);
    tileHeight = std::max(tileHeight, 2);
    const util::VzColor color1 = U::parseHex(U::xml_str(node, "color1", true, "0x808080"), false, true, 0);
    const util::VzColor color2 = U::parseHex(U::xml_str(node, "color2", true, "0xc4c4c4"), false, true, 0);
    const int32_t baseTileSize = U::xml_i(node, "base_tile_size", -1);
    const bool floorToEven = U::xml_bool(node, "floor_to_even");
    const Ref<VzUITileTest> tiles =
        make<VzUITileTest>(0, 0, tileWidth, tileHeight, tilesWide, tilesTall, color1, color2, floorToEven);
    tiles->baseTileSize = baseTileSize;
    return tiles;
}

// Cuts a rectangle out of an image: 10,20,30,40 gives a 30 by 40 bitmap whose pixels start at 10,
// 20 in the source.
Ref<platform::BitmapData> VzUI::_loadBitmapRect(const std::string& imageId, const std::string& rectText) {
    const Ref<platform::BitmapData> source = platform::Assets::getBitmapData(U::gfx(imageId));
    // Anything but x, y, width and height names no rectangle.
    const std::vector<std::string_view> parts = util::VzStringUtil::split(rectText, ',');
    if (parts.size() != 4) return nullptr;
    int32_t values[4] = {};
    // A part that does not parse counts as 0 instead of rejecting the whole text.
    for (std::size_t i = 0; i < 4; ++i) values[i] = num::parseInt(parts[i]).value_or(0);
    // Starts out transparent, so a missing source yields a blank bitmap of the requested size;
    // null is kept for text without four parts.
    const auto copy = make<platform::BitmapData>(values[2], values[3], true, 0x00FFFFFFu);
    if (source)
        copy->copyPixels(*source, platform::Rectangle(values[0], values[1], values[2], values[3]),
                         platform::Point(0, 0));
    return copy;
}

} // namespace vudizi::addons::ui
