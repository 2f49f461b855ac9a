#pragma once

#include "platform/display/StageDisplayState.h"

namespace platform {

// What the stage asks of the window it sits in.
class StageHost {
public:
    virtual ~StageHost() = default;
    // Applies a display state to the window; returns the state the window is now in.
    virtual StageDisplayState applyDisplayState(StageDisplayState state) = 0;
};

} // namespace platform
