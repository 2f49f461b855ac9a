#pragma once

#include "kit/Ref.h"
#include "platform/app/ApplicationConfig.h"
#include "platform/app/FramePacer.h"
#include "platform/app/GameInputFeed.h"
#include "platform/app/StageRenderer.h"
#include "platform/app/Window.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/StageHost.h"

#include <chrono>
#include <cstdint>
#include <unordered_map>

union SDL_Event;
struct SDL_WindowEvent;
struct SDL_MouseButtonEvent;
struct SDL_TouchFingerEvent;

namespace platform {

class InteractiveObject;

// The running program: SDL, the window with its GL context, the stage and the event loop.
// Each frame, paced at the stage's frameRate, handles the window's pending events (keyboard,
// mouse, touch, focus, resize: each becomes the display kit's event on the stage), delivers the
// asynchronous loads that finished, broadcasts "enterFrame", has the renderer draw the stage and
// swaps the buffers. The stage's first child is the root clip that Lib::get_current returns. At
// exit every open SharedObject is flushed.
class Application : public vudizi::RefCounted, private StageHost {
public:
    Application() = default;
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Throws vudizi::Error when SDL or the window cannot start. One application at a time.
    void construct(const ApplicationConfig& config);

    [[nodiscard]] static Application* get_current() { return _current; }
    [[nodiscard]] const ApplicationConfig& get_config() const { return _config; }
    [[nodiscard]] const vudizi::Ref<Window>& get_window() const { return _window; }
    [[nodiscard]] const vudizi::Ref<Stage>& get_stage() const { return _stage; }
    [[nodiscard]] const vudizi::Ref<Sprite>& get_root() const { return _root; }
    void setRenderer(const vudizi::Ref<StageRenderer>& renderer) { _renderer = renderer; }

    // Runs frames until quit or the window closes; returns the exit code.
    int exec();
    void quit(int exitCode = 0);
    [[nodiscard]] bool isRunning() const { return _running; }

    // One turn of the loop without waiting: the pending events, then one frame. For callers that
    // drive the loop themselves (tests, tools).
    void processEvents();
    void frame();
    // Turns one SDL event into the stage's events.
    void handleEvent(const SDL_Event& event);

private:
    StageDisplayState applyDisplayState(StageDisplayState state) override;
    void handleWindowEvent(const SDL_WindowEvent& e);
    void handleMouseButton(const SDL_MouseButtonEvent& e);
    void updatePointer(int32_t windowX, int32_t windowY);
    void dispatchMouse(std::string_view type, InteractiveObject* target, int32_t delta = 0);
    void handleFinger(const SDL_TouchFingerEvent& e);
    void syncStageSize(bool dispatch);
    void setActive(bool active);
    // A held frame's work, while the frame begun at frameStart is short: the storage of the
    // textures of pictures still decoding, then the textures of those decoded, handed to GL.
    void prepareDecodedTextures(std::chrono::steady_clock::time_point frameStart);

    static Application* _current;
    ApplicationConfig _config;
    vudizi::Ref<Window> _window;
    vudizi::Ref<Stage> _stage;
    vudizi::Ref<Sprite> _root;
    vudizi::Ref<StageRenderer> _renderer;
    FramePacer _pacer;
    GameInputFeed _gameInput;
    bool _sdlStarted = false;
    bool _running = false;
    bool _active = false;
    int _exitCode = 0;
    bool _buttonDown[3] = {false, false, false};
    vudizi::Ref<InteractiveObject> _pressTarget[3];
    vudizi::Ref<InteractiveObject> _overTarget;
    std::unordered_map<int64_t, int32_t> _touchIds;
    int32_t _nextTouchId = 0;
};

} // namespace platform
