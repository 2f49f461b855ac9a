#pragma once

#include "engine/core/Ref.h"
#include "engine/input/IVzInputManager.h"

namespace vudizi::input {

// The touch manager behind VzG::touches.
class VzTouchManager : public RefCounted, public IVzInputManager {
public:
    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

} // namespace vudizi::input
