/*
 * Creates the application's SDL window, with an OpenGL 3.3 core context when one is asked for and
 * the video driver has GL, and passes later queries and changes on to SDL. construct() comes
 * first, since most methods hand _window straight to SDL. Whether _gl is set decides the rest:
 * without a context, the drawable size falls back to the window size, and makeCurrent() and
 * swapBuffers() do nothing.
 */
#include "platform/app/Window.h"

#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/app/MessageBox.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string>
#include <vector>

namespace platform {

namespace {

// SDL returns a null driver name while video is not initialised; that counts as not being the
// dummy driver.
bool driverHasNoGL() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && SDL_strcmp(driver, "dummy") == 0;
}

} // namespace

// The context goes before the window it was made for. Both tests matter because construct() can
// throw after making the window but not the context, or may never have run.
Window::~Window() {
    if (_gl) SDL_GL_DeleteContext(_gl);
    if (_window) SDL_DestroyWindow(_window);
}

void Window::construct(const WindowAttributes& a) {
    const bool gl = a.hardware && !driverHasNoGL();
    Uint32 flags = 0;
    if (gl) flags |= SDL_WINDOW_OPENGL;
    if (a.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (a.borderless) flags |= SDL_WINDOW_BORDERLESS;
    if (a.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (a.allowHighDPI) flags |= SDL_WINDOW_ALLOW_HIGHDPI;
    if (a.alwaysOnTop) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
    flags |= a.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    // SDL chooses the window's pixel format when it creates the window, so these attributes must
    // be set before SDL_CreateWindow().
    if (gl) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, a.depthBuffer ? 24 : 0);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, a.stencilBuffer ? 8 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, a.antialiasing > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, a.antialiasing);
    }
    // Any negative coordinate centres the window on that axis, not just -1. move() has no such
    // rule and passes negative positions on.
    const int x = a.x < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : a.x;
    const int y = a.y < 0 ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : a.y;
    _window = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
    if (!_window && gl && a.antialiasing > 0) {
        // A server without a multisampled visual refuses the whole window; one without
        // multisampling is still a window to play in.
        vudizi::trace("The window cannot have " + std::to_string(a.antialiasing) + "x multisampling (" +
                      SDL_GetError() + "): it is made without");
        // The attributes stay set in SDL until changed, so the second attempt would ask for
        // multisampling again without this reset.
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        _window = SDL_CreateWindow(a.title.c_str(), x, y, a.width, a.height, flags);
    }
    if (!_window) throw vudizi::Error(std::string("Could not create the window: ") + SDL_GetError());
    _id = SDL_GetWindowID(_window);
    // Without GL, _gl stays null, which the other methods read as software mode.
    if (!gl) return;
    _gl = SDL_GL_CreateContext(_window);
    if (!_gl) throw vudizi::Error(std::string("Could not create the OpenGL context: ") + SDL_GetError());
    // Some servers refuse to change the interval; the loop paces frames itself either way.
    SDL_GL_SetSwapInterval(a.vsync ? 1 : 0);
    // Splits 0xRRGGBB into channels from 0 to 1: 0x336699 gives 51/255 = 0.2, 102/255 = 0.4 and
    // 153/255 = 0.6.
    const float r = static_cast<float>((a.background >> 16) & 0xFF) / 255.0f;
    const float g = static_cast<float>((a.background >> 8) & 0xFF) / 255.0f;
    const float b = static_cast<float>(a.background & 0xFF) / 255.0f;
    glClearColor(r, g, b, 1.0f);
    // Clearing and swapping once puts the background colour in the window before the first frame
    // is drawn.
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(_window);
}

std::string Window::get_title() const { return SDL_GetWindowTitle(_window); }

// A string_view need not end in a zero, which SDL expects, hence the copy.
void Window::set_title(std::string_view title) { SDL_SetWindowTitle(_window, std::string(title).c_str()); }

int32_t Window::get_x() const {
    int x = 0;
    SDL_GetWindowPosition(_window, &x, nullptr);
    return x;
}

int32_t Window::get_y() const {
    int y = 0;
    SDL_GetWindowPosition(_window, nullptr, &y);
    return y;
}

void Window::move(int32_t x, int32_t y) { SDL_SetWindowPosition(_window, x, y); }

int32_t Window::get_width() const {
    int w = 0;
    SDL_GetWindowSize(_window, &w, nullptr);
    return w;
}

int32_t Window::get_height() const {
    int h = 0;
    SDL_GetWindowSize(_window, nullptr, &h);
    return h;
}

// One bad dimension cancels the whole request: 800 by 0 leaves the width unchanged too.
void Window::resize(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return;
    SDL_SetWindowSize(_window, width, height);
}

// Follows the window, so the answer can change when it is moved to another display. Before
// construct(), or when SDL reports an error, the zeros of a default DisplayMode are returned.
Window::DisplayMode Window::get_displayMode() const {
    DisplayMode mode;
    const int index = _window ? SDL_GetWindowDisplayIndex(_window) : -1;
    SDL_DisplayMode current;
    if (index < 0 || SDL_GetCurrentDisplayMode(index, &current) != 0) return mode;
    mode.width = current.w;
    mode.height = current.h;
    mode.refreshRate = current.refresh_rate;
    return mode;
}

// A display whose bounds cannot be read is skipped, so a position in the result need not equal
// SDL's display index. An error from the count is negative and gives an empty list.
std::vector<Window::DisplayBounds> Window::displayBounds() {
    std::vector<DisplayBounds> out;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect rect;
        if (SDL_GetDisplayBounds(i, &rect) != 0) continue;
        out.push_back({rect.x, rect.y, rect.w, rect.h});
    }
    return out;
}

bool Window::get_fullscreen() const {
    return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

// Returns the state read back from the window flags instead of echoing the value, so a refused
// change shows up in the result.
bool Window::set_fullscreen(bool value) {
    SDL_SetWindowFullscreen(_window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    return get_fullscreen();
}

bool Window::get_focused() const { return (SDL_GetWindowFlags(_window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// An empty message flashes the window until it gets focus, and the title is then unused. Otherwise
// the text is fitted to the screen and shown in a box that holds up the caller until it is
// dismissed.
void Window::alert(std::string_view message, std::string_view title) {
    if (message.empty()) {
        SDL_FlashWindow(_window, SDL_FLASH_UNTIL_FOCUSED);
        return;
    }
    // The dummy and offscreen drivers have no screen on which someone could dismiss a box, so the
    // text goes to the log and the call returns at once.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) {
        SDL_Log("%s: %s", std::string(title).c_str(), std::string(message).c_str());
        return;
    }
    const std::string text = fitMessageToScreen(message, messageScreenWidth(_window));
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, std::string(title).c_str(), text.c_str(), _window);
}

// On a display scaled by two with high DPI allowed, a window 1280 wide has 2560 drawable pixels.
// Without a context the window size, 1280, is returned.
int32_t Window::drawableWidth() const {
    int w = 0;
    if (_gl)
        SDL_GL_GetDrawableSize(_window, &w, nullptr);
    else
        SDL_GetWindowSize(_window, &w, nullptr);
    return w;
}

int32_t Window::drawableHeight() const {
    int h = 0;
    if (_gl)
        SDL_GL_GetDrawableSize(_window, nullptr, &h);
    else
        SDL_GetWindowSize(_window, nullptr, &h);
    return h;
}

// GL calls act on the calling thread's current context, so this has to come before drawing if
// another context may have been made current.
void Window::makeCurrent() {
    if (_gl) SDL_GL_MakeCurrent(_window, _gl);
}

// Shows what was drawn to the back buffer, so it belongs after the frame's last GL call.
void Window::swapBuffers() {
    if (_gl) SDL_GL_SwapWindow(_window);
}

} // namespace platform
