#pragma once

#include "engine/core/Ref.h"

namespace platform {

// A filter in a display object's `filters` list.
class BitmapFilter : public vudizi::RefCounted {
public:
    ~BitmapFilter() override = default;
};

} // namespace platform
