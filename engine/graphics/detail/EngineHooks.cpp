/*
 * Gives graphics code free functions over the engine's global state, the asset library and the GL
 * backend. Bitmap lookups fall back to embedded engine images, while text and stamps come from the
 * library alone.
 */
#include "engine/graphics/detail/EngineHooks.h"

#include "engine/core/VzG.h"
#include "engine/system/EmbeddedResources.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/render/GLBackend.h"

#include <filesystem>
#include <system_error>

namespace vudizi::graphics::detail {

system::frontEnds::BitmapFrontEnd& bitmapFrontEnd() {
    // Graphics made before the facade's static set-up still find a cache.
    if (!VzG::bitmap) VzG::bitmap = make<system::frontEnds::BitmapFrontEnd>();
    // The caller gets no ownership: the reference is good only while VzG::bitmap keeps this
    // object.
    return *VzG::bitmap;
}

bool renderTile() { return VzG::renderTile; }
bool renderBlit() { return VzG::renderBlit; }

// The engine's own images (the default sprite image, the logo) serve when no library has the id.
bool assetExists(const std::string& id) {
    return platform::Assets::exists(id) || system::EmbeddedResources::engineBitmap(id) != nullptr;
}
Ref<platform::BitmapData> assetBitmap(const std::string& id) {
    // The library wins when both sources know the id, in the same order as assetExists.
    if (platform::Assets::exists(id)) return platform::Assets::getBitmapData(id, false);
    return system::EmbeddedResources::engineBitmap(id);
}
std::optional<std::string> assetText(const std::string& id) { return platform::Assets::getText(id); }
void removeCachedAssetBitmap(const std::string& id) { platform::Assets::cache.removeBitmapData(id); }
std::optional<AssetStamp> assetStamp(const std::string& id) {
    std::optional<std::filesystem::path> path;
    try {
        path = platform::Assets::getPath(id);
    } catch (const Error&) {
        // A throwing path lookup counts as having no stamp, just like an id without a path.
        return std::nullopt;
    }
    if (!path) return std::nullopt;
    // The error_code overloads turn a missing or unreadable file into an empty result instead of
    // an exception.
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(*path, ec);
    if (ec) return std::nullopt;
    const auto modified = std::filesystem::last_write_time(*path, ec);
    if (ec) return std::nullopt;
    // The tick count uses the file clock's own epoch and unit, so compare it with other stamps
    // rather than reading it as Unix time.
    return AssetStamp{path->string(), size, static_cast<int64_t>(modified.time_since_epoch().count())};
}
int32_t maxTextureSize() { return platform::GLBackend::activeMaxTextureSize(); }

} // namespace vudizi::graphics::detail
