/*
 * Turns styled text into positioned lines in two stages. layout() measures the characters, splits
 * the text at breaks, wraps the paragraphs and stacks the lines; position() then applies the
 * alignment for the final field width and fills in each character's x. Both share arrays with one
 * entry per character, and hold the caller's text and styles as views, which must stay alive until
 * the next layout. spliceLine() patches the same arrays after a small edit. The UTF-8 converters
 * use none of this state.
 */
#include "platform/display/TextLayout.h"

#include <algorithm>

namespace platform {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }
bool isBreak(char32_t c) { return c == U'\n' || c == U'\r'; }

} // namespace

// In a width of 100 with margins of 5 and 5 and an indent of 10, a paragraph's first line gets 100
// - 4 - 10 - 10 = 76 and later lines get 86. The result can be negative in a narrow field.
double TextLayout::available(const Style& s, bool firstOfParagraph, double width) const {
    return width - 2 * GUTTER - s.leftMargin - s.rightMargin - (firstOfParagraph ? s.indent : 0);
}

void TextLayout::layout(std::span<const char32_t> text, std::span<const std::uint16_t> styleOf,
                        std::span<Style> styles, std::uint16_t emptyStyle, double width, bool wordWrap) {
    _text = text;
    _styleOf = styleOf;
    _styles = styles;
    _emptyStyle = emptyStyle;
    _lines.clear();
    // The zeros matter: breaks lie on no line and get no advance, so their entries are not written
    // later.
    _local.assign(text.size(), 0);
    _x.assign(text.size(), 0);
    _advance.assign(text.size(), 0);
    _firstOfParagraph.clear();

    measureAdvances();
    breakParagraphs(width, wordWrap);
    stackLines();
}

void TextLayout::measureAdvances() {
    const std::span<const char32_t> text = _text;
    const std::span<const std::uint16_t> styleOf = _styleOf;
    const std::span<Style> styles = _styles;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (isBreak(c)) continue;
        Style& s = styles[styleOf[i]];
        if (!s.face.font) continue;
        double a =
            s.face.font->glyph(c, s.size, s.face.synthBold, s.face.synthItalic).advance + s.letterSpacing;
        // Kerning stays within one style, since two styles may differ in font or size. It goes
        // into the advance of the left character.
        if (s.kerning && i + 1 < text.size() && styleOf[i + 1] == styleOf[i])
            a += s.face.font->kerning(c, text[i + 1], s.size);
        _advance[i] = a;
    }
}

// Trailing spaces get positions but do not count in the width, so they do not shift centered or
// right-aligned text. With advances of 10, "ab " has positions 0, 10 and 20 and a width of 20.
void TextLayout::finishLine(std::size_t begin, std::size_t end, bool endsParagraph, bool first) {
    Line line;
    line.begin = begin;
    line.end = end;
    line.endsParagraph = endsParagraph;
    double x = 0;
    double shown = 0;
    for (std::size_t i = begin; i < end; ++i) {
        _local[i] = x;
        x += _advance[i];
        if (!isSpace(_text[i])) shown = x;
    }
    line.width = shown;
    // A line's height comes from its characters, or from the break (or the text's style)
    // when it has none.
    const std::size_t from = begin < end ? begin : std::min(begin, _text.size());
    // An empty line before a break covers just that break here: in "a\n\nb" the middle line is [2,
    // 2) and takes its height from character 2. At the end of the text the range stays empty and
    // _emptyStyle decides.
    const std::size_t to = begin < end ? end : from + (from < _text.size() ? 1 : 0);
    if (from == to) {
        const Style& s = _styles[_emptyStyle];
        line.ascent = s.metrics.ascent;
        line.descent = s.metrics.descent;
        line.leading = s.leading;
    }
    for (std::size_t i = from; i < to; ++i) {
        const Style& s = _styles[_styleOf[i]];
        line.ascent = std::max(line.ascent, s.metrics.ascent);
        line.descent = std::max(line.descent, s.metrics.descent);
        line.leading = std::max(line.leading, s.leading);
    }
    _lines.push_back(line);
    _firstOfParagraph.push_back(first);
}

// Gives at least one line for any text, which stackLines() relies on when it reads the last one. A
// text that ends in a break gets an empty line after it: "a\n" becomes [0, 1) and [2, 2).
void TextLayout::breakParagraphs(double width, bool wordWrap) {
    const std::span<const char32_t> text = _text;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        // One paragraph: [i, stop).
        std::size_t stop = i;
        while (stop < n && !isBreak(text[stop])) ++stop;
        wrapParagraph(i, stop, width, wordWrap);
        if (stop >= n) break;
        // "\r\n" is one break.
        i = stop + ((text[stop] == U'\r' && stop + 1 < n && text[stop + 1] == U'\n') ? 2 : 1);
        if (i >= n) {
            finishLine(n, n, true, true);
            break;
        }
    }
}

// Adds characters until a visible one would pass the edge, then cuts after the last run of spaces.
// With advances of 10 and room for 35, the c of "ab cd" would reach 40, so the lines are "ab " and
// "cd".
void TextLayout::wrapParagraph(std::size_t begin, std::size_t stop, double width, bool wordWrap) {
    const std::span<const char32_t> text = _text;
    const std::size_t n = text.size();
    const Style& ps = _styles[begin < n ? _styleOf[begin] : _emptyStyle];
    std::size_t lineStart = begin;
    bool first = true;
    while (true) {
        const double avail = available(ps, first, width);
        double x = 0;
        std::size_t breakAt = lineStart; // where the next line would start after a space run
        std::size_t j = lineStart;
        bool wrapped = false;
        for (; j < stop; ++j) {
            const double a = _advance[j];
            // Spaces never trigger a wrap; they stay at the end of their line. The test j >
            // lineStart keeps at least one character on each line, without which a character wider
            // than the room would loop forever.
            if (wordWrap && j > lineStart && !isSpace(text[j]) && x + a > avail) {
                const std::size_t next = breakAt > lineStart ? breakAt : j;
                finishLine(lineStart, next, false, first);
                lineStart = next;
                wrapped = true;
                break;
            }
            x += a;
            // Only the end of a run of spaces is a place to cut, so the next line does not begin
            // with leftover spaces.
            if (isSpace(text[j]) && (j + 1 >= stop || !isSpace(text[j + 1]))) breakAt = j + 1;
        }
        if (!wrapped) {
            finishLine(lineStart, stop, true, first);
            break;
        }
        first = false;
    }
}

void TextLayout::stackLines() {
    const std::size_t n = _text.size();
    double y = GUTTER;
    _textWidth = 0;
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        Line& line = _lines[k];
        line.y = y;
        y += line.ascent + line.descent + line.leading;
        const Style& s = _styles[line.begin < n ? _styleOf[line.begin] : _emptyStyle];
        _textWidth = std::max(_textWidth, line.width + s.leftMargin + s.rightMargin +
                                              (_firstOfParagraph[k] ? s.indent : 0));
    }
    const Line& last = _lines.back();
    // The last line's leading is left out. Two lines with ascent 10, descent 3 and leading 2 start
    // at y 2 and 17, and the height is 17 + 13 - 2 = 28.
    _textHeight = last.y + last.ascent + last.descent - GUTTER;
    // A text of only one empty line has no height.
    if (n == 0) _textHeight = 0;
}

// Builds on the offsets that layout() stored. Justifying overwrites a line's width, so justified
// text needs a fresh layout() before it is positioned again.
void TextLayout::position(double fieldWidth) {
    const std::size_t n = _text.size();
    for (std::size_t k = 0; k < _lines.size(); ++k) {
        Line& line = _lines[k];
        const Style& s = _styles[line.begin < n ? _styleOf[line.begin] : _emptyStyle];
        const double indent = _firstOfParagraph[k] ? s.indent : 0;
        const double left = GUTTER + s.leftMargin + indent;
        const double avail = available(s, _firstOfParagraph[k], fieldWidth);
        double gap = 0;
        switch (s.align) {
        case TextFormatAlign::CENTER: line.x = left + (avail - line.width) / 2; break;
        case TextFormatAlign::RIGHT:
        case TextFormatAlign::END: line.x = left + avail - line.width; break;
        case TextFormatAlign::JUSTIFY: {
            line.x = left;
            if (line.endsParagraph) break;
            int spaces = 0;
            for (std::size_t i = line.begin; i < line.end; ++i)
                if (isSpace(_text[i]) && _local[i] < line.width) ++spaces;
            // Trailing spaces start at or past line.width and take no share of the spare room.
            // With 100 available, a width of 80 and 4 inner spaces, each space grows by 5.
            if (spaces > 0) gap = std::max(0.0, avail - line.width) / spaces;
            break;
        }
        default: line.x = left; break;
        }
        double extra = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            _x[i] = line.x + _local[i] + extra;
            if (gap > 0 && isSpace(_text[i]) && _local[i] < line.width) extra += gap;
        }
        // This must follow the loop, which compares against the measured width to tell inner
        // spaces from trailing ones.
        if (gap > 0) line.width = avail;
    }
}

// The checks all come before the first write, so a refusal leaves the old layout intact. The old
// characters are not read and may already be overwritten, but the styles given to the last
// layout() must still be alive.
bool TextLayout::spliceLine(std::span<const char32_t> text, std::span<const std::uint16_t> styleOf,
                            std::size_t at, std::size_t removed, std::size_t inserted) {
    const std::size_t oldSize = _advance.size();
    if (_lines.size() != 1 || _styles.empty() || at + removed > oldSize || oldSize == 0) return false;
    const std::size_t n = text.size();
    if (n == 0 || n != oldSize - removed + inserted || styleOf.size() != n) return false;
    const Line& old = _lines[0];
    if (old.begin != 0 || old.end != oldSize) return false;
    const std::uint16_t style = styleOf[0];
    if (style >= _styles.size()) return false;
    const Style& s = _styles[style];
    if (s.align != TextFormatAlign::LEFT && s.align != TextFormatAlign::START) return false;
    if (!s.face.font) return false;
    for (std::size_t i = at; i < at + inserted; ++i)
        if (isBreak(text[i]) || styleOf[i] != style) return false;
    // The characters around the edit keep their style: one style throughout, as before.
    if ((at > 0 && styleOf[at - 1] != style) || (at + inserted < n && styleOf[at + inserted] != style))
        return false;

    const auto from = static_cast<std::ptrdiff_t>(at);
    auto spliceVector = [&](std::vector<double>& v) {
        v.erase(v.begin() + from, v.begin() + from + static_cast<std::ptrdiff_t>(removed));
        v.insert(v.begin() + from, inserted, 0.0);
    };
    spliceVector(_advance);
    spliceVector(_local);
    spliceVector(_x);
    _text = text;
    _styleOf = styleOf;
    // The character before the edit may kern against a new neighbour.
    const std::size_t first = at > 0 ? at - 1 : 0;
    const std::size_t last = std::min(n, at + inserted + 1);
    // Replacing the c of "abcd" with two characters measures characters 1, 2 and 3 of the new
    // text; the last of them kerns against the d.
    for (std::size_t i = first; i < last && i < at + inserted; ++i) {
        double a = s.face.font->glyph(text[i], s.size, s.face.synthBold, s.face.synthItalic).advance +
                   s.letterSpacing;
        if (s.kerning && i + 1 < n) a += s.face.font->kerning(text[i], text[i + 1], s.size);
        _advance[i] = a;
    }
    Line& line = _lines[0];
    line.end = n;
    double x = first > 0 ? _local[first - 1] + _advance[first - 1] : 0;
    for (std::size_t i = first; i < n; ++i) {
        _local[i] = x;
        _x[i] = line.x + x;
        x += _advance[i];
    }
    // The shown width ends at the last character that is not a space.
    double shown = 0;
    for (std::size_t i = n; i-- > 0;) {
        if (!isSpace(text[i])) {
            shown = _local[i] + _advance[i];
            break;
        }
    }
    line.width = shown;
    _textWidth = line.width + s.leftMargin + s.rightMargin + (_firstOfParagraph[0] ? s.indent : 0);
    return true;
}

std::size_t TextLayout::lineOf(std::size_t i) const {
    for (std::size_t k = 0; k < _lines.size(); ++k)
        if (i < _lines[k].end || (k + 1 < _lines.size() && i < _lines[k + 1].begin)) return k;
    return _lines.empty() ? 0 : _lines.size() - 1;
}

std::u32string TextLayout::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        int len = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            len = 1;
            cp = b;
        } else if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07;
        }
        bool ok = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) ok = false;
            // Each continuation byte adds six bits: C3 A9 gives 3, then 3 * 64 + 41 = 233, which
            // is U+00E9.
            cp = cp << 6 | (c & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            out.push_back(0xFFFD);
            // Skipping a single byte keeps a valid character that follows a broken sequence: E2 41
            // gives U+FFFD and then A.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The size of the value picks one to four bytes, with six bits in each byte after the first:
// U+00E9 becomes C3 A9. Values must not exceed U+10FFFF, as none are checked.
std::string TextLayout::encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

} // namespace platform
