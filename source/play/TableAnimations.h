#pragma once

#include "kit/Ref.h"
#include "source/play/CharacterTable.h"

#include <span>
#include <string_view>

namespace vudizi::animation {
class VzAnimationController;
}
namespace vudizi::graphics::frames {
class VzAtlasFrames;
}

namespace game {

// Turns entries of the character table into atlases and animations on a sprite.
class TableAnimations {
public:
    // The atlas "images/<key>" of the library (none when empty), read in the given form.
    [[nodiscard]] static vudizi::Ref<vudizi::graphics::frames::VzAtlasFrames>
    loadAtlas(std::string_view key, std::string_view library,
              table::AtlasKind kind = table::AtlasKind::SPARROW);

    // Registers the animations, in order, that belong on the given side of the stage.
    static void add(vudizi::animation::VzAnimationController& controller,
                    std::span<const table::AnimationEntry> animations, bool isPlayer = false);
};

} // namespace game
