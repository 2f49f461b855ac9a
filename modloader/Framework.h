#pragma once

#include <string>

namespace modlayer {

// Which backend serves the mod folders. WINDOW_KIT and DISPLAY_KIT are this program's two
// platform kits; the UNSUPPORTED values stand for frameworks it has no backend for.
enum class Framework {
    UNSUPPORTED_A,
    WINDOW_KIT,
    DISPLAY_KIT,
    UNSUPPORTED_B,
    UNSUPPORTED_C,
    CUSTOM,
    UNKNOWN
};

[[nodiscard]] inline std::string toString(Framework framework) {
    switch (framework) {
    case Framework::UNSUPPORTED_A: return "UNSUPPORTED_A";
    case Framework::WINDOW_KIT: return "WINDOW_KIT";
    case Framework::DISPLAY_KIT: return "DISPLAY_KIT";
    case Framework::UNSUPPORTED_B: return "UNSUPPORTED_B";
    case Framework::UNSUPPORTED_C: return "UNSUPPORTED_C";
    case Framework::CUSTOM: return "CUSTOM";
    case Framework::UNKNOWN: break;
    }
    return "UNKNOWN";
}

} // namespace modlayer
