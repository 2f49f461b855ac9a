#pragma once

#include "engine/sprites/VzTypedSpriteGroup.h"

namespace vudizi::group {

// The common sprite group: a group sprite of plain sprites.
using VzSpriteGroup = VzTypedSpriteGroup<VzSprite>;

} // namespace vudizi::group
