#pragma once

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"

#include <functional>

namespace vudizi::tile {

// What the object collision code needs of a tile map, whatever its tile class: the per-tile
// overlap test, which runs a separation or touching routine against each tile an object meets.
// Every tile map derives from it, so VzObject reaches the test without knowing the tile class.
class VzTilemapCollider : public VzObject {
public:
    using OverlapCallback = std::function<bool(VzObject*, VzObject*)>;

    // Tells whether the object overlaps a colliding tile, at the given position when there is
    // one. With a callback, the result is whether it was true for any tile met; flip hands the
    // object to it first and the tile second.
    virtual bool overlapsWithCallback(VzObject* object, OverlapCallback callback = nullptr,
                                      bool flipCallbackParams = false,
                                      const Ref<math::VzPoint>& position = nullptr);

    // The tile map behind an object tagged as one, or null.
    [[nodiscard]] static VzTilemapCollider* of(VzBasic* basic);
};

} // namespace vudizi::tile
