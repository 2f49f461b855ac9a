#pragma once

#include "engine/core/VzRenderMethod.h"
#include "kit/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {
class DisplayObject;
class Stage;
} // namespace platform

namespace vudizi {
class VzBasic;
class VzCamera;
class VzGame;
class VzObject;
class VzSprite;
class VzState;
namespace graphics::postprocess {
class PostProcess;
}
namespace math {
class VzRect;
class VzRandom;
} // namespace math
namespace util {
class VzSave;
} // namespace util
namespace input {
class VzKeyboard;
class VzMouse;
class VzSwipe;
class VzTouchManager;
class VzGamepadManager;
} // namespace input
namespace system {
class VzVersion;
namespace scaleModes {
class BaseScaleMode;
}
namespace frontEnds {
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class LogFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class WatchFrontEnd;
} // namespace frontEnds
} // namespace system

// The engine's static facade: engine-wide values, every front end and input manager, and the
// few engine-wide operations. staticInit() sets the statics up in their declared order; the
// game object's construction runs init(), and every game reset runs reset(). Declared here, below
// everything that reads it; defined in game/VzG.cpp, above the managers and front ends it creates.
class VzG {
public:
    using OverlapCallback = std::function<void(VzBasic*, VzBasic*)>;
    using ProcessCallback = std::function<bool(VzBasic*, VzBasic*)>;

    static bool autoPause;
    static bool fixedTimestep;
    static double timeScale;
    static int32_t worldDivisions;
    static Ref<VzCamera> camera;
    static Ref<system::VzVersion> VERSION;
    static Ref<VzGame> game;
    // Write through set_updateFramerate / set_drawFramerate.
    static int32_t updateFramerate;
    static int32_t drawFramerate;
    static VzRenderMethod renderMethod;
    static bool renderBlit;
    static bool renderTile;
    static double elapsed;
    static double maxElapsed;
    static int32_t width;
    static int32_t height;
    // Write through set_scaleMode.
    static Ref<system::scaleModes::BaseScaleMode> scaleMode;
    static Ref<math::VzRect> worldBounds;
    static Ref<util::VzSave> save;
    static Ref<math::VzRandom> random;
    // Write through set_mouse.
    static Ref<input::VzMouse> mouse;
    static Ref<input::VzTouchManager> touches;
    static std::vector<Ref<input::VzSwipe>> swipes;
    static Ref<input::VzKeyboard> keys;
    static Ref<input::VzGamepadManager> gamepads;
    static Ref<system::frontEnds::InputFrontEnd> inputs;
    static Ref<system::frontEnds::ConsoleFrontEnd> console;
    static Ref<system::frontEnds::LogFrontEnd> log;
    static Ref<system::frontEnds::BitmapLogFrontEnd> bitmapLog;
    static Ref<system::frontEnds::WatchFrontEnd> watch;
    static Ref<system::frontEnds::DebuggerFrontEnd> debugger;
    static Ref<system::frontEnds::VCRFrontEnd> vcr;
    static Ref<system::frontEnds::BitmapFrontEnd> bitmap;
    static Ref<system::frontEnds::CameraFrontEnd> cameras;
    static Ref<system::frontEnds::PluginFrontEnd> plugins;
    static int32_t initialWidth;
    static int32_t initialHeight;
    static double initialZoom;
    static Ref<system::frontEnds::SoundFrontEnd> sound;
    static Ref<system::frontEnds::SignalFrontEnd> signals;

    // Sets every static to its start value, in declared order. Run once at start-up (and by
    // tests that want a fresh engine); it drops whatever the statics held before.
    static void staticInit();

    static void init(const Ref<VzGame>& game, int32_t width, int32_t height, double zoom);
    static void initRenderMethod();
    static void reset();

    static void switchState(const Ref<VzState>& nextState);
    static void resetState();
    static void resetGame();

    static bool overlap(VzBasic* objectOrGroup1 = nullptr, VzBasic* objectOrGroup2 = nullptr,
                        const OverlapCallback& notifyCallback = nullptr,
                        const ProcessCallback& processCallback = nullptr);
    static bool collide(VzBasic* objectOrGroup1 = nullptr, VzBasic* objectOrGroup2 = nullptr,
                        const OverlapCallback& notifyCallback = nullptr);
    // Full-screen shader passes do not exist in this engine: the pass is handed back untouched.
    static const Ref<graphics::postprocess::PostProcess>&
    addPostProcess(const Ref<graphics::postprocess::PostProcess>& postProcess) {
        return postProcess;
    }
    static void removePostProcess(const Ref<graphics::postprocess::PostProcess>&) {}
    static bool pixelPerfectOverlap(VzSprite* sprite1, VzSprite* sprite2, int32_t alphaTolerance = 255,
                                    VzCamera* camera = nullptr);

    static platform::DisplayObject* addChildBelowMouse(platform::DisplayObject* child,
                                                       int32_t indexModifier = 0);
    static platform::DisplayObject* removeChild(platform::DisplayObject* child);

    [[nodiscard]] static bool get_fullscreen();
    static bool set_fullscreen(bool value);
    [[nodiscard]] static platform::Stage* get_stage();
    [[nodiscard]] static Ref<VzState> get_state();
    [[nodiscard]] static bool get_onMobile() { return false; }

    static void resizeGame(int32_t width, int32_t height);
    static void resizeWindow(int32_t width, int32_t height);
    // The url as it is opened: "http://" in front when it has no http or https scheme.
    [[nodiscard]] static std::string urlToOpen(const std::string& url);
    static void openURL(const std::string& url, const std::string& target = "_blank");

    // A rate of 0 or one that is not finite is refused (the current rate is kept): it would
    // freeze the game or let a frame catch up without bound.
    static int32_t set_updateFramerate(int32_t fps);
    static double set_drawFramerate(double fps);
    static Ref<system::scaleModes::BaseScaleMode>
    set_scaleMode(const Ref<system::scaleModes::BaseScaleMode>& mode);
    static Ref<input::VzMouse> set_mouse(const Ref<input::VzMouse>& manager);
};

} // namespace vudizi
