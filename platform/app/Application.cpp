/*
 * Turns SDL events into stage events and drives the stage one frame at a time. construct has to
 * succeed first, because the event and frame code uses the window and stage it makes without
 * checking them. exec then repeats processEvents and, when the pacer says so, frame. Motion and
 * button events store the stage position through updatePointer before anything is hit tested, and
 * dispatchMouse reads that stored position back. Event targets are held by reference during a
 * dispatch, so a listener may remove them from the stage.
 */
#include "platform/app/Application.h"

#include "platform/display/SoundSystem.h"

#include "kit/Error.h"
#include "kit/Trace.h"
#include "platform/app/KeyMapping.h"
#include "platform/display/AsyncLoader.h"
#include "platform/display/BitmapData.h"
#include "platform/display/FileReference.h"
#include "platform/display/Lib.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/SharedObject.h"
#include "platform/display/Sprite.h"
#include "platform/display/TouchEvent.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace platform {

// A plain pointer that keeps nothing alive: construct sets it and the destructor clears it.
Application* Application::_current = nullptr;

namespace {

// These three tables share the index that buttonIndex returns, as do _buttonDown and _pressTarget:
// 0 left, 1 middle, 2 right. Keep their order the same.
constexpr std::string_view downTypes[3] = {MouseEvent::MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_DOWN,
                                           MouseEvent::RIGHT_MOUSE_DOWN};
constexpr std::string_view upTypes[3] = {MouseEvent::MOUSE_UP, MouseEvent::MIDDLE_MOUSE_UP,
                                         MouseEvent::RIGHT_MOUSE_UP};
constexpr std::string_view clickTypes[3] = {MouseEvent::CLICK, MouseEvent::MIDDLE_CLICK,
                                            MouseEvent::RIGHT_CLICK};

// Other buttons give -1, which handleMouseButton has to drop before it indexes the arrays.
int buttonIndex(uint8_t sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_MIDDLE: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    default: return -1;
    }
}

} // namespace

// Also runs for an application whose construct threw halfway, hence the checks on the stage, the
// root and _sdlStarted.
Application::~Application() {
    SharedObject::flushAll();
    // An application refused because another is running must not clear the running one's pointer.
    if (_current == this) _current = nullptr;
    if (_root && Lib::get_current() == _root) Lib::setCurrent(nullptr);
    _overTarget = nullptr;
    for (auto& t : _pressTarget) t = nullptr;
    _renderer = nullptr;
    // Others may still hold the stage, so it must not keep a host pointer to an application that
    // is gone.
    if (_stage) {
        _stage->setHost(nullptr);
        // Listeners may hold objects that hold the stage; let go of them with the application.
        _stage->removeAllEventListeners();
    }
    _stage = nullptr;
    _root = nullptr;
    _gameInput.stop();
    // The window goes before SDL's video subsystem is shut down below.
    _window = nullptr;
    // SDL counts subsystem starts, so this balances the one successful start in construct and is
    // skipped if that start failed.
    if (_sdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// _current is set after SDL and the window have started, so a failure in either leaves the way
// open for another application.
void Application::construct(const ApplicationConfig& config) {
    if (_current) throw vudizi::Error("An application is already running");
    _config = config;
    (void)Lib::getTimer();
    SharedObject::setCompany(_config.company);
    if (_config.verbose) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_VERBOSE);
    // Has to come before the window is created; "0" keeps SDL from asking an X11 compositor to
    // step aside for it.
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        throw vudizi::Error(std::string("Could not start SDL: ") + SDL_GetError());
    _sdlStarted = true;
    _gameInput.start();
    _window = vudizi::make<Window>(_config.window);
    _current = this;

    _stage = vudizi::make<Stage>(_window->drawableWidth(), _window->drawableHeight());
    _stage->set_color(_config.window.background);
    _stage->set_frameRate(_config.window.frameRate);
    // Asks the window rather than the config, so the stage starts in the mode the window really
    // has.
    _stage->setDisplayStateFromWindow(_window->get_fullscreen() ? StageDisplayState::FULL_SCREEN
                                                                : StageDisplayState::NORMAL);
    _stage->setHost(this);
    int mouseX = 0, mouseY = 0;
    // A pointer already resting over the window sends no motion event, so its position is fetched
    // once here.
    if (SDL_GetMouseFocus() == _window->sdlWindow()) {
        SDL_GetMouseState(&mouseX, &mouseY);
        updatePointer(mouseX, mouseY);
    }
    _root = vudizi::make<Sprite>();
    _root->name = "root1";
    _stage->addChild(_root);
    Lib::setCurrent(_root);
    if (_config.verbose) {
        SDL_LogVerbose(SDL_LOG_CATEGORY_APPLICATION, "%s %s: %s driver, %dx%d window, %s context",
                       _config.name.c_str(), _config.version.c_str(), SDL_GetCurrentVideoDriver(),
                       _window->get_width(), _window->get_height(),
                       std::string(_window->get_renderContextType()).c_str());
    }
}

int Application::exec() {
    _running = true;
    _pacer.restart();
    while (_running) {
        const bool due = _pacer.waitForNextFrame(_stage->get_frameRate());
        processEvents();
        // When no frame is due the turn ends after the events, so input need not wait for the next
        // frame.
        if (!due) continue;
        // A quit among the events just handled ends the loop without another frame.
        if (!_running) break;
        frame();
    }
    SharedObject::flushAll();
    return _exitCode;
}

// Sets flags and returns at once: events still queued in the current processEvents call are
// handled before exec sees the change.
void Application::quit(int exitCode) {
    _exitCode = exitCode;
    _running = false;
}

void Application::processEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
}

void Application::frame() {
    const auto frameStart = std::chrono::steady_clock::now();
    // Sound events (loads done, channels that ended), the asynchronous loads and the save
    // dialogs that finished belong to the update half of the frame, before the stage hears
    // "enterFrame".
    SoundSystem::update();
    AsyncLoader::update();
    FileReference::deliverFinished();
    Event enterFrame(Event::ENTER_FRAME);
    _stage->broadcastEvent(enterFrame);
    // A held frame returns before the render and the swap, so the window keeps its last picture
    // and the time goes to textures.
    if (_stage->takeFrameHeld()) {
        prepareDecodedTextures(frameStart);
        return;
    }
    // Without a GL context the updates and "enterFrame" above have still run; just the drawing is
    // left out.
    if (!_window->hasGLContext()) return;
    _window->makeCurrent();
    const int32_t w = _window->drawableWidth(), h = _window->drawableHeight();
    if (_renderer) {
        _renderer->render(*_stage, w, h);
    } else {
        // With no renderer set, the window is cleared to the stage colour, unpacked from 0xRRGGBB:
        // 0xFF8000 gives red 1.0, green 128/255 and blue 0.
        const uint32_t c = _stage->get_color();
        glViewport(0, 0, w, h);
        glClearColor(static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f,
                     1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    _window->swapBuffers();
}

void Application::prepareDecodedTextures(std::chrono::steady_clock::time_point frameStart) {
    if (!_renderer || !_window->hasGLContext()) {
        // Nothing can be uploaded now, so the decoded pictures are taken until none is left
        // instead of waiting for a texture.
        while (BitmapData::takeDecoded()) {
        }
        return;
    }
    // Strips of about a million pixels: the largest pictures take hundreds of milliseconds to
    // hand to GL whole, and the held frames go on pumping events between them. A held frame draws
    // nothing, so it may work past its share of the frame rate; the time counts from the frame's
    // start, so that the frame that created the screen, long already, starts nothing more.
    static constexpr auto kFrameWork = std::chrono::milliseconds(12);
    static constexpr int kStripPixels = 1 << 20;
    // Checked between steps, not during them, so one slow strip can run past the limit.
    const auto timeIsUp = [frameStart] { return std::chrono::steady_clock::now() - frameStart > kFrameWork; };
    if (timeIsUp()) return;
    _window->makeCurrent();
    // Rows per strip: a picture 4096 wide gets 1048576 / 4096 = 256. The inner max avoids dividing
    // by a zero width, and the outer one keeps at least one row for very wide pictures.
    const auto stripRows = [](const BitmapData& bitmap) {
        return std::max(1, kStripPixels / std::max(1, bitmap.width()));
    };
    // The storage of the pictures still decoding first, the largest first: the last picture to
    // be decoded is the largest, and its storage then no longer waits for it.
    const BitmapData* reserved = nullptr;
    while (BitmapData* bitmap = BitmapData::nextDecodingWithoutStorage()) {
        // The same picture twice in a row means the last call made no progress. Going on would use
        // up the time and not reach the decoded pictures below.
        if (bitmap == reserved) break; // a renderer that makes no storage ahead
        reserved = bitmap;
        (void)_renderer->prepareTexture(*bitmap, stripRows(*bitmap));
        if (timeIsUp()) return;
    }
    // Each picture is repeated strip by strip until prepareTexture returns true. At 256 rows a
    // strip, a 4096 by 4096 picture needs 16 strips, which may spread over several held frames.
    while (BitmapData* bitmap = BitmapData::nextDecoded()) {
        while (!_renderer->prepareTexture(*bitmap, stripRows(*bitmap)))
            if (timeIsUp()) return;
        if (timeIsUp()) return;
    }
}

void Application::handleEvent(const SDL_Event& event) {
    // The game input sees each event first, and one it claims goes no further.
    if (_gameInput.handleEvent(event)) return;
    switch (event.type) {
    case SDL_QUIT: quit(0); break;
    case SDL_WINDOWEVENT:
        if (event.window.windowID == _window->id()) handleWindowEvent(event.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Window id 0 means SDL had no window with keyboard focus; such keys are accepted, those
        // of other windows are not.
        if (event.key.windowID != 0 && event.key.windowID != _window->id()) break;
        KeyboardEvent key = KeyMapping::toEvent(event.key);
        InteractiveObject* focus = _stage->get_focus();
        // Keys go to the focused object, or to the stage when nothing has focus.
        const vudizi::Ref<InteractiveObject> target(focus ? focus
                                                          : static_cast<InteractiveObject*>(_stage.get()));
        target->dispatchEvent(key);
        break;
    }
    case SDL_MOUSEMOTION: {
        updatePointer(event.motion.x, event.motion.y);
        const vudizi::Ref<InteractiveObject> target(
            _stage->pointerTargetAt(_stage->mouseStageX(), _stage->mouseStageY()));
        // Moving from one object to another sends out to the old, over to the new, then move to
        // the new. The local references keep both alive even if a listener changes _overTarget.
        if (target != _overTarget) {
            const vudizi::Ref<InteractiveObject> old = _overTarget;
            _overTarget = target;
            if (old) dispatchMouse(MouseEvent::MOUSE_OUT, old.get());
            dispatchMouse(MouseEvent::MOUSE_OVER, target.get());
        }
        dispatchMouse(MouseEvent::MOUSE_MOVE, target.get());
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: handleMouseButton(event.button); break;
    case SDL_MOUSEWHEEL: {
        int32_t delta = event.wheel.y;
        // SDL negates the amounts of a flipped wheel; this undoes it, so -1 becomes 1.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
        // A purely horizontal scroll has y 0 and sends nothing.
        if (delta == 0) break;
        dispatchMouse(MouseEvent::MOUSE_WHEEL,
                      _stage->pointerTargetAt(_stage->mouseStageX(), _stage->mouseStageY()), delta);
        break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: handleFinger(event.tfinger); break;
    default: break;
    }
}

void Application::handleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED: setActive(true); break;
    case SDL_WINDOWEVENT_FOCUS_LOST: setActive(false); break;
    // SDL can report one resize with both events; syncStageSize finds the size unchanged the
    // second time, so listeners hear it once.
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED: syncStageSize(true); break;
    case SDL_WINDOWEVENT_LEAVE: {
        // Forgotten without a mouse out event, so coming back over the same object sends mouse
        // over again.
        _overTarget = nullptr;
        Event leave(Event::MOUSE_LEAVE);
        _stage->dispatchEvent(leave);
        break;
    }
    case SDL_WINDOWEVENT_CLOSE: quit(0); break;
    default: break;
    }
}

void Application::setActive(bool active) {
    // Repeated focus reports are dropped. _active starts false, so the first focus gain does send
    // the activate event.
    if (active == _active) return;
    _active = active;
    Event e(active ? Event::ACTIVATE : Event::DEACTIVATE);
    _stage->broadcastEvent(e);
}

void Application::syncStageSize(bool dispatch) {
    const int32_t w = _window->drawableWidth(), h = _window->drawableHeight();
    const bool fullscreen = _window->get_fullscreen();
    // Done before the size check, so a window that left full screen by itself corrects the stage
    // even when its size is the same.
    if (!fullscreen) _stage->setDisplayStateFromWindow(StageDisplayState::NORMAL);
    if (w == _stage->get_stageWidth() && h == _stage->get_stageHeight()) return;
    _stage->setStageSize(w, h);
    if (!dispatch) return;
    Event resize(Event::RESIZE);
    _stage->dispatchEvent(resize);
}

// Returns the state actually reached: normal if the window did not go full screen, full screen if
// it would not leave it, otherwise the state asked for.
StageDisplayState Application::applyDisplayState(StageDisplayState state) {
    const bool full = _window->set_fullscreen(state != StageDisplayState::NORMAL);
    if (!full) return StageDisplayState::NORMAL;
    return state == StageDisplayState::NORMAL ? StageDisplayState::FULL_SCREEN : state;
}

// SDL gives the mouse in window units while the stage counts drawable pixels. With a window 800
// wide and 1600 pixels to draw, x 100 becomes 200. A zero-sized window uses a factor of 1 to avoid
// dividing by zero.
void Application::updatePointer(int32_t windowX, int32_t windowY) {
    const int32_t ww = _window->get_width(), wh = _window->get_height();
    const double sx = ww > 0 ? static_cast<double>(_window->drawableWidth()) / ww : 1.0;
    const double sy = wh > 0 ? static_cast<double>(_window->drawableHeight()) / wh : 1.0;
    _stage->setMousePosition(windowX * sx, windowY * sy);
}

void Application::dispatchMouse(std::string_view type, InteractiveObject* target, int32_t delta) {
    // With no object given, the stage itself gets the event.
    if (!target) target = _stage.get();
    const vudizi::Ref<InteractiveObject> hold(target);
    const double x = _stage->mouseStageX(), y = _stage->mouseStageY();
    const Point local = target->globalToLocal({x, y});
    const SDL_Keymod mod = SDL_GetModState();
    // _buttonDown[0] is the left button whatever the event's type. handleMouseButton updates it
    // before dispatching, so a left press reports true and its release false.
    MouseEvent e(type, true, false, local.x, local.y, nullptr, (mod & KMOD_CTRL) != 0, (mod & KMOD_ALT) != 0,
                 (mod & KMOD_SHIFT) != 0, _buttonDown[0], delta);
    e.stageX = x;
    e.stageY = y;
    target->dispatchEvent(e);
}

void Application::handleMouseButton(const SDL_MouseButtonEvent& e) {
    const int i = buttonIndex(e.button);
    if (i < 0) return;
    updatePointer(e.x, e.y);
    const vudizi::Ref<InteractiveObject> target(
        _stage->pointerTargetAt(_stage->mouseStageX(), _stage->mouseStageY()));
    if (e.type == SDL_MOUSEBUTTONDOWN) {
        _buttonDown[i] = true;
        _pressTarget[i] = target;
        dispatchMouse(downTypes[i], target.get());
        return;
    }
    _buttonDown[i] = false;
    dispatchMouse(upTypes[i], target.get());
    // A click needs press and release on the same object: down on A and up on B gives no click.
    // The press is forgotten before the click's listeners run.
    const vudizi::Ref<InteractiveObject> pressed = std::move(_pressTarget[i]);
    _pressTarget[i] = nullptr;
    if (pressed && pressed == target) dispatchMouse(clickTypes[i], target.get());
}

void Application::handleFinger(const SDL_TouchFingerEvent& e) {
    int32_t id;
    const auto found = _touchIds.find(e.fingerId);
    if (found != _touchIds.end()) {
        id = found->second;
    } else {
        // Moves and releases of a finger whose start was not seen are ignored.
        if (e.type != SDL_FINGERDOWN) return;
        id = _nextTouchId++;
        if (_nextTouchId < 0) _nextTouchId = 0;
        _touchIds.emplace(e.fingerId, id);
    }
    // Counted after a new finger is added and before a lifted one is erased, so a lone finger is
    // primary from its begin to its end.
    const bool primary = _touchIds.size() == 1;
    if (e.type == SDL_FINGERUP) _touchIds.erase(e.fingerId);
    // SDL gives finger positions as fractions of the window: 0.25 on a stage 1280 wide is 320.
    const double x = static_cast<double>(e.x) * _stage->get_stageWidth();
    const double y = static_cast<double>(e.y) * _stage->get_stageHeight();
    const std::string_view type = e.type == SDL_FINGERDOWN ? TouchEvent::TOUCH_BEGIN
                                  : e.type == SDL_FINGERUP ? TouchEvent::TOUCH_END
                                                           : TouchEvent::TOUCH_MOVE;
    const vudizi::Ref<InteractiveObject> target(_stage->pointerTargetAt(x, y));
    const Point local = target->globalToLocal({x, y});
    TouchEvent touch(type, true, false, id, primary, local.x, local.y, e.pressure);
    touch.stageX = x;
    touch.stageY = y;
    target->dispatchEvent(touch);
}

} // namespace platform
