#pragma once

#include <cstdint>
#include <string>

namespace platform {

// How the application's window is made. x and y of -1 centre the window on the screen.
struct WindowAttributes {
    std::string title;
    int32_t x = -1;
    int32_t y = -1;
    int32_t width = 1280;
    int32_t height = 720;
    bool resizable = true;
    bool fullscreen = false;
    bool borderless = false;
    bool hidden = false;
    bool allowHighDPI = false;
    bool alwaysOnTop = false;
    // A hardware (OpenGL) context; without it the window gets no context (headless logic runs).
    bool hardware = true;
    bool depthBuffer = true;
    bool stencilBuffer = true;
    bool vsync = false;
    int32_t antialiasing = 0;
    // 0xRRGGBB.
    uint32_t background = 0x000000;
    // The stage's frame rate at start.
    double frameRate = 60;
};

} // namespace platform
