/*
 * Looks up difficulty names, splits text into trimmed lines, builds number ranges and reports
 * errors to the player. coolTextFile fetches an asset and hands its text to coolStringFile, which
 * asks listIsFull before it adds each line. Nothing is kept between calls; the name table is
 * constant.
 */
#include "source/rhythm/CoolUtil.h"

#include "kit/Trace.h"
#include "platform/app/Application.h"
#include "platform/display/Assets.h"

#include <string>

namespace game {

const std::array<std::string, 3> CoolUtil::difficultyArray = {"EASY", "NORMAL", "HARD"};

namespace {

bool isSpace(char c) { return (c > 8 && c < 14) || c == ' '; }

} // namespace

std::optional<std::string> CoolUtil::difficultyString(int32_t storyDifficulty) {
    if (storyDifficulty < 0 || storyDifficulty >= static_cast<int32_t>(difficultyArray.size()))
        return std::nullopt;
    return difficultyArray[static_cast<std::size_t>(storyDifficulty)];
}

std::vector<std::string> CoolUtil::coolTextFile(std::string_view id) {
    const std::optional<std::string> text = platform::Assets::getText(id);
    if (!text) return {};
    return coolStringFile(*text);
}

bool CoolUtil::listIsFull(std::size_t lines) {
    if (lines < MAX_TEXT_LINES) return false;
    vudizi::trace("a text list keeps its first " + std::to_string(MAX_TEXT_LINES) +
                  " lines; the rest is left out");
    return true;
}

std::vector<std::string> CoolUtil::coolStringFile(std::string_view text) {
    std::vector<std::string> lines;
    // Trimming the whole text first means a final line feed adds no empty entry. An empty text
    // still gives one empty string, because a line is added before the end test.
    std::string_view rest = trim(text);
    while (true) {
        if (listIsFull(lines.size())) break;
        const std::size_t end = rest.find('\n');
        lines.emplace_back(trim(rest.substr(0, end)));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<int32_t> CoolUtil::numberArray(int32_t max, int32_t min) {
    std::vector<int32_t> out;
    if (min >= max) return out;
    // Subtracted in 64 bits, since a range from a large negative min to a large max can hold more
    // numbers than an int32_t can count.
    out.reserve(static_cast<std::size_t>(static_cast<int64_t>(max) - min));
    for (int32_t i = min; i < max; ++i) out.push_back(i);
    return out;
}

std::string_view CoolUtil::trim(std::string_view text) {
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    return text;
}

void CoolUtil::showMessage(std::string_view message, std::string_view title) {
    vudizi::trace(std::string(title) + ": " + std::string(message));
    // Without an application or a window, the trace above is the only report.
    platform::Application* application = platform::Application::get_current();
    if (application && application->get_window()) application->get_window()->alert(message, title);
}

} // namespace game
