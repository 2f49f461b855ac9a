#include "engine/graphics/detail/EngineHooks.h"

#include "engine/core/VzG.h"
#include "engine/system/EmbeddedResources.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/render/GLBackend.h"

namespace vudizi::graphics::detail {

system::frontEnds::BitmapFrontEnd& bitmapFrontEnd() {
    // Graphics made before the facade's static set-up still find a cache.
    if (!VzG::bitmap) VzG::bitmap = make<system::frontEnds::BitmapFrontEnd>();
    return *VzG::bitmap;
}

bool renderTile() { return VzG::renderTile; }
bool renderBlit() { return VzG::renderBlit; }

// The engine's own images (the default sprite image, the logo) serve when no library has the id.
bool assetExists(const std::string& id) {
    return platform::Assets::exists(id) || system::EmbeddedResources::engineBitmap(id) != nullptr;
}
Ref<platform::BitmapData> assetBitmap(const std::string& id) {
    if (platform::Assets::exists(id)) return platform::Assets::getBitmapData(id, false);
    return system::EmbeddedResources::engineBitmap(id);
}
std::optional<std::string> assetText(const std::string& id) { return platform::Assets::getText(id); }
void removeCachedAssetBitmap(const std::string& id) { platform::Assets::cache.removeBitmapData(id); }
int32_t maxTextureSize() { return platform::GLBackend::activeMaxTextureSize(); }

} // namespace vudizi::graphics::detail
