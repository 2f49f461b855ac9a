/*
 * Names four auto-tiling settings with fixed values from 0 to 3.
 */
#pragma once

namespace vudizi::tile {

enum class VzTilemapAutoTiling { OFF = 0, AUTO = 1, ALT = 2, FULL = 3 };

} // namespace vudizi::tile
