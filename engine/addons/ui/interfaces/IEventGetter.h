#pragma once

#include "kit/Dynamic.h"

#include <string>

namespace vudizi::addons::ui::interfaces {

// The owner of widgets and layouts: it hears their named events and answers their requests.
// The sender is the widget or layout that reports; data and params may be null.
class IEventGetter {
public:
    virtual ~IEventGetter() = default;
    virtual void getEvent(const std::string& name, const Dynamic& sender, const Dynamic& data,
                          const Dynamic& params) = 0;
    // Null means no answer.
    [[nodiscard]] virtual Dynamic getRequest(const std::string& name, const Dynamic& sender,
                                             const Dynamic& data, const Dynamic& params) = 0;
};

} // namespace vudizi::addons::ui::interfaces
