// VzStringUtil's readers of images into CSV text. The core declares them; they ask the asset
// library for the image, so they are defined here, beside it.
#include "engine/core/VzStringUtil.h"
#include "engine/system/VzAssets.h"
#include "platform/display/BitmapData.h"

namespace vudizi::util {

std::string VzStringUtil::imageToCSV(std::string_view id, bool invert, int32_t scale,
                                     std::vector<VzColor>* colorMap) {
    const Ref<platform::BitmapData> bitmap = system::VzAssets::getBitmapData(id);
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

std::string VzStringUtil::imageToCSV(const graphics::VzBitmapClass& bitmapClass, bool invert, int32_t scale,
                                     std::vector<VzColor>* colorMap) {
    const Ref<platform::BitmapData> bitmap = system::VzAssets::getBitmapFromClass(bitmapClass);
    return bitmap ? bitmapToCSV(*bitmap, invert, scale, colorMap) : std::string();
}

} // namespace vudizi::util
