/*
 * Paints a resizable panel by cutting a source bitmap into a three by three grid and fitting the
 * pieces to the requested size. resize() first asks the graphics cache for a finished picture. On
 * a miss it sends a new canvas through paintScale9, paintCompoundBitmap, paintBitmapSection and
 * bitmapFillRect, which in turn lay out the grid, place the nine pieces, find or cut each one, and
 * stretch or tile it. Two class-wide maps hold the cut pieces and the usage records that decide
 * when those pieces are dropped. One set of scratch objects serves all the painting, so a paint
 * must finish before the next begins.
 */
#include "engine/addons/ui/VzUI9SliceSprite.h"

#include "engine/addons/ui/U.h"
#include "engine/core/LabelValuePair.h"
#include "engine/core/VzStringUtil.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Matrix.h"
#include "platform/display/Point.h"

#include <array>
#include <cmath>
#include <string_view>

namespace vudizi::addons::ui {

// Has no value until the first paintScale9 call that finds a source, so readers test it before
// looking anything up.
std::optional<std::map<std::string, VzUI9SliceSprite::Usage>> VzUI9SliceSprite::bitmapsCreated;
// Read for each section painted; when false, a section is cut afresh each time and not stored.
bool VzUI9SliceSprite::useSectionCache = true;
// Holds a reference to each cut section, so its pixels outlive the paint call that made them.
std::optional<std::map<std::string, Ref<platform::BitmapData>>> VzUI9SliceSprite::sectionCache;
// Counts cuts made without caching too, so it can exceed the number of sections stored.
int32_t VzUI9SliceSprite::cacheCounter = 0;

namespace {

// These names are the keys of the scratch map and must match the ones spelled out in paintScale9
// and paintCompoundBitmap.
constexpr std::array<std::string_view, 9> NINE_SLICE_NAMES = {
    "top.left", "top", "top.right", "left", "middle", "right", "bottom.left", "bottom", "bottom.right"};

// Scratch objects shared by every painting call, made once.
struct NineSliceScratch {
    // Overwritten by each paintScale9 call, so the rectangles describe only the source painted
    // last.
    std::map<std::string, Ref<math::VzRect>> rects;
    // Filled by resize() and truncated in place during painting, so its exact size must be used
    // before then.
    Ref<math::VzRect> area = make<math::VzRect>();
    Ref<math::VzRect> destination = make<math::VzRect>();
    // Keeps the scaling of the previous fill, which is why bitmapFillRect resets it first.
    platform::Matrix matrix;
    platform::Rectangle copyArea;
};

NineSliceScratch& nineSliceScratch() {
    static NineSliceScratch scratch = [] {
        NineSliceScratch s;
        // Creates all nine entries up front, because paintScale9 calls set() on them without
        // testing for null.
        for (const std::string_view name : NINE_SLICE_NAMES)
            s.rects.emplace(std::string(name), make<math::VzRect>());
        return s;
    }();
    return scratch;
}

// Changes the caller's rectangle in place, so anything that needs the fractions must read them
// first.
void nineSliceTruncate(math::VzRect& rect) {
    rect.x = num::truncInt(rect.x);
    rect.y = num::truncInt(rect.y);
    rect.width = num::truncInt(rect.width);
    rect.height = num::truncInt(rect.height);
}

// Joins with commas and no spaces, so {4, 4, 7, 7} becomes "4,4,7,7" and an empty list becomes
// empty text.
std::string nineSliceJoin(const std::vector<int32_t>& values) {
    std::string text;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ",";
        text += num::toText(values[i]);
    }
    return text;
}

// The source's size: the raw bitmap, else the asset's bitmap (cached or loaded); none without one.
Ref<platform::BitmapData> nineSliceSource(const std::string& assetId, const Ref<platform::BitmapData>& raw) {
    if (raw) return raw;
    return U::getBmp(assetId);
}

} // namespace

void VzUI9SliceSprite::construct(double newX, double newY, const graphics::VzGraphicAsset& graphic,
                                 const platform::Rectangle& rect, const Slice9& slice9, int32_t tile,
                                 bool smooth, const std::optional<std::string>& id, double ratio,
                                 const Ref<math::VzPoint>& resizePoint, int32_t ratioAxis, bool sizeOnly,
                                 util::VzColor newColor) {
    // An empty id matches no usage record, so the first paint has nothing old to release.
    paintScale9_id.clear();
    _asset_id.clear();
    _slice9 = std::nullopt;
    _tile = 0;
    _smooth = false;
    VzUISprite::construct(newX, newY);
    set_color(newColor);
    // The tile mode, grid and smoothing go in before resize() runs below, since they form part of
    // its cache key and drive the painting.
    _tile = tile;
    _slice9 = slice9;
    _smooth = smooth;
    if (graphic.isNull()) {
        _asset_id = DEFAULT_GRAPHIC;
        _raw_pixels = nullptr;
    } else if (const auto* key = std::get_if<std::string>(&graphic.value)) {
        _asset_id = *key;
        _raw_pixels = nullptr;
    } else if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&graphic.value)) {
        // Without an id the asset id is empty, which keeps this bitmap's sections out of the
        // shared cache.
        _asset_id = id.value_or("");
        _raw_pixels = *bitmap;
    } else if (const auto* cached = std::get_if<Ref<graphics::VzGraphic>>(&graphic.value)) {
        if (*cached) {
            _asset_id = (*cached)->key.value_or("");
            _raw_pixels = (*cached)->get_bitmap();
        }
    }
    // The ratio, its axis and the resize point must be in place before the size is worked out,
    // because resize() reads them.
    set_resize_ratio(ratio);
    resize_ratio_axis = ratioAxis;
    if (resizePoint) set_resize_point(resizePoint);
    if (sizeOnly) {
        // Applies the same ratio rule as resize(), so the reported size already follows it
        // although nothing is painted.
        const Ref<math::VzPoint> size =
            U::applyResize(resize_ratio, resize_ratio_axis, rect.width, rect.height);
        set_width(size->x);
        set_height(size->y);
        return;
    }
    resize(rect.width, rect.height);
}

// Needs _slice9 to hold a value; resize() sees to that before calling. Asset "panel" with grid
// 4,4,7,7 at 100 by 40, untiled and unsmoothed, gives "panel_4,4,7,7_100x40_0_false". Tile mode
// and smoothing belong in the key because they change the finished pixels.
std::string VzUI9SliceSprite::sizeKey(int32_t width, int32_t height) const {
    return _asset_id + "_" + nineSliceJoin(*_slice9) + "_" + num::toText(width) + "x" + num::toText(height) +
           "_" + num::toText(_tile) + "_" + (_smooth ? "true" : "false");
}

void VzUI9SliceSprite::resize(double width, double height) {
    // Anything that truncates below 1 becomes 1, so 0.5, 0 and negative sizes are all treated as 1
    // before the ratio is applied.
    if (num::truncInt(width) < 1) width = 1;
    if (num::truncInt(height) < 1) height = 1;
    // The old size is read before loading a graphic, because keepResizePoint needs it at the end.
    const double oldWidth = get_width();
    const double oldHeight = get_height();
    const Ref<math::VzPoint> size = U::applyResize(resize_ratio, resize_ratio_axis, width, height);
    const double u = size->x;
    const double v = size->y;
    const int32_t W = num::truncInt(u);
    const int32_t H = num::truncInt(v);
    // Stores a fallback grid with a 3 by 3 middle, which also gives sizeKey a value to
    // dereference.
    if (!_slice9 || _slice9->empty()) _slice9 = std::vector<int32_t>{4, 4, 7, 7};
    const std::string key = sizeKey(W, H);
    if (graphics::detail::bitmapFrontEnd().checkCache(key)) {
        loadGraphic(key, false, W, H);
    } else {
        // Starts opaque white, and stays so when paintScale9 finds no source.
        auto canvas = make<platform::BitmapData>(W, H, true, 0xFFFFFFFFu);
        math::VzRect& area = *nineSliceScratch().area;
        area.set(0, 0, u, v);
        // Computed before painting, which truncates area in place. With a fractional size, a later
        // id would differ from the one paintScale9 returns.
        const std::string id = makePaintScale9Id(_asset_id, _slice9, area);
        if (id != paintScale9_id) {
            // The old id is kept so that its use can be released after the new paint. Section keys
            // do not depend on the panel's size, so the new picture can reuse sections cached for
            // the old one.
            const std::string oldId = paintScale9_id;
            paintScale9_id = paintScale9(*canvas, _asset_id, _slice9, area, _tile, _smooth, _raw_pixels);
            // paintScale9 creates a record with a count of 0, so this sprite's use is added here.
            // The empty id returned without a source finds no record.
            if (bitmapsCreated)
                if (const auto record = bitmapsCreated->find(paintScale9_id); record != bitmapsCreated->end())
                    record->second.useCount += 1;
            noLongerUsingCachedID(oldId);
        } else {
            // The same picture whose finished copy left the graphics cache while this sprite lived
            // on: paint it again, as a sprite already counted for it.
            (void)paintScale9(*canvas, _asset_id, _slice9, area, _tile, _smooth, _raw_pixels);
        }
        // Passes the same key that checkCache looks up, so later requests for this size can skip
        // painting.
        loadGraphic(canvas, false, canvas->width(), canvas->height(), false, key);
    }
    keepResizePoint(oldWidth, oldHeight);
}

void VzUI9SliceSprite::destroy() {
    // The use is released and the id then cleared, so a second destroy() cannot lower the count
    // twice.
    noLongerUsingCachedID(paintScale9_id);
    paintScale9_id.clear();
    _raw_pixels = nullptr;
    VzUISprite::destroy();
}

// With two sprites counted on one picture, the first release takes the count from 2 to 1 and the
// second to 0, which purges. Unknown and empty ids are ignored.
void VzUI9SliceSprite::noLongerUsingCachedID(const std::string& id) {
    if (!bitmapsCreated) return;
    const auto record = bitmapsCreated->find(id);
    if (record == bitmapsCreated->end()) return;
    record->second.useCount -= 1;
    if (record->second.useCount <= 0) purgeSections(id);
}

void VzUI9SliceSprite::purgeSections(const std::string& id) {
    if (!bitmapsCreated) return;
    const auto record = bitmapsCreated->find(id);
    if (record == bitmapsCreated->end()) return;
    // The sections go first, because the list of their keys lives in the record erased below. The
    // finished picture in the graphics cache is not touched.
    if (sectionCache && record->second.subKeys)
        for (const std::string& subKey : *record->second.subKeys) sectionCache->erase(subKey);
    bitmapsCreated->erase(record);
}

// The last two numbers are a width and height here, whereas a slice grid uses the same four-number
// text for the positions of its second pair of cuts.
std::optional<platform::Rectangle> VzUI9SliceSprite::getRectFromString(const std::string& text) {
    const auto values = getRectIntsFromString(text);
    if (!values) return std::nullopt;
    return platform::Rectangle((*values)[0], (*values)[1], (*values)[2], (*values)[3]);
}

// Accepts exactly four values, so callers may index 0 to 3 without checking.
std::optional<std::vector<int32_t>> VzUI9SliceSprite::getRectIntsFromString(const std::string& text) {
    std::optional<std::vector<int32_t>> values = util::VzStringUtil::toIntArray(&text);
    if (!values || values->size() != 4) return std::nullopt;
    return values;
}

// Leaves out tile mode and smoothing, which do not affect how the source is cut. A missing grid
// contributes empty text.
std::string VzUI9SliceSprite::makePaintScale9Id(const std::string& assetId, const Slice9& slice9,
                                                const math::VzRect& rect) {
    return assetId + "_" + (slice9 ? nineSliceJoin(*slice9) : std::string()) + "_" +
           util::VzStringUtil::getDebugString(
               {util::LabelValuePair::weak("x", rect.x), util::LabelValuePair::weak("y", rect.y),
                util::LabelValuePair::weak("w", rect.width), util::LabelValuePair::weak("h", rect.height)});
}

// Truncates just as paintBitmapSection does, so the keys recorded by paintScale9 match those used
// when the sections are stored. The top piece of grid 4,4,7,7 in "panel" gives "panel_4_0_3_4_".
std::string VzUI9SliceSprite::sectionKey(const std::string& assetId, const math::VzRect& source) {
    return assetId + "_" + num::toText(num::truncInt(source.x)) + "_" + num::toText(num::truncInt(source.y)) +
           "_" + num::toText(num::truncInt(source.width)) + "_" + num::toText(num::truncInt(source.height)) +
           "_";
}

std::string VzUI9SliceSprite::paintScale9(platform::BitmapData& canvas, const std::string& assetId,
                                          const Slice9& slice9, math::VzRect& rect, int32_t tile, bool smooth,
                                          const Ref<platform::BitmapData>& raw) {
    if (!slice9) return "";
    // Without a source there is nothing to cut: the picture is not recorded and stays unpainted.
    const Ref<platform::BitmapData> source = nineSliceSource(assetId, raw);
    if (!source) return "";
    const double sw = source->width();
    const double sh = source->height();
    // Grid entries beyond the end of a short list count as 0.
    const auto at = [&](std::size_t i) {
        return i < slice9->size() ? static_cast<double>((*slice9)[i]) : 0.0;
    };
    // The grid is two vertical cuts, x1 and x2, and two horizontal cuts, y1 and y2. For a 20 by 20
    // source with 6,6,11,11, the top left piece is 6 by 6, the middle 5 by 5 and the bottom right
    // 9 by 9.
    const double x1 = at(0);
    const double y1 = at(1);
    const double x2 = at(2);
    const double y2 = at(3);
    auto& rects = nineSliceScratch().rects;
    rects["top.left"]->set(0, 0, x1, y1);
    rects["top"]->set(x1, 0, x2 - x1, y1);
    rects["top.right"]->set(x2, 0, sw - x2, y1);
    rects["left"]->set(0, y1, x1, y2 - y1);
    rects["middle"]->set(x1, y1, x2 - x1, y2 - y1);
    rects["right"]->set(x2, y1, sw - x2, y2 - y1);
    rects["bottom.left"]->set(0, y2, x1, sh - y2);
    rects["bottom"]->set(x1, y2, x2 - x1, sh - y2);
    rects["bottom.right"]->set(x2, y2, sw - x2, sh - y2);
    if (!bitmapsCreated) bitmapsCreated.emplace();
    // Must come before paintCompoundBitmap, which truncates rect in place, or the id would not
    // match the one resize() computed.
    const std::string id = makePaintScale9Id(assetId, slice9, rect);
    if (bitmapsCreated->find(id) == bitmapsCreated->end()) {
        Usage usage;
        usage.subKeys.emplace();
        // Lists all nine keys, even for empty pieces that are never cut; erasing an absent key
        // later does nothing.
        for (const std::string_view name : NINE_SLICE_NAMES)
            usage.subKeys->push_back(sectionKey(assetId, *rects[std::string(name)]));
        bitmapsCreated->emplace(id, std::move(usage));
    }
    paintCompoundBitmap(canvas, assetId, rects, rect, tile, smooth, raw);
    return id;
}

void VzUI9SliceSprite::paintCompoundBitmap(platform::BitmapData& canvas, const std::string& assetId,
                                           std::map<std::string, Ref<math::VzRect>>& rects,
                                           math::VzRect& rect, int32_t tile, bool smooth,
                                           const Ref<platform::BitmapData>& raw) {
    nineSliceTruncate(rect);
    const double W = rect.width;
    const double H = rect.height;
    // A missing or null section yields null and counts as size 0, so the neighbouring pieces
    // extend over its place.
    const auto find = [&](const char* name) -> math::VzRect* {
        const auto found = rects.find(name);
        return found == rects.end() || !found->second ? nullptr : found->second.get();
    };
    math::VzRect* TL = find("top.left");
    math::VzRect* T = find("top");
    math::VzRect* TR = find("top.right");
    math::VzRect* L = find("left");
    math::VzRect* M = find("middle");
    math::VzRect* R = find("right");
    math::VzRect* BL = find("bottom.left");
    math::VzRect* B = find("bottom");
    math::VzRect* BR = find("bottom.right");
    const auto w = [](const math::VzRect* r) { return r ? r->width : 0.0; };
    const auto h = [](const math::VzRect* r) { return r ? r->height : 0.0; };
    math::VzRect& destination = *nineSliceScratch().destination;
    // Reuses one destination rectangle, so each section must be fully painted before the next is
    // set up.
    const auto paint = [&](math::VzRect* section, double dx, double dy, double dw, double dh,
                           int32_t sectionTile) {
        if (!section) return;
        destination.set(dx, dy, dw, dh);
        paintBitmapSection(canvas, assetId, *section, destination, nullptr, sectionTile, smooth, raw);
    };
    // Corners get a destination of their own size and no tiling, so they are copied unscaled. On a
    // canvas narrower than both corners they overlap, and the edge between them gets a negative
    // width and is skipped.
    paint(TL, 0, 0, w(TL), h(TL), 0);
    paint(TR, W - w(TR), 0, w(TR), h(TR), 0);
    // The mask keeps only the direction this edge grows in. For a 100 by 40 panel from the 20 by
    // 20 example, the top edge starts at 6 and is 100 - 6 - 9 = 85 wide.
    paint(T, w(TL), 0, W - w(TL) - w(TR), h(T), tile & TILE_H);
    paint(BL, 0, H - h(BL), w(BL), h(BL), 0);
    paint(BR, W - w(BR), H - h(BR), w(BR), h(BR), 0);
    paint(B, w(BL), H - h(B), W - w(BL) - w(BR), h(B), tile & TILE_H);
    paint(L, 0, h(TL), w(L), H - h(TL) - h(BL), tile & TILE_V);
    paint(R, W - w(R), h(TR), w(R), H - h(TL) - h(BL), tile & TILE_V);
    // The only piece given both tile bits; in the same example it fills 85 by 25 at (6, 6).
    paint(M, w(L), h(T), W - w(L) - w(R), H - h(T) - h(B), tile);
}

void VzUI9SliceSprite::paintBitmapSection(platform::BitmapData& canvas, const std::string& assetId,
                                          math::VzRect& source, math::VzRect& destination,
                                          const Ref<platform::BitmapData>& sourceBitmap, int32_t tile,
                                          bool smooth, const Ref<platform::BitmapData>& raw) {
    nineSliceTruncate(source);
    nineSliceTruncate(destination);
    // A section with nothing to cut or nowhere to go (a slice line on the image's edge, a canvas
    // smaller than its corners) is skipped: cutting it would make an empty bitmap, and tiling by
    // its width of 0 would never end.
    if (source.width <= 0 || source.height <= 0 || destination.width <= 0 || destination.height <= 0) return;
    // Sections are shared by key, so a bitmap without an id of its own is never cached: two such
    // bitmaps would share each other's sections.
    const bool caching = useSectionCache && !assetId.empty();
    std::string key;
    Ref<platform::BitmapData> section;
    if (caching) {
        if (!sectionCache) sectionCache.emplace();
        key = sectionKey(assetId, source);
        // A hit never looks at the source bitmap, so one asset id must stand for the same pixels
        // throughout.
        if (const auto found = sectionCache->find(key); found != sectionCache->end()) section = found->second;
    }
    if (!section) {
        // An explicit sourceBitmap wins over raw, and raw wins over the asset's own bitmap.
        const Ref<platform::BitmapData> bitmap = sourceBitmap ? sourceBitmap : nineSliceSource(assetId, raw);
        if (!bitmap) return;
        section = make<platform::BitmapData>(num::truncInt(source.width), num::truncInt(source.height), true,
                                             0x00FFFFFFu);
        section->copyPixels(*bitmap, platform::Rectangle(source.x, source.y, source.width, source.height),
                            platform::Point(0, 0), nullptr, std::nullopt, false);
        if (caching) (*sectionCache)[key] = section;
        cacheCounter += 1;
    }
    // The section may be shared, so it is passed as read-only and scaled in a temporary bitmap.
    bitmapFillRect(canvas,
                   platform::Rectangle(destination.x, destination.y, destination.width, destination.height),
                   *section, tile, smooth);
}

void VzUI9SliceSprite::bitmapFillRect(platform::BitmapData& canvas, const platform::Rectangle& rect,
                                      const platform::BitmapData& section, int32_t tile, bool smooth) {
    const int32_t width = num::truncInt(rect.width);
    const int32_t height = num::truncInt(rect.height);
    if (width <= 0 || height <= 0 || section.width() <= 0 || section.height() <= 0) return;
    auto temp = make<platform::BitmapData>(width, height, true, 0x00000000u);
    NineSliceScratch& scratch = nineSliceScratch();
    platform::Matrix& matrix = scratch.matrix;
    platform::Rectangle& copyArea = scratch.copyArea;
    // Clears the scaling left by the previous call; without this the factors would multiply.
    matrix.identity();
    copyArea = platform::Rectangle(0, 0, section.width(), section.height());
    // An axis that is not tiled is stretched: a section 5 wide filling 85 is scaled by 17, and the
    // copy area widens to the full 85. A tiled axis keeps scale 1 and the section's own size.
    if ((tile & TILE_H) == 0) {
        matrix.scale(rect.width / section.width(), 1);
        copyArea.width = rect.width;
    }
    if ((tile & TILE_V) == 0) {
        matrix.scale(1, rect.height / section.height());
        copyArea.height = rect.height;
    }
    // An exact fit, as with corners, needs no scaling and is copied directly.
    if (section.width() == width && section.height() == height)
        temp->copyPixels(section, section.rect(), platform::Point(0, 0));
    else
        temp->draw(section, matrix, std::nullopt, std::nullopt, std::nullopt, smooth);
    // Repeats the first tile to the right. With a tile 4 wide and a width of 10, copies go to 4, 8
    // and 12, the last lying wholly outside. A zero step would never end, hence the width test.
    if ((tile & TILE_H) != 0 && copyArea.width > 0)
        for (double x = 0; x < rect.width;) {
            x += copyArea.width;
            temp->copyPixels(*temp, copyArea, platform::Point(x, 0));
        }
    if ((tile & TILE_V) != 0) {
        // Widens the copy area to the whole row, so the vertical pass repeats the tiles already
        // laid across.
        copyArea.width = temp->width();
        if (copyArea.height > 0)
            for (double y = 0; y < rect.height;) {
                y += copyArea.height;
                temp->copyPixels(*temp, copyArea, platform::Point(0, y));
            }
    }
    canvas.copyPixels(*temp, temp->rect(), platform::Point(rect.x, rect.y));
    // The temporary pixels are released only after they have been copied to the canvas.
    temp->dispose();
}

// Living sprites keep their paint ids, but releasing one afterwards finds no record and does
// nothing. Finished pictures in the graphics cache stay.
void VzUI9SliceSprite::resetCaches() {
    bitmapsCreated = std::nullopt;
    sectionCache = std::nullopt;
    cacheCounter = 0;
}

} // namespace vudizi::addons::ui
