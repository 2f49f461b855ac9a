/*
 * Follows the pointer, feeds stage events to three buttons and decides which cursor is shown.
 * Stage events change button states and the wheel between steps; update then reads the game's
 * pointer position and advances the buttons, so one step sees a consistent snapshot. Cursor
 * display rests on two flags, visible and useSystemCursor, whose setters apply the change and then
 * store it. Focus handling and game start replay those flags. Record and playback exchange
 * position, left button and wheel with the replay system.
 */
#include "engine/input/VzMouse.h"

#include "engine/core/SignalFrontEnd.h"
#include "engine/core/VzG.h"
#include "engine/core/VzGame.h"
#include "engine/input/GraphicCursor.h"
#include "engine/input/InputStage.h"
#include "engine/input/VzMouseButtonID.h"
#include "kit/ClassInfo.h"

#include "platform/display/AssetType.h"
#include "platform/display/Assets.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Mouse.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace vudizi::input {

namespace {

void showSystem(bool show) { show ? platform::Mouse::show() : platform::Mouse::hide(); }

} // namespace

// The buttons must exist before the stage callback is registered, because that callback takes a
// missing left button as the sign of a destroyed mouse.
void VzMouse::construct(const Ref<platform::Sprite>& container) {
    cursorContainer = container;
    if (cursorContainer) {
        // The container follows the pointer, so it must not become the target of the mouse events
        // meant for what lies beneath it.
        cursorContainer->mouseChildren = false;
        cursorContainer->mouseEnabled = false;
    }
    _leftButton = make<VzMouseButton>(VzMouseButtonID::LEFT);
    _middleButton = make<VzMouseButton>(VzMouseButtonID::MIDDLE);
    _rightButton = make<VzMouseButton>(VzMouseButtonID::RIGHT);
    // The callback may run later, so it holds a reference that keeps the mouse alive until then.
    const Ref<VzMouse> self(this);
    InputStage::whenAvailable([self](platform::Stage& stage) {
        // A mouse destroyed before the stage came has no buttons left to listen for.
        if (!self->_leftButton) return;
        self->_stage = &stage;
        self->listen(true);
    });
    if (const auto& signals = VzG::signals) signals->postGameStart->add({this, &VzMouse::onGameStart});
    showSystem(false);
}

// Adds or removes the same set of listeners, so both directions stay in step. Removal needs the
// buttons to be still set, since each listener is built from its button pointer.
void VzMouse::listen(bool add) {
    if (!_stage) return;
    using platform::MouseEvent;
    const auto on = [&](std::string_view type, const platform::EventListener& listener) {
        if (add)
            _stage->addEventListener(type, listener);
        else
            _stage->removeEventListener(type, listener);
    };
    if (_leftButton) {
        on(MouseEvent::MOUSE_DOWN, {_leftButton.get(), &VzMouseButton::onDown});
        on(MouseEvent::MOUSE_UP, {_leftButton.get(), &VzMouseButton::onUp});
    }
    if (_middleButton) {
        on(MouseEvent::MIDDLE_MOUSE_DOWN, {_middleButton.get(), &VzMouseButton::onDown});
        on(MouseEvent::MIDDLE_MOUSE_UP, {_middleButton.get(), &VzMouseButton::onUp});
    }
    if (_rightButton) {
        on(MouseEvent::RIGHT_MOUSE_DOWN, {_rightButton.get(), &VzMouseButton::onDown});
        on(MouseEvent::RIGHT_MOUSE_UP, {_rightButton.get(), &VzMouseButton::onUp});
    }
    on(platform::Event::MOUSE_LEAVE, {this, &VzMouse::onMouseLeave});
    on(MouseEvent::MOUSE_WHEEL, {this, &VzMouse::onMouseWheel});
}

void VzMouse::setContainerVisible(bool value) {
    if (cursorContainer) cursorContainer->set_visible(value);
}

// Replaces the cursor image. The offsets are relative to the container, which update moves to the
// pointer, so an offset of -8 draws the image 8 units left of it. A null bitmap, a null class or
// an empty variant ends in the default image.
void VzMouse::load(const Graphic& graphic, double scale, double xOffset, double yOffset) {
    if (_cursor && cursorContainer && cursorContainer->contains(_cursor.get()))
        cursorContainer->removeChild(_cursor);
    _cursor = nullptr;
    if (const auto* bitmap = std::get_if<Ref<platform::BitmapData>>(&graphic); bitmap && *bitmap) {
        _cursor = make<platform::Bitmap>(*bitmap);
    } else if (const auto* id = std::get_if<std::string>(&graphic)) {
        // An id that names no asset gives a cursor without an image.
        Ref<platform::BitmapData> data;
        if (platform::Assets::exists(*id, platform::AssetType::IMAGE))
            data = platform::Assets::getBitmapData(*id, false);
        _cursor = make<platform::Bitmap>(data);
    } else if (const auto* cls = std::get_if<const ClassInfo*>(&graphic); cls && *cls) {
        _cursor = refCast<platform::DisplayObject>((*cls)->create());
    }
    if (!_cursor) _cursor = make<platform::Bitmap>(make<GraphicCursor>(0, 0));
    _cursor->set_x(xOffset);
    _cursor->set_y(yOffset);
    _cursor->set_scaleX(scale);
    _cursor->set_scaleY(scale);
    if (cursorContainer) cursorContainer->addChild(_cursor);
}

// While the container is visible the default image takes the place of the old one, so the pointer
// does not vanish; otherwise the cursor is simply dropped and showCursor loads one on demand.
void VzMouse::unload() {
    if (!_cursor) return;
    if (cursorContainer && cursorContainer->get_visible()) {
        load();
        return;
    }
    if (cursorContainer && cursorContainer->contains(_cursor.get())) cursorContainer->removeChild(_cursor);
    _cursor = nullptr;
}

void VzMouse::showCursor() {
    if (useSystemCursor) {
        showSystem(true);
        return;
    }
    if (!_cursor) load();
    setContainerVisible(true);
    showSystem(false);
}

void VzMouse::hideCursor() {
    setContainerVisible(false);
    showSystem(false);
}

void VzMouse::showSystemCursor() {
    setContainerVisible(false);
    showSystem(true);
}

// Reads the visible flag to decide whether the engine cursor returns, so a mouse hidden by
// set_visible(false) stays hidden.
void VzMouse::hideSystemCursor() {
    showSystem(false);
    if (visible) setContainerVisible(true);
}

bool VzMouse::set_visible(bool value) {
    value ? showCursor() : hideCursor();
    visible = value;
    return value;
}

bool VzMouse::set_useSystemCursor(bool value) {
    value ? showSystemCursor() : hideSystemCursor();
    useSystemCursor = value;
    return value;
}

// Returns nullopt when position, left button and wheel all equal the last record. The comparison
// starts from 0, 0, RELEASED and 0, so an untouched mouse at the origin yields nothing.
std::optional<system::replay::MouseRecord> VzMouse::record() {
    const VzInputState button = _leftButton ? _leftButton->current : VzInputState::RELEASED;
    if (_globalScreenX == _lastX && _globalScreenY == _lastY && button == _lastLeftButtonState &&
        wheel == _lastWheel)
        return std::nullopt;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return system::replay::MouseRecord(_lastX, _lastY, static_cast<int32_t>(button), _lastWheel);
}

// Applies one recorded step. The game position is set directly and the camera and world positions
// are then derived from it, just as for live input.
void VzMouse::playback(const system::replay::MouseRecord& record) {
    const auto button = static_cast<VzInputState>(record.button);
    // Listeners must see the click end that the recording released.
    if (VzInput::isDown(_lastLeftButtonState) && VzInput::isUp(button) && _stage) {
        platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, true, false, record.x, record.y);
        up.stageX = record.x;
        up.stageY = record.y;
        _stage->dispatchEvent(up);
    }
    // Assigned after the dispatch, so the recorded state wins over whatever the listeners did to
    // the button.
    if (_leftButton) _leftButton->current = button;
    _lastLeftButtonState = button;
    wheel = record.wheel;
    _globalScreenX = record.x;
    _globalScreenY = record.y;
    updatePositions();
}

void VzMouse::onMouseWheel(platform::Event& event) {
    if (!enabled) return;
    const auto* wheelEvent = dynamic_cast<const platform::MouseEvent*>(&event);
    if (!wheelEvent) return;
    _wheelUsed = true;
    wheel = wheelEvent->delta;
}

void VzMouse::onMouseLeave(platform::Event& event) {
    // The left button is kept: a drag may continue outside the window.
    if (_rightButton) _rightButton->onUp(event);
    if (_middleButton) _middleButton->onUp(event);
}

// Construct only hides the system cursor; this applies the stored flags, loading the default image
// if the engine cursor is to be shown and none was set.
void VzMouse::onGameStart() { set_visible(visible); }

// The old position must be saved first, since get_justMoved compares it with the one computed
// below.
void VzMouse::update() {
    _prevX = x;
    _prevY = y;
    double mx = 0;
    double my = 0;
    if (const auto& game = VzG::game) {
        mx = game->get_mouseX();
        my = game->get_mouseY();
    }
    setGlobalScreenPositionUnsafe(mx, my);
    if (visible && cursorContainer) {
        cursorContainer->set_x(mx);
        cursorContainer->set_y(my);
    }
    // Buttons come after the position, because a press or release in this step stores the
    // pointer's current place.
    if (_leftButton) _leftButton->update();
    if (_middleButton) _middleButton->update();
    if (_rightButton) _rightButton->update();
    // Keeps a wheel movement for exactly one step. An event with delta 3 sets the flag; the next
    // update leaves wheel at 3 and clears the flag, and the one after it sets wheel to 0 unless a
    // new event came.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void VzMouse::reset() {
    if (_leftButton) _leftButton->reset();
    if (_middleButton) _middleButton->reset();
    if (_rightButton) _rightButton->reset();
}

// Saves the flag before clearing it, so onFocus can restore it, and gives the user the system
// cursor meanwhile.
void VzMouse::onFocusLost() {
    _visibleWhenFocusLost = visible;
    if (visible) {
        hideCursor();
        visible = false;
    }
    showSystem(true);
}

void VzMouse::onFocus() {
    // Presses held when focus went away are dropped first. The system cursor choice is then
    // applied while visible is still false, and the saved visibility comes last.
    reset();
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void VzMouse::destroy() {
    // Must run before the buttons are cleared, or their listeners would stay on the stage.
    listen(false);
    cursorContainer = nullptr;
    _cursor = nullptr;
    if (_leftButton) _leftButton->destroy();
    if (_middleButton) _middleButton->destroy();
    if (_rightButton) _rightButton->destroy();
    _leftButton = _middleButton = _rightButton = nullptr;
    if (const auto& signals = VzG::signals) signals->postGameStart->remove({this, &VzMouse::onGameStart});
}

} // namespace vudizi::input
