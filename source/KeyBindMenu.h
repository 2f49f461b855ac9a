#pragma once

#include "kit/ClassInfo.h"
#include "engine/core/VzSubState.h"

namespace game {

// The substate over the options menu in which the player rebinds the four lane keys.
class KeyBindMenu : public vudizi::VzSubState {
    VZ_CLASS_INFO()
public:
    KeyBindMenu() = default;
    ~KeyBindMenu() override = default;
};

} // namespace game
