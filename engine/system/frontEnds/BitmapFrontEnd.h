#pragma once

#include "engine/core/VzBitmapClass.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzFrame.h"
#include "kit/Ref.h"
#include "platform/display/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {
class BitmapData;
}

namespace vudizi::system::frontEnds {

// The graphics cache: one graphic per key, so every sprite naming the same image shares it.
class BitmapFrontEnd : public RefCounted {
public:
    // A key given in pieces, ordered among the cache's keys as the pieces joined would be.
    struct JoinedKey {
        std::span<const std::string_view> pieces;

        // Below zero, zero or above as the joined pieces order before, as or after `whole`.
        [[nodiscard]] int compare(std::string_view whole) const noexcept;
        friend bool operator<(const JoinedKey& key, const std::string& whole) noexcept {
            return key.compare(whole) < 0;
        }
        friend bool operator<(const std::string& whole, const JoinedKey& key) noexcept {
            return key.compare(whole) > 0;
        }
    };

    std::map<std::string, Ref<graphics::VzGraphic>, std::less<>> _cache;
    Ref<graphics::frames::VzFrame> _whitePixel;
    int32_t _lastUniqueKeyIndex = 0;

    // Pictures read from files that the screens before used, taken out of the cache at a state
    // switch but not destroyed, so that the next screen naming the same file takes its decoded
    // bitmap, its texture and its cut frames back instead of reading them again (the next song's
    // figures, HUD and notes). At most keptBudget bytes of pixels are kept, the longest unused
    // dropped first; none while it is 0. A picture is kept only while its bitmap is as it was read
    // and is served only while its id names the same unchanged file.
    struct KeptGraphic {
        Ref<graphics::VzGraphic> graphic;
        std::size_t bytes = 0;
        uint64_t order = 0;
    };
    // The last graphic read from each asset id, the file it was read from and its bitmap's
    // version then: only that graphic, unchanged, can be kept.
    struct ReadRecord {
        const graphics::VzGraphic* graphic = nullptr;
        graphics::detail::AssetStamp stamp;
        uint64_t version = 0;
    };
    std::map<std::string, KeptGraphic, std::less<>> _kept;
    std::map<std::string, ReadRecord, std::less<>> _reads;
    std::size_t _keptBytes = 0;
    uint64_t _keptOrder = 0;
    std::size_t keptBudget = 0;

    void construct();

    [[nodiscard]] int32_t get_maxTextureSize() const;
    [[nodiscard]] const Ref<graphics::frames::VzFrame>& get_whitePixel();

    void onAssetsReload();
    // As a listener of the asset libraries' "change" event.
    void onAssetsReload(platform::Event&) { onAssetsReload(); }
    void onContext();
    void dumpCache();
    void undumpCache();
    [[nodiscard]] bool checkCache(const std::string& key) const;
    Ref<graphics::VzGraphic> create(int32_t width, int32_t height, util::VzColor color, bool unique = false,
                                    std::optional<std::string> key = std::nullopt);
    Ref<graphics::VzGraphic> add(const graphics::VzGraphicAsset& graphic, bool unique = false,
                                 std::optional<std::string> key = std::nullopt);
    Ref<graphics::VzGraphic> addGraphic(const Ref<graphics::VzGraphic>& graphic);
    [[nodiscard]] Ref<graphics::VzGraphic> get(const std::optional<std::string>& key) const;
    // The graphic cached under the key these pieces spell, found without joining them: a lookup
    // that hits allocates nothing.
    [[nodiscard]] Ref<graphics::VzGraphic> getJoined(std::span<const std::string_view> pieces) const;
    [[nodiscard]] std::optional<std::string> findKeyForBitmap(const Ref<platform::BitmapData>& bmd) const;
    [[nodiscard]] std::string getKeyForClass(const graphics::VzBitmapClass& source) const;
    [[nodiscard]] std::string generateKey(std::optional<std::string> systemKey,
                                          std::optional<std::string> userKey, bool unique = false);
    [[nodiscard]] std::string getUniqueKey(std::optional<std::string> baseKey = std::string("pixels"));
    [[nodiscard]] std::string getKeyWithSpacesAndBorders(const std::string& key,
                                                         const Ref<math::VzPoint>& frameSize = nullptr,
                                                         const Ref<math::VzPoint>& frameSpacing = nullptr,
                                                         const Ref<math::VzPoint>& frameBorder = nullptr,
                                                         const Ref<math::VzRect>& region = nullptr) const;
    void remove(Ref<graphics::VzGraphic> graphic);
    // A graphic nothing uses any more: out of the cache, then kept (see keptBudget) or destroyed.
    void release(const Ref<graphics::VzGraphic>& graphic);
    void removeByKey(const std::optional<std::string>& key);
    void removeIfNoUse(const Ref<graphics::VzGraphic>& graphic);
    void clearCache();
    void removeKey(const std::optional<std::string>& key);
    void reset();
    void clearUnused();

    // The kept graphic of the asset id, out of the kept ones; null when there is none or its file
    // changed (then it is destroyed).
    [[nodiscard]] Ref<graphics::VzGraphic> takeKept(std::string_view assetId);
    [[nodiscard]] std::size_t keptBytes() const noexcept { return _keptBytes; }
    [[nodiscard]] std::size_t keptCount() const noexcept { return _kept.size(); }
    // Destroys every kept graphic.
    void dropKept();
    // Destroys the least recently kept graphic; false when none is kept.
    bool dropOldestKept();
    // The graphic was just read from the file of its asset id, as `stamp` describes it.
    void noteRead(const graphics::VzGraphic& graphic, graphics::detail::AssetStamp stamp);

private:
    // The record of the graphic's read while the graphic is still as it was read, else null.
    [[nodiscard]] const ReadRecord* readOf(const graphics::VzGraphic& graphic) const;
    // Keeps a graphic that clearCache let go; false when it cannot be kept.
    bool keep(const Ref<graphics::VzGraphic>& graphic);
    void trimKept();
    void forgetRead(const graphics::VzGraphic& graphic);
    // Destroys a graphic that leaves the cache for good.
    void discard(const Ref<graphics::VzGraphic>& graphic);
};

} // namespace vudizi::system::frontEnds
