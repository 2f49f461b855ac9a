#pragma once

#include "platform/app/Window.h"

#include <cstdint>
#include <vector>

namespace game {

// The application window as the script host moves and sizes it. The game's own is
// ApplicationWindow; tests put a window of their own in its place.
class ModchartWindow {
public:
    using DisplayMode = platform::Window::DisplayMode;
    using DisplayBounds = platform::Window::DisplayBounds;

    virtual ~ModchartWindow() = default;

    [[nodiscard]] virtual int32_t x() const = 0;
    [[nodiscard]] virtual int32_t y() const = 0;
    [[nodiscard]] virtual int32_t width() const = 0;
    [[nodiscard]] virtual int32_t height() const = 0;
    virtual void move(int32_t x, int32_t y) = 0;
    virtual void resize(int32_t width, int32_t height) = 0;
    // The current mode of the display that shows the window.
    [[nodiscard]] virtual DisplayMode displayMode() const = 0;
    // Every connected display, in screen coordinates.
    [[nodiscard]] virtual std::vector<DisplayBounds> displays() const = 0;
};

} // namespace game
