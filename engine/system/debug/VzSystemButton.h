#pragma once

#include "engine/core/IVzDestroyable.h"
#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"

#include <functional>

namespace platform {
class Event;
}

namespace vudizi::system::debug {

// An icon button on the display list for the debugger's tools. A click counts only when the
// press began on the button.
class VzSystemButton : public platform::Sprite, public util::IVzDestroyable {
public:
    VzSystemButton() = default;
    void construct(const Ref<platform::BitmapData>& icon, std::function<void()> upHandler = nullptr,
                   bool toggleMode = false);

    std::function<void()> upHandler;
    bool enabled = true;
    bool toggleMode = false;
    // Write through set_toggled.
    bool toggled = false;

    void changeIcon(const Ref<platform::BitmapData>& icon);
    void destroy() override;
    bool set_toggled(bool value);

    void onMouseUp(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseOut(platform::Event& event);
    void onMouseOver(platform::Event& event);

protected:
    Ref<platform::Bitmap> _icon;
    bool _mouseDown = false;

private:
    // Listeners on the button itself must not hold it: they live and die with it.
    platform::EventListener _upListener;
    platform::EventListener _downListener;
    platform::EventListener _outListener;
    platform::EventListener _overListener;
};

} // namespace vudizi::system::debug
