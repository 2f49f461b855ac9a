#pragma once

#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}

namespace vudizi::system::frontEnds {
class BitmapFrontEnd;
}

// What the graphics classes use of the engine facade and the display kit's assets, in one place.
namespace vudizi::graphics::detail {

// Which file an image asset was read from, and its size and time as they were then: a picture
// kept from that read is served again only while its id still names the same unchanged file.
struct AssetStamp {
    std::string path;
    uintmax_t size = 0;
    int64_t modified = 0;
    friend bool operator==(const AssetStamp&, const AssetStamp&) = default;
};

[[nodiscard]] system::frontEnds::BitmapFrontEnd& bitmapFrontEnd();
[[nodiscard]] bool renderTile();
[[nodiscard]] bool renderBlit();

// An asset of any kind exists under the id.
[[nodiscard]] bool assetExists(const std::string& id);
// The decoded image, not kept in the kit's own asset cache; null when there is none.
[[nodiscard]] Ref<platform::BitmapData> assetBitmap(const std::string& id);
[[nodiscard]] std::optional<std::string> assetText(const std::string& id);
void removeCachedAssetBitmap(const std::string& id);
// None when the id names no file of its own (an engine image, a library that answers without
// one) or the file cannot be read.
[[nodiscard]] std::optional<AssetStamp> assetStamp(const std::string& id);
[[nodiscard]] int32_t maxTextureSize();

} // namespace vudizi::graphics::detail
