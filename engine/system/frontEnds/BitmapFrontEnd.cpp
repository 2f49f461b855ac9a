/*
 * Holds graphics in a map by string key and, beside it, a store of released pictures that can be
 * handed back without another read. add turns an asset into a graphic through VzGraphic's
 * factories, and addGraphic enters a graphic into the map. noteRead records the file stamp and
 * bitmap version of a read; release and clearCache take graphics out of the map and use that
 * record to decide between keeping and destroying them. takeKept checks the record again before it
 * gives a picture back.
 */
#include "engine/system/frontEnds/BitmapFrontEnd.h"

#include "engine/core/VzG.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "kit/Numbers.h"
#include "platform/display/BitmapData.h"

#include <vector>

namespace vudizi::system::frontEnds {

using graphics::VzGraphic;

namespace {
// Kept pictures hold decoded pixels that a screen's new pictures may need more.
bool relieveDecoded() { return VzG::bitmap && VzG::bitmap->dropOldestKept(); }
} // namespace

void BitmapFrontEnd::construct() {
    _lastUniqueKeyIndex = 0;
    reset();
    // The callback carries no object and reaches the cache through VzG::bitmap, so it reports
    // false while that is null or nothing is kept.
    platform::BitmapData::setDecodedRelief(&relieveDecoded);
}

int32_t BitmapFrontEnd::get_maxTextureSize() const { return graphics::detail::maxTextureSize(); }

const Ref<graphics::frames::VzFrame>& BitmapFrontEnd::get_whitePixel() {
    if (!_whitePixel) {
        const Ref<platform::BitmapData> pixels = make<platform::BitmapData>(10, 10, true, 0xFFFFFFFFu);
        const Ref<VzGraphic> graphic = add(pixels, true, std::string("whitePixels"));
        // persist stops clearCache, clearUnused and removeIfNoUse from destroying the graphic
        // whose frame is held here; reset ignores the flag.
        graphic->persist = true;
        _whitePixel = graphic->get_imageFrame()->get_frame();
    }
    return _whitePixel;
}

namespace {

// Copies the references first, so that a graphic's callback can add or erase cache entries without
// breaking the caller's loop, and each graphic stays alive until that loop ends.
std::vector<Ref<VzGraphic>> snapshot(const decltype(BitmapFrontEnd::_cache)& cache) {
    std::vector<Ref<VzGraphic>> all;
    all.reserve(cache.size());
    for (const auto& [key, graphic] : cache) all.push_back(graphic);
    return all;
}

} // namespace

void BitmapFrontEnd::onAssetsReload() {
    // A library replaced or reloaded may serve other pictures under the same ids.
    dropKept();
    for (const Ref<VzGraphic>& graphic : snapshot(_cache))
        if (graphic && graphic->get_canBeDumped()) graphic->onAssetsReload();
}

void BitmapFrontEnd::onContext() {
    dropKept();
    for (const Ref<VzGraphic>& graphic : snapshot(_cache))
        if (graphic && graphic->isDumped) graphic->onContext();
}

void BitmapFrontEnd::dumpCache() {
    for (const Ref<VzGraphic>& graphic : snapshot(_cache))
        if (graphic && graphic->get_canBeDumped()) graphic->dump();
}

void BitmapFrontEnd::undumpCache() {
    for (const Ref<VzGraphic>& graphic : snapshot(_cache))
        if (graphic && graphic->isDumped) graphic->undump();
}

bool BitmapFrontEnd::checkCache(const std::string& key) const { return get(key) != nullptr; }

Ref<VzGraphic> BitmapFrontEnd::create(int32_t width, int32_t height, util::VzColor color, bool unique,
                                      std::optional<std::string> key) {
    return VzGraphic::fromRectangle(width, height, color, unique, std::move(key));
}

Ref<VzGraphic> BitmapFrontEnd::add(const graphics::VzGraphicAsset& asset, bool unique,
                                   std::optional<std::string> key) {
    using Value = graphics::VzGraphicAsset::Value;
    // A null graphic, bitmap or class gives null here instead of reaching a factory, while a
    // string is passed on as an asset id whatever it holds.
    const Value& v = asset.value;
    if (const auto* graphic = std::get_if<Ref<VzGraphic>>(&v))
        return *graphic ? VzGraphic::fromGraphic(*graphic, unique, std::move(key)) : nullptr;
    if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&v))
        return *bitmap ? VzGraphic::fromBitmapData(*bitmap, unique, std::move(key)) : nullptr;
    if (const auto* bitmapClass = std::get_if<const graphics::VzBitmapClass*>(&v))
        return *bitmapClass ? VzGraphic::fromClass(**bitmapClass, unique, std::move(key)) : nullptr;
    if (const auto* id = std::get_if<std::string>(&v))
        return VzGraphic::fromAssetKey(*id, unique, std::move(key));
    return nullptr;
}

Ref<VzGraphic> BitmapFrontEnd::addGraphic(const Ref<VzGraphic>& graphic) {
    // An entry already under the key is replaced, and a graphic without a key is returned
    // uncached.
    if (graphic && graphic->key) _cache[*graphic->key] = graphic;
    return graphic;
}

Ref<VzGraphic> BitmapFrontEnd::get(const std::optional<std::string>& key) const {
    if (!key) return nullptr;
    const auto it = _cache.find(*key);
    return it == _cache.end() ? nullptr : it->second;
}

// Walks the pieces along whole without joining them. For pieces "ab" and "cd" against "abce", "ab"
// matches, then "cd" sorts before "ce", so the result is negative.
int BitmapFrontEnd::JoinedKey::compare(std::string_view whole) const noexcept {
    for (const std::string_view piece : pieces) {
        const std::string_view against = whole.substr(0, piece.size());
        // Where the whole runs out within the piece, the piece orders after it.
        if (const int order = piece.compare(against)) return order;
        // The pieces compared equal, so whole has at least this many characters left to remove.
        whole.remove_prefix(piece.size());
    }
    // Text left over means the joined key is a proper prefix of whole and sorts first: "abcd"
    // comes before "abcde".
    return whole.empty() ? 0 : -1;
}

Ref<VzGraphic> BitmapFrontEnd::getJoined(std::span<const std::string_view> pieces) const {
    const auto it = _cache.find(JoinedKey{pieces});
    return it == _cache.end() ? nullptr : it->second;
}

std::optional<std::string> BitmapFrontEnd::findKeyForBitmap(const Ref<platform::BitmapData>& bmd) const {
    // The scan follows key order, so when several graphics share the bitmap the lowest key is
    // returned.
    for (const auto& [key, graphic] : _cache)
        if (graphic && graphic->get_bitmap() == bmd) return key;
    return std::nullopt;
}

std::string BitmapFrontEnd::getKeyForClass(const graphics::VzBitmapClass& source) const {
    return source.name;
}

std::string BitmapFrontEnd::generateKey(std::optional<std::string> systemKey,
                                        std::optional<std::string> userKey, bool unique) {
    // The user's key wins over the system key. A key that need not be unique is returned even if
    // it is already cached; with neither key given, getUniqueKey falls back to "pixels".
    std::optional<std::string> key = userKey ? std::move(userKey) : std::move(systemKey);
    if (unique || !key) return getUniqueKey(std::move(key));
    return *key;
}

std::string BitmapFrontEnd::getUniqueKey(std::optional<std::string> baseKey) {
    const std::string base = baseKey.value_or("pixels");
    if (!checkCache(base)) return base;
    // The counter is shared by all base keys. If "pixels" is taken and the counter is 0, "pixels1"
    // is tried first; once that is returned, a clash on "hud" starts at "hud2". Nothing is
    // reserved here: a free base key is returned again until a graphic is cached under it.
    int32_t i = _lastUniqueKeyIndex;
    std::string key;
    do {
        i = num::wrapAdd(i, 1);
        key = base + std::to_string(i);
    } while (checkCache(key));
    _lastUniqueKeyIndex = i;
    return key;
}

std::string BitmapFrontEnd::getKeyWithSpacesAndBorders(const std::string& key,
                                                       const Ref<math::VzPoint>& frameSize,
                                                       const Ref<math::VzPoint>& frameSpacing,
                                                       const Ref<math::VzPoint>& frameBorder,
                                                       const Ref<math::VzRect>& region) const {
    using num::toText;
    // Each part given adds its own label, so the same two numbers used as a frame size or as a
    // spacing still lead to different keys. Null parts add nothing.
    std::string result = key;
    if (region)
        result += "_Region:" + toText(region->x) + "_" + toText(region->y) + "_" + toText(region->width) +
                  "_" + toText(region->height);
    if (frameSize) result += "_FrameSize:" + toText(frameSize->x) + "_" + toText(frameSize->y);
    if (frameSpacing) result += "_Spaces:" + toText(frameSpacing->x) + "_" + toText(frameSpacing->y);
    if (frameBorder) result += "_Border:" + toText(frameBorder->x) + "_" + toText(frameBorder->y);
    return result;
}

// Taken by value, so the graphic stays alive after its map entry, perhaps the last other
// reference, is erased.
void BitmapFrontEnd::remove(Ref<VzGraphic> graphic) {
    if (!graphic) return;
    if (graphic->key) removeKey(graphic->key);
    discard(graphic);
}

void BitmapFrontEnd::release(const Ref<VzGraphic>& graphic) {
    if (!graphic) return;
    if (graphic->key) removeKey(graphic->key);
    if (keep(graphic))
        trimKept();
    else
        discard(graphic);
}

void BitmapFrontEnd::removeByKey(const std::optional<std::string>& key) {
    if (!key) return;
    // Fetched before the key is erased, because afterwards the map can no longer supply the
    // graphic to destroy.
    const Ref<VzGraphic> graphic = get(key);
    removeKey(key);
    if (graphic) discard(graphic);
}

void BitmapFrontEnd::removeIfNoUse(const Ref<VzGraphic>& graphic) {
    if (graphic && graphic->get_useCount() == 0 && !graphic->persist) remove(graphic);
}

void BitmapFrontEnd::clearCache() {
    // The keys are copied because the loop erases entries, and each graphic is looked up again in
    // case destroying an earlier one changed the map.
    std::vector<std::string> keys;
    for (const auto& [key, graphic] : _cache) keys.push_back(key);
    for (const std::string& key : keys) {
        const Ref<VzGraphic> graphic = get(key);
        if (graphic && !graphic->persist && graphic->get_useCount() <= 0) {
            removeKey(key);
            if (!keep(graphic)) discard(graphic);
        }
    }
    // Trimming waits until the loop is done, so the kept bytes may pass the budget for a while
    // before the oldest pictures are dropped.
    trimKept();
}

void BitmapFrontEnd::noteRead(const VzGraphic& graphic, graphics::detail::AssetStamp stamp) {
    if (!graphic.assetsKey || !graphic.get_bitmap()) return;
    _reads[*graphic.assetsKey] = ReadRecord{&graphic, std::move(stamp), graphic.get_bitmap()->version()};
}

void BitmapFrontEnd::forgetRead(const VzGraphic& graphic) {
    if (!graphic.assetsKey) return;
    const auto it = _reads.find(*graphic.assetsKey);
    // The record holds a bare pointer, so discard clears it before destroying the graphic. A
    // record that a later read under the same id has taken over is left alone.
    if (it != _reads.end() && it->second.graphic == &graphic) _reads.erase(it);
}

const BitmapFrontEnd::ReadRecord* BitmapFrontEnd::readOf(const VzGraphic& graphic) const {
    if (!graphic.assetsKey) return nullptr;
    const auto it = _reads.find(*graphic.assetsKey);
    if (it == _reads.end() || it->second.graphic != &graphic) return nullptr;
    const Ref<platform::BitmapData>& bitmap = graphic.get_bitmap();
    // A disposed bitmap or a changed version means the pixels may no longer match the file, so the
    // record does not count.
    if (!bitmap || bitmap->disposed() || bitmap->version() != it->second.version) return nullptr;
    return &it->second;
}

bool BitmapFrontEnd::keep(const Ref<VzGraphic>& graphic) {
    // The key must equal the asset id because takeKept searches by that id alone; a graphic cached
    // under a custom key is therefore refused.
    if (keptBudget == 0 || graphic->unique || graphic->key != graphic->assetsKey || !readOf(*graphic))
        return false;
    const Ref<platform::BitmapData>& bitmap = graphic->get_bitmap();
    // Counts four bytes a pixel, so 1024 by 512 is 2,097,152 bytes. The cast comes first so that
    // the product is computed as size_t.
    const std::size_t bytes = static_cast<std::size_t>(bitmap->width()) * bitmap->height() * 4;
    // A picture larger than the whole budget is refused, since trimming for it would empty the
    // store.
    if (bytes > keptBudget) return false;
    const std::string& id = *graphic->assetsKey;
    if (const auto old = _kept.find(id); old != _kept.end()) {
        const Ref<VzGraphic> replaced = old->second.graphic;
        _keptBytes -= old->second.bytes;
        _kept.erase(old);
        // Keeping the same graphic again only renews its byte count and order; discarding it here
        // would destroy the picture about to be stored.
        if (replaced != graphic) discard(replaced);
    }
    _kept[id] = KeptGraphic{graphic, bytes, ++_keptOrder};
    _keptBytes += bytes;
    return true;
}

void BitmapFrontEnd::trimKept() {
    // With a budget of 10 and kept sizes of 6, 3 and 4 from oldest to newest, dropping the 6
    // leaves 7 and the loop stops.
    while (_keptBytes > keptBudget && dropOldestKept()) {
    }
}

bool BitmapFrontEnd::dropOldestKept() {
    if (_kept.empty()) return false;
    // The map is sorted by id, not age, so the smallest order number has to be searched for.
    auto oldest = _kept.begin();
    for (auto it = _kept.begin(); it != _kept.end(); ++it)
        if (it->second.order < oldest->second.order) oldest = it;
    const Ref<VzGraphic> graphic = oldest->second.graphic;
    _keptBytes -= oldest->second.bytes;
    _kept.erase(oldest);
    discard(graphic);
    return true;
}

Ref<VzGraphic> BitmapFrontEnd::takeKept(std::string_view assetId) {
    const auto it = _kept.find(assetId);
    if (it == _kept.end()) return nullptr;
    // Taken out of the store before the check, so a stale picture cannot be found again. One that
    // passes is returned outside _cache with its read record intact, which lets it be kept again
    // later.
    const Ref<VzGraphic> graphic = it->second.graphic;
    _keptBytes -= it->second.bytes;
    _kept.erase(it);
    const ReadRecord* read = readOf(*graphic);
    if (read && read->stamp == graphics::detail::assetStamp(*graphic->assetsKey)) return graphic;
    discard(graphic);
    return nullptr;
}

void BitmapFrontEnd::dropKept() {
    // The store, its byte count and the records are cleared before anything is destroyed, so code
    // reached from destroy finds no half-emptied store.
    std::vector<Ref<VzGraphic>> all;
    all.reserve(_kept.size());
    for (const auto& [id, kept] : _kept) all.push_back(kept.graphic);
    _kept.clear();
    _keptBytes = 0;
    // The graphics still cached may be read again under their ids (a reload does so in place).
    _reads.clear();
    for (const Ref<VzGraphic>& graphic : all) graphic->destroy();
}

void BitmapFrontEnd::discard(const Ref<VzGraphic>& graphic) {
    forgetRead(*graphic);
    graphic->destroy();
}

void BitmapFrontEnd::removeKey(const std::optional<std::string>& key) {
    if (!key) return;
    // Also drops the asset bitmap cached under this key. The graphic itself is not destroyed here;
    // that is left to the callers.
    graphics::detail::removeCachedAssetBitmap(*key);
    _cache.erase(*key);
}

void BitmapFrontEnd::reset() {
    std::vector<std::string> keys;
    for (const auto& [key, graphic] : _cache) keys.push_back(key);
    for (const std::string& key : keys) {
        const Ref<VzGraphic> graphic = get(key);
        removeKey(key);
        // Everything in the cache goes, including persistent graphics and those still in use.
        if (graphic) graphic->destroy();
    }
    dropKept();
    // The white pixel's graphic went with the rest; the next use makes a new one.
    _whitePixel = nullptr;
}

void BitmapFrontEnd::clearUnused() {
    for (const Ref<VzGraphic>& graphic : snapshot(_cache))
        if (graphic && graphic->get_useCount() <= 0 && !graphic->persist && graphic->get_destroyOnNoUse())
            removeByKey(graphic->key);
}

} // namespace vudizi::system::frontEnds
