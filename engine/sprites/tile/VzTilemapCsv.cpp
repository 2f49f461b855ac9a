/*
 * Turns comma-separated text into one flat list of tile values plus a width and height. read takes
 * its lines from splitRows, fixes the width by the first one, has checkSize approve the total, and
 * then parses piece by piece. Text without rows gives a size of 0 x 0.
 */
#include "engine/sprites/tile/VzTilemapCsv.h"

#include "kit/Error.h"
#include "kit/Numbers.h"

#include <optional>

namespace vudizi::tile {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isBreak(char c) { return c == '\r' || c == '\n'; }

} // namespace

// The rows are views into text, so the caller must keep that text alive while using them.
std::vector<std::string_view> VzTilemapCsv::splitRows(std::string_view text) {
    std::vector<std::string_view> rows;
    std::size_t start = 0;
    std::size_t i = 0;
    const auto emit = [&](std::size_t end) {
        // The blanks before a break belong to the break.
        while (end > start && isBlank(text[end - 1])) --end;
        if (end > start) rows.push_back(text.substr(start, end - start));
    };
    while (i < text.size()) {
        if (!isBreak(text[i])) {
            ++i;
            continue;
        }
        emit(i);
        // Steps over CR LF as one break. For "1,2 \r\n 3,4" the rows are "1,2" and "3,4", since
        // blanks on both sides go with it.
        i += text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
        while (i < text.size() && isBlank(text[i])) ++i;
        start = i;
    }
    // No break follows the last line, so its trailing blanks stay.
    if (start < text.size()) rows.push_back(text.substr(start));
    return rows;
}

// The limit itself is allowed: 4096 x 4096 passes, 4097 x 4096 throws. The 64-bit parameters keep
// the product of two 32-bit counts from overflowing.
void VzTilemapCsv::checkSize(int64_t widthInTiles, int64_t heightInTiles) {
    if (widthInTiles < 0 || heightInTiles < 0 || widthInTiles * heightInTiles > MAX_TILES)
        throw Error("A tile map of " + std::to_string(widthInTiles) + " x " + std::to_string(heightInTiles) +
                    " tiles is larger than the limit of " + std::to_string(MAX_TILES) + " tiles.");
}

void VzTilemapCsv::read(std::string_view text, std::vector<int32_t>& data, int32_t& widthInTiles,
                        int32_t& heightInTiles) {
    const std::vector<std::string_view> rows = splitRows(text);
    heightInTiles = static_cast<int32_t>(rows.size());
    widthInTiles = 0;
    std::vector<std::string_view> pieces;
    for (std::size_t row = 0; row < rows.size(); ++row) {
        std::string_view line = rows[row];
        // Drops a single closing comma, so "1,2," has two pieces, while "1,2,," still has three,
        // the last one empty.
        if (!line.empty() && line.back() == ',') line.remove_suffix(1);
        pieces.clear();
        std::size_t from = 0;
        while (true) {
            const std::size_t comma = line.find(',', from);
            pieces.push_back(
                line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
            if (comma == std::string_view::npos) break;
            from = comma + 1;
        }
        // Zero marks the first row only, because the loop above always yields at least one piece.
        if (widthInTiles == 0) {
            widthInTiles = static_cast<int32_t>(pieces.size());
            checkSize(widthInTiles, heightInTiles);
            data.reserve(data.size() + static_cast<std::size_t>(widthInTiles) * rows.size());
        }
        for (int32_t column = 0; column < widthInTiles; ++column) {
            const auto index = static_cast<std::size_t>(column);
            // A row shorter than the first fails here and is reported as "null"; pieces beyond the
            // width are ignored. The row number in the message starts at 0 and skips dropped empty
            // lines.
            const std::optional<int32_t> value =
                index < pieces.size() ? num::parseInt(pieces[index]) : std::nullopt;
            if (!value) {
                const std::string piece = index < pieces.size() ? std::string(pieces[index]) : "null";
                throw Error("String in row " + std::to_string(row) + ", column " + std::to_string(column) +
                            " is not a valid integer: \"" + piece + "\"");
            }
            data.push_back(*value);
        }
    }
}

} // namespace vudizi::tile
