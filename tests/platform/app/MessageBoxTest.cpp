/*
 * Checks how message box text is broken into lines, first with exact expected strings and then by
 * measuring the result for several screen widths. wrapMessageText is given a column count, while
 * fitMessageToScreen is given a screen width in pixels. Two helpers split the result into lines
 * and count their width in UTF-8 code points, so accented text is not measured as wider than it
 * is.
 */
#include "platform/app/MessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Returns one more line than there are line breaks: "a\n" gives "a" and "", and an empty text
// gives one empty line. The result is therefore never empty, which makes calling front() on it
// valid.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return lines;
        start = end + 1;
    }
}

std::size_t codePoints(const std::string& line) {
    // Skips UTF-8 continuation bytes, those of the form 10xxxxxx. The two bytes C3 A9 of "é"
    // therefore count as one.
    return static_cast<std::size_t>(std::count_if(
        line.begin(), line.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

TEST(MessageBoxTest, WrapsAtSpacesAndCutsOnlyWordsWiderThanALine) {
    struct Case {
        const char* what;
        std::string text;
        std::size_t columns;
        std::string wrapped;
    };
    // In the code point case, "ééé é" is 9 bytes but 5 code points. At 4 columns it breaks at the
    // space, whereas counting bytes would cut the first word, which takes 6.
    const Case cases[] = {
        {"fits", "one two", 7, "one two"},
        {"breaks at the last space that fits", "one two three", 7, "one two\nthree"},
        {"a long word is cut", "abcdefgh", 3, "abc\ndef\ngh"},
        {"a long word after a short one starts a line", "ab cdefghij k", 4, "ab\ncdef\nghij\nk"},
        {"the text's own breaks and empty lines stay", "one\n\ntwo three", 5, "one\n\ntwo\nthree"},
        {"runs of spaces become one", "a   b", 5, "a b"},
        {"a line of spaces stays a line", "a\n   \nb", 5, "a\n\nb"},
        {"a trailing break stays", "a\n", 5, "a\n"},
        {"empty", "", 5, ""},
        {"code points, not bytes", "\xC3\xA9\xC3\xA9\xC3\xA9 \xC3\xA9", 4,
         "\xC3\xA9\xC3\xA9\xC3\xA9\n\xC3\xA9"},
        {"a cut keeps a code point whole", "\xC3\xA9\xC3\xA9\xC3\xA9", 2, "\xC3\xA9\xC3\xA9\n\xC3\xA9"},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::wrapMessageText(c.text, c.columns), c.wrapped) << c.what;
}

// A chart error's whole text (parser detail and path included) on screens of several widths:
// every line fits with a margin even if every letter were as wide as a wide capital.
TEST(MessageBoxTest, AChartErrorFitsTheScreenWithAMargin) {
    // The last path is 98 characters without a space, so it has to be cut even on the 1280 pixel
    // screen, where at most 96 columns are allowed.
    const std::string message =
        "The chart of Everfixed could not be read (line 1, column 28): the text is not valid JSON.\n\n"
        "assets/data/everfixed/everfixed.json: syntax error while parsing value - invalid literal; last "
        "read: "
        "'\"notes\": [ th'; and a path without spaces: "
        "assets/data/a-very-long-folder-name-without-any-space-in-it/and-a-chart-of-the-same-kind-hard.json";
    constexpr int32_t WIDE_GLYPH_PX = 12;
    for (const int32_t screen : {320, 640, 1280, 1920, 3840}) {
        const std::string fitted = platform::fitMessageToScreen(message, screen);
        std::size_t widest = 0;
        for (const std::string& line : linesOf(fitted)) widest = std::max(widest, codePoints(line));
        // Nine tenths of the screen must hold the widest line. For 320 pixels that is 288, or 24
        // columns of 12 pixels.
        EXPECT_LE(static_cast<int32_t>(widest) * WIDE_GLYPH_PX, screen - screen / 10) << screen << ":\n"
                                                                                      << fitted;
        // rfind with position 0 is a starts-with test. The phrase has 22 characters, so it still
        // has to fit unbroken on the narrowest screen.
        EXPECT_EQ(linesOf(fitted).front().rfind("The chart of Everfixed", 0), 0u) << screen;
    }
    // No width known: the box fits a small screen.
    EXPECT_EQ(platform::fitMessageToScreen(message, 0), platform::fitMessageToScreen(message, 800));
}

} // namespace
