/*
 * Turns entries of the character table into engine objects. Loading picks one of two atlas readers
 * by the entry's kind, and registering walks the animations in table order, skipping those for the
 * other side. Neither step keeps state here; the results live in the returned atlas and the
 * caller's controller.
 */
#include "source/play/TableAnimations.h"

#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/sprites/animation/VzAnimationController.h"
#include "source/rhythm/Paths.h"

#include <string>
#include <vector>

namespace game {

namespace {

bool belongsOnSide(const table::AnimationEntry& animation, bool isPlayer) {
    switch (animation.side) {
    case table::Side::BOTH: return true;
    case table::Side::PLAYER: return isPlayer;
    case table::Side::OPPONENT: return !isPlayer;
    }
    // Only a value outside the three enumerators gets here; it counts as belonging to both sides.
    return true;
}

} // namespace

vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>
TableAnimations::loadAtlas(std::string_view key, std::string_view library, table::AtlasKind kind) {
    // An empty name takes the default-constructed library instead of a library named by an empty
    // string.
    const Paths::Library lib = library.empty() ? Paths::Library() : Paths::Library(library);
    if (kind == table::AtlasKind::PACKER) return Paths::getPackerAtlas(key, lib);
    return Paths::getSparrowAtlas(key, lib);
}

void TableAnimations::add(vudizi::animation::VzAnimationController& controller,
                          std::span<const table::AnimationEntry> animations, bool isPlayer) {
    for (const table::AnimationEntry& a : animations) {
        if (!belongsOnSide(a, isPlayer)) continue;
        const std::string name(a.name);
        const std::string prefix(a.prefix);
        if (a.byIndices)
            controller.addByIndices(name, prefix, std::vector<int32_t>(a.indices.begin(), a.indices.end()),
                                    "", a.frameRate, a.looped);
        else
            controller.addByPrefix(name, prefix, a.frameRate, a.looped);
    }
}

} // namespace game
