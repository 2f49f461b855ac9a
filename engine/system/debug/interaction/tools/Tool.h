#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/core/VzBitmapClass.h"
#include "engine/system/debug/VzSystemButton.h"
#include "kit/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"

#include <optional>
#include <string>

namespace vudizi::system::debug::interaction {
class Interaction;
}

namespace vudizi::system::debug::interaction::tools {

// One tool of the interaction window: its button, its cursor and its per-frame hooks.
class Tool : public platform::Sprite, public util::IVzDestroyable {
public:
    Tool() = default;
    ~Tool() override;

    Ref<VzSystemButton> button;
    Ref<platform::BitmapData> cursor;
    // Empty means the tool's name.
    std::string cursorInUse;

    virtual Tool* init(Interaction* brain);
    virtual void update() {}
    virtual void draw() {}
    virtual void activate() {}
    virtual void deactivate() {}
    void destroy() override;

    [[nodiscard]] bool isActive() const;
    void setButton(const graphics::VzBitmapClass& icon);
    void setCursor(const Ref<platform::BitmapData>& bitmap);
    void setCursorInUse(const std::string& name) { cursorInUse = name; }
    void useDefaultCursor() { cursorInUse.clear(); }
    void onButtonClicked();
    [[nodiscard]] const std::string& getName() const { return _name; }
    [[nodiscard]] Interaction* get_brain() const { return _brain; }

protected:
    std::string _name = "(Unknown tool)";
    std::optional<std::string> _shortcut;
    // The window that owns the tool; it outlives its tools and clears this when it goes.
    Interaction* _brain = nullptr;
};

} // namespace vudizi::system::debug::interaction::tools
