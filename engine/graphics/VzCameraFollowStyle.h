/*
 * Lists the ways a camera can follow what it tracks.
 */
#pragma once

namespace vudizi {

enum class VzCameraFollowStyle { LOCKON, PLATFORMER, TOPDOWN, TOPDOWN_TIGHT, SCREEN_BY_SCREEN, NO_DEAD_ZONE };

} // namespace vudizi
