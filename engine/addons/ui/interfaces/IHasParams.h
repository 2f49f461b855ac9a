#pragma once

#include "kit/Dynamic.h"

#include <memory>

namespace vudizi::addons::ui::interfaces {

// A widget that carries free parameters from its layout node and passes them along with its
// events. The array is shared, not copied: a caller that keeps it sees what the widget adds.
class IHasParams {
public:
    virtual ~IHasParams() = default;

    [[nodiscard]] virtual const std::shared_ptr<DynamicArray>& get_params() const = 0;
    virtual const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) = 0;
};

} // namespace vudizi::addons::ui::interfaces
