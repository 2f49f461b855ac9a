#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi::tile {

// The comma-separated text form of a tile map, read into row-major values. Kept apart from the
// tile map class so that it can be read (and fuzzed) without one.
class VzTilemapCsv {
public:
    // Maps larger than this many tiles are refused before anything is allocated for them.
    static constexpr int64_t MAX_TILES = int64_t{1} << 24;

    VzTilemapCsv() = delete;

    // The rows of the text: split at CR LF, CR or LF together with the spaces and tabs around the
    // break, with empty lines dropped.
    [[nodiscard]] static std::vector<std::string_view> splitRows(std::string_view text);

    // Appends the values row by row to data and sets the sizes; the width is the number of pieces
    // of the first row. Throws the reader's message for a piece that is no integer, leaving the
    // rows read so far in data.
    static void read(std::string_view text, std::vector<int32_t>& data, int32_t& widthInTiles,
                     int32_t& heightInTiles);

    // Throws when a map of that many tiles may not be allocated.
    static void checkSize(int64_t widthInTiles, int64_t heightInTiles);
};

} // namespace vudizi::tile
