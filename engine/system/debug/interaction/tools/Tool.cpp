/*
 * Gives the tools their common link to the window: a button that activates the tool and a cursor
 * registered under its name. A derived init calls the base init first, then sets the name and
 * shortcut, because the button text and cursor registration read them.
 */
#include "engine/system/debug/interaction/tools/Tool.h"

#include "engine/system/debug/Tooltip.h"
#include "engine/system/debug/VzSystemButton.h"
#include "engine/system/debug/interaction/Interaction.h"

namespace vudizi::system::debug::interaction::tools {

Tool::~Tool() = default;

Tool* Tool::init(Interaction* brain) {
    _brain = brain;
    return this;
}

// The button may stay on the window after the tool is gone: its action must not reach the tool.
void Tool::destroy() {
    if (button) button->destroy();
    _brain = nullptr;
}

// A hidden window makes even the chosen tool inactive.
bool Tool::isActive() const { return _brain && _brain->get_activeTool() == this && _brain->get_visible(); }

void Tool::setButton(const graphics::VzBitmapClass& icon) {
    button = make<VzSystemButton>(
        icon.create(0, 0), [this] { onButtonClicked(); }, true);
    button->set_toggled(true);
    std::string text = _name;
    // The name "Mover" with the shortcut "Shift" reads "Mover (Shift)".
    if (_shortcut) text += " (" + *_shortcut + ")";
    Tooltip::add(button, text);
}

void Tool::setCursor(const Ref<platform::BitmapData>& bitmap) {
    cursor = bitmap;
    if (_brain) _brain->registerCustomCursor(_name, bitmap);
}

void Tool::onButtonClicked() {
    if (_brain) _brain->setActiveTool(this);
}

} // namespace vudizi::system::debug::interaction::tools
