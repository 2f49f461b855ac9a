#pragma once

#include "engine/core/VzColor.h"
#include "engine/game/VzState.h"
#include "kit/ClassInfo.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <vector>

namespace vudizi {
namespace util {
class VzTimer;
}
namespace tweens {
class VzTween;
}
} // namespace vudizi

namespace vudizi::system {

// The engine's start-up splash: on black, the five parts of the logo appear one by one in step
// with a jingle, the engine's name below takes the colour of the part just drawn, both fade out
// over three seconds, and then the game's first state starts. Drawn on the stage, above the game.
class VzSplash : public VzState {
    VZ_CLASS_INFO()
public:
    // The state the splash hands over to; the game object stores its initial state here.
    static inline const ClassInfo* nextState = nullptr;
    static inline bool muted = false;

    VzSplash() = default;
    void construct();

    void create() override;
    void onResize(int32_t width, int32_t height) override;
    void destroy() override;

    void timerCallback(util::VzTimer& timer);
    void onComplete(tweens::VzTween& tween);

    [[nodiscard]] const Ref<platform::Sprite>& sprite() const { return _sprite; }
    [[nodiscard]] const Ref<platform::TextField>& text() const { return _text; }
    [[nodiscard]] int32_t curPart() const { return _curPart; }

protected:
    using DrawFunction = void (VzSplash::*)();

    void drawGreen();
    void drawYellow();
    void drawRed();
    void drawBlue();
    void drawLightBlue();

    Ref<platform::Sprite> _sprite;
    Ref<platform::Graphics> _gfx;
    Ref<platform::TextField> _text;
    std::vector<double> _times;
    std::vector<uint32_t> _colors;
    std::vector<DrawFunction> _functions;
    int32_t _curPart = 0;
    util::VzColor _cachedBgColor = 0;
    bool _cachedTimestep = false;
    bool _cachedAutoPause = false;
};

} // namespace vudizi::system
