#include "engine/graphics/detail/EngineHooks.h"

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace vudizi::graphics::detail {

system::frontEnds::BitmapFrontEnd& bitmapFrontEnd() {
    // Graphics made before the facade's static set-up still find a cache.
    if (!VzG::bitmap) VzG::bitmap = make<system::frontEnds::BitmapFrontEnd>();
    return *VzG::bitmap;
}

bool renderTile() { return VzG::renderTile; }
bool renderBlit() { return VzG::renderBlit; }

bool assetExists(const std::string&) { return false; }
Ref<platform::BitmapData> assetBitmap(const std::string&) { return nullptr; }
std::optional<std::string> assetText(const std::string&) { return std::nullopt; }
void removeCachedAssetBitmap(const std::string&) {}
int32_t maxTextureSize() { return 0; }

} // namespace vudizi::graphics::detail
