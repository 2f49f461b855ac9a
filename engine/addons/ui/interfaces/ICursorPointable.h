#pragma once

namespace vudizi::addons::ui::interfaces {

// Marks the widgets that the focus cursor may land on.
class ICursorPointable {
public:
    virtual ~ICursorPointable() = default;
};

} // namespace vudizi::addons::ui::interfaces
