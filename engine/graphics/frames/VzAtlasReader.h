#pragma once

#include "engine/graphics/frames/VzAtlasEntry.h"
#include "kit/Dynamic.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace vudizi::graphics::frames {

// The text side of the sprite-sheet readers: each description format becomes a list of entries in
// document order. A reader reads the whole description before any frame is made, so a description
// that fails leaves nothing behind. Failures throw Error naming the source: text that is not
// well-formed, a missing required attribute or member, and numbers that cannot describe a picture
// (not finite, a negative size, or beyond the largest texture).
class VzAtlasReader {
public:
    // No entry may reach beyond the largest side a bitmap can have (BitmapData::maxSize).
    [[nodiscard]] static double maxDimension();
    static constexpr std::size_t MAX_TEXT_BYTES = 16u << 20;
    static constexpr int MAX_DEPTH = 64;

    struct Dimensions {
        int32_t x = 0;
        int32_t y = 0;
    };

    [[nodiscard]] static std::vector<VzAtlasEntry> readSparrow(std::string_view text,
                                                               std::string_view sourceId);
    [[nodiscard]] static std::vector<VzAtlasEntry> readSpriteSheetPacker(std::string_view text,
                                                                         std::string_view sourceId);
    [[nodiscard]] static std::vector<VzAtlasEntry> readTexturePackerJson(std::string_view text,
                                                                         std::string_view sourceId);
    [[nodiscard]] static std::vector<VzAtlasEntry> readTexturePackerJson(const Dynamic& root,
                                                                         std::string_view sourceId);
    [[nodiscard]] static std::vector<VzAtlasEntry> readTexturePackerXml(std::string_view text,
                                                                        std::string_view sourceId);
    [[nodiscard]] static std::vector<VzAtlasEntry> readLibGdx(std::string_view text,
                                                              std::string_view sourceId);

    // x from the text between the line's first ":" and its first ",", y from the text after the
    // first ","; a part without an integer counts as 0.
    [[nodiscard]] static Dimensions getDimensions(std::string_view line);

    // White space at both ends removed: tab, line feed, vertical tab, form feed, carriage return
    // and space.
    [[nodiscard]] static std::string_view trim(std::string_view text);
};

} // namespace vudizi::graphics::frames
