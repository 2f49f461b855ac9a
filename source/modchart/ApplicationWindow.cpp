/*
 * Forwards window reads and changes to the current application's window, which current() looks up
 * afresh for each call, so no pointer is kept from one call to the next.
 */
#include "source/modchart/ApplicationWindow.h"

#include "platform/app/Application.h"

namespace game {

namespace {

// Null when no application is running or it has no window, so callers test the result before using
// it.
platform::Window* current() {
    platform::Application* application = platform::Application::get_current();
    return application ? application->get_window().get() : nullptr;
}

} // namespace

int32_t ApplicationWindow::x() const { return current() ? current()->get_x() : 0; }

int32_t ApplicationWindow::y() const { return current() ? current()->get_y() : 0; }

int32_t ApplicationWindow::width() const { return current() ? current()->get_width() : 0; }

int32_t ApplicationWindow::height() const { return current() ? current()->get_height() : 0; }

void ApplicationWindow::move(int32_t x, int32_t y) {
    if (platform::Window* window = current()) window->move(x, y);
}

void ApplicationWindow::resize(int32_t width, int32_t height) {
    if (platform::Window* window = current()) window->resize(width, height);
}

ModchartWindow::DisplayMode ApplicationWindow::displayMode() const {
    return current() ? current()->get_displayMode() : DisplayMode{};
}

std::vector<ModchartWindow::DisplayBounds> ApplicationWindow::displays() const {
    // displayBounds is static; the window only decides whether the displays are reported or the
    // list stays empty.
    return current() ? platform::Window::displayBounds() : std::vector<DisplayBounds>{};
}

} // namespace game
