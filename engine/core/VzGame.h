#pragma once

#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/BitmapFilter.h"
#include "platform/display/Event.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace vudizi {

class VzState;
namespace system::ui {
class VzSoundTray;
}

// The root display object of the engine and the owner of the running screen: it turns the
// stage's frame, focus and resize events into fixed update steps and one draw per frame. Declared
// here for the input managers that read its stage; defined in game/VzGame.cpp, above the managers
// and front ends each step runs.
class VzGame : public platform::Sprite {
    VZ_CLASS_INFO()
public:
    VzGame();
    ~VzGame() override;
    // Sizes of 0 take the stage's; a null initial state means VzState.
    void construct(int32_t gameWidth = 0, int32_t gameHeight = 0, const ClassInfo* initialState = nullptr,
                   double zoom = 1.0, int32_t updateFramerate = 60, int32_t drawFramerate = 60,
                   bool skipSplash = false, bool startFullscreen = false);

    int32_t focusLostFramerate = 10;
    Ref<system::ui::VzSoundTray> soundTray;
    int32_t ticks = 0;
    bool filtersEnabled = true;
    bool _gameJustStarted = false;
    const ClassInfo* _initialState = nullptr;
    Ref<VzState> _state;
    int32_t _total = 0;
    int32_t _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;
    double _stepSeconds = 0;
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    // Once a new state's create() leaves pictures decoding on the picture workers, the game holds
    // that state's first update and draw (the window keeps its last picture) until their textures
    // are made, or for decodeHoldCap milliseconds at most; then the draw waits for what is left.
    int32_t decodeHoldCap = 3000;
    bool _holding = false;
    int32_t _holdStart = 0;
    std::vector<Ref<platform::BitmapFilter>> _filters;
    Ref<platform::Sprite> _inputContainer;
    const ClassInfo* _customSoundTray = nullptr;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    Ref<VzState> _requestedState;
    bool _resetGame = false;
    // The time source in whole milliseconds; tests replace it.
    std::function<int32_t()> getTimer;

    void create(platform::Event& event);
    void onEnterFrame(platform::Event& event);
    void onFocus(platform::Event& event);
    void onFocusLost(platform::Event& event);
    void onResize(platform::Event& event);
    void resizeGame(int32_t width, int32_t height);
    void setFilters(std::vector<Ref<platform::BitmapFilter>> filters);
    [[nodiscard]] int32_t getTicks() const;

    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void switchState();
    // True, with the frame held, when the state just created waits for pictures decoding.
    bool holdForDecodes();
    // Whether a hold goes on this frame; false once it has ended.
    bool stillHolding();
    void resetGame();
    void gameStart();
    void draw();

private:
    // Reused for the frame's filters so that a steady frame allocates nothing.
    std::vector<Ref<platform::BitmapFilter>> _noFilters;
    bool _filtersApplied = false;
    bool _listening = false;
};

} // namespace vudizi
