/*
 * Names the two kinds of batch, passed in by each item's constructor.
 */
#pragma once

namespace vudizi::graphics::tile {

enum class VzDrawItemType { TILES, TRIANGLES };

} // namespace vudizi::graphics::tile
