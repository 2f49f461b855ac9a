#pragma once

#include <string>

namespace modlayer::backends {

enum class ModlayerAssetType {
    BYTES,
    TEXT,
    IMAGE,
    VIDEO,
    FONT,
    AUDIO_GENERIC,
    AUDIO_MUSIC,
    AUDIO_SOUND,
    MANIFEST,
    TEMPLATE,
    UNKNOWN
};

// The name upper-cased; anything that is not one of the names is UNKNOWN.
[[nodiscard]] ModlayerAssetType modlayerAssetTypeFromString(const std::string& text);
[[nodiscard]] std::string toString(ModlayerAssetType type);

} // namespace modlayer::backends
