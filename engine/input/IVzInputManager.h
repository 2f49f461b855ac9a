#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"

namespace vudizi::input {

// What the input front end drives: once per step, at state switches and on focus changes.
// RefCounted is a virtual base so a manager can also be a pointer (the mouse).
class IVzInputManager : public virtual RefCounted, public util::IVzDestroyable {
public:
    virtual void reset() = 0;
    virtual void update() = 0;
    virtual void onFocus() = 0;
    virtual void onFocusLost() = 0;
};

} // namespace vudizi::input
