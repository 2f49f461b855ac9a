#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <string_view>

namespace platform {

class Sprite;

// The display kit's global services.
class Lib {
public:
    // Milliseconds of a monotonic clock since its first reading (the application takes one
    // when it starts).
    [[nodiscard]] static int32_t getTimer();
    // The root clip of the running application (the stage's first child); null before one runs.
    [[nodiscard]] static vudizi::Ref<Sprite> get_current();
    static void setCurrent(const vudizi::Ref<Sprite>& root);
    // Opens a web address in the system's browser through SDL (never a shell). Only http and
    // https addresses without control characters are opened; anything else is refused with
    // false. The target is accepted for the kit's sake; the browser decides where it opens.
    static bool getURL(std::string_view url, std::string_view target = "_blank");
    // Whether getURL would open this address.
    [[nodiscard]] static bool isOpenableURL(std::string_view url);
};

} // namespace platform
