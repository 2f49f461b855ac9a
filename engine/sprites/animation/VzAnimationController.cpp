/*
 * Keeps a sprite's named animations and plays one at a time. The add calls record animations under
 * a name, play looks one up and makes it current, update moves it on, and set_frameIndex puts a
 * frame on the sprite and fires the callback. Names sit in a list that several controllers may
 * share, while built animations are kept per controller under the same index. Animations added by
 * prefix are only recorded, and animationOf builds them on first lookup. Load the sprite's frames
 * before adding animations, since the add calls check against them.
 */
#include "engine/sprites/animation/VzAnimationController.h"

#include "engine/core/VzG.h"
#include "engine/core/VzRandom.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Numbers.h"

#include <algorithm>
#include <cstring>

namespace vudizi::animation {

using graphics::frames::VzFrame;

namespace {
// One of 64 bits, from a name's length and end letters: a dozen names of one sheet mostly have a
// bit each.
uint64_t nameBit(const std::string& name) noexcept {
    // Different names may share a bit. A set bit only means that a search is worthwhile, while a
    // clear one proves that the name is absent.
    if (name.empty()) return 1;
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    return uint64_t{1} << ((first + last * 3u + name.size() * 7u) & 63u);
}

// Names held together mostly differ in length or first letter (a sheet's animation names mostly do), so those
// are looked at before the whole text.
bool sameName(const std::string& held, const std::string& name) noexcept {
    const std::size_t size = name.size();
    return held.size() == size &&
           (size == 0 || (held[0] == name[0] && std::memcmp(held.data(), name.data(), size) == 0));
}
} // namespace

void VzAnimationController::construct(VzSprite* sprite) {
    _sprite = sprite;
    // Stays -1 until set_frameIndex runs on a sprite that has frames.
    frameIndex = -1;
}

bool VzAnimationController::hasFrames() const { return _sprite && _sprite->frames; }

std::optional<int32_t> VzAnimationController::parseIndex(std::string_view text) {
    return num::parseInt(text);
}

std::vector<uint32_t>::const_iterator VzAnimationController::lowerBound(const std::string& name) const {
    // Needs a name list whose byName is filled. byName holds indices into entries sorted by name,
    // so entries itself can keep the order of adding.
    const Names& names = *_animations.names;
    const auto& entries = names.entries;
    return std::lower_bound(names.byName.begin(), names.byName.end(), name,
                            [&](uint32_t at, const std::string& key) { return entries[at].name < key; });
}

std::vector<uint32_t> VzAnimationController::nameOrder() const {
    const Names* names = _animations.names.get();
    if (!names) return {};
    // byName is empty while the list is short enough to scan, and the order is then sorted afresh
    // on each call.
    if (!names->byName.empty() || names->entries.empty()) return names->byName;
    const auto& entries = names->entries;
    std::vector<uint32_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return entries[a].name < entries[b].name; });
    return order;
}

VzAnimationController::Names& VzAnimationController::ownNames() {
    // Copies the list before a change if someone else holds it too, so the change stays within
    // this controller. An Entry pointer taken before this call may belong to the old list, so
    // carry an index across it instead.
    Ref<Names>& held = _animations.names;
    if (!held) {
        held = make<Names>();
    } else if (held->refCount() > 1) {
        held = make<Names>(*held);
    }
    return *held;
}

uint32_t VzAnimationController::entryFor(const std::string& name) {
    const uint64_t bit = nameBit(name);
    // Comes before the search, because the returned index is measured from the start of this
    // controller's own list.
    Names& names = ownNames();
    if ((names.nameBits & bit) != 0)
        if (const Entry* found = search(name)) return static_cast<uint32_t>(found - names.entries.data());
    auto& entries = names.entries;
    auto& byName = names.byName;
    // Room for a dozen at once, then three times as many: the list of a sprite with a dozen
    // animations never moves, and stays a block small enough for the allocator's exact-size lists.
    if (entries.size() == entries.capacity()) entries.reserve(entries.empty() ? 12 : entries.size() * 3);
    const auto at = static_cast<uint32_t>(entries.size());
    // The new index enters byName before its entry exists. That works because lowerBound reads
    // only the entries already listed there. Sorting starts when a list of SCANNED entries gets
    // one more, and the order is kept up from then on.
    if (!byName.empty()) {
        byName.insert(lowerBound(name), at);
    } else if (entries.size() == SCANNED) {
        byName = nameOrder();
        byName.insert(lowerBound(name), at);
    }
    names.nameBits |= bit;
    entries.emplace_back(name);
    return at;
}

const VzAnimationController::Entry* VzAnimationController::find(const std::string& name) const {
    // The result points into entries and holds only until the list next changes.
    const Names* names = _animations.names.get();
    return names && (names->nameBits & nameBit(name)) != 0 ? search(name) : nullptr;
}

const VzAnimationController::Entry* VzAnimationController::search(const std::string& name) const {
    const Names& names = *_animations.names;
    const auto& entries = names.entries;
    // An empty byName means that the list is short enough to go through one by one. The callers
    // make sure that the names exist.
    if (names.byName.empty()) {
        for (const Entry& entry : entries)
            if (sameName(entry.name, name)) return &entry;
        return nullptr;
    }
    const auto it = lowerBound(name);
    return it != names.byName.end() && entries[*it].name == name ? &entries[*it] : nullptr;
}

VzAnimation* VzAnimationController::madeAt(uint32_t at) const noexcept {
    // A built animation sits either in all, at its entry's index, or alone in one, with that index
    // in oneAt. Null means that nothing is built for the index.
    const AnimationMap& held = _animations;
    if (at < held.all.size()) return held.all[at].get();
    return at == held.oneAt ? held.one.get() : nullptr;
}

void VzAnimationController::setMade(uint32_t at, Ref<VzAnimation> anim) const {
    AnimationMap& held = _animations;
    // A single built animation needs no vector. A second one under another index moves both into
    // all, sized for the known entries: with one at 2 and 6 entries, a new one at 4 gives 6 slots
    // with 2 and 4 filled. Passing null empties a slot and never makes anything grow.
    if (held.all.empty()) {
        if (!held.one || held.oneAt == at) {
            if (!anim && held.oneAt != at) return;
            held.oneAt = anim ? at : AnimationMap::NONE;
            held.one = std::move(anim);
            return;
        }
        if (!anim) return;
        const std::size_t count = held.names ? held.names->entries.size() : 0;
        held.all.resize(std::max<std::size_t>({count, std::size_t{at} + 1, std::size_t{held.oneAt} + 1}));
        held.all[held.oneAt] = std::move(held.one);
        held.oneAt = AnimationMap::NONE;
    }
    // Entries may have been added since all was sized, so their indices can lie past its end.
    if (at >= held.all.size()) {
        if (!anim) return;
        held.all.resize(std::size_t{at} + 1);
    }
    held.all[at] = std::move(anim);
}

VzAnimation* VzAnimationController::animationOf(const Entry& entry) const {
    // entry has to lie in this controller's current list, as its index is the distance from the
    // start of that list.
    const auto at = static_cast<uint32_t>(&entry - _animations.names->entries.data());
    if (VzAnimation* made = madeAt(at)) return made;
    const graphics::frames::VzPrefixFrames* pending = entry.pending.get();
    if (!pending) return nullptr;
    // The positions are copied, so appending to this animation leaves the sheet's list alone. The
    // result is kept beside the name list and not in the entry, so building an animation changes
    // nothing for controllers that share the names.
    Ref<VzAnimation> anim =
        make<VzAnimation>(const_cast<VzAnimationController*>(this), entry.name,
                          std::make_shared<std::vector<int32_t>>(pending->positions),
                          static_cast<double>(entry.frameRate), entry.looped, entry.flipX, entry.flipY);
    VzAnimation* made = anim.get();
    setMade(at, std::move(anim));
    return made;
}

void VzAnimationController::store(const std::string& name, VzFrameList frames, double frameRate, bool looped,
                                  bool flipX, bool flipY) {
    Ref<VzAnimation> made = make<VzAnimation>(this, name, std::move(frames), frameRate, looped, flipX, flipY);
    const uint32_t at = entryFor(name);
    // The finished animation replaces any recorded prefix. entryFor has just made the list this
    // controller's own, so the write reaches no other holder.
    _animations.names->entries[at].pending = nullptr;
    setMade(at, std::move(made));
}

void VzAnimationController::add(const std::string& name, VzFrameList frames, double frameRate, bool looped,
                                bool flipX, bool flipY) {
    if (!frames || !_sprite) return;
    const int32_t numFrames = _sprite->numFrames;
    // Drops frames at or past numFrames, copying the list at the first drop so that the caller's
    // stays whole; with nothing to drop, the caller's own list is kept. Going from the end, an
    // erase shifts only positions already checked: with 5 frames, {0, 9, 2} becomes {0, 2}.
    // Negative numbers are not filtered.
    VzFrameList kept = frames;
    bool copied = false;
    for (auto i = static_cast<int32_t>(frames->size()) - 1; i >= 0; --i) {
        if ((*frames)[i] >= numFrames) {
            if (!copied) {
                kept = std::make_shared<std::vector<int32_t>>(*frames);
                copied = true;
            }
            kept->erase(kept->begin() + i);
        }
    }
    // With no frame left nothing is stored, and an animation already held under this name stays.
    if (kept->empty()) return;
    store(name, std::move(kept), frameRate, looped, flipX, flipY);
}

void VzAnimationController::add(const std::string& name, const std::vector<int32_t>& frames, double frameRate,
                                bool looped, bool flipX, bool flipY) {
    // Wraps a copy, so later changes to the caller's vector do not reach the animation.
    add(name, std::make_shared<std::vector<int32_t>>(frames), frameRate, looped, flipX, flipY);
}

void VzAnimationController::addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                                       int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    // Frame names that the sheet lacks are passed over. If none is found, an animation already
    // held under name stays.
    byNamesHelper(*list, frameNames);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void VzAnimationController::addByStringIndices(const std::string& name, const std::string& prefix,
                                               const std::vector<std::string>& indices,
                                               const std::string& postfix, int32_t frameRate, bool looped,
                                               bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    byStringIndicesHelper(*list, prefix, indices, postfix);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void VzAnimationController::addByIndices(const std::string& name, const std::string& prefix,
                                         const std::vector<int32_t>& indices, const std::string& postfix,
                                         int32_t frameRate, bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    auto list = std::make_shared<std::vector<int32_t>>();
    byIndicesHelper(*list, prefix, indices, postfix);
    if (!list->empty()) store(name, list, frameRate, looped, flipX, flipY);
}

void VzAnimationController::addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate,
                                        bool looped, bool flipX, bool flipY) {
    if (!hasFrames()) return;
    const auto& found = _sprite->frames->framesByPrefix(prefix);
    if (found->positions.empty()) return;
    // The sheet's list stays shared until the animation is first looked up, which copies it.
    const uint32_t at = entryFor(name);
    Entry& entry = _animations.names->entries[at];
    entry.pending = found;
    entry.frameRate = frameRate;
    entry.looped = looped;
    entry.flipX = flipX;
    entry.flipY = flipY;
    // Drops an animation built earlier under this name; otherwise animationOf would go on
    // returning it instead of building from the new settings. If it is the current one, _curAnim
    // still holds it and it plays on.
    setMade(at, nullptr);
}

void VzAnimationController::addByPrefixes(const PrefixList& list) {
    if (!hasFrames()) return;
    const auto addEach = [&] {
        for (const PrefixList::Item& item : list._items)
            addByPrefix(item.name, item.prefix, item.frameRate, item.looped, item.flipX, item.flipY);
    };
    const Names* held = _animations.names.get();
    // The shortcut below swaps in a whole name list, so it is kept for controllers without names.
    // The bits are tested as well, since remove leaves them set.
    if (held && (!held->entries.empty() || !held->byName.empty() || held->nameBits != 0)) {
        addEach();
        return;
    }
    // The first sprite on a sheet does the prefix searches, and list keeps the resulting names.
    // Later sprites on that sheet take them over directly, and ownNames makes a copy once one of
    // them changes something. A different mark leads to a new run, whose result replaces the kept
    // one.
    const graphics::frames::VzFramesCollection::Mark sheet = _sprite->frames->mark();
    if (list._sheet == sheet) {
        _animations.names = list._added;
        return;
    }
    addEach();
    list._added = _animations.names;
    list._sheet = sheet;
}

void VzAnimationController::append(const std::string& name, const std::vector<int32_t>& frames) {
    // The lookup builds an animation that was only recorded so far, so there is a frame list to
    // append to.
    auto anim = getByName(name);
    if (!anim || !anim->frames || !_sprite) return;
    for (int32_t frame : frames)
        if (frame < _sprite->numFrames) anim->frames->push_back(frame);
}

void VzAnimationController::appendByNames(const std::string& name,
                                          const std::vector<std::string>& frameNames) {
    auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byNamesHelper(*anim->frames, frameNames);
}

void VzAnimationController::appendByStringIndices(const std::string& name, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) {
    auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byStringIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void VzAnimationController::appendByIndices(const std::string& name, const std::string& prefix,
                                            const std::vector<int32_t>& indices, const std::string& postfix) {
    auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    byIndicesHelper(*anim->frames, prefix, indices, postfix);
}

void VzAnimationController::appendByPrefix(const std::string& name, const std::string& prefix) {
    auto anim = getByName(name);
    if (!anim || !anim->frames || !hasFrames()) return;
    const auto& found = _sprite->frames->framesByPrefix(prefix);
    anim->frames->insert(anim->frames->end(), found->positions.begin(), found->positions.end());
}

void VzAnimationController::byNamesHelper(std::vector<int32_t>& addTo,
                                          const std::vector<std::string>& frameNames) const {
    const auto& collection = *_sprite->frames;
    for (const auto& frameName : frameNames) {
        auto it = collection.framesHash.find(frameName);
        if (it == collection.framesHash.end()) continue;
        addTo.push_back(getFrameIndex(it->second.get()));
    }
}

void VzAnimationController::byStringIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                                  const std::vector<std::string>& indices,
                                                  const std::string& postfix) const {
    const auto& collection = *_sprite->frames;
    for (const auto& index : indices) {
        // The index is matched as text, so its padding counts: 3 does not find run0003.
        // byIndicesHelper compares parsed numbers instead.
        auto it = collection.framesHash.find(prefix + index + postfix);
        if (it == collection.framesHash.end()) continue;
        addTo.push_back(getFrameIndex(it->second.get()));
    }
}

void VzAnimationController::byIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                                            const std::vector<int32_t>& indices,
                                            const std::string& postfix) const {
    for (int32_t index : indices) {
        const int32_t position = findSpriteFrame(prefix, index, postfix);
        if (position != -1) addTo.push_back(position);
    }
}

int32_t VzAnimationController::findSpriteFrame(const std::string& prefix, int32_t index,
                                               const std::string& postfix) const {
    if (!hasFrames()) return -1;
    const auto& frames = _sprite->frames->frames;
    // Takes the smaller of the two counts, with a negative numFrames read as 0, so the loop stays
    // within the collection.
    const auto count =
        std::min<std::size_t>(frames.size(), static_cast<std::size_t>(std::max(0, _sprite->numFrames)));
    for (std::size_t i = 0; i < count; ++i) {
        const auto& frameName = frames[i]->name;
        if (!frameName) continue;
        const std::string& n = *frameName;
        // Keeps prefix and postfix from overlapping in a short name, and the length passed to
        // substr below from wrapping around.
        if (n.size() < prefix.size() + postfix.size()) continue;
        if (n.compare(0, prefix.size(), prefix) != 0) continue;
        if (n.compare(n.size() - postfix.size(), postfix.size(), postfix) != 0) continue;
        // With prefix run and postfix .png, run0003.png leaves 0003, which matches index 3. The
        // first match in sheet order wins.
        auto number =
            parseIndex(std::string_view(n).substr(prefix.size(), n.size() - prefix.size() - postfix.size()));
        if (number && *number == index) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t VzAnimationController::getFrameIndex(const VzFrame* frame) const {
    if (!hasFrames()) return -1;
    return _sprite->frames->getFrameIndex(frame);
}

void VzAnimationController::remove(const std::string& name) {
    const Entry* entry = find(name);
    if (!entry) return;
    // The index and the animation are taken first: ownNames may switch to a copy and the erase
    // moves later entries, after which entry no longer points at the right place.
    const auto at = static_cast<uint32_t>(entry - _animations.names->entries.data());
    Ref<VzAnimation> anim = madeAt(at);
    Names& names = ownNames();
    names.entries.erase(names.entries.begin() + at);
    auto& byName = names.byName;
    if (!byName.empty()) {
        byName.erase(std::find(byName.begin(), byName.end(), at));
        // Entries behind the removed one have moved down by one. Taking index 1 out of {2, 0, 1}
        // leaves {2, 0}, which becomes {1, 0}. The name's bit stays set, which costs no more than
        // a needless search.
        for (uint32_t& position : byName)
            if (position > at) --position;
    }
    AnimationMap& held = _animations;
    // The built animations shift in the same way, so that an index still means the same entry in
    // both places.
    if (at < held.all.size()) {
        held.all.erase(held.all.begin() + at);
    } else if (held.oneAt == at) {
        held.one = nullptr;
        held.oneAt = AnimationMap::NONE;
    } else if (held.one && held.oneAt > at) {
        --held.oneAt;
    }
    // A current animation stays current, destroyed: it no longer moves nor sets frames.
    if (anim) anim->destroy();
}

Ref<VzAnimation> VzAnimationController::getByName(const std::string& name) const {
    const Entry* entry = find(name);
    return entry ? animationOf(*entry) : nullptr;
}

std::vector<std::string> VzAnimationController::getNameList() const {
    std::vector<std::string> names;
    // Names come back sorted, not in the order of adding.
    const std::vector<uint32_t> order = nameOrder();
    names.reserve(order.size());
    for (uint32_t at : order) names.push_back(_animations.names->entries[at].name);
    return names;
}

void VzAnimationController::play(const Name& animName, bool force, bool reversed, int32_t frame) {
    // Without a name the current animation is stopped and let go, and the sprite keeps the frame
    // it shows. An unknown name, handled below, changes nothing and lets the current animation
    // play on.
    if (!animName) {
        if (_curAnim) _curAnim->stop();
        _curAnim = nullptr;
        return;
    }
    const Entry* entry = find(*animName);
    if (!entry) return;
    Ref<VzAnimation> found = animationOf(*entry);
    if (!found) return;
    bool oldFlipX = false;
    bool oldFlipY = false;
    // The new flips are compared with those of the animation being replaced. If there is none, or
    // the same one plays again, they are compared with no flip at all.
    if (_curAnim && _curAnim->name != animName) {
        oldFlipX = _curAnim->flipX;
        oldFlipY = _curAnim->flipY;
        _curAnim->stop();
    }
    _curAnim = std::move(found);
    // Keep the animation alive through its callbacks, which may clear or replace it.
    Ref<VzAnimation> playing = _curAnim;
    playing->play(force, reversed, frame);
    if (_sprite && (playing->flipX != oldFlipX || playing->flipY != oldFlipY)) _sprite->dirty = true;
}

void VzAnimationController::reset() {
    if (_curAnim) _curAnim->reset();
}
void VzAnimationController::finish() {
    if (_curAnim) _curAnim->finish();
}
void VzAnimationController::stop() {
    if (_curAnim) _curAnim->stop();
}
void VzAnimationController::pause() {
    if (_curAnim) _curAnim->pause();
}
void VzAnimationController::resume() {
    if (_curAnim) _curAnim->resume();
}
void VzAnimationController::reverse() {
    if (_curAnim) _curAnim->reverse();
}

void VzAnimationController::randomFrame() {
    // The current animation is let go, as its next step would otherwise replace the random frame.
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    const int32_t last = get_frames() - 1;
    set_frameIndex(last > 0 && VzG::random ? VzG::random->int_(0, last) : 0);
}

void VzAnimationController::update(double elapsed) {
    if (_curAnim) {
        // The prerotated frames follow the sprite's angle only while no animation is current.
        _curAnim->update(elapsed);
    } else if (_prerotated && _sprite) {
        _prerotated->set_angle(_sprite->angle);
    }
}

void VzAnimationController::createPrerotated(VzAnimationController* controller) {
    // Named animations and an earlier prerotated one are destroyed first, so add any named
    // animations after this call.
    destroyAnimations();
    if (!controller) controller = this;
    const double baked = controller->_sprite ? controller->_sprite->bakedRotationAngle : 0;
    _prerotated = make<VzPrerotatedAnimation>(controller, baked);
    if (_sprite) _prerotated->set_angle(_sprite->angle);
}

VzAnimationController* VzAnimationController::copyFrom(const VzAnimationController& controller) {
    // Pass another controller, because this one's animations are cleared before the source is
    // read. add filters against this sprite's numFrames, so its frames have to be loaded by now.
    destroyAnimations();
    // The copies share the originals' lists, so the originals are made first.
    for (uint32_t at : controller.nameOrder()) {
        const Entry& entry = controller._animations.names->entries[at];
        const VzAnimation* anim = controller.animationOf(entry);
        if (!anim) continue;
        add(entry.name, anim->frames, anim->frameRate, anim->looped, anim->flipX, anim->flipY);
    }
    if (controller._prerotated) createPrerotated();
    if (controller._curAnim && controller._curAnim->name) play(controller._curAnim->name);
    // play starts the animation from its beginning, so the index is set afterwards to show the
    // frame the source is on.
    set_frameIndex(controller.frameIndex);
    return this;
}

void VzAnimationController::prefetchTeardown() const noexcept {
    // Changes nothing. It names the blocks that clearAnimations goes through, so it is of use only
    // shortly before that.
    const AnimationMap& held = _animations;
    VzBasic::prefetchBytes(held.one.get(), sizeof(VzAnimation));
    VzBasic::prefetchBytes(held.all.data(), held.all.size() * sizeof(Ref<VzAnimation>));
    VzBasic::prefetchBytes(_curAnim.get(), sizeof(VzAnimation));
}

void VzAnimationController::clearAnimations() {
    AnimationMap& held = _animations;
    // A sprite given its first frames has nothing to let go of.
    if (!held.names && !held.one && held.all.capacity() == 0) {
        _curAnim = nullptr;
        return;
    }
    // The swap empties the controller before the first animation is destroyed, so code reached
    // from there finds no half-cleared map. old lets go of its references on return.
    AnimationMap old;
    old.swap(held);
    if (old.one) old.one->destroy();
    for (const Ref<VzAnimation>& anim : old.all)
        if (anim) anim->destroy();
    _curAnim = nullptr;
}

void VzAnimationController::clearPrerotated() {
    if (_prerotated) _prerotated->destroy();
    _prerotated = nullptr;
}

void VzAnimationController::destroyAnimations() {
    clearAnimations();
    clearPrerotated();
}

void VzAnimationController::destroy() {
    destroyAnimations();
    _animations = {};
    callback = nullptr;
    // Without a sprite hasFrames is false, so later calls that add animations or set a frame
    // return early.
    _sprite = nullptr;
}

void VzAnimationController::fireCallback() {
    if (!callback) return;
    // The name is copied, so it stays valid if the callback replaces the current animation.
    // Without an animation, frameIndex is passed as the position too.
    const Name name = _curAnim ? _curAnim->name : std::nullopt;
    callback(name, _curAnim ? _curAnim->curFrame : frameIndex, frameIndex);
}

void VzAnimationController::fireFinishCallback(const Name& name) {
    if (finishCallback) finishCallback(name);
}

int32_t VzAnimationController::set_frameIndex(int32_t frame) {
    if (hasFrames() && _sprite->numFrames > 0) {
        // Wraps past the end: with 10 frames, 12 becomes 2. The remainder keeps its sign, so -1
        // stays -1 and takes the frame off the sprite.
        frame %= _sprite->numFrames;
        _sprite->set_frame(frame < 0 ? nullptr : _sprite->frames->getByIndex(frame));
        // Stored before the callback, because fireCallback passes it on.
        frameIndex = frame;
        fireCallback();
    }
    return frameIndex;
}

VzAnimationController::Name VzAnimationController::get_frameName() const {
    if (_sprite && _sprite->frame) return _sprite->frame->name;
    return std::nullopt;
}

VzAnimationController::Name VzAnimationController::set_frameName(const Name& value) {
    if (!value || !hasFrames()) return value;
    auto it = _sprite->frames->framesHash.find(*value);
    // An unknown frame name leaves the current animation running. The caller gets value back
    // either way, so the result does not tell success from failure.
    if (it == _sprite->frames->framesHash.end()) return value;
    if (_curAnim) _curAnim->stop();
    _curAnim = nullptr;
    set_frameIndex(getFrameIndex(it->second.get()));
    return value;
}

VzAnimationController::Name VzAnimationController::get_name() const {
    return _curAnim ? _curAnim->name : std::nullopt;
}

VzAnimationController::Name VzAnimationController::set_name(const Name& value) {
    play(value);
    return value;
}

const Ref<VzAnimation>& VzAnimationController::set_curAnim(const Ref<VzAnimation>& anim) {
    // Setting the current animation again does not restart it. The animation need not be held
    // under a name here.
    if (anim != _curAnim) {
        if (_curAnim) _curAnim->stop();
        if (anim) anim->play();
    }
    _curAnim = anim;
    return _curAnim;
}

bool VzAnimationController::get_paused() const { return _curAnim ? _curAnim->paused : false; }

bool VzAnimationController::set_paused(bool value) {
    if (_curAnim) value ? _curAnim->pause() : _curAnim->resume();
    return value;
}

// Having no animation counts as finished, whereas get_paused answers false for it.
bool VzAnimationController::get_finished() const { return _curAnim ? _curAnim->finished : true; }

bool VzAnimationController::set_finished(bool value) {
    // Only true acts, by jumping to the last frame in playing direction; false leaves the
    // animation as it is.
    if (value && _curAnim) _curAnim->finish();
    return value;
}

int32_t VzAnimationController::get_frames() const { return _sprite ? _sprite->numFrames : 0; }

VzAnimationController::AnimationMap VzAnimationController::takeAnimations() {
    // Hands the animations out without destroying them, so they outlast a later clearAnimations.
    // _curAnim is left as it is. Give them back to the same controller, since built animations
    // hold a pointer to it.
    AnimationMap taken;
    taken.swap(_animations);
    return taken;
}

void VzAnimationController::restoreAnimations(AnimationMap animations) {
    // What the controller held until now is released without a destroy call, so restore into an
    // emptied controller.
    _animations = std::move(animations);
}

} // namespace vudizi::animation
