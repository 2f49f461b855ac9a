// Sprite-sheet descriptions turned into frames of a small sheet: every reader's entries either
// become frames that lie on the sheet and paint into a bitmap of bounded size, or are refused
// with a vudizi::Error that registers nothing.
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzAtlasFrames.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace vudizi;
using graphics::frames::VzAtlasFrames;

namespace {

void check(bool holds) {
    if (!holds) std::abort();
}

Ref<VzAtlasFrames> read(uint8_t reader, const Ref<platform::BitmapData>& sheet, const std::string& text) {
    switch (reader % 5) {
    case 0: return VzAtlasFrames::fromSparrow(sheet, text);
    case 1: return VzAtlasFrames::fromSpriteSheetPacker(sheet, text);
    case 2: return VzAtlasFrames::fromTexturePackerXml(sheet, text);
    case 3: return VzAtlasFrames::fromLibGdx(sheet, text);
    default: return VzAtlasFrames::fromTexturePackerJson(sheet, Dynamic(text));
    }
}

} // namespace

// The first byte picks the reader, the second the sheet's size; the rest is the description.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int side = 1 + data[1] % 64;
    const Ref<platform::BitmapData> sheet = make<platform::BitmapData>(side, side, true, 0xFF336699u);
    const std::string text(reinterpret_cast<const char*>(data) + 2, size - 2);
    auto& cache = graphics::detail::bitmapFrontEnd();
    try {
        const Ref<VzAtlasFrames> atlas = read(data[0], sheet, text);
        check(atlas != nullptr);
        for (const Ref<graphics::frames::VzFrame>& frame : atlas->frames) {
            const Ref<math::VzRect>& rect = frame->get_frame();
            check(rect->x >= 0 && rect->y >= 0 && rect->x + rect->width <= side &&
                  rect->y + rect->height <= side);
            const double area = frame->sourceSize->x * frame->sourceSize->y;
            check(!(area > double(platform::PngCodec::MAX_PIXELS)));
            // Painting allocates the source size: kept to sizes a run can afford many times.
            if (area <= 1 << 16) (void)frame->paint();
        }
    } catch (const Error&) {
        check(VzAtlasFrames::findFrame(cache.add(sheet, false)) == nullptr);
    }
    cache.reset();
    return 0;
}
