/*
 * Declares the mouse as both a pointer with positions and an input manager that is updated, reset
 * and told of focus changes. Button queries read the state of the three button objects, while
 * movement and wheel queries read values refreshed by update. Construct creates the buttons and
 * destroy clears them, and the button getters dereference them unchecked, so those getters are
 * valid only in between.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/input/IVzInputManager.h"
#include "engine/input/VzMouseButton.h"
#include "engine/input/VzPointer.h"

#include "platform/display/Event.h"

#include <cstdint>
#include <string>
#include <variant>

namespace vudizi {
class ClassInfo;
}

namespace platform {
class BitmapData;
class DisplayObject;
class Sprite;
class Stage;
} // namespace platform

namespace vudizi::input {

// The engine's mouse: three buttons, the position of each step, the wheel of one step, and
// either the system cursor or the engine's own cursor sprite.
class VzMouse : public VzPointer, public IVzInputManager {
public:
    // When false, button and wheel events are ignored; update still tracks the position.
    bool enabled = true;
    // Delta of the last wheel event, set back to 0 by the first update that follows no new event.
    int32_t wheel = 0;
    // Parent of the cursor image, moved to the pointer in each visible step; may be null, in which
    // case no engine cursor is drawn.
    Ref<platform::Sprite> cursorContainer;
    // Write through set_visible / set_useSystemCursor.
    bool visible = true;
    bool useSystemCursor = false;
    Ref<VzMouseButton> _leftButton;
    Ref<VzMouseButton> _middleButton;
    Ref<VzMouseButton> _rightButton;
    // Null until load makes one; showCursor does so on demand.
    Ref<platform::DisplayObject> _cursor;
    // True from a wheel event until the next update.
    bool _wheelUsed = false;
    // Value of visible saved by onFocusLost and put back by onFocus.
    bool _visibleWhenFocusLost = true;
    // The _last fields hold the previous record, so that record can skip unchanged steps. They use
    // the game position, not the camera or world one.
    int32_t _lastX = 0;
    int32_t _lastY = 0;
    int32_t _lastWheel = 0;
    VzInputState _lastLeftButtonState = VzInputState::RELEASED;
    int32_t _prevX = 0;
    int32_t _prevY = 0;
    // Null until the stage becomes available; listen does nothing before that.
    platform::Stage* _stage = nullptr;

    void construct(const Ref<platform::Sprite>& cursorContainer);

    // Compares whole world pixels, so a scrolling camera counts as movement even if the hand is
    // still, and a shift within one pixel does not.
    [[nodiscard]] bool get_justMoved() const noexcept { return x != _prevX || y != _prevY; }
    [[nodiscard]] bool get_pressed() const { return VzInput::isDown(_leftButton->current); }
    [[nodiscard]] bool get_justPressed() const { return _leftButton->current == VzInputState::JUST_PRESSED; }
    [[nodiscard]] bool get_justReleased() const {
        return _leftButton->current == VzInputState::JUST_RELEASED;
    }
    // Tick count at the last press, or -1 before the first one.
    [[nodiscard]] int32_t get_justPressedTimeInTicks() const { return _leftButton->justPressedTimeInTicks; }
    [[nodiscard]] bool get_pressedRight() const { return VzInput::isDown(_rightButton->current); }
    [[nodiscard]] bool get_justPressedRight() const {
        return _rightButton->current == VzInputState::JUST_PRESSED;
    }
    [[nodiscard]] bool get_justReleasedRight() const {
        return _rightButton->current == VzInputState::JUST_RELEASED;
    }
    [[nodiscard]] int32_t get_justPressedTimeInTicksRight() const {
        return _rightButton->justPressedTimeInTicks;
    }
    [[nodiscard]] bool get_pressedMiddle() const { return VzInput::isDown(_middleButton->current); }
    [[nodiscard]] bool get_justPressedMiddle() const {
        return _middleButton->current == VzInputState::JUST_PRESSED;
    }
    [[nodiscard]] bool get_justReleasedMiddle() const {
        return _middleButton->current == VzInputState::JUST_RELEASED;
    }
    [[nodiscard]] int32_t get_justPressedTimeInTicksMiddle() const {
        return _middleButton->justPressedTimeInTicks;
    }

    // What a cursor can be made of: nothing (the default image), a bitmap, an asset id, or a
    // display-object class made without arguments.
    using Graphic = std::variant<std::monostate, Ref<platform::BitmapData>, std::string, const ClassInfo*>;
    void load(const Graphic& graphic = {}, double scale = 1, double xOffset = 0, double yOffset = 0);
    void unload();

    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();
    bool set_visible(bool value);
    bool set_useSystemCursor(bool value);

    void onMouseWheel(platform::Event& event);
    void onMouseLeave(platform::Event& event);
    void onGameStart();

    void update() override;
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void destroy() override;

private:
    // Does nothing without a container.
    void setContainerVisible(bool value);
    void listen(bool add);
};

} // namespace vudizi::input
