#pragma once

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object without children or pointer interaction, for drawn content.
class Shape : public DisplayObject {
public:
    ~Shape() override = default;
};

} // namespace platform
