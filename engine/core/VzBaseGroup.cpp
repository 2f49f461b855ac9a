#include "engine/core/VzBaseGroup.h"

namespace vudizi::group {

VzBaseGroup::SpriteGroupResolver VzBaseGroup::spriteGroupResolver = nullptr;

VzBaseGroup* VzBaseGroup::resolveGroup(const VzBasic* object) {
    if (!object) return nullptr;
    if (object->vudiziType == VzBasic::GROUP)
        return const_cast<VzBaseGroup*>(dynamic_cast<const VzBaseGroup*>(object));
    if (object->vudiziType == VzBasic::SPRITEGROUP && spriteGroupResolver) return spriteGroupResolver(object);
    return nullptr;
}

void VzBaseGroup::prefetchMembersAhead(const VzBasic* next, const VzBasic* second, const VzBasic* third,
                                       bool forDraw) noexcept {
    VzBasic::prefetchBytes(third, VzBasic::FRAME_BYTES);
    if (second) second->prefetchFrameHelpers(forDraw, 1);
    if (next) next->prefetchFrameHelpers(forDraw, 2);
}

bool VzBaseGroup::overlaps(OverlapCallback callback, VzBasic* self, const VzBaseGroup* group, double x,
                           double y, bool inScreenSpace, VzCamera* camera) {
    if (!group) return false;
    for (int32_t i = 0; i < group->length; ++i) {
        VzBasic* member = group->basicMemberAt(i);
        if (member && callback(self, member, x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

} // namespace vudizi::group
