#pragma once

#include "kit/ClassInfo.h"
#include "platform/display/Sprite.h"

namespace vudizi::system::debug {

// The display container of the debugger overlay. Nothing in the system fills it; pointer
// presses inside it belong to the debugger, not to the game.
class VzDebugger : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    VzDebugger() = default;
    ~VzDebugger() override = default;
};

} // namespace vudizi::system::debug
