/*
 * Works out an asset's type, either from a type name spelled out in a manifest or from the
 * extension of a path.
 */
#include "platform/display/AssetType.h"

#include "kit/AsciiCase.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace platform {

std::optional<AssetType> assetTypeFromName(std::string_view name) {
    constexpr std::array<std::pair<std::string_view, AssetType>, 6> names{{{"BINARY", AssetType::BINARY},
                                                                           {"FONT", AssetType::FONT},
                                                                           {"IMAGE", AssetType::IMAGE},
                                                                           {"MUSIC", AssetType::MUSIC},
                                                                           {"SOUND", AssetType::SOUND},
                                                                           {"TEXT", AssetType::TEXT}}};
    // The match is exact and minds case: "IMAGE" is found, "image" gives none.
    for (const auto& [n, t] : names)
        if (n == name) return t;
    return std::nullopt;
}

AssetType assetTypeOfPath(std::string_view path) {
    // Only the last dot counts. A dot in a folder name does no harm: "v1.2/readme" yields
    // "2/readme", which matches nothing and ends as BINARY.
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return AssetType::BINARY;
    // Lower case makes "Logo.PNG" an IMAGE like "logo.png".
    const std::string ext = vudizi::asciiLower(path.substr(dot + 1));
    if (ext == "png" || ext == "jpg" || ext == "jpeg" || ext == "gif" || ext == "bmp")
        return AssetType::IMAGE;
    // MUSIC never comes from an extension; a manifest entry has to name it.
    if (ext == "ogg" || ext == "wav" || ext == "mp3") return AssetType::SOUND;
    if (ext == "ttf" || ext == "otf") return AssetType::FONT;
    if (ext == "txt" || ext == "json" || ext == "xml" || ext == "lua" || ext == "csv" || ext == "frag" ||
        ext == "vert" || ext == "offset" || ext == "vornReplay")
        return AssetType::TEXT;
    return AssetType::BINARY;
}

} // namespace platform
