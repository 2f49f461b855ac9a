#pragma once

#include "kit/Ref.h"

namespace platform {

// A display filter. The display list only carries filters; whoever draws applies them.
class BitmapFilter : public vudizi::RefCounted {
public:
    ~BitmapFilter() override = default;
};

} // namespace platform
