#pragma once

#include "kit/Ref.h"
#include "platform/app/WindowAttributes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;

namespace platform {

// The application's one window and its GL context. Sizes are in screen coordinates; the
// drawable size is in pixels (they differ on high-density screens).
class Window : public vudizi::RefCounted {
public:
    struct DisplayMode {
        int32_t width = 0;
        int32_t height = 0;
        // In hertz; 0 when the display does not say.
        int32_t refreshRate = 0;
    };
    // A display's place and size in screen coordinates, the coordinates of window positions.
    struct DisplayBounds {
        int32_t x = 0;
        int32_t y = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    Window() = default;
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Throws vudizi::Error when the window or its requested context cannot be made. SDL's
    // dummy driver has no GL: there the window is made without a context.
    void construct(const WindowAttributes& attributes);

    [[nodiscard]] std::string get_title() const;
    void set_title(std::string_view title);
    [[nodiscard]] int32_t get_x() const;
    [[nodiscard]] int32_t get_y() const;
    void move(int32_t x, int32_t y);
    [[nodiscard]] int32_t get_width() const;
    [[nodiscard]] int32_t get_height() const;
    void resize(int32_t width, int32_t height);
    // The current mode of the display that shows the window (all 0 when it cannot be read).
    [[nodiscard]] DisplayMode get_displayMode() const;
    // Every connected display.
    [[nodiscard]] static std::vector<DisplayBounds> displayBounds();
    [[nodiscard]] bool get_fullscreen() const;
    bool set_fullscreen(bool value);
    [[nodiscard]] bool get_focused() const;
    // A message box over the window; without a message, the window asks for attention.
    void alert(std::string_view message = {}, std::string_view title = {});
    // "opengl" with a hardware context, "software" without one.
    [[nodiscard]] std::string_view get_renderContextType() const { return _gl ? "opengl" : "software"; }

    [[nodiscard]] int32_t drawableWidth() const;
    [[nodiscard]] int32_t drawableHeight() const;
    [[nodiscard]] bool hasGLContext() const { return _gl != nullptr; }
    void makeCurrent();
    void swapBuffers();
    [[nodiscard]] SDL_Window* sdlWindow() const { return _window; }
    [[nodiscard]] uint32_t id() const { return _id; }

private:
    SDL_Window* _window = nullptr;
    void* _gl = nullptr; // the SDL_GLContext
    uint32_t _id = 0;
};

} // namespace platform
