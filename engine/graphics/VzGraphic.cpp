/*
 * Makes graphics from an asset, a bitmap class, pixels, a frame, another graphic or a plain
 * colour. The factories that can share form a key, ask the bitmap front end for a graphic under
 * it, and on a miss pass fresh pixels to createGraphic, which registers the result. Later a use
 * count falling to zero hands the graphic back to the front end, while the reload calls read its
 * pixels again from the recorded asset or class. Teardown disposes the pixels and then destroys
 * the frame collections once.
 */
#include "engine/graphics/VzGraphic.h"

#include "engine/core/VzRect.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

#include <charconv>

namespace vudizi::graphics {

using frames::VzFrame;
using frames::VzFrameCollectionType;
using frames::VzFramesCollection;
using frames::VzImageFrame;

bool VzGraphic::defaultPersist = false;

namespace {

// The graphic cached under the key the front end forms for `systemKey`, with that key in
// `finalKey`. With no key of the caller's and no unique copy asked for, the key is the system key
// itself: looked up as it is, without the copies that forming it anew would make.
Ref<VzGraphic> cachedFor(system::frontEnds::BitmapFrontEnd& front, const std::string& systemKey,
                         std::optional<std::string> key_, bool unique_,
                         std::optional<std::string>& finalKey) {
    if (unique_ || key_) {
        finalKey = front.generateKey(systemKey, std::move(key_), unique_);
        return front.get(finalKey);
    }
    const auto it = front._cache.find(systemKey);
    // A hit leaves finalKey unset; the callers return the cached graphic before they would read
    // it.
    if (it != front._cache.end()) return it->second;
    finalKey = systemKey;
    return nullptr;
}

} // namespace

VzGraphic::VzGraphic() = default;

// A graphic let go without destroy still leaves its collections and frames held elsewhere without
// a dangling parent.
VzGraphic::~VzGraphic() {
    for (auto& [type, list] : frameCollections)
        for (const Ref<VzFramesCollection>& collection : list) {
            // A collection or frame since given to another graphic keeps that parent; only
            // pointers back to this one would dangle.
            if (!collection || collection->parent != this) continue;
            collection->parent = nullptr;
            for (const Ref<VzFrame>& frame : collection->frames)
                if (frame && frame->parent == this) frame->parent = nullptr;
        }
}

void VzGraphic::construct(std::optional<std::string> key_, Ref<platform::BitmapData> bitmap,
                          std::optional<bool> persist_) {
    key = std::move(key_);
    set_bitmap(bitmap);
    persist = persist_.value_or(defaultPersist);
    _destroyOnNoUse = true;
    _useCount = 0;
    unique = false;
    isDumped = false;
    frameCollections.clear();
    frameCollectionTypes.clear();
}

Ref<platform::BitmapData> VzGraphic::getBitmap(const Ref<platform::BitmapData>& bitmap, bool unique_) {
    return unique_ && bitmap ? bitmap->clone() : bitmap;
}

// An uncached graphic drops the caller's key, and set_destroyOnNoUse then leaves it alone, as it
// acts on keyed graphics. A cached one has its unique flag set before the front end receives it.
Ref<VzGraphic> VzGraphic::createGraphic(Ref<platform::BitmapData> bitmap, std::optional<std::string> key_,
                                        bool unique_, bool cache) {
    bitmap = getBitmap(bitmap, unique_);
    if (!cache) return make<VzGraphic>(std::nullopt, bitmap);
    const Ref<VzGraphic> graphic = make<VzGraphic>(std::move(key_), bitmap);
    graphic->unique = unique_;
    detail::bitmapFrontEnd().addGraphic(graphic);
    return graphic;
}

// Tries three places in turn: the cache, the graphics the front end has kept, and the asset
// itself. Null means the asset does not exist or gave no pixels, and then nothing is added to the
// cache.
Ref<VzGraphic> VzGraphic::fromAssetKey(const std::string& source, bool unique_,
                                       std::optional<std::string> key_, bool cache) {
    if (!cache) {
        if (!detail::assetExists(source)) return nullptr;
        Ref<platform::BitmapData> pixels = detail::assetBitmap(source);
        if (!pixels) return nullptr;
        return createGraphic(std::move(pixels), std::move(key_), unique_, false);
    }
    auto& front = detail::bitmapFrontEnd();
    std::optional<std::string> finalKey;
    if (Ref<VzGraphic> cached = cachedFor(front, source, std::move(key_), unique_, finalKey)) return cached;
    // Kept graphics are looked up by the plain source, so a request for a unique copy or under
    // another key must skip them and read the asset.
    const bool keepable = !unique_ && finalKey == source;
    if (keepable)
        if (Ref<VzGraphic> kept = front.takeKept(source)) return front.addGraphic(kept);
    if (!detail::assetExists(source)) return nullptr;
    // Taken before the read: a file changed while it is read then fails the check when it is
    // asked for again.
    std::optional<detail::AssetStamp> stamp;
    if (keepable && front.keptBudget > 0) stamp = detail::assetStamp(source);
    Ref<platform::BitmapData> pixels = detail::assetBitmap(source);
    if (!pixels) return nullptr;
    const Ref<VzGraphic> graphic = createGraphic(std::move(pixels), finalKey, unique_);
    graphic->assetsKey = source;
    if (stamp) front.noteRead(*graphic, std::move(*stamp));
    return graphic;
}

Ref<VzGraphic> VzGraphic::fromClass(const VzBitmapClass& source, bool unique_,
                                    std::optional<std::string> key_, bool cache) {
    auto makeInstance = [&] { return source.create ? source.create(0, 0) : nullptr; };
    if (!cache) return createGraphic(makeInstance(), std::move(key_), unique_, false);
    auto& front = detail::bitmapFrontEnd();
    const std::optional<std::string> finalKey =
        front.generateKey(front.getKeyForClass(source), std::move(key_), unique_);
    // The instance is made only after this lookup misses, so a class already cached costs no new
    // bitmap.
    if (Ref<VzGraphic> cached = front.get(finalKey)) return cached;
    const Ref<VzGraphic> graphic = createGraphic(makeInstance(), finalKey, unique_);
    graphic->assetsClass = &source;
    return graphic;
}

Ref<VzGraphic> VzGraphic::fromBitmapData(const Ref<platform::BitmapData>& source, bool unique_,
                                         std::optional<std::string> key_, bool cache) {
    if (!cache) return createGraphic(source, std::move(key_), unique_, false);
    auto& front = detail::bitmapFrontEnd();
    // If the bitmap is already cached, its key becomes the base for the new one and its asset
    // origin is carried over, so a graphic made under another key can still be reloaded.
    const std::optional<std::string> found = front.findKeyForBitmap(source);
    std::optional<std::string> foundAssetsKey;
    const VzBitmapClass* foundAssetsClass = nullptr;
    if (found) {
        if (const Ref<VzGraphic> holder = front.get(found)) {
            foundAssetsKey = holder->assetsKey;
            foundAssetsClass = holder->assetsClass;
        }
    }
    const std::optional<std::string> finalKey = front.generateKey(found, std::move(key_), unique_);
    if (Ref<VzGraphic> cached = front.get(finalKey)) return cached;
    const Ref<VzGraphic> graphic = createGraphic(source, finalKey, unique_);
    graphic->assetsKey = foundAssetsKey;
    graphic->assetsClass = foundAssetsClass;
    return graphic;
}

// Paints the frame into a bitmap of its own. The key joins the parent's key and the frame's name,
// or its rectangle's text if it has no name: parent a.png and frame run give a.png:run. The source
// must not be null. The cache is asked even with cache false, which only keeps a new graphic from
// being stored.
Ref<VzGraphic> VzGraphic::fromFrame(const Ref<VzFrame>& source, bool unique_, std::optional<std::string> key_,
                                    bool cache) {
    auto& front = detail::bitmapFrontEnd();
    std::string systemKey = source->parent && source->parent->key ? *source->parent->key : "null";
    systemKey += ":";
    systemKey +=
        source->name ? *source->name : (source->get_frame() ? source->get_frame()->toString() : "null");
    const std::optional<std::string> finalKey = front.generateKey(systemKey, std::move(key_), unique_);
    if (Ref<VzGraphic> cached = front.get(finalKey)) return cached;
    const Ref<VzGraphic> graphic = createGraphic(source->paint(), finalKey, unique_, cache);
    const Ref<VzImageFrame> image = VzImageFrame::fromGraphic(graphic);
    if (image && image->get_frame()) image->get_frame()->name = source->name;
    return graphic;
}

Ref<VzGraphic> VzGraphic::fromFrames(const Ref<VzFramesCollection>& source, bool unique_,
                                     std::optional<std::string> key_) {
    return fromGraphic(Ref<VzGraphic>(source->parent), unique_, std::move(key_));
}

// Without unique_ the source comes back as it is and key_ is ignored. Otherwise createGraphic
// clones the pixels and the asset origin is copied, so both graphics can reload from the same
// place.
Ref<VzGraphic> VzGraphic::fromGraphic(const Ref<VzGraphic>& source, bool unique_,
                                      std::optional<std::string> key_) {
    if (!unique_) return source;
    auto& front = detail::bitmapFrontEnd();
    const std::optional<std::string> finalKey = front.generateKey(source->key, std::move(key_), true);
    const Ref<VzGraphic> graphic = createGraphic(source->get_bitmap(), finalKey, true);
    graphic->assetsClass = source->assetsClass;
    graphic->assetsKey = source->assetsKey;
    return graphic;
}

Ref<VzGraphic> VzGraphic::fromRectangle(int32_t width_, int32_t height_, util::VzColor color, bool unique_,
                                        std::optional<std::string> key_) {
    auto& front = detail::bitmapFrontEnd();
    // Every solid block asks for its graphic: the key is written in place, short enough to need
    // no allocation of its own. Three numbers of at most 11 characters and two separators fit;
    // each number is bounded short of its separator's room, so not even a failed conversion
    // could write past the end.
    char text[3 * 12];
    char* end = text + sizeof text;
    char* at = std::to_chars(text, end - 2, width_).ptr;
    *at++ = 'x';
    at = std::to_chars(at, end - 1, height_).ptr;
    *at++ = ':';
    // The colour is written as a signed number: 10 by 20 with value 0xFFFF0000 gives the key
    // 10x20:-65536.
    at = std::to_chars(at, end, static_cast<int32_t>(color)).ptr;
    std::optional<std::string> finalKey;
    if (Ref<VzGraphic> cached = cachedFor(front, std::string(text, at), std::move(key_), unique_, finalKey))
        return cached;
    // This bitmap was just made and has no other holder, so no clone is asked for.
    return createGraphic(
        make<platform::BitmapData>(width_, height_, true, static_cast<uint32_t>(static_cast<int32_t>(color))),
        finalKey);
}

// Returns the argument, not the stored bitmap, so null comes back even though the old pixels stay.
const Ref<platform::BitmapData>& VzGraphic::set_bitmap(const Ref<platform::BitmapData>& value) {
    if (value) {
        _bitmap = value;
        width = value->width();
        height = value->height();
    }
    return value;
}

// Releases the graphic when the count falls to zero or below, unless it persists. self holds a
// reference through the call, as release may drop the last other one and the assignment after it
// still writes to this object.
int32_t VzGraphic::set_useCount(int32_t value) {
    const Ref<VzGraphic> self(this);
    if (value <= 0 && _destroyOnNoUse && !persist) detail::bitmapFrontEnd().release(self);
    _useCount = value;
    return value;
}

// Switching the flag on acts at once on a graphic with no uses, where set_useCount would wait for
// the next change of the count.
bool VzGraphic::set_destroyOnNoUse(bool value) {
    const Ref<VzGraphic> self(this);
    if (value && _useCount <= 0 && key && !persist) detail::bitmapFrontEnd().release(self);
    _destroyOnNoUse = value;
    return value;
}

Ref<VzImageFrame> VzGraphic::get_imageFrame() {
    if (!_imageFrame)
        _imageFrame = VzImageFrame::fromGraphic(Ref<VzGraphic>(this), math::VzRect::get(0, 0, width, height));
    return _imageFrame;
}

Ref<frames::VzAtlasFrames> VzGraphic::get_atlasFrames() {
    return frames::VzAtlasFrames::findFrame(Ref<VzGraphic>(this));
}

// A collection without a type has no list to go in. After destroy additions are refused, since the
// teardown of collections runs once and would not reach a late one.
void VzGraphic::addFrameCollection(const Ref<VzFramesCollection>& collection) {
    if (!collection->type || _collectionsGone) return;
    getFramesCollections(*collection->type).push_back(collection);
}

// The map and the type list are extended together here, because destroy finds the lists through
// the types. References into the map survive later insertions, but not the clearing in destroy.
VzGraphic::Collections& VzGraphic::getFramesCollections(const VzFrameCollectionType& type) {
    auto it = frameCollections.find(type);
    if (it == frameCollections.end()) {
        it = frameCollections.emplace(type, Collections{}).first;
        frameCollectionTypes.push_back(type);
    }
    return it->second;
}

Ref<VzFrame> VzGraphic::getEmptyFrame(const Ref<math::VzPoint>& size) {
    const Ref<VzFrame> frame = make<VzFrame>(this);
    frame->type = frames::VzFrameType::EMPTY;
    frame->set_frame(math::VzRect::get(0, 0, 0, 0));
    frame->sourceSize->set(size->x, size->y);
    size->putWeak();
    return frame;
}

// The class wins over the asset key, even when it has no create function. A unique graphic gets a
// clone, so edits to it do not reach pixels shared with others. Null means there was nothing to
// read.
Ref<platform::BitmapData> VzGraphic::getBitmapFromSystem() const {
    Ref<platform::BitmapData> result;
    if (assetsClass) {
        if (assetsClass->create) result = assetsClass->create(0, 0);
    } else if (assetsKey && detail::assetExists(*assetsKey)) {
        result = detail::assetBitmap(*assetsKey);
    }
    if (result && unique) result = result->clone();
    return result;
}

void VzGraphic::dump() {}

void VzGraphic::undump() {
    if (const Ref<platform::BitmapData> pixels = getBitmapFromSystem()) set_bitmap(pixels);
    isDumped = false;
}

void VzGraphic::onContext() {
    if (isDumped) undump();
}

// Graphics with neither a class nor an asset key have nothing to reread and keep their pixels.
void VzGraphic::onAssetsReload() {
    if (get_canBeDumped()) undump();
}

void VzGraphic::destroy() {
    const Ref<VzGraphic> self(this);
    // The disposed bitmap stays referenced, with its size, as callers may still read them.
    if (_bitmap) _bitmap->dispose();
    key.reset();
    assetsKey.reset();
    assetsClass = nullptr;
    _imageFrame = nullptr;
    if (_collectionsGone) return;
    // Set before the loop, so that a destroy called from within it stops above and
    // addFrameCollection cannot grow a list being walked.
    _collectionsGone = true;
    for (const VzFrameCollectionType& type : frameCollectionTypes) {
        auto it = frameCollections.find(type);
        if (it == frameCollections.end()) continue;
        for (const Ref<VzFramesCollection>& collection : it->second)
            if (collection) collection->destroy();
        it->second.clear();
    }
    frameCollections.clear();
    frameCollectionTypes.clear();
}

} // namespace vudizi::graphics
