/*
 * Finds, scales and caches bitmaps for the user interface, and builds font asset paths. The image
 * loaders turn the wanted size into a cache key, draw and store a scaled copy when the bitmap
 * front end has none, and return the key instead of the bitmap. A missing source image gives an
 * empty result. Scaled drawing goes through one shared matrix, whose contents last only until the
 * next scaling call.
 */
#include "engine/addons/ui/FontFixer.h"
#include "engine/addons/ui/U.h"

#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/sprites/VzSprite.h"
#include "engine/system/VzAssets.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/AsciiCase.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BitmapDataChannel.h"

#include <cmath>
#include <optional>

namespace vudizi::addons::ui {

namespace {

std::optional<platform::Matrix>& uSharedMatrix() {
    static std::optional<platform::Matrix> matrix;
    return matrix;
}

Ref<platform::BitmapData> uCachedBitmap(const std::string& key) {
    const Ref<graphics::VzGraphic> graphic = graphics::detail::bitmapFrontEnd().get(key);
    return graphic ? graphic->get_bitmap() : nullptr;
}

bool uCached(const std::string& key) { return graphics::detail::bitmapFrontEnd().checkCache(key); }

void uStore(const Ref<platform::BitmapData>& bitmap, bool unique, const std::string& key) {
    (void)graphics::detail::bitmapFrontEnd().add(bitmap, unique, key);
}

// A transparent bitmap of the source drawn through the shared matrix scaled by (sx, sy).
Ref<platform::BitmapData> uScaledCopy(const platform::BitmapData& source, int32_t width, int32_t height,
                                      double sx, double sy, bool smooth) {
    auto scaled = make<platform::BitmapData>(width, height, true, 0u);
    platform::Matrix& matrix = U::getMatrix();
    // The shared matrix still holds the factors of its last user, and scale() works on top of
    // them.
    matrix.identity();
    matrix.scale(sx, sy);
    scaled->draw(source, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);
    return scaled;
}

// Letter that fontStr appends to a font path. Case does not matter, so "Bold-Italic" gives "z"; an
// unknown style gives an empty string.
std::string uFontStyleLetter(std::string_view style) {
    const std::string lower = asciiLower(style);
    if (lower == "b" || lower == "bold") return "b";
    for (const char* name :
         {"bi", "bold-italic", "boldi", "bolditalic", "ib", "ibold", "italic-bold", "italicbold", "z"})
        if (lower == name) return "z";
    if (lower == "i" || lower == "italic") return "i";
    return {};
}

} // namespace

// A bitmap comes back as it is, even when null. A name or graphic is reduced to its key first; a
// null graphic leaves no key and gives nullptr.
Ref<platform::BitmapData> U::getBmp(const graphics::VzGraphicAsset& asset) {
    std::optional<std::string> key;
    if (const auto* id = std::get_if<std::string>(&asset.value)) key = *id;
    if (const auto* graphic = std::get_if<Ref<graphics::VzGraphic>>(&asset.value))
        if (*graphic) key = (*graphic)->key;
    if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&asset.value)) return *bitmap;
    if (!key) return nullptr;
    // The cache goes first because scaled copies stored by the loaders below exist only there.
    if (Ref<platform::BitmapData> cached = uCachedBitmap(*key)) return cached;
    return system::VzAssets::getBitmapData(*key);
}

Ref<VzSprite> U::fs(const graphics::VzGraphicAsset& asset) { return make<VzSprite>(0, 0, asset); }

// A negative width or height keeps that side of the source, and the sides scale independently. A
// 100x50 source asked for 200 and -1 becomes 200x50, with factors 2 and 1 and a key ending in
// "_200x50".
std::optional<std::string> U::loadScaledImage(std::string_view id, double width, double height, bool smooth) {
    const std::string path = gfx(id);
    const Ref<platform::BitmapData> source = system::VzAssets::getBitmapData(path);
    if (!source) return std::nullopt;
    if (width < 0) width = source->width();
    if (height < 0) height = source->height();
    if (std::abs(width - source->width()) + std::abs(height - source->height()) <= 0.01) return path;
    const int32_t w = num::truncInt(width);
    const int32_t h = num::truncInt(height);
    const std::string key = path + "_" + num::toText(w) + "x" + num::toText(h);
    if (!uCached(key))
        uStore(uScaledCopy(*source, w, h, width / source->width(), height / source->height(), smooth), true,
               key);
    return key;
}

// With cache set, the source must already be in the bitmap cache, as no asset is loaded then. A
// missing source returns before the scale is checked, so a bad scale throws only when there is an
// image.
std::optional<std::string> U::loadMonoScaledImage(std::string_view id, double scale, bool smooth, bool cache,
                                                  bool matte) {
    const std::string path = gfx(id);
    const Ref<platform::BitmapData> source =
        cache ? uCachedBitmap(path) : system::VzAssets::getBitmapData(path);
    if (!source) return std::nullopt;
    // NaN is no positive scale either.
    if (!(scale > 0))
        throw Error("Error! Scale must be positive & > 0! (Scale was = " + num::toText(scale) + ")");
    if (std::abs(scale - 1) <= 0.001) {
        uStore(source, false, path);
        return path;
    }
    const std::string key = path + "_ScaleX" + num::toText(scale);
    if (uCached(key)) return key;
    Ref<platform::BitmapData> scaled =
        uScaledCopy(*source, num::truncInt(source->width() * scale), num::truncInt(source->height() * scale),
                    scale, scale, smooth);
    // Matting blends the colours over black and then restores the transparency. A half-transparent
    // white pixel becomes mid grey, still half transparent.
    if (matte) {
        auto matted = make<platform::BitmapData>(scaled->width(), scaled->height(), true, 0xFF000000u);
        matted->copyPixels(*scaled, scaled->rect(), platform::Point(0, 0), nullptr, std::nullopt, true);
        // The blend left the matted bitmap fully opaque, so the alpha is taken from the scaled
        // copy again.
        matted->copyChannel(*scaled, scaled->rect(), platform::Point(0, 0),
                            platform::BitmapDataChannel::ALPHA, platform::BitmapDataChannel::ALPHA);
        scaled->dispose();
        scaled = matted;
    }
    uStore(scaled, true, key);
    return key;
}

// The factor comes from the height alone: a source 200 high asked for 50 scales by 0.25. Without a
// source, 1 merely avoids reading through null, and loadMonoScaledImage decides the result by its
// own lookup.
std::optional<std::string> U::loadImageScaleToHeight(std::string_view id, double height, bool smooth,
                                                     bool cache) {
    const std::string path = gfx(id);
    const Ref<platform::BitmapData> source =
        cache ? uCachedBitmap(path) : system::VzAssets::getBitmapData(path);
    const double scale = source ? height / source->height() : 1;
    return loadMonoScaledImage(path, scale, smooth, cache, false);
}

Ref<platform::BitmapData> U::scaleTileBmp(std::string_view id, double scale, int32_t tileWidth,
                                          int32_t tileHeight, int32_t scaledTileWidth,
                                          int32_t scaledTileHeight, bool smooth) {
    Ref<platform::BitmapData> source = system::VzAssets::getBitmapData(id);
    if (!source) source = uCachedBitmap(std::string(id));
    // A sheet without whole tiles cannot be cut (and a tile size of 0 would divide by zero).
    if (!source || tileWidth < 1 || tileHeight < 1) return nullptr;
    // Whole tiles only: a sheet 100 wide with tiles of 16 has 6 columns, and the last 4 pixels are
    // left out of the scaled sheet.
    const int32_t columns = source->width() / tileWidth;
    const int32_t rows = source->height() / tileHeight;
    if (scaledTileWidth == -1) scaledTileWidth = num::truncInt(scale * tileWidth);
    // The factor is recomputed from the truncated height so that a drawn tile fills its cell from
    // top to bottom. Tiles 16 high at 1.3 come to 20.8, cut to 20, and the factor becomes 1.25.
    if (scaledTileHeight == -1) {
        scaledTileHeight = num::truncInt(scale * tileHeight);
        scale = static_cast<double>(scaledTileHeight) / tileHeight;
    }
    // Tested after the recomputation: tiles 16 high at 1.05 stay 16 high, so the sheet is copied
    // unscaled.
    if (std::abs(scale - 1) <= 0.001) return source->clone();

    auto sheet = make<platform::BitmapData>(scaledTileWidth * columns, rows * scaledTileHeight, true, 0u);
    auto tile = make<platform::BitmapData>(tileWidth, tileHeight, true, 0u);
    auto scaledTile = make<platform::BitmapData>(scaledTileWidth, scaledTileHeight, true, 0u);
    platform::Matrix& matrix = getMatrix();
    matrix.identity();
    matrix.scale(scale, scale);
    // Each tile is drawn from a bitmap of its own, so smoothing sees no neighbour at its edges.
    for (int32_t row = 0; row < rows; ++row) {
        for (int32_t column = 0; column < columns; ++column) {
            tile->copyPixels(*source,
                             platform::Rectangle(double(column) * tileWidth, double(row) * tileHeight,
                                                 tileWidth, tileHeight),
                             platform::Point(0, 0));
            // draw() blends onto what is there, so the previous tile would show through
            // transparent parts of the next.
            scaledTile->fillRect(scaledTile->rect(), 0);
            scaledTile->draw(*tile, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);
            sheet->copyPixels(
                *scaledTile, scaledTile->rect(),
                platform::Point(double(column) * scaledTileWidth, double(row) * scaledTileHeight));
        }
    }
    return sheet;
}

std::string U::scaleAndStoreTileset(std::string_view id, double scale, int32_t tileWidth, int32_t tileHeight,
                                    int32_t scaledTileWidth, int32_t scaledTileHeight, bool smooth) {
    const std::string key = std::string(id) + "_x" + num::toText(scale);
    if (!uCached(key)) {
        if (const Ref<platform::BitmapData> sheet =
                scaleTileBmp(id, scale, tileWidth, tileHeight, scaledTileWidth, scaledTileHeight, smooth))
            uStore(sheet, false, key);
    }
    return key;
}

// Each call returns the same object, made on the first one, so set it up afresh before use.
platform::Matrix& U::getMatrix() {
    std::optional<platform::Matrix>& matrix = uSharedMatrix();
    if (!matrix) matrix.emplace();
    return *matrix;
}

// Adds the font folder only when it is not there yet: "verdana" with "bold" gives
// "assets/fonts/verdanab".
std::string U::fontStr(std::string_view name, std::string_view style) {
    std::string path(name);
    if (!path.starts_with("assets/fonts/")) path = "assets/fonts/" + path;
    return path + uFontStyleLetter(style);
}

std::string U::_font(std::string_view name, std::string_view style) { return fontStr(name, style); }

std::string U::font(std::string_view name, std::string_view style, std::string_view extension) {
    std::string path = fontStr(name, style);
    if (path.find(extension) == std::string::npos) path += extension;
    path = FontFixer::add(path);
    // Falls back from .ttf to .otf. The inner call has another extension, so it cannot recurse
    // again, and when neither file exists the .ttf path is returned.
    if (!fontAssetExists(path) && extension == ".ttf") {
        const std::string other = font(name, style, ".otf");
        if (fontAssetExists(other)) return other;
    }
    return path;
}

} // namespace vudizi::addons::ui
