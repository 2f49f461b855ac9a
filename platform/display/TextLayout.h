#pragma once

#include "platform/display/Font.h"
#include "platform/display/TextFormatAlign.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Lays out text counted in characters (code points): line breaks at newlines, word wrap at
// spaces (by character when one word is wider than the line), alignment, justification, margins,
// indent, leading and letter spacing. Positions are in field coordinates, inside the gutter
// that every text field keeps around its text.
class TextLayout {
public:
    static constexpr double GUTTER = 2;

    // A resolved character format: every property has a value.
    struct Style {
        Font::Face face;
        double size = 12;
        std::uint32_t color = 0;
        bool underline = false;
        TextFormatAlign align = TextFormatAlign::LEFT;
        double leftMargin = 0;
        double rightMargin = 0;
        double indent = 0;
        double leading = 0;
        double letterSpacing = 0;
        bool kerning = false;
        Font::Metrics metrics;
    };
    struct Line {
        std::size_t begin = 0; // first character
        std::size_t end = 0;   // one past the last character shown (the break itself excluded)
        double x = 0;
        double y = 0; // top of the line
        double width = 0;
        double ascent = 0;
        double descent = 0;
        double leading = 0;
        bool endsParagraph = true;
    };

    // styleOf[i] indexes styles for character i; emptyStyle is used for a text without characters.
    void layout(std::span<const char32_t> text, std::span<const std::uint16_t> styleOf,
                std::span<Style> styles, std::uint16_t emptyStyle, double width, bool wordWrap);
    // Places the lines in a field of this width (after auto-size has settled it).
    void position(double fieldWidth);
    // Redoes the layout after characters [at, at + removed) of the text laid out last were
    // replaced by [at, at + inserted) of `text`, when the last layout was one left-aligned line of
    // one style without wrapping and the edit keeps it so: only the edited characters are
    // measured and only those after them move. False (nothing changed) when it does not apply;
    // the caller lays out in full then.
    bool spliceLine(std::span<const char32_t> text, std::span<const std::uint16_t> styleOf, std::size_t at,
                    std::size_t removed, std::size_t inserted);

    [[nodiscard]] const std::vector<Line>& lines() const { return _lines; }
    [[nodiscard]] double textWidth() const { return _textWidth; }
    [[nodiscard]] double textHeight() const { return _textHeight; }
    // Field x of character i and its advance; meaningful for characters on a line.
    [[nodiscard]] double charX(std::size_t i) const { return _x[i]; }
    [[nodiscard]] double charAdvance(std::size_t i) const { return _advance[i]; }
    [[nodiscard]] std::size_t lineOf(std::size_t i) const;

    // Invalid sequences become U+FFFD, one per bad byte.
    [[nodiscard]] static std::u32string decodeUtf8(std::string_view text);
    [[nodiscard]] static std::string encodeUtf8(std::u32string_view text);

private:
    [[nodiscard]] double available(const Style& s, bool firstOfParagraph, double width) const;
    // Each character's advance, kerned against the next one of its style; breaks have none.
    void measureAdvances();
    // Splits the text at its breaks and wraps each paragraph into lines.
    void breakParagraphs(double width, bool wordWrap);
    // Lines of the paragraph [begin, stop), wrapped at the width its first character's style leaves.
    void wrapParagraph(std::size_t begin, std::size_t stop, double width, bool wordWrap);
    // Records the line [begin, end): its characters' positions along it, its shown width and height.
    void finishLine(std::size_t begin, std::size_t end, bool endsParagraph, bool first);
    // Stacks the lines top to bottom and sums up the text's width and height.
    void stackLines();

    std::span<const char32_t> _text;
    std::span<const std::uint16_t> _styleOf;
    std::span<Style> _styles;
    std::uint16_t _emptyStyle = 0;
    std::vector<Line> _lines;
    std::vector<double> _local;
    std::vector<double> _x;
    std::vector<double> _advance;
    std::vector<bool> _firstOfParagraph;
    double _textWidth = 0;
    double _textHeight = 0;
};

} // namespace platform
