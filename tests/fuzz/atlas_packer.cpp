/*
 * Feeds any bytes as text to the sprite-sheet packer reader and drops the result; a vudizi::Error
 * is the one exception accepted.
 */
#include "engine/graphics/frames/VzAtlasReader.h"
#include "kit/Error.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)vudizi::graphics::frames::VzAtlasReader::readSpriteSheetPacker(text, "fuzz");
    } catch (const vudizi::Error&) {
    }
    return 0;
}
