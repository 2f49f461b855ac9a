/*
 * Feeds compressed frames to a codec handle and paints the resulting picture into a bitmap.
 * construct must run first; without a handle, decode returns false and rendering does nothing.
 */
#include "video/VpxDecoder.h"

#include <libyuv/convert_argb.h>

#include <algorithm>

namespace video {

void VpxDecoder::construct() { context = WebmModule::decoderInit(); }

std::string VpxDecoder::get_version() { return WebmModule::codecInterfaceName(); }

bool VpxDecoder::decode(std::span<const uint8_t> data) {
    return context && WebmModule::decode(*context, data);
}

void VpxDecoder::getAndRenderFrame(platform::BitmapData& bitmapData) {
    WebmModule::Picture picture;
    if (!context || !WebmModule::getFrame(*context, picture)) return;
    const int width = std::min(picture.width, bitmapData.width());
    const int height = std::min(picture.height, bitmapData.height());
    if (width <= 0 || height <= 0) return;
    // libyuv's ARGB is the word 0xAARRGGBB in native order: the bitmap's own layout, opaque.
    std::span<uint32_t> words = bitmapData.data();
    // The destination stride is the bitmap's full width, not the copied width: a 100-pixel picture
    // in a 120-pixel bitmap still advances 480 bytes per row.
    libyuv::I420ToARGB(picture.y, picture.strideY, picture.u, picture.strideU, picture.v, picture.strideV,
                       reinterpret_cast<uint8_t*>(words.data()), bitmapData.width() * 4, width, height);
    bitmapData.markDirty();
}

} // namespace video
