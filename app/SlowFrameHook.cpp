/*
 * Slows a watched replay by sleeping inside the stage's enter-frame event, at set marks of song
 * time. The factory reads the wait from the environment and construct registers the listener,
 * which stays until destroy takes it off. Between frames only the play screen and its next mark
 * are kept.
 */
#include "app/SlowFrameHook.h"

#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/game/VzState.h"
#include "platform/display/Stage.h"
#include "source/play/PlayState.h"
#include "source/rhythm/Conductor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

vudizi::Ref<SlowFrameHook> SlowFrameHook::fromEnvironment(platform::Stage& stage) {
    const char* text = std::getenv(VARIABLE);
    if (!text || !*text) return nullptr;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    // Trailing text fails on *end, so "250ms" is refused; a value too large for long comes back as
    // the type's limit and fails the range test.
    if (*end != '\0' || ms < 1 || ms > MAX_MS) {
        std::fprintf(stderr, "%s: \"%s\" is not a number of milliseconds from 1 to %d\n", VARIABLE, text,
                     MAX_MS);
        return nullptr;
    }
    return vudizi::make<SlowFrameHook>(static_cast<int32_t>(ms), stage);
}

SlowFrameHook::~SlowFrameHook() { destroy(); }

void SlowFrameHook::construct(int32_t milliseconds, platform::Stage& stage) {
    _ms = milliseconds;
    _stage = &stage;
    _listener = platform::EventListener::lambda([this](platform::Event& event) { onEnterFrame(event); });
    stage.addEventListener(platform::Event::ENTER_FRAME, _listener);
}

void SlowFrameHook::destroy() {
    if (!_stage) return;
    platform::Stage* stage = _stage;
    // Cleared first, so a second destroy, such as the destructor's, returns at once.
    _stage = nullptr;
    stage->removeEventListener(platform::Event::ENTER_FRAME, _listener);
    _listener = nullptr;
}

void SlowFrameHook::onEnterFrame(platform::Event&) {
    using vudizi::VzG;
    const vudizi::VzState* state = VzG::game ? VzG::game->_state.get() : nullptr;
    const auto* play = game::PlayState::loadRep ? dynamic_cast<const game::PlayState*>(state) : nullptr;
    if (!play) {
        _song = nullptr;
        return;
    }
    if (play != _song) {
        _song = play;
        _nextAt = EVERY_MS;
    }
    const bool playing = !play->startingSong && !play->endingSong && !play->paused && !play->subState;
    const double position = game::Conductor::songPosition;
    if (!playing || position < _nextAt) return;
    while (_nextAt <= position) _nextAt += EVERY_MS;
    std::this_thread::sleep_for(std::chrono::milliseconds(_ms));
}
