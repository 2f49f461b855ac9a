#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <vector>

namespace vudizi::graphics::frames {

// The positions of one sheet's frames that a prefix names, shared read-only by every animation
// made from them. Counted like any engine object (not across threads): a sprite holds one an animation.
class VzPrefixFrames final : public RefCounted {
public:
    std::vector<int32_t> positions;
};

} // namespace vudizi::graphics::frames
