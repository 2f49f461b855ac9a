#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class AssetType { BINARY, FONT, IMAGE, MUSIC, SOUND, TEXT };

// The kit's names ("IMAGE", "TEXT", ...); none for an unknown name.
[[nodiscard]] std::optional<AssetType> assetTypeFromName(std::string_view name);
// The type a file name's extension suggests.
[[nodiscard]] AssetType assetTypeOfPath(std::string_view path);

} // namespace platform
