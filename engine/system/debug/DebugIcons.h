#pragma once

#include "engine/core/VzBitmapClass.h"

#include <span>
#include <string_view>

namespace vudizi::system::debug {

// The debugger's icon classes, so that each can be made from its full dotted name.
class DebugIcons {
public:
    DebugIcons() = delete;

    [[nodiscard]] static std::span<const graphics::VzBitmapClass* const> all();
    // Null for a name that is no icon class.
    [[nodiscard]] static const graphics::VzBitmapClass* byName(std::string_view dottedName);
};

} // namespace vudizi::system::debug
