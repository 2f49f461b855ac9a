#pragma once

namespace platform {

// The system's mouse cursor over the window.
class Mouse {
public:
    static void show();
    static void hide();
    [[nodiscard]] static bool isShown();
};

} // namespace platform
