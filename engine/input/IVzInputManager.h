#pragma once

#include "engine/core/IVzDestroyable.h"

namespace vudizi::input {

// What the input front end asks of every input manager.
class IVzInputManager : public util::IVzDestroyable {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

} // namespace vudizi::input
