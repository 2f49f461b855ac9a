#pragma once

#include "engine/core/VzBasic.h"
#include "kit/Ref.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vudizi {
class VzCamera;
}

namespace vudizi::group {

// What every typed group shares whatever its member type: the slot count and untyped access to
// the members. Overlap tests, recursive iteration and the quad tree walk groups of any member
// type through it.
class VzBaseGroup : public VzBasic {
public:
    // One past the highest slot filled since the last splice or clear.
    int32_t length = 0;

    // The member in a slot as a basic object; null for an empty slot or an index out of range.
    [[nodiscard]] virtual VzBasic* basicMemberAt(int32_t index) const = 0;

    // The group of an object: the object itself when it is a group, the inner group of a sprite
    // group, null otherwise.
    [[nodiscard]] static VzBaseGroup* resolveGroup(const VzBasic* object);

    // Sprite groups hold their members in an inner group that this layer cannot name; the
    // sprite group installs the function that finds it.
    using SpriteGroupResolver = VzBaseGroup* (*)(const VzBasic* spriteGroup);
    static SpriteGroupResolver spriteGroupResolver;

    // Hints the memory of the three members after the one an update (forDraw false) or draw
    // loop runs: see VzBasic::prefetchFrameHelpers. Null members are skipped.
    static void prefetchMembersAhead(const VzBasic* next, const VzBasic* second, const VzBasic* third,
                                     bool forDraw) noexcept;

    // Hints for destroying, in order from `next` on, objects taken out of groups together (the
    // sprites of a rebuilt screen, made a rebuild ago and long out of cache): every helper a
    // destroy reads lies behind a pointer in a line it read before, so the loads of the objects
    // coming next are started ahead, the object itself furthest ahead, then what its fields point
    // to, then what those helpers point to (VzBasic::prefetchTeardown), each stage late enough
    // for the lines it reads its pointers from to have come. Call it before destroying list[next].
    template <class T>
    static void prefetchRetiring(const std::vector<Ref<T>>& list, std::size_t next) noexcept {
        const auto ahead = [&](std::size_t k) -> const T* {
            return next + k < list.size() ? list[next + k].get() : nullptr;
        };
        VzBasic::prefetchBytes(ahead(RETIRING_BODY_AHEAD), sizeof(T));
        if (const T* object = ahead(RETIRING_HELPERS_AHEAD)) object->prefetchTeardown(1);
        if (const T* object = ahead(RETIRING_INNER_AHEAD)) object->prefetchTeardown(2);
    }
    static constexpr std::size_t RETIRING_BODY_AHEAD = 8;
    static constexpr std::size_t RETIRING_HELPERS_AHEAD = 4;
    static constexpr std::size_t RETIRING_INNER_AHEAD = 2;

    // The first of `count` slots from `slots` that holds `object`, or null too when `orNull` is
    // set; `count` when none does. A slot is a pointer's bits (a member reference is just its
    // pointer). Adding to a group asks it of every member, so it reads four slots an instruction
    // where the processor can.
    [[nodiscard]] static int32_t findSlot(const void* slots, int32_t count, const void* object,
                                          bool orNull) noexcept;

    using OverlapCallback = bool (*)(VzBasic* self, VzBasic* member, double x, double y, bool inScreenSpace,
                                     VzCamera* camera);
    // Calls callback with every non-null member in slot order until one call answers true.
    static bool overlaps(OverlapCallback callback, VzBasic* self, const VzBaseGroup* group, double x,
                         double y, bool inScreenSpace, VzCamera* camera);
};

} // namespace vudizi::group
