#pragma once

#include "kit/Ref.h"

#include <string>

namespace vudizi::addons::ui::interfaces {

// A localisation provider: the text to show for a flag in a context.
class IFireTongue : public virtual RefCounted {
public:
    [[nodiscard]] virtual std::string get(const std::string& flag, const std::string& context, bool safe) = 0;
};

} // namespace vudizi::addons::ui::interfaces
