#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/graphics/frames/VzPrefixFrames.h"
#include "engine/sprites/animation/VzAnimation.h"
#include "engine/sprites/animation/VzPrerotatedAnimation.h"
#include "kit/Ref.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vudizi {
class VzSprite;
}
namespace vudizi::graphics::frames {
class VzFrame;
}

namespace vudizi::animation {

// A sprite's named frame animations: builds them from the sprite's frames, plays one at a time
// and sets the sprite's frame whenever the playing animation moves.
class VzAnimationController : public RefCounted, public util::IVzDestroyable {
public:
    using Name = std::optional<std::string>;
    using Callback = std::function<void(const Name& name, int32_t frameNumber, int32_t frameIndex)>;
    using FinishCallback = std::function<void(const Name& name)>;
    // One name's animation as added. One added by prefix is first only the sheet's shared,
    // read-only list of positions with its settings, made into an animation (over a list of its
    // own) when it is first looked up: a sprite often adds a dozen and plays one or two.
    struct Entry {
        explicit Entry(const std::string& name_) : name(name_) {}
        std::string name;
        // Null for one whose animation was made as it was added.
        Ref<const graphics::frames::VzPrefixFrames> pending;
        // A pending list's settings; an added-by-prefix rate is a whole number.
        int32_t frameRate = 0;
        bool looped = true;
        bool flipX = false;
        bool flipY = false;
    };
    // A name at most once. The entries stay in the order they were added, so adding one moves
    // none of the others (a sprite adds a dozen or so, and an entry is a string, one reference and its
    // settings); a few are found by a scan, more by `byName`, their positions ordered by name,
    // kept from the first add past `SCANNED` on. Listings and copies go in name order, so they
    // are the same on every run.
    // `nameBits` has the bit of every name held set (a removed one's may stay): a name whose bit
    // is clear is not there, found without a scan (a dozen names mostly have a bit each).
    // The names a prefix list gave are shared, read-only, by every controller it gave them to:
    // one that changes its names first takes a copy of its own.
    struct Names final : RefCounted {
        std::vector<Entry> entries;
        std::vector<uint32_t> byName;
        uint64_t nameBits = 0;
    };
    // A controller's names and the animations made of them, by entry position: the first one
    // made is kept in place (a sprite that only ever shows one animation makes only one), the rest in `all`,
    // which then holds the first too.
    struct AnimationMap {
        static constexpr uint32_t NONE = UINT32_MAX;
        Ref<Names> names;
        uint32_t oneAt = NONE;
        Ref<VzAnimation> one;
        std::vector<Ref<VzAnimation>> all;
        void swap(AnimationMap& other) noexcept {
            names.swap(other.names);
            std::swap(oneAt, other.oneAt);
            one.swap(other.one);
            all.swap(other.all);
        }
    };
    static constexpr std::size_t SCANNED = 16;

    // A fixed list of animations to add by prefix: `addByPrefixes` adds them as `addByPrefix`
    // would, one after the other. A controller with no animations yet shares the names the list
    // added to the last such one over the same frames, standing as they stood then (many sprites
    // cut from one sheet add the same names), instead of looking up every prefix and
    // name again. The items never change once the list is made; the kept names are for the game's
    // thread, as the engine's pools are.
    class PrefixList {
    public:
        struct Item {
            std::string name;
            std::string prefix;
            int32_t frameRate = 30;
            bool looped = true;
            bool flipX = false;
            bool flipY = false;
        };
        explicit PrefixList(std::vector<Item> items) : _items(std::move(items)) {}

    private:
        friend class VzAnimationController;
        const std::vector<Item> _items;
        // The frames the kept names were added over, as they stood (none yet: serial 0).
        mutable graphics::frames::VzFramesCollection::Mark _sheet;
        mutable Ref<Names> _added;
    };

    void construct(VzSprite* sprite);
    // The lines destroying the controller reads past its own: the animations made and the
    // playing one (VzBasic::prefetchTeardown).
    void prefetchTeardown() const noexcept;

    int32_t frameIndex = -1;
    Callback callback;
    FinishCallback finishCallback;

    void add(const std::string& name, VzFrameList frames, double frameRate = 30, bool looped = true,
             bool flipX = false, bool flipY = false);
    void add(const std::string& name, const std::vector<int32_t>& frames, double frameRate = 30,
             bool looped = true, bool flipX = false, bool flipY = false);
    void addByNames(const std::string& name, const std::vector<std::string>& frameNames,
                    int32_t frameRate = 30, bool looped = true, bool flipX = false, bool flipY = false);
    void addByStringIndices(const std::string& name, const std::string& prefix,
                            const std::vector<std::string>& indices, const std::string& postfix,
                            int32_t frameRate = 30, bool looped = true, bool flipX = false,
                            bool flipY = false);
    void addByIndices(const std::string& name, const std::string& prefix, const std::vector<int32_t>& indices,
                      const std::string& postfix, int32_t frameRate = 30, bool looped = true,
                      bool flipX = false, bool flipY = false);
    void addByPrefix(const std::string& name, const std::string& prefix, int32_t frameRate = 30,
                     bool looped = true, bool flipX = false, bool flipY = false);
    void addByPrefixes(const PrefixList& list);

    void append(const std::string& name, const std::vector<int32_t>& frames);
    void appendByNames(const std::string& name, const std::vector<std::string>& frameNames);
    void appendByStringIndices(const std::string& name, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix);
    void appendByIndices(const std::string& name, const std::string& prefix,
                         const std::vector<int32_t>& indices, const std::string& postfix);
    void appendByPrefix(const std::string& name, const std::string& prefix);

    void remove(const std::string& name);
    [[nodiscard]] Ref<VzAnimation> getByName(const std::string& name) const;
    [[nodiscard]] int32_t findSpriteFrame(const std::string& prefix, int32_t index,
                                          const std::string& postfix) const;
    [[nodiscard]] int32_t getFrameIndex(const graphics::frames::VzFrame* frame) const;
    [[nodiscard]] std::vector<std::string> getNameList() const;

    void play(const Name& animName, bool force = false, bool reversed = false, int32_t frame = 0);
    void reset();
    void finish();
    void stop();
    void pause();
    void resume();
    void reverse();
    void randomFrame();
    void update(double elapsed);
    void createPrerotated(VzAnimationController* controller = nullptr);
    VzAnimationController* copyFrom(const VzAnimationController& controller);
    void clearAnimations();
    void clearPrerotated();
    void destroyAnimations();
    void destroy() override;
    void fireCallback();
    void fireFinishCallback(const Name& name);

    int32_t set_frameIndex(int32_t frame);
    [[nodiscard]] Name get_frameName() const;
    Name set_frameName(const Name& value);
    [[nodiscard]] Name get_name() const;
    Name set_name(const Name& value);
    [[nodiscard]] const Ref<VzAnimation>& get_curAnim() const noexcept { return _curAnim; }
    const Ref<VzAnimation>& set_curAnim(const Ref<VzAnimation>& anim);
    [[nodiscard]] bool get_paused() const;
    bool set_paused(bool value);
    [[nodiscard]] bool get_finished() const;
    bool set_finished(bool value);
    [[nodiscard]] int32_t get_frames() const;
    [[nodiscard]] const Ref<VzPrerotatedAnimation>& get_prerotated() const noexcept { return _prerotated; }

    // The sprite swaps its frames with the animations kept aside (setFrames).
    AnimationMap takeAnimations();
    void restoreAnimations(AnimationMap animations);

    // Integer read of the text between a prefix and a postfix; nullopt when it holds no number.
    [[nodiscard]] static std::optional<int32_t> parseIndex(std::string_view text);

private:
    void store(const std::string& name, VzFrameList frames, double frameRate, bool looped, bool flipX,
               bool flipY);
    // The position of the entry of that name, added if missing, in names of this controller's own.
    uint32_t entryFor(const std::string& name);
    Names& ownNames();
    [[nodiscard]] const Entry* find(const std::string& name) const;
    // find past the name's bit.
    [[nodiscard]] const Entry* search(const std::string& name) const;
    // The first position in `byName` whose entry's name is not below `name`.
    [[nodiscard]] std::vector<uint32_t>::const_iterator lowerBound(const std::string& name) const;
    // The entries' positions in name order.
    [[nodiscard]] std::vector<uint32_t> nameOrder() const;
    // The entry's animation, made now if it was still only a list.
    VzAnimation* animationOf(const Entry& entry) const;
    [[nodiscard]] VzAnimation* madeAt(uint32_t at) const noexcept;
    void setMade(uint32_t at, Ref<VzAnimation> anim) const;
    void byIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                         const std::vector<int32_t>& indices, const std::string& postfix) const;
    void byStringIndicesHelper(std::vector<int32_t>& addTo, const std::string& prefix,
                               const std::vector<std::string>& indices, const std::string& postfix) const;
    void byNamesHelper(std::vector<int32_t>& addTo, const std::vector<std::string>& frameNames) const;
    [[nodiscard]] bool hasFrames() const;

    // The sprite owns its controller, so this is no owning reference.
    VzSprite* _sprite = nullptr;
    Ref<VzAnimation> _curAnim;
    // Lookups make animations of entries on first use.
    mutable AnimationMap _animations;
    Ref<VzPrerotatedAnimation> _prerotated;
};

} // namespace vudizi::animation
