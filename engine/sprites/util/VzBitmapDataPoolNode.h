#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapData.h"

namespace vudizi::util {

// A link of the bitmap pool's list; the pool owns the nodes from the head, prev links go back.
class VzBitmapDataPoolNode : public RefCounted {
public:
    Ref<platform::BitmapData> bmd;
    VzBitmapDataPoolNode* prev = nullptr;
    Ref<VzBitmapDataPoolNode> next;

    void construct(Ref<platform::BitmapData> bmd_, VzBitmapDataPoolNode* prev_,
                   Ref<VzBitmapDataPoolNode> next_) {
        bmd = std::move(bmd_);
        prev = prev_;
        next = std::move(next_);
    }
};

} // namespace vudizi::util
