#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Difficulty names and the line-list readers of the text assets.
class CoolUtil {
public:
    static const std::array<std::string, 3> difficultyArray;

    // The name of a difficulty number (0 easy, 1 normal, 2 hard); none outside 0..2.
    [[nodiscard]] static std::optional<std::string> difficultyString(int32_t storyDifficulty);
    // The lines of a text asset; none when the registry has no such text.
    [[nodiscard]] static std::vector<std::string> coolTextFile(std::string_view id);
    // The most lines a text list keeps: a file of nothing but line breaks would otherwise cost
    // a string for each of its bytes.
    static constexpr std::size_t MAX_TEXT_LINES = 65536;
    // The whole text trimmed, split at every line feed, each line trimmed again: carriage returns
    // and surrounding blanks go, empty lines inside stay as empty strings. Lines past
    // MAX_TEXT_LINES are left out, with a trace that says so.
    [[nodiscard]] static std::vector<std::string> coolStringFile(std::string_view text);
    // True, with the trace of a list cut short, once a list read from a file holds
    // MAX_TEXT_LINES lines: every reader of a line list stops there.
    [[nodiscard]] static bool listIsFull(std::size_t lines);
    // min, min + 1, ..., max - 1.
    [[nodiscard]] static std::vector<int32_t> numberArray(int32_t max, int32_t min = 0);
    // Without the leading and trailing blanks, tabs, line breaks, vertical tabs and form feeds.
    [[nodiscard]] static std::string_view trim(std::string_view text);
    static constexpr std::string_view CHART_ERROR_TITLE = "Chart error";
    // Tells the player in a box over the window (in the trace as well) why something they chose
    // could not open; the caller stays where it is or steps back.
    static void showMessage(std::string_view message, std::string_view title = CHART_ERROR_TITLE);
};

} // namespace game
