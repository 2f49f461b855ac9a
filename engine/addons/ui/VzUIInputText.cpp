/*
 * Passes each edit of the text field on as named interface events. onChange runs the base field's
 * handling first, maps its action to one of the event names, then calls VzUI::event with the
 * widget as sender, the current text as data and params, if set, as parameters.
 */
#include "engine/addons/ui/VzUIInputText.h"

#include "engine/addons/ui/VzUI.h"

namespace vudizi::addons::ui {

void VzUIInputText::construct(double newX, double newY, double fieldWidth, std::optional<std::string> newText,
                              int32_t size, util::VzColor textColor, util::VzColor bgColor,
                              bool embeddedFont) {
    // Set before the base constructs, so an onChange raised during that call would already pass
    // the broadcast check.
    broadcastToVzUI = true;
    VzInputText::construct(newX, newY, fieldWidth, std::move(newText), size, textColor, bgColor,
                           embeddedFont);
}

void VzUIInputText::resize(double w, double h) {
    set_width(w);
    set_height(h);
    calcFrame();
}

void VzUIInputText::onChange(std::string_view action) {
    VzInputText::onChange(action);
    if (!broadcastToVzUI) return;
    std::string_view first;
    bool change = true;
    if (action == BACKSPACE_ACTION || action == DELETE_ACTION) {
        first = DELETE_EVENT;
    } else if (action == INPUT_ACTION) {
        first = INPUT_EVENT;
    } else if (action == ENTER_ACTION) {
        first = ENTER_EVENT;
        // Enter leaves the text as it was, so only ENTER_EVENT goes out, with no CHANGE_EVENT
        // after it.
        change = false;
    } else {
        return;
    }
    const Dynamic sender(Ref<VzUIInputText>(this));
    const Dynamic paramList = params ? Dynamic(params) : Dynamic();
    // The owner may edit the field while it hears the first event: the second carries the text
    // as it is then.
    VzUI::event(std::string(first), sender, Dynamic(text), paramList);
    if (change) VzUI::event(std::string(CHANGE_EVENT), sender, Dynamic(text), paramList);
}

} // namespace vudizi::addons::ui
