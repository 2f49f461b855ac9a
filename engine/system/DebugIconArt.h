#pragma once

#include "kit/Ref.h"

#include <functional>
#include <span>

namespace platform {
class BitmapData;
}

namespace vudizi::system {

// The debugger's icon pictures, drawn by the program (no artwork ships with the engine) and
// embedded under their classes' resource names.
class DebugIconArt {
public:
    DebugIconArt() = delete;

    struct Entry {
        const char* resourceName;
        Ref<platform::BitmapData> (*draw)();
    };

    [[nodiscard]] static std::span<const Entry> all();
};

} // namespace vudizi::system
