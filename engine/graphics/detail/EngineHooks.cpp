#include "engine/graphics/detail/EngineHooks.h"

#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"

namespace vudizi::graphics::detail {

system::frontEnds::BitmapFrontEnd& bitmapFrontEnd() {
    static const Ref<system::frontEnds::BitmapFrontEnd> front = make<system::frontEnds::BitmapFrontEnd>();
    return *front;
}

bool renderTile() { return true; }
bool renderBlit() { return false; }

bool assetExists(const std::string&) { return false; }
Ref<platform::BitmapData> assetBitmap(const std::string&) { return nullptr; }
std::optional<std::string> assetText(const std::string&) { return std::nullopt; }
void removeCachedAssetBitmap(const std::string&) {}
int32_t maxTextureSize() { return 0; }

} // namespace vudizi::graphics::detail
