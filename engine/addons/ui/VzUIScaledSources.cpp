/*
 * Turns image names in layout nodes into asset keys, making a scaled copy where a scale node fits
 * the screen. loadScaledSrc takes scale nodes in document order and lets the first one that
 * applies decide, registering the copy through addToScaledAssets. load9SliceSprite_scaleSub then
 * compares the image in use with the one the node names and moves the nine-slice lines by the same
 * ratios.
 */
#include "engine/addons/ui/VzUI.h"

#include "engine/addons/ui/U.h"
#include "engine/core/VzG.h"
#include "engine/system/VzAssets.h"
#include "kit/Numbers.h"
#include "kit/Trace.h"
#include "platform/display/BitmapData.h"

#include <cmath>

namespace vudizi::addons::ui {

namespace {

std::string missingImage(const std::string& attribute) { return "couldn't load bmp \"" + attribute + "\""; }

} // namespace

std::string VzUI::loadScaledSrc(const pugi::xml_node& node, const std::string& attribute,
                                const std::string& scaleNode, int32_t tilesWide, int32_t tilesTall) {
    const std::string src = U::xml_str(node, attribute);
    const double gameRatio = VzG::height > 0 ? static_cast<double>(VzG::width) / VzG::height : 0;
    for (const pugi::xml_node& scale : node.children(scaleNode.c_str())) {
        const double screenRatio = U::xml_f(scale, "screen_ratio", -1);
        const double tolerance = U::xml_f(scale, "tolerance", 0.1);
        // A node without screen_ratio reads -1 and applies to every screen, while 0 matches none.
        // At 1280 by 720 the game ratio is about 1.778, so 1.77 fits the default tolerance of 0.1
        // and 1.6, off by 0.178, does not.
        const bool applies =
            screenRatio < 0 || (screenRatio > 0 && std::abs(screenRatio - gameRatio) <= tolerance);
        if (!applies) continue;

        // The suffix goes only into the key handed to the scaler; the source size is measured on
        // the image without it.
        const std::string key = src + U::xml_str(scale, "suffix");
        const bool smooth = loadSmooth(scale, true);
        const Ref<platform::BitmapData> image = system::VzAssets::getBitmapData(U::gfx(src));
        double scaleX = -1;
        double scaleY = -1;
        // to_height wins over scale, which wins over value, and each sets both axes alike. A
        // to_height of 144 on an image 72 high gives a scale of 2. Without a loaded image
        // to_height is passed over and the next attributes are tried.
        if (scale.attribute("to_height") && image && image->height() > 0) {
            scaleX = scaleY = _loadHeight(scale, -1, "to_height", "none") / image->height();
        } else if (scale.attribute("scale")) {
            scaleX = scaleY = _loadHeight(scale, -1, "scale", "none");
        } else if (scale.attribute("value")) {
            scaleX = scaleY = _loadHeight(scale, -1, "value", "none");
        } else {
            scaleX = _loadWidth(scale, -1, "scale_x", "none");
            scaleY = _loadHeight(scale, -1, "scale_y", "none");
        }

        double width = _loadWidth(scale, -1, "width", "none");
        double height = _loadHeight(scale, -1, "height", "none");
        // A scale multiplies the node's width and height only when both are given; otherwise it
        // multiplies the image size. A 100 by 50 image at scale 2 becomes 200 by 100, and a
        // missing image gives 0, which ends the loop below.
        if (scaleX > 0 && scaleY > 0) {
            if (!scale.attribute("width") || !scale.attribute("height")) {
                width = image ? image->width() : 0;
                height = image ? image->height() : 0;
            }
            width *= scaleX;
            height *= scaleY;
        }
        // A zero side is no picture to scale to: stop looking and use the image as it is.
        if (width == 0 || height == 0) break;

        std::optional<std::string> scaled;
        if (tilesWide < 2 && tilesTall < 2) {
            scaled = U::loadScaledImage(key, width, height, smooth);
        } else if (image && image->width() > 0 && image->height() > 0) {
            // Tile sheets are scaled by whole tiles. A 64 by 32 sheet of 4 by 2 tiles has 16 pixel
            // tiles; scaled to 96 by 48 they become 24 pixels. With no source image nothing is
            // made and scaled stays empty.
            const int32_t tileWidth = image->width() / std::max(tilesWide, 1);
            const int32_t tileHeight = image->height() / std::max(tilesTall, 1);
            scaled = U::scaleAndStoreTileset(U::gfx(key), width / image->width(), tileWidth, tileHeight,
                                             num::truncInt(width / std::max(tilesWide, 1)),
                                             num::truncInt(height / std::max(tilesTall, 1)), smooth);
        }
        // Failing to scale ends the search with an empty key; later scale nodes are not tried.
        if (!scaled) return "";
        addToScaledAssets(*scaled);
        return *scaled;
    }
    if (src.empty()) return "";
    const std::string path = U::gfx(src);
    // A missing image is only traced, and its path is still returned.
    if (!system::VzAssets::getBitmapData(path)) trace(missingImage(attribute));
    return path;
}

std::optional<std::vector<int32_t>>&
VzUI::load9SliceSprite_scaleSub(std::optional<std::vector<int32_t>>& slice9, const pugi::xml_node& node,
                                const std::string& src, const std::string& attribute) {
    const std::string text = U::xml_str(node, attribute);
    const std::string named = text.empty() ? "" : U::gfx(text);
    // Slices need no change when the image in use is the named one. The same reference is returned
    // on every path, so slices are edited in place.
    if (named == src || !slice9) return slice9;
    const Ref<platform::BitmapData> base = named.empty() ? nullptr : system::VzAssets::getBitmapData(named);
    if (!named.empty() && !base) trace(missingImage(attribute));
    const Ref<platform::BitmapData> used = U::getBmp(src);
    if (!base || !used || base->width() <= 0 || base->height() <= 0) return slice9;
    const double rx = static_cast<double>(used->width()) / base->width();
    const double ry = static_cast<double>(used->height()) / base->height();
    if (std::abs(rx - 1) <= 0.001 && std::abs(ry - 1) <= 0.001) return slice9;
    std::vector<int32_t>& slices = *slice9;
    if (slices.size() < 4) slices.resize(4, 0);
    slices[0] = num::truncInt(slices[0] * rx);
    slices[1] = num::truncInt(slices[1] * ry);
    // Right and bottom lines are scaled as distances from the far edge. With a base 100 wide,
    // lines at 10 and 90 and an image 200 wide, the left line goes to 20 and the right one to 200
    // - 20 = 180.
    slices[2] = used->width() - num::truncInt((base->width() - slices[2]) * rx);
    slices[3] = used->height() - num::truncInt((base->height() - slices[3]) * ry);
    return slice9;
}

} // namespace vudizi::addons::ui
