#pragma once

#include "platform/display/DisplayObject.h"

namespace platform {

// A display object that can be the target of pointer events and hold the keyboard focus.
class InteractiveObject : public DisplayObject {
public:
    ~InteractiveObject() override = default;

    // False makes the pointer pass through the object's own content.
    bool mouseEnabled = true;

    [[nodiscard]] InteractiveObject* asInteractive() override { return this; }
};

} // namespace platform
