#include "engine/graphics/detail/EngineHooks.h"

#include "engine/core/VzG.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"

namespace vudizi::graphics::detail {

system::frontEnds::BitmapFrontEnd& bitmapFrontEnd() {
    // Graphics made before the facade's static set-up still find a cache.
    if (!VzG::bitmap) VzG::bitmap = make<system::frontEnds::BitmapFrontEnd>();
    return *VzG::bitmap;
}

bool renderTile() { return VzG::renderTile; }
bool renderBlit() { return VzG::renderBlit; }

bool assetExists(const std::string& id) { return platform::Assets::exists(id); }
Ref<platform::BitmapData> assetBitmap(const std::string& id) { return platform::Assets::getBitmapData(id, false); }
std::optional<std::string> assetText(const std::string& id) { return platform::Assets::getText(id); }
void removeCachedAssetBitmap(const std::string& id) { platform::Assets::cache.removeBitmapData(id); }
int32_t maxTextureSize() { return 0; }

} // namespace vudizi::graphics::detail
