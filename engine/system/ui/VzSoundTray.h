#pragma once

#include "engine/core/ClassInfo.h"
#include "platform/display/Sprite.h"

namespace vudizi::system::ui {

// The volume indicator that drops in at the top of the window.
class VzSoundTray : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    bool active = false;

    // Animates and hides the tray; elapsed in milliseconds.
    void update(double /*elapsedMS*/) {}
    void screenCenter() {}
};

} // namespace vudizi::system::ui
