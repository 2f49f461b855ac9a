#include "kit/Error.h"
#include "platform/display/BitmapData.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Any bytes give a bitmap or a vudizi::Error, never a crash, a hang or an oversized allocation,
// at the image cap the program runs with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    try {
        auto bitmap = platform::BitmapData::fromPNG(std::span<const uint8_t>(data, size), "fuzz");
        (void)bitmap->getPixel32(0, 0);
    } catch (const vudizi::Error&) {
    }
    return 0;
}
