/*
 * Describes the sprite group to the class registry as a child of the sprite class, with length
 * given a null setter.
 */
#include "engine/sprites/VzSpriteGroup.h"

namespace vudizi::group {

const ClassInfo& spriteGroupClassInfo() {
    // The static runs the definition once, on the first call; later calls return the same
    // reference.
    static const ClassInfo& info =
        ClassInfo::define<VzSpriteGroup>("vudizi.group.VzSpriteGroup", &VzSprite::staticClass())
            .prop(
                "length", [](const VzSpriteGroup& g) { return g.get_length(); }, nullptr)
            .prop("maxSize", &VzSpriteGroup::get_maxSize, &VzSpriteGroup::set_maxSize)
            .field("directAlpha", &VzSpriteGroup::directAlpha)
            .done();
    return info;
}

} // namespace vudizi::group
