/*
 * Turns mouse events into clicks for an icon button. A press sets a flag, and a release over the
 * button while the flag is set flips the toggled state and calls the handler; entering and leaving
 * shift the alpha by 0.2. construct hooks up the listeners and destroy takes them off again.
 */
#include "engine/system/debug/VzSystemButton.h"

#include "platform/display/Event.h"
#include "platform/display/MouseEvent.h"

namespace vudizi::system::debug {

void VzSystemButton::construct(const Ref<platform::BitmapData>& icon, std::function<void()> upHandler,
                               bool toggleMode) {
    // Without an icon the button starts empty, and changeIcon can supply one later.
    if (icon) changeIcon(icon);
    this->upHandler = std::move(upHandler);
    this->toggleMode = toggleMode;
    // The listeners are kept in fields so that destroy can hand back the same ones.
    _upListener = platform::EventListener::lambda([this](platform::Event& e) { onMouseUp(e); });
    _downListener = platform::EventListener::lambda([this](platform::Event& e) { onMouseDown(e); });
    _outListener = platform::EventListener::lambda([this](platform::Event& e) { onMouseOut(e); });
    _overListener = platform::EventListener::lambda([this](platform::Event& e) { onMouseOver(e); });
    addEventListener(platform::MouseEvent::MOUSE_UP, _upListener);
    addEventListener(platform::MouseEvent::MOUSE_DOWN, _downListener);
    addEventListener(platform::MouseEvent::MOUSE_OUT, _outListener);
    addEventListener(platform::MouseEvent::MOUSE_OVER, _overListener);
}

void VzSystemButton::changeIcon(const Ref<platform::BitmapData>& icon) {
    // The old bitmap must leave first, or both icons would show.
    if (_icon) removeChild(_icon);
    _icon = make<platform::Bitmap>(icon);
    addChild(_icon);
}

void VzSystemButton::destroy() {
    removeEventListener(platform::MouseEvent::MOUSE_UP, _upListener);
    removeEventListener(platform::MouseEvent::MOUSE_DOWN, _downListener);
    removeEventListener(platform::MouseEvent::MOUSE_OUT, _outListener);
    removeEventListener(platform::MouseEvent::MOUSE_OVER, _overListener);
    _icon = nullptr;
    upHandler = nullptr;
}

bool VzSystemButton::set_toggled(bool value) {
    // Only a toggle button shows its state, at alpha 0.3 when toggled; a plain one just records
    // it.
    if (toggleMode) set_alpha(value ? 0.3 : 1.0);
    toggled = value;
    return value;
}

void VzSystemButton::onMouseUp(platform::Event&) {
    if (!enabled || !_mouseDown) return;
    // The state flips before the handler runs, so the handler reads the new value.
    set_toggled(!toggled);
    _mouseDown = false;
    if (upHandler) upHandler();
}

void VzSystemButton::onMouseDown(platform::Event&) { _mouseDown = true; }

void VzSystemButton::onMouseOut(platform::Event&) {
    if (enabled) set_alpha(get_alpha() + 0.2);
}

void VzSystemButton::onMouseOver(platform::Event&) {
    if (enabled) set_alpha(get_alpha() - 0.2);
}

} // namespace vudizi::system::debug
