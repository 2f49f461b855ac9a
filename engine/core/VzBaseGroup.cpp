/*
 * Serves groups of any member type through untyped access: it finds slots by pointer bits,
 * resolves an object to its group, hints memory ahead of a loop and tests members for overlap.
 * findSlot() chooses its search once per process, AVX2 where an x86-64 processor offers it and a
 * plain loop elsewhere. Both return the lowest matching index, or count when nothing matches.
 */
#include "engine/core/VzBaseGroup.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vudizi::group {

namespace {

int32_t findSlotFrom(const unsigned char* slots, int32_t from, int32_t count, uintptr_t object,
                     bool orNull) noexcept {
    for (int32_t i = from; i < count; ++i) {
        uintptr_t slot = 0;
        // memcpy reads the pointer's bits without breaking the aliasing rules, since the slots
        // aren't declared as integers.
        std::memcpy(&slot, slots + static_cast<std::size_t>(i) * sizeof(slot), sizeof(slot));
        if (slot == object || (orNull && slot == 0)) return i;
    }
    return count;
}

#if defined(__x86_64__)
// Only this function is compiled for AVX2, so call it only after wideSlots() has answered true.
__attribute__((target("avx2"))) int32_t findSlotWide(const unsigned char* slots, int32_t count,
                                                     uintptr_t object, bool orNull) noexcept {
    const __m256i wanted = _mm256_set1_epi64x(static_cast<long long>(object));
    // Without orNull this repeats the wanted pattern, so the loop needs no branch for it.
    const __m256i empty = orNull ? _mm256_setzero_si256() : wanted;
    int32_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const unsigned char* at = slots + static_cast<std::size_t>(i) * sizeof(uintptr_t);
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32));
        const __m256i hit =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi64(a, wanted), _mm256_cmpeq_epi64(b, wanted)),
                            _mm256_or_si256(_mm256_cmpeq_epi64(a, empty), _mm256_cmpeq_epi64(b, empty)));
        if (!_mm256_testz_si256(hit, hit)) break;
    }
    // A hit says only that one of eight slots matches, so the plain search restarts at i to find
    // which. With count 19 and a match in slot 13, the loop stops at 8 and this returns 13; with
    // no match it scans 16 to 18 and returns 19.
    return findSlotFrom(slots, i, count, object, orNull);
}

bool wideSlots() noexcept {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}
#endif

} // namespace

int32_t VzBaseGroup::findSlot(const void* slots, int32_t count, const void* object, bool orNull) noexcept {
    const auto* bytes = static_cast<const unsigned char*>(slots);
    const auto wanted = reinterpret_cast<uintptr_t>(object);
#if defined(__x86_64__)
    static const bool wide = wideSlots();
    if (wide) return findSlotWide(bytes, count, wanted, orNull);
#endif
    return findSlotFrom(bytes, 0, count, wanted, orNull);
}

VzBaseGroup::SpriteGroupResolver VzBaseGroup::spriteGroupResolver = nullptr;

VzBaseGroup* VzBaseGroup::resolveGroup(const VzBasic* object) {
    if (!object) return nullptr;
    if (object->vudiziType == VzBasic::GROUP)
        return const_cast<VzBaseGroup*>(dynamic_cast<const VzBaseGroup*>(object));
    // Until a resolver is installed, a sprite group gives null, just like an object that is no
    // group.
    if (object->vudiziType == VzBasic::SPRITEGROUP && spriteGroupResolver) return spriteGroupResolver(object);
    return nullptr;
}

void VzBaseGroup::prefetchMembersAhead(const VzBasic* next, const VzBasic* second, const VzBasic* third,
                                       bool forDraw) noexcept {
    // Each member is hinted in stages: while slot 5 runs, slot 8 gets its body, slot 7 its helpers
    // and slot 6 what those point to.
    VzBasic::prefetchBytes(third, VzBasic::FRAME_BYTES);
    if (second) second->prefetchFrameHelpers(forDraw, 1);
    if (next) next->prefetchFrameHelpers(forDraw, 2);
}

bool VzBaseGroup::overlaps(OverlapCallback callback, VzBasic* self, const VzBaseGroup* group, double x,
                           double y, bool inScreenSpace, VzCamera* camera) {
    if (!group) return false;
    // length is read again on each pass, so a callback that shortens the group ends the loop
    // sooner.
    for (int32_t i = 0; i < group->length; ++i) {
        VzBasic* member = group->basicMemberAt(i);
        if (member && callback(self, member, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

} // namespace vudizi::group
