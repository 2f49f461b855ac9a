#pragma once

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

// The basic container that programs derive their own display objects from.
class Sprite : public DisplayObjectContainer {
public:
    ~Sprite() override = default;
};

} // namespace platform
