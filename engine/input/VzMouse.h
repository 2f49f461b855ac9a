#pragma once

#include "engine/core/Ref.h"
#include "engine/input/IVzInputManager.h"

namespace platform {
class Sprite;
}

namespace vudizi::input {

// The mouse manager behind VzG::mouse; its cursor lives in the game's input container.
class VzMouse : public RefCounted, public IVzInputManager {
public:
    void construct(const Ref<platform::Sprite>& /*cursorContainer*/) {}

    void reset() override {}
    void update() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override {}
};

} // namespace vudizi::input
