#include "platform/app/MessageBox.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// A wide average for the proportional fonts message boxes use, so that lines of mostly wide
// letters still fit.
constexpr int32_t MESSAGE_GLYPH_PX = 10;
// Lines longer than this read badly, however wide the screen.
constexpr std::size_t MESSAGE_MAX_COLUMNS = 80;
constexpr std::size_t MESSAGE_MIN_COLUMNS = 20;
constexpr int32_t SMALL_SCREEN_WIDTH = 800;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t codePoints(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The byte length of the first `count` code points of the text.
std::size_t prefixBytes(std::string_view text, std::size_t count) {
    std::size_t bytes = 0;
    for (std::size_t seen = 0; bytes < text.size(); ++bytes) {
        if (!isContinuationByte(text[bytes])) {
            if (seen == count) break;
            ++seen;
        }
    }
    return bytes;
}

void wrapLine(std::string_view line, std::size_t columns, std::string& out) {
    const std::size_t before = out.size();
    std::string current;
    std::size_t width = 0;
    const auto endLine = [&] {
        out += current;
        out += '\n';
        current.clear();
        width = 0;
    };
    std::size_t start = 0;
    while (start < line.size()) {
        const std::size_t space = line.find(' ', start);
        const std::size_t stop = space == std::string_view::npos ? line.size() : space;
        std::string_view word = line.substr(start, stop - start);
        start = stop + 1;
        // Runs of spaces become one.
        if (word.empty()) continue;
        std::size_t wordWidth = codePoints(word);
        if (width > 0 && width + 1 + wordWidth > columns) endLine();
        // Only on a line of its own: a word wider than a line is cut.
        while (wordWidth > columns) {
            const std::size_t cut = prefixBytes(word, columns);
            current.append(word.substr(0, cut));
            endLine();
            word.remove_prefix(cut);
            wordWidth -= columns;
        }
        if (wordWidth == 0) continue;
        if (width > 0) {
            current += ' ';
            ++width;
        }
        current.append(word);
        width += wordWidth;
    }
    if (width > 0 || out.size() == before) endLine();
}

} // namespace

std::string wrapMessageText(std::string_view text, std::size_t columns) {
    columns = std::max<std::size_t>(columns, 1);
    std::string out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        const std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.empty())
            out += '\n';
        else
            wrapLine(line, columns, out);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    // Every line above ended in a break; the text's own last line did not.
    if (!out.empty()) out.pop_back();
    return out;
}

std::string fitMessageToScreen(std::string_view message, int32_t screenWidth) {
    if (screenWidth <= 0) screenWidth = SMALL_SCREEN_WIDTH;
    // An eighth of the screen free on each side.
    const int32_t usable = screenWidth - screenWidth / 4;
    const auto columns =
        std::clamp<std::size_t>(static_cast<std::size_t>(std::max(usable, 0) / MESSAGE_GLYPH_PX),
                                MESSAGE_MIN_COLUMNS, MESSAGE_MAX_COLUMNS);
    return wrapMessageText(message, columns);
}

int32_t messageScreenWidth(SDL_Window* window) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return SMALL_SCREEN_WIDTH;
    const int display = window ? std::max(SDL_GetWindowDisplayIndex(window), 0) : 0;
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(display, &bounds) != 0 || bounds.w <= 0) return SMALL_SCREEN_WIDTH;
    return bounds.w;
}

bool showErrorBox(const std::string& title, const std::string& message) {
    const char* driver = SDL_getenv("SDL_VIDEODRIVER");
    // The headless drivers have no way to show a box; SDL would only fail after probing.
    if (driver && (SDL_strcmp(driver, "dummy") == 0 || SDL_strcmp(driver, "offscreen") == 0)) return false;
    const std::string text = fitMessageToScreen(message, messageScreenWidth(nullptr));
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

} // namespace platform
