/*
 * Runs the game: it sets itself up when added to the stage, then turns each frame event into
 * update steps and one draw. State changes and resets are requests, kept in _requestedState and
 * _resetGame, and are carried out at the start of a step so that no state is destroyed during its
 * own update. After a switch the loop can hold, with neither steps nor drawing, while the new
 * state's pictures wait for their textures. Timing is shared with VzG, whose setters write the
 * step length and the accumulator's cap.
 */
#include "engine/core/VzGame.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/game/VzSplash.h"
#include "engine/game/VzState.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/tile/VzDrawBaseItem.h"
#include "engine/input/VzSwipe.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "engine/system/frontEnds/CameraFrontEnd.h"
#include "engine/system/frontEnds/InputFrontEnd.h"
#include "engine/system/frontEnds/PluginFrontEnd.h"
#include "engine/system/frontEnds/SoundFrontEnd.h"
#include "engine/system/frontEnds/VCRFrontEnd.h"
#include "engine/system/scaleModes/BaseScaleMode.h"
#include "engine/system/ui/VzSoundTray.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Lib.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

namespace vudizi {

using platform::Event;
using platform::EventListener;

namespace {
// A free function, so that every game made in one process registers one listener.
void reloadCachedGraphics(Event&) {
    if (VzG::bitmap) VzG::bitmap->onAssetsReload();
}
} // namespace

const ClassInfo& VzGame::staticClass() {
    static const ClassInfo& info = ClassInfo::define<VzGame>("vudizi.VzGame", nullptr)
                                       .field("ticks", &VzGame::ticks)
                                       .field("focusLostFramerate", &VzGame::focusLostFramerate)
                                       .field("filtersEnabled", &VzGame::filtersEnabled)
                                       .done();
    return info;
}

VzGame::VzGame() = default;
VzGame::~VzGame() = default;

void VzGame::construct(int32_t gameWidth, int32_t gameHeight, const ClassInfo* initialState, double zoom,
                       int32_t updateFramerate, int32_t drawFramerate, bool skipSplash,
                       bool startFullscreen) {
    getTimer = [] { return platform::Lib::getTimer(); };
    _customSoundTray = &system::ui::VzSoundTray::staticClass();
    _startFullscreen = startFullscreen;
    // Made before VzG::init, which passes it to the mouse.
    _inputContainer = make<platform::Sprite>();

    if (gameWidth == 0) gameWidth = VzG::get_stage() ? VzG::get_stage()->get_stageWidth() : 0;
    if (gameHeight == 0) gameHeight = VzG::get_stage() ? VzG::get_stage()->get_stageHeight() : 0;

    VzG::init(Ref<VzGame>(this), gameWidth, gameHeight, zoom);
    // The update rate goes first, because set_drawFramerate compares its cap with the step length
    // set here.
    VzG::set_updateFramerate(updateFramerate);
    VzG::set_drawFramerate(drawFramerate);

    // Starting with a full step saved up makes the first frame run a step however little time has
    // passed.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? initialState : &VzState::staticClass();

    addEventListener(Event::ADDED_TO_STAGE, EventListener(this, &VzGame::create));
}

// Listens only until it has succeeded once, so taking the game off the stage and adding it again
// does not set it up twice.
void VzGame::create(Event&) {
    platform::Stage* stage = get_stage();
    if (!stage) return;
    removeEventListener(Event::ADDED_TO_STAGE, EventListener(this, &VzGame::create));

    _startTime = getTimer();
    _total = getTimer() - _startTime;

    VzG::set_fullscreen(_startFullscreen);

    stage->set_scaleMode(platform::StageScaleMode::NO_SCALE);
    stage->set_align(platform::StageAlign::TOP_LEFT);
    stage->set_frameRate(VzG::drawFramerate);

    addChild(_inputContainer);
    if (_customSoundTray) soundTray = refCast<system::ui::VzSoundTray>(_customSoundTray->create());
    if (soundTray) addChild(soundTray);

    stage->addEventListener(Event::DEACTIVATE, EventListener(this, &VzGame::onFocusLost));
    stage->addEventListener(Event::ACTIVATE, EventListener(this, &VzGame::onFocus));

    // resetGame only chooses the first state and switchState creates it. Both come before the
    // frame and resize listeners are added, so the first frame already has a state.
    resetGame();
    switchState();

    stage->addEventListener(Event::ENTER_FRAME, EventListener(this, &VzGame::onEnterFrame));
    stage->addEventListener(Event::RESIZE, EventListener(this, &VzGame::onResize));

    // Comes after the state is created, so that the first state also receives its onResize.
    resizeGame(stage->get_stageWidth(), stage->get_stageHeight());

    platform::Assets::addEventListener(Event::CHANGE, EventListener(&reloadCachedGraphics));
}

// The clock is read before any of the early returns, so time spent paused or held is dropped and
// the first frame afterwards counts only its own duration.
void VzGame::onEnterFrame(Event&) {
    ticks = getTicks();
    _elapsedMS = ticks - _total;
    _total = ticks;

    // The sound tray is updated ahead of the pause tests, so it keeps moving while the game is
    // paused.
    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);

    if (_lostFocus && VzG::autoPause) return;

    if (_holding && stillHolding()) return;

    // While the recorder is paused, a requested step lets one frame through. A pending state
    // switch also gets through, since it would otherwise wait for the pause to end.
    if (VzG::vcr && VzG::vcr->paused) {
        if (VzG::vcr->stepRequested)
            VzG::vcr->stepRequested = false;
        else if (_state == _requestedState)
            return;
    }

    if (VzG::fixedTimestep) {
        // With a 16.67 ms step and a cap of 32.33, 10 ms left over plus a 30 ms frame is cut from
        // 40 to 32.33. One step runs and 15.67 ms carries over to the next frame.
        _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
            // The hold began inside this step, so further steps would update the new state before
            // its pictures are ready.
            if (_holding) break;
        }
    } else {
        step();
    }

    if (_holding) return;
    draw();
}

// Called right after a switch. With no texture awaited it changes nothing, and the new state gets
// its first update in the same step.
bool VzGame::holdForDecodes() {
    if (platform::BitmapData::awaitingTexture() == 0) return false;
    _holding = true;
    _holdStart = ticks;
    if (platform::Stage* stage = get_stage()) stage->holdFrame();
    return true;
}

bool VzGame::stillHolding() {
    // The cap ends the hold even if a picture never becomes ready, so one failed decode cannot
    // stop the game for good. The frame hold is asked for again on every held frame.
    if (platform::BitmapData::awaitingTexture() > 0 && ticks - _holdStart < decodeHoldCap) {
        if (platform::Stage* stage = get_stage()) stage->holdFrame();
        return true;
    }
    _holding = false;
    // The held state's first step runs in this frame, over this frame's time alone: the held
    // frames' time is not one long step.
    _accumulator = _stepMS;
    return false;
}

// The signal and the state hear of the focus change whatever autoPause says; frame rate, sound and
// input are touched only when it is on.
void VzGame::onFocus(Event&) {
    _lostFocus = false;
    VzG::signals->focusGained->dispatch0();
    if (_state) _state->onFocus();
    if (!VzG::autoPause) return;
    if (platform::Stage* stage = get_stage()) stage->set_frameRate(VzG::drawFramerate);
    if (VzG::sound) VzG::sound->onFocus();
    if (VzG::inputs) VzG::inputs->onFocus();
}

void VzGame::onFocusLost(Event&) {
    _lostFocus = true;
    VzG::signals->focusLost->dispatch0();
    if (_state) _state->onFocusLost();
    if (!VzG::autoPause) return;
    if (platform::Stage* stage = get_stage()) stage->set_frameRate(focusLostFramerate);
    if (VzG::sound) VzG::sound->onFocusLost();
    if (VzG::inputs) VzG::inputs->onFocusLost();
}

void VzGame::onResize(Event&) {
    platform::Stage* stage = get_stage();
    if (!stage) return;
    if (VzG::renderTile && VzG::bitmap) VzG::bitmap->onContext();
    resizeGame(stage->get_stageWidth(), stage->get_stageHeight());
}

// The scale mode is measured first, so the state, the cameras and the signal's listeners all run
// with the new scale in place.
void VzGame::resizeGame(int32_t width, int32_t height) {
    if (VzG::scaleMode) VzG::scaleMode->onMeasure(width, height);
    if (_state) _state->onResize(width, height);
    if (VzG::cameras) VzG::cameras->resize();
    VzG::signals->gameResized->dispatch2(width, height);
    if (soundTray) soundTray->screenCenter();
}

// Only stores the list; the end of the next update applies it, provided filtersEnabled is on.
void VzGame::setFilters(std::vector<Ref<platform::BitmapFilter>> filters) { _filters = std::move(filters); }

int32_t VzGame::getTicks() const { return getTimer() - _startTime; }

void VzGame::step() {
    // The reset comes before update, which then finds the newly requested state and switches to it
    // within the same step.
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    update();
}

void VzGame::update() {
    if (!_state || !_state->active || !_state->exists) return;

    if (_requestedState != _state) {
        switchState();
        // Leaves before elapsed, the signals and the input are touched, so the new state's first
        // full update comes after the hold.
        if (holdForDecodes()) return;
    }

    updateElapsed();

    VzG::signals->preUpdate->dispatch0();

    updateInput();

    if (VzG::sound) VzG::sound->update(VzG::elapsed);
    if (VzG::plugins) VzG::plugins->update(VzG::elapsed);

    // Held for the step: the state may request its own replacement while it updates.
    if (const Ref<VzState> state = _state) state->tryUpdate(VzG::elapsed);

    if (VzG::cameras) VzG::cameras->update(VzG::elapsed);

    VzG::signals->postUpdate->dispatch0();

    // Cleared after the state and the postUpdate listeners have run, so a swipe is visible for one
    // step.
    VzG::swipes.clear();

    const std::vector<Ref<platform::BitmapFilter>>& wanted = filtersEnabled ? _filters : _noFilters;
    // The filters are assigned only when the list differs, not on every step.
    if (get_filters() != wanted) set_filters(wanted);
}

void VzGame::updateElapsed() {
    if (VzG::fixedTimestep) {
        VzG::elapsed = VzG::timeScale * _stepSeconds;
        return;
    }
    // The cap scales with the game clock, so a sped-up game does not jump to it early and a slowed
    // one is still held to it.
    const double cap = VzG::maxElapsed * VzG::timeScale;
    // A frame of 2 seconds at timeScale 1 gives 2, cut to the default cap of 0.1; at timeScale 2
    // it gives 4, cut to 0.2.
    VzG::elapsed = VzG::timeScale * (_elapsedMS / 1000);
    if (VzG::elapsed > cap) VzG::elapsed = cap;
}

void VzGame::updateInput() {
    if (VzG::inputs) VzG::inputs->update();
}

// The order matters: preStateSwitch listeners still find the old state, which is then destroyed
// before the bitmap cache is cleared, so its graphics are no longer in use.
void VzGame::switchState() {
    if (VzG::cameras) VzG::cameras->reset();
    if (VzG::inputs) VzG::inputs->onStateSwitch();
    if (VzG::sound) VzG::sound->destroy();

    VzG::signals->preStateSwitch->dispatch0();

    if (_state) _state->destroy();

    if (VzG::bitmap) VzG::bitmap->clearCache();

    // The new state is held for its own pictures only; the others' textures are made when drawn.
    platform::BitmapData::forgetAwaitingTexture();

    // Assigned before create runs, so VzG::get_state already returns the new state there. If
    // create requests yet another state, the two differ again and the next step switches.
    _state = _requestedState;

    if (_gameJustStarted) VzG::signals->preGameStart->dispatch0();

    VzG::signals->preStateCreate->dispatch1(_state);

    if (_state) _state->create();

    if (_gameJustStarted) gameStart();

    VzG::signals->postStateSwitch->dispatch0();
}

void VzGame::gameStart() {
    VzG::signals->postGameStart->dispatch0();
    _gameJustStarted = false;
}

// Chooses the state to start with but does not switch to it; the caller or the next update does.
void VzGame::resetGame() {
    VzG::signals->preGameReset->dispatch0();

    // The first reset without skipSplash goes to the splash and leaves the initial state's class
    // in nextState. It also sets _skipSplash, so later resets of this game create a new initial
    // state directly.
    if (_skipSplash || system::VzSplash::nextState) {
        _requestedState = _initialState ? refCast<VzState>(_initialState->create()) : nullptr;
        if (!system::VzSplash::nextState) _gameJustStarted = true;
    } else {
        system::VzSplash::nextState = _initialState;
        _requestedState = make<system::VzSplash>();
        _skipSplash = true;
    }

    VzG::reset();

    VzG::signals->postGameReset->dispatch0();
}

void VzGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;

    VzG::signals->preDraw->dispatch0();

    // The counter covers a single drawn frame, so it restarts here.
    if (VzG::renderTile) graphics::tile::VzDrawBaseItem::drawCalls = 0;

    if (VzG::cameras) VzG::cameras->lock();

    if (VzG::plugins) VzG::plugins->draw();

    if (const Ref<VzState> state = _state) state->draw();

    // Runs only in tile mode, after the plugins and the state have drawn and before the cameras
    // are unlocked.
    if (VzG::renderTile && VzG::cameras) VzG::cameras->render();

    if (VzG::cameras) VzG::cameras->unlock();

    VzG::signals->postDraw->dispatch0();
}

} // namespace vudizi
