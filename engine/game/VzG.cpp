/*
 * Holds the engine's process-wide state and the calls that act on it. staticInit makes the objects
 * that need no game, then init ties them to one game and adds the input managers, and reset
 * restores the run settings whenever the game resets. State switches and game resets are only
 * noted on the game here; VzGame carries them out at the start of a later step. The frame rate
 * setters also write the game's step length and its limit on saved-up time, which drive its frame
 * loop.
 */
#include "engine/core/VzG.h"

#include "engine/sprites/util/VzCollision.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzGame.h"
#include "engine/core/VzObject.h"
#include "engine/core/VzRandom.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzSave.h"
#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/input/VzGamepadManager.h"
#include "engine/input/VzKeyboard.h"
#include "engine/input/VzMouse.h"
#include "engine/input/VzSwipe.h"
#include "engine/input/VzTouchManager.h"
#include "engine/system/VzQuadTree.h"
#include "engine/system/VzVersion.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/BitmapLogFrontEnd.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/ConsoleFrontEnd.h"
#include "engine/system/frontEnds/DebuggerFrontEnd.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "engine/system/frontEnds/LogFrontEnd.h"
#include "engine/system/frontEnds/LogStyle.h"
#include "engine/system/frontEnds/PluginFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/system/frontEnds/VCRFrontEnd.h"
#include "engine/system/frontEnds/WatchFrontEnd.h"
#include "engine/system/scaleModes/RatioScaleMode.h"
#include "platform/app/Application.h"
#include "platform/display/Lib.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace vudizi {

using namespace system::frontEnds;

// These values hold until staticInit runs, which assigns every one of these fields again, so a
// changed default has to be changed there as well. Some, such as maxElapsed and worldDivisions,
// are set a third time in reset.
bool VzG::autoPause = true;
bool VzG::fixedTimestep = true;
double VzG::timeScale = 1.0;
int32_t VzG::worldDivisions = 6;
Ref<VzCamera> VzG::camera;
Ref<system::VzVersion> VzG::VERSION;
Ref<VzGame> VzG::game;
int32_t VzG::updateFramerate = 0;
int32_t VzG::drawFramerate = 0;
VzRenderMethod VzG::renderMethod = VzRenderMethod::BLITTING;
bool VzG::renderBlit = true;
bool VzG::renderTile = false;
double VzG::elapsed = 0;
double VzG::maxElapsed = 0.1;
int32_t VzG::width = 0;
int32_t VzG::height = 0;
Ref<system::scaleModes::BaseScaleMode> VzG::scaleMode;
Ref<math::VzRect> VzG::worldBounds;
Ref<util::VzSave> VzG::save;
Ref<math::VzRandom> VzG::random;
Ref<input::VzMouse> VzG::mouse;
Ref<input::VzTouchManager> VzG::touches;
std::vector<Ref<input::VzSwipe>> VzG::swipes;
Ref<input::VzKeyboard> VzG::keys;
Ref<input::VzGamepadManager> VzG::gamepads;
Ref<InputFrontEnd> VzG::inputs;
Ref<ConsoleFrontEnd> VzG::console;
Ref<LogFrontEnd> VzG::log;
Ref<BitmapLogFrontEnd> VzG::bitmapLog;
Ref<WatchFrontEnd> VzG::watch;
Ref<DebuggerFrontEnd> VzG::debugger;
Ref<VCRFrontEnd> VzG::vcr;
Ref<BitmapFrontEnd> VzG::bitmap;
Ref<CameraFrontEnd> VzG::cameras;
Ref<PluginFrontEnd> VzG::plugins;
int32_t VzG::initialWidth = 0;
int32_t VzG::initialHeight = 0;
double VzG::initialZoom = 0;
Ref<SoundFrontEnd> VzG::sound;
Ref<SignalFrontEnd> VzG::signals;

// Must run before init, which uses scaleMode, inputs and save without testing them for null.
void VzG::staticInit() {
    // What init() made belongs to the previous engine; drop it first.
    game = nullptr;
    camera = nullptr;
    // Clearing the mouse makes set_mouse take its first branch in the next init. Otherwise it
    // would ask the new inputs to replace a manager that was added to the old one.
    mouse = nullptr;
    touches = nullptr;
    keys = nullptr;
    // The one manager that listens to a process-wide object: dropped without destroy, it would
    // keep hearing device events for an engine that is gone.
    if (gamepads) gamepads->destroy();
    gamepads = nullptr;
    plugins = nullptr;
    vcr = nullptr;
    sound = nullptr;
    updateFramerate = 0;
    drawFramerate = 0;
    width = 0;
    height = 0;
    renderMethod = VzRenderMethod::BLITTING;
    renderBlit = true;
    renderTile = false;

    timeScale = 1.0;
    autoPause = true;
    fixedTimestep = true;
    worldDivisions = 6;
    VERSION = make<system::VzVersion>(4, 9, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = make<system::scaleModes::RatioScaleMode>(false);
    worldBounds = math::VzRect::get();
    save = make<util::VzSave>();
    random = make<math::VzRandom>();
    swipes.clear();
    inputs = make<InputFrontEnd>();
    system::debug::log::LogStyle::staticInit();
    console = make<ConsoleFrontEnd>();
    log = make<LogFrontEnd>();
    bitmapLog = make<BitmapLogFrontEnd>();
    watch = make<WatchFrontEnd>();
    debugger = make<DebuggerFrontEnd>();
    bitmap = make<BitmapFrontEnd>();
    cameras = make<CameraFrontEnd>();
    initialWidth = 0;
    initialHeight = 0;
    initialZoom = 0;
    signals = make<SignalFrontEnd>();
}

// The game is stored first because get_stage goes through it. The game's _inputContainer must
// exist by now, since it is handed to the mouse.
void VzG::init(const Ref<VzGame>& newGame, int32_t newWidth, int32_t newHeight, double zoom) {
    game = newGame;
    // Negative sizes are accepted and lose their sign, and initialWidth and initialHeight take the
    // corrected values.
    width = std::abs(newWidth);
    height = std::abs(newHeight);

    initRenderMethod();

    initialWidth = width;
    initialHeight = height;
    VzCamera::defaultZoom = zoom;
    initialZoom = zoom;

    // A game that is not on a stage yet is not measured here; VzGame::create does that later
    // through resizeGame.
    if (platform::Stage* stage = get_stage())
        scaleMode->onMeasure(stage->get_stageWidth(), stage->get_stageHeight());

    keys = inputs->add(make<input::VzKeyboard>());
    set_mouse(make<input::VzMouse>(game ? game->_inputContainer : nullptr));
    touches = inputs->add(make<input::VzTouchManager>());
    gamepads = inputs->add(make<input::VzGamepadManager>());

    save->bind("vudizi");

    plugins = make<PluginFrontEnd>();
    vcr = make<VCRFrontEnd>();
    sound = make<SoundFrontEnd>();
}

// Picks tile drawing when the window reports one of three GL context types, and blitting
// otherwise, which includes having no application or no window.
void VzG::initRenderMethod() {
    renderMethod = VzRenderMethod::BLITTING;
    const platform::Application* app = platform::Application::get_current();
    const std::string context =
        app && app->get_window() ? std::string(app->get_window()->get_renderContextType()) : "";
    if (context == "opengl" || context == "opengles" || context == "webgl")
        renderMethod = VzRenderMethod::DRAW_TILES;
    // The two flags mirror renderMethod and must change along with it, because the frame loop
    // tests the flags and not the method.
    renderBlit = renderMethod == VzRenderMethod::BLITTING;
    renderTile = renderMethod == VzRenderMethod::DRAW_TILES;
    VzObject::defaultPixelPerfectPosition = renderBlit;
}

// Runs on each game reset, including the first one in VzGame::create, so a pause, time step or
// world setting made before the game reaches the stage is put back to its default. Frame rates and
// the scale mode are left alone.
void VzG::reset() {
    random->resetInitialSeed();

    bitmap->reset();
    inputs->reset();
    if (sound) sound->destroy(true);

    elapsed = 0;
    timeScale = 1.0;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;

    // Leaves a margin of 10 on every side: a 640 by 480 game gets a width of 660 and a height of
    // 500 from (-10, -10), reaching (650, 490).
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

// Only records the request; the current state stays in place until VzGame::update sees that the
// two differ. The current state can refuse by returning false from switchTo, and the request is
// then dropped.
void VzG::switchState(const Ref<VzState>& nextState) {
    if (!game) return;
    const Ref<VzState> current = game->_state;
    if (!current || current->switchTo(nextState)) game->_requestedState = nextState;
}

// The replacement is a fresh object made from the class info of the current state, so values set
// on the current object do not carry over. A state without class info is left running.
void VzG::resetState() {
    const Ref<VzState> current = get_state();
    if (!current || !current->classInfo()) return;
    switchState(refCast<VzState>(current->classInfo()->create()));
}

// The flag is read at the start of the next step, so a state may call this from its own update
// without being replaced in the middle of it.
void VzG::resetGame() {
    if (game) game->_resetGame = true;
}

bool VzG::overlap(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2, const OverlapCallback& notifyCallback,
                  const ProcessCallback& processCallback) {
    // This reference keeps the state alive while its raw pointer is in use below.
    const Ref<VzState> state = get_state();
    // The default is filled in before the comparison, so passing null and the current state also
    // counts as testing one group against itself, which is expressed by a null second argument.
    if (!objectOrGroup1) objectOrGroup1 = state.get();
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    // The depth is passed through a static, so it has to be set before the tree is made and
    // loaded.
    system::VzQuadTree::divisions = worldDivisions;
    const Ref<system::VzQuadTree> quadTree =
        system::VzQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height);
    quadTree->load(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
    const bool result = quadTree->execute();
    quadTree->destroy();
    return result;
}

bool VzG::collide(VzBasic* objectOrGroup1, VzBasic* objectOrGroup2, const OverlapCallback& notifyCallback) {
    // Separation happens inside the process callback, and its result tells whether the pair was
    // moved apart. A pair in which either side is not a VzObject answers false and is not touched.
    return overlap(objectOrGroup1, objectOrGroup2, notifyCallback, [](VzBasic* a, VzBasic* b) {
        auto* o1 = dynamic_cast<VzObject*>(a);
        auto* o2 = dynamic_cast<VzObject*>(b);
        return o1 && o2 && VzObject::separate(o1, o2);
    });
}

bool VzG::pixelPerfectOverlap(VzSprite* sprite1, VzSprite* sprite2, int32_t alphaTolerance,
                              VzCamera* camera) {
    return util::VzCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

// Inserting at the input container's own index pushes the container up by one. With the container
// at 3 and a modifier of 0, the child lands at 3 and the container moves to 4; a modifier of -1
// puts the child one place lower.
platform::DisplayObject* VzG::addChildBelowMouse(platform::DisplayObject* child, int32_t indexModifier) {
    if (!game || !child) return child;
    const int32_t inputIndex = game->getChildIndex(game->_inputContainer.get());
    // The upper bound is the child count itself, not one less, because inserting at the count
    // appends.
    const int32_t index = std::clamp(inputIndex + indexModifier, 0, game->get_numChildren());
    game->addChildAt(Ref<platform::DisplayObject>(child), index);
    return child;
}

platform::DisplayObject* VzG::removeChild(platform::DisplayObject* child) {
    if (game && child && game->contains(child)) game->removeChild(Ref<platform::DisplayObject>(child));
    return child;
}

bool VzG::get_fullscreen() {
    platform::Stage* stage = get_stage();
    if (!stage) return false;
    const auto state = stage->get_displayState();
    return state == platform::StageDisplayState::FULL_SCREEN ||
           state == platform::StageDisplayState::FULL_SCREEN_INTERACTIVE;
}

// Returns the value asked for, even without a stage; get_fullscreen reads what the stage really
// shows.
bool VzG::set_fullscreen(bool value) {
    if (platform::Stage* stage = get_stage())
        stage->set_displayState(value ? platform::StageDisplayState::FULL_SCREEN
                                      : platform::StageDisplayState::NORMAL);
    return value;
}

platform::Stage* VzG::get_stage() { return game ? game->get_stage() : nullptr; }

Ref<VzState> VzG::get_state() { return game ? game->_state : nullptr; }

// Only measures the scale mode again. The state, cameras and listeners hear of a new size through
// VzGame::resizeGame.
void VzG::resizeGame(int32_t newWidth, int32_t newHeight) {
    if (scaleMode) scaleMode->onMeasure(newWidth, newHeight);
}

void VzG::resizeWindow(int32_t newWidth, int32_t newHeight) {
    const platform::Application* app = platform::Application::get_current();
    if (app && app->get_window()) app->get_window()->resize(newWidth, newHeight);
}

std::string VzG::urlToOpen(const std::string& url) {
    const bool hasScheme = url.starts_with("http://") || url.starts_with("https://");
    return hasScheme ? url : "http://" + url;
}

void VzG::openURL(const std::string& url, const std::string& target) {
    platform::Lib::getURL(urlToOpen(url), target);
}

// A rate of 0 is ignored because the step length is a division by it. A rate of 60 gives steps of
// about 16.67 ms.
int32_t VzG::set_updateFramerate(int32_t fps) {
    if (fps == 0) return fps;
    updateFramerate = fps;
    if (!game) return fps;
    game->_stepMS = std::abs(1000.0 / fps);
    game->_stepSeconds = game->_stepMS / 1000;
    // The frame loop caps its saved-up time at _maxAccumulation, so a cap below one step would
    // keep it from ever running a step.
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return fps;
}

double VzG::set_drawFramerate(double fps) {
    // Converting a double outside the int32_t range is undefined, so NaN, infinities and huge
    // values are turned away before the cast.
    if (!std::isfinite(fps) || std::abs(fps) >= 2147483648.0) return fps;
    const auto rate = static_cast<int32_t>(std::abs(fps));
    // Catches fractions too: 0.5 is cut to 0 and leaves the old rate in place.
    if (rate == 0) return fps;
    drawFramerate = rate;
    if (!game) return fps;
    if (platform::Stage* stage = game->get_stage()) stage->set_frameRate(drawFramerate);
    // Just under two drawn frames of time may pile up. At 60 that is about 32.33 ms, enough for
    // one step of 16.67 ms per frame; drawing at 30 allows 65.67 ms, or three such steps. The next
    // line raises the cap to one step when updates are slower than that.
    game->_maxAccumulation = 2000.0 / drawFramerate - 1;
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return fps;
}

// The game is sent through its own resize handler so that the new mode is measured at once.
// Without a game the mode is only stored.
Ref<system::scaleModes::BaseScaleMode>
VzG::set_scaleMode(const Ref<system::scaleModes::BaseScaleMode>& mode) {
    scaleMode = mode;
    if (game) {
        platform::Event resize(platform::Event::RESIZE);
        game->onResize(resize);
    }
    return mode;
}

Ref<input::VzMouse> VzG::set_mouse(const Ref<input::VzMouse>& manager) {
    if (!mouse) {
        inputs->add(manager);
        mouse = manager;
        return manager;
    }
    // This reference keeps the old manager alive after mouse is reassigned, so that it can still
    // be destroyed.
    const Ref<input::VzMouse> old = mouse;
    // The old manager is destroyed only once the new one has taken its place. If the replacement
    // fails, the old one stays in use and is returned, so callers should keep the returned manager
    // and not the one they passed.
    if (inputs->replace(old, manager)) {
        mouse = manager;
        old->destroy();
        return manager;
    }
    return old;
}

} // namespace vudizi
