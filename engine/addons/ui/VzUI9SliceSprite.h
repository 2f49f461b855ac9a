#pragma once

#include "engine/addons/ui/VzUISprite.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "platform/display/Rectangle.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class BitmapData;
}

namespace vudizi::addons::ui {

// A scalable panel: the source is cut into nine sections, the corners copied as they are, the
// edges stretched (or tiled) along one axis and the middle along both. Finished pictures stay in
// the graphics cache under their size key; cut sections are shared class-wide by every picture
// of one source and slice geometry, and leave when the last sprite that painted them lets go.
// The painting shares scratch objects and is not re-entrant.
class VzUI9SliceSprite : public VzUISprite {
public:
    using Slice9 = std::optional<std::vector<int32_t>>;

    struct Usage {
        int32_t useCount = 0;
        std::optional<std::vector<std::string>> subKeys;
    };

    static constexpr int32_t TILE_NONE = 0x00;
    static constexpr int32_t TILE_BOTH = 0x11;
    static constexpr int32_t TILE_H = 0x10;
    static constexpr int32_t TILE_V = 0x01;
    static constexpr const char* DEFAULT_GRAPHIC = "vudizi/vudizi-ui/img/chrome.png";

    // One record per paint id; useCount is the number of sprites that painted it and still show it.
    static std::optional<std::map<std::string, Usage>> bitmapsCreated;
    static bool useSectionCache;
    static std::optional<std::map<std::string, Ref<platform::BitmapData>>> sectionCache;
    // Sections cut so far.
    static int32_t cacheCounter;

    std::string paintScale9_id;

    VzUI9SliceSprite() = default;
    ~VzUI9SliceSprite() override = default;
    // graphic: an asset key, a bitmap (named by id), an engine graphic, or none for the default
    // chrome. With sizeOnly nothing is painted until the first resize.
    void construct(double x, double y, const graphics::VzGraphicAsset& graphic,
                   const platform::Rectangle& rect, const Slice9& slice9 = std::nullopt,
                   int32_t tile = TILE_NONE, bool smooth = false,
                   const std::optional<std::string>& id = std::nullopt, double ratio = -1,
                   const Ref<math::VzPoint>& resizePoint = nullptr, int32_t ratioAxis = RESIZE_RATIO_Y,
                   bool sizeOnly = false, util::VzColor color = util::argb(0xFFFFFFFFu));

    void resize(double width, double height) override;
    void destroy() override;
    void noLongerUsingCachedID(const std::string& id);
    void purgeSections(const std::string& id);

    [[nodiscard]] const Slice9& slice9() const noexcept { return _slice9; }
    [[nodiscard]] const std::string& assetId() const noexcept { return _asset_id; }

    // Four comma-separated numbers as (x, y, width, height); none for any other count.
    [[nodiscard]] static std::optional<platform::Rectangle> getRectFromString(const std::string& text);
    [[nodiscard]] static std::optional<std::vector<int32_t>> getRectIntsFromString(const std::string& text);
    // Paints the nine-slice of the source into the area of canvas; the paint id, empty when
    // there are no slices or no source to cut.
    static std::string paintScale9(platform::BitmapData& canvas, const std::string& assetId,
                                   const Slice9& slice9, math::VzRect& rect, int32_t tile = 0,
                                   bool smooth = false, const Ref<platform::BitmapData>& raw = nullptr);
    [[nodiscard]] static std::string makePaintScale9Id(const std::string& assetId, const Slice9& slice9,
                                                       const math::VzRect& rect);
    static void paintCompoundBitmap(platform::BitmapData& canvas, const std::string& assetId,
                                    std::map<std::string, Ref<math::VzRect>>& rects, math::VzRect& rect,
                                    int32_t tile = 0, bool smooth = false,
                                    const Ref<platform::BitmapData>& raw = nullptr);
    static void paintBitmapSection(platform::BitmapData& canvas, const std::string& assetId,
                                   math::VzRect& source, math::VzRect& destination,
                                   const Ref<platform::BitmapData>& sourceBitmap = nullptr, int32_t tile = 0,
                                   bool smooth = false, const Ref<platform::BitmapData>& raw = nullptr);
    static void bitmapFillRect(platform::BitmapData& canvas, const platform::Rectangle& rect,
                               const platform::BitmapData& section, int32_t tile = 0, bool smooth = false);
    // The key a section of a source is shared under.
    [[nodiscard]] static std::string sectionKey(const std::string& assetId, const math::VzRect& source);
    // Forgets every record and cut section (tests and a full asset reload).
    static void resetCaches();

private:
    [[nodiscard]] std::string sizeKey(int32_t width, int32_t height) const;

    Slice9 _slice9;
    int32_t _tile = TILE_NONE;
    bool _smooth = false;
    std::string _asset_id;
    Ref<platform::BitmapData> _raw_pixels;
};

} // namespace vudizi::addons::ui
