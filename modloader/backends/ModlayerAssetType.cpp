/*
 * Converts asset types to names and back through one table.
 */
#include "modloader/backends/ModlayerAssetType.h"

#include "kit/AsciiCase.h"
#include <algorithm>
#include <array>
#include <cctype>

namespace modlayer::backends {

namespace {
// The order must match the enum, because positions are cast to types and back: TEXT has value 1
// and its name is at index 1. A new enumerator needs its name at the same position.
constexpr std::array<const char*, 11> NAMES = {"BYTES",    "TEXT",          "IMAGE",       "VIDEO",
                                               "FONT",     "AUDIO_GENERIC", "AUDIO_MUSIC", "AUDIO_SOUND",
                                               "MANIFEST", "TEMPLATE",      "UNKNOWN"};
}

ModlayerAssetType modlayerAssetTypeFromString(const std::string& text) {
    const std::string upper = vudizi::asciiUpper(text);
    for (std::size_t i = 0; i < NAMES.size(); ++i)
        if (upper == NAMES[i]) return static_cast<ModlayerAssetType>(i);
    return ModlayerAssetType::UNKNOWN;
}

// Expects a declared enumerator, as the value is used directly as an index.
std::string toString(ModlayerAssetType type) { return NAMES[static_cast<std::size_t>(type)]; }

} // namespace modlayer::backends
