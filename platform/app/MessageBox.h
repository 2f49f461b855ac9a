#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct SDL_Window;

namespace platform {

// Shows a modal error box; false when no display could show it.
bool showErrorBox(const std::string& title, const std::string& message);

// The box's text broken into lines that fit a screen of that width with a margin on each side:
// the boxes size themselves to their longest line, so a long message would otherwise run off
// the screen. The width a line may take assumes a generous glyph width for the box's font.
[[nodiscard]] std::string fitMessageToScreen(std::string_view message, int32_t screenWidth);

// The text with each line broken at spaces into lines of at most `columns` characters (code
// points); a word longer than that is broken inside. Line breaks of the text stay. Examples:
//   wrapMessageText("one two three", 7)  == "one two\nthree"
//   wrapMessageText("abcdefgh", 3)       == "abc\ndef\ngh"
[[nodiscard]] std::string wrapMessageText(std::string_view text, std::size_t columns);

// The width of the screen that shows the window (the first screen for none), or a small
// screen's when none can be asked.
[[nodiscard]] int32_t messageScreenWidth(SDL_Window* window);

} // namespace platform
