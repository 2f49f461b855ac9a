#pragma once

#include "kit/ClassInfo.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <vector>

namespace platform {
class TextField;
}

namespace vudizi::system::ui {

// The volume indicator that drops in at the top of the window when the volume or mute
// changes, and stores the setting once it has slid away again.
class VzSoundTray : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    VzSoundTray();
    ~VzSoundTray() override;
    void construct();

    // Shown or sliding away; the game object updates the tray only then.
    bool active = false;

    // Elapsed in milliseconds.
    void update(double elapsedMS);
    void show(bool silent = false);
    void screenCenter();

    [[nodiscard]] const std::vector<Ref<platform::Bitmap>>& bars() const { return _bars; }
    [[nodiscard]] double timer() const { return _timer; }

protected:
    double _timer = 0;
    std::vector<Ref<platform::Bitmap>> _bars;
    int32_t _width = 80;
    double _defaultScale = 2.0;
};

} // namespace vudizi::system::ui
