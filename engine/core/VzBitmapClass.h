#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <string>

namespace platform {
class BitmapData;
}

namespace vudizi::graphics {

// A kind of bitmap the program builds itself rather than loads: its full dotted name, which
// becomes its cache key, and how to make one. Instances are static and compared by address.
struct VzBitmapClass {
    std::string name;
    Ref<platform::BitmapData> (*create)(int32_t width, int32_t height) = nullptr;
};

} // namespace vudizi::graphics
