#include "engine/core/VzTilemapCollider.h"

#include "kit/Error.h"

namespace vudizi::tile {

bool VzTilemapCollider::overlapsWithCallback(VzObject*, OverlapCallback, bool, const Ref<math::VzPoint>&) {
    throw Error("overlapsWithCallback must be implemented");
}

VzTilemapCollider* VzTilemapCollider::of(VzBasic* basic) {
    // The tag alone is not trusted: anything may set it, and an object tagged so without a tile
    // map behind it is tested as the box it is.
    if (!basic || basic->vudiziType != TILEMAP) return nullptr;
    return dynamic_cast<VzTilemapCollider*>(basic);
}

} // namespace vudizi::tile
