#include "engine/input/GraphicCursor.h"

#include "engine/system/EmbeddedResources.h"

#include <algorithm>

namespace vudizi::input {

void GraphicCursor::construct(int, int, bool transparent, uint32_t fillColor) {
    const Ref<platform::BitmapData> image = system::EmbeddedResources::getBitmapData(resourceName);
    BitmapData::construct(image->width(), image->height(), transparent, fillColor);
    const auto from = image->data();
    std::copy(from.begin(), from.end(), data().begin());
}

} // namespace vudizi::input
