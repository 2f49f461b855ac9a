#pragma once

namespace vudizi::addons::ui::interfaces {

// A widget with buttons that the layout engine may switch off: while skipButtonUpdate is set the
// buttons skip their per-frame pointer test, so they neither change state nor send events.
class IVzUIClickable {
public:
    virtual ~IVzUIClickable() = default;

    [[nodiscard]] virtual bool get_skipButtonUpdate() const = 0;
    virtual bool set_skipButtonUpdate(bool value) = 0;
    // True for the drop-down menu alone: focus on one switches off every other clickable widget
    // of its layout while its list is open (VzUI::set_focus).
    [[nodiscard]] virtual bool get_isDropDownMenu() const { return false; }
};

} // namespace vudizi::addons::ui::interfaces
