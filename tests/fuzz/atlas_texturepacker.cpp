#include "engine/graphics/frames/VzAtlasReader.h"
#include "kit/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// One target for both TexturePacker forms: the first byte picks JSON or XML.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    using vudizi::graphics::frames::VzAtlasReader;
    try {
        if (data[0] & 1)
            (void)VzAtlasReader::readTexturePackerXml(text, "fuzz");
        else
            (void)VzAtlasReader::readTexturePackerJson(text, "fuzz");
    } catch (const vudizi::Error&) {
    }
    return 0;
}
