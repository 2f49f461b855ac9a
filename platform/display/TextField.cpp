/*
 * Keeps a text, a format index for each character and a table of formats, and turns them into
 * laid-out lines and then pixels on demand. Changes raise dirty flags; the metric getters run
 * ensureLayout first, and bitmap() runs it and then render. The layout resolves formats to styles,
 * and drawing reads those same styles, so pixels must follow a layout. A change to ASCII text in
 * the default format is recorded as a single splice, which lets the next layout redo only a part.
 */
#include "platform/display/TextField.h"

#include "kit/Error.h"
#include "kit/VzUnicodeUtil.h"
#include "platform/display/Pixel.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

using vudizi::Ref;

namespace {

// Once the table holds this many, setTextFormat drops the formats no character uses before adding
// more. Formats in use stay, so this triggers a clean-up and is not a cap.
constexpr std::size_t MAX_FORMATS = 4096;
// A field's look never takes more than this many pixels (64 MiB); a text read from a file that
// would need more is cut at the bottom.
constexpr long long MAX_PIXELS = 4096LL * 4096LL;

// Fills in what a format leaves unset. A size that is not positive and finite becomes 12 and a
// margin that is not finite becomes 0, since a NaN would spread into the positions computed from
// it.
TextLayout::Style resolve(const TextFormat& f) {
    TextLayout::Style s;
    s.size = f.size && *f.size > 0 && std::isfinite(*f.size) ? *f.size : 12;
    s.face = Font::resolve(f.font.value_or(""), f.bold.value_or(false), f.italic.value_or(false));
    // Keeps the low 24 bits: 0xFF336699 becomes 0x336699. ColorRamp relies on this and adds the
    // alpha itself.
    s.color = f.color.value_or(0) & 0xFFFFFF;
    s.underline = f.underline.value_or(false);
    s.align = f.align.value_or(TextFormatAlign::LEFT);
    auto finite = [](const std::optional<double>& v) { return v && std::isfinite(*v) ? *v : 0.0; };
    s.leftMargin = finite(f.leftMargin);
    s.rightMargin = finite(f.rightMargin);
    s.indent = finite(f.indent);
    s.leading = finite(f.leading);
    s.letterSpacing = finite(f.letterSpacing);
    s.kerning = f.kerning.value_or(false);
    if (s.face.font) {
        s.metrics = s.face.font->metrics(s.size, s.face.synthBold, s.face.synthItalic);
    } else {
        // Without a font nothing is drawn, but the line still needs a height: size 12 gives 9.6
        // above the baseline and 2.4 below.
        s.metrics.ascent = s.size * 0.8;
        s.metrics.descent = s.size * 0.2;
    }
    return s;
}

} // namespace

TextField::TextField() {
    _default = vudizi::make<TextFormat>();
    _default->size = 12;
    _default->color = 0;
    _default->bold = false;
    _default->italic = false;
    _default->underline = false;
    _default->align = TextFormatAlign::LEFT;
    _default->leftMargin = 0;
    _default->rightMargin = 0;
    _default->indent = 0;
    _default->leading = 0;
    _default->letterSpacing = 0;
    _default->kerning = false;
    // The table gets a clone, so a later merge into the default leaves characters that already
    // have a format as they are.
    _formats.push_back(_default->clone());
}

namespace {

// ORs all bytes together and tests the top bit once: every byte of a multi-byte UTF-8 sequence is
// 0x80 or more. An empty text passes.
bool isAscii(std::string_view text) {
    unsigned char any = 0;
    for (const char c : text) any |= static_cast<unsigned char>(c);
    return any < 0x80;
}

// The length of the common start of two texts, compared a block at a time.
std::size_t commonPrefix(std::string_view a, std::string_view b) {
    const std::size_t limit = std::min(a.size(), b.size());
    constexpr std::size_t BLOCK = 64;
    // In two 100-byte texts that first differ at 70, one block takes i to 64 and the byte loop
    // takes it on to 70.
    std::size_t i = 0;
    while (i + BLOCK <= limit && std::memcmp(a.data() + i, b.data() + i, BLOCK) == 0) i += BLOCK;
    while (i < limit && a[i] == b[i]) ++i;
    return i;
}

// The limit is what the common prefix leaves of the shorter text, so the two never overlap. From
// "aa" to "aaa" the prefix is 2 and the limit 0, giving one inserted character; a suffix of 2
// would make the removed count wrap below zero.
std::size_t commonSuffix(std::string_view a, std::string_view b, std::size_t limit) {
    constexpr std::size_t BLOCK = 64;
    std::size_t i = 0;
    while (i + BLOCK <= limit &&
           std::memcmp(a.data() + a.size() - i - BLOCK, b.data() + b.size() - i - BLOCK, BLOCK) == 0)
        i += BLOCK;
    while (i < limit && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

} // namespace

// One table entry means every character has index 0, which splice counts on. It must also still
// equal the default, because new text is promised the default format: after set_defaultTextFormat
// has changed it, the next new text takes the full route and rebuilds the table.
bool TextField::editableInPlace() const {
    return !_password && _ascii && _formats.size() == 1 && _formats[0]->equals(*_default);
}

// Uses one offset for both bytes and characters, which holds only while the old text and the
// inserted one are ASCII. Callers check both first.
void TextField::splice(std::size_t at, std::size_t removed, std::string_view inserted) {
    const auto from = static_cast<std::ptrdiff_t>(at);
    _text.replace(at, removed, inserted);
    _chars.erase(_chars.begin() + from, _chars.begin() + from + static_cast<std::ptrdiff_t>(removed));
    _chars.insert(_chars.begin() + from, inserted.begin(), inserted.end());
    // All indices are 0 here, so only the length has to match, not the place where entries come or
    // go.
    _formatOf.resize(_chars.size(), 0);
    // Two edits before one layout are one edit no longer: the next layout starts over.
    if (_layoutDirty) _fullLayout = true;
    _editAt = at;
    _editRemoved = removed;
    _editInserted = inserted.size();
    _layoutDirty = _pixelsDirty = true;
}

// On false nothing has been changed, so set_text can go on to a full replacement.
bool TextField::editInPlace(std::string_view text) {
    if (!editableInPlace()) return false;
    const std::size_t prefix = commonPrefix(_text, text);
    const std::size_t suffix = commonSuffix(_text, text, std::min(_text.size(), text.size()) - prefix);
    // From "score 10" to "score 20" the prefix is 6 and the suffix 1, so one character is removed
    // at 6 and "2" is inserted.
    const std::size_t removed = _text.size() - prefix - suffix;
    const std::string_view inserted = text.substr(prefix, text.size() - prefix - suffix);
    // What the old text shares with the new is ASCII already: only the new middle is checked.
    if (!isAscii(inserted)) return false;
    splice(prefix, removed, inserted);
    return true;
}

void TextField::replaceText(int beginIndex, int endIndex, std::string_view text) {
    const auto length = static_cast<int>(_chars.size());
    const int begin = std::clamp(beginIndex, 0, length);
    // Clamping against begin turns a reversed range into an insertion: 5 and 2 in a text of ten
    // characters removes nothing and inserts at 5.
    const int end = std::clamp(endIndex, begin, length);
    const auto at = static_cast<std::size_t>(begin);
    const auto removed = static_cast<std::size_t>(end - begin);
    if (editableInPlace() && isAscii(text)) {
        // An ASCII text counts its characters by its bytes.
        if (removed == text.size() && std::string_view(_text).substr(at, removed) == text) return;
        splice(at, removed, text);
        return;
    }
    const std::size_t byteBegin = vudizi::util::VzUnicodeUtil::byteOffset(_text, begin);
    const std::size_t byteEnd = vudizi::util::VzUnicodeUtil::byteOffset(_text, end);
    // Edited in a copy, because set_text compares its argument with the current text and would see
    // no change if that were edited directly.
    std::string edited = _text;
    edited.replace(byteBegin, byteEnd - byteBegin, text);
    set_text(edited);
}

void TextField::set_text(std::string_view text) {
    // Returns before the formats are touched, so setting the same text again keeps what
    // setTextFormat applied.
    if (text == _text) return;
    if (editInPlace(text)) return;
    _text = text;
    _ascii = isAscii(text);
    _chars = TextLayout::decodeUtf8(text);
    _masked.clear();
    _formats.clear();
    _formats.push_back(_default->clone());
    _formatOf.assign(_chars.size(), 0);
    invalidate();
}

Ref<TextFormat> TextField::get_defaultTextFormat() const { return _default->clone(); }

void TextField::set_defaultTextFormat(const Ref<TextFormat>& format) {
    if (!format) return;
    _default->merge(*format);
    // An empty text takes its line height from the default format.
    if (_chars.empty()) invalidate();
}

// The returned index holds only until compactFormats renumbers the table or set_text rebuilds it.
std::uint16_t TextField::internFormat(const TextFormat& format) {
    for (std::size_t i = 0; i < _formats.size(); ++i)
        if (_formats[i]->equals(format)) return static_cast<std::uint16_t>(i);
    _formats.push_back(format.clone());
    return static_cast<std::uint16_t>(_formats.size() - 1);
}

// Keeps the used formats in their old order: with 0, 1 and 2 in the table and only 0 and 2 in use,
// 2 becomes 1. _styles still follows the old numbering afterwards, so a new layout must come
// before any drawing; setTextFormat ends with invalidate for that.
void TextField::compactFormats() {
    std::vector<Ref<TextFormat>> kept;
    std::vector<std::uint16_t> remap(_formats.size(), 0);
    std::vector<bool> used(_formats.size(), false);
    for (std::uint16_t f : _formatOf) used[f] = true;
    for (std::size_t i = 0; i < _formats.size(); ++i) {
        if (!used[i]) continue;
        remap[i] = static_cast<std::uint16_t>(kept.size());
        kept.push_back(_formats[i]);
    }
    for (std::uint16_t& f : _formatOf) f = remap[f];
    if (kept.empty()) kept.push_back(_default->clone());
    _formats = std::move(kept);
}

// In a text of five characters, -1 and 3 gives 0 to 3, 2 and -1 gives 2 to 3, and 3 and 99 gives 3
// to 5. The wider type keeps b + 1 from overflowing when begin is the largest int.
bool TextField::range(int begin, int end, std::size_t& from, std::size_t& to) const {
    const auto n = static_cast<long long>(_chars.size());
    long long b = begin;
    long long e = end;
    if (begin == -1 && end == -1) {
        b = 0;
        e = n;
    } else if (begin == -1) {
        b = 0;
    } else if (end == -1) {
        e = b + 1;
    }
    // With no characters, b >= n refuses every range. On false, `from` and `to` are left
    // untouched.
    if (b < 0 || b >= n || e <= b) return false;
    from = static_cast<std::size_t>(b);
    to = static_cast<std::size_t>(std::min(e, n));
    return true;
}

void TextField::setTextFormat(const Ref<TextFormat>& format, int begin, int end) {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!format || !range(begin, end, from, to)) return;
    if (_formats.size() == 1) {
        // Every character has the one format: when the change leaves it as it is, so is the layout.
        Ref<TextFormat> merged = _formats[0]->clone();
        merged->merge(*format);
        if (merged->equals(*_formats[0])) return;
    }
    // Has to happen before the loop: `done` holds table indices, which renumbering halfway would
    // make wrong.
    if (_formats.size() >= MAX_FORMATS) compactFormats();
    // Characters sharing a format share the merged one: one merge per distinct format.
    std::vector<std::pair<std::uint16_t, std::uint16_t>> done;
    for (std::size_t i = from; i < to; ++i) {
        const std::uint16_t old = _formatOf[i];
        auto hit = std::find_if(done.begin(), done.end(), [&](const auto& p) { return p.first == old; });
        if (hit == done.end()) {
            Ref<TextFormat> merged = _formats[old]->clone();
            merged->merge(*format);
            done.emplace_back(old, internFormat(*merged));
            hit = done.end() - 1;
        }
        _formatOf[i] = hit->second;
    }
    invalidate();
}

// Starts from the first character's format and unsets whatever a later one disagrees on: red at 12
// next to red at 14 gives red with no size. A range that selects nothing gives a copy of the
// default.
Ref<TextFormat> TextField::getTextFormat(int begin, int end) const {
    std::size_t from = 0;
    std::size_t to = 0;
    if (!range(begin, end, from, to)) return _default->clone();
    Ref<TextFormat> common = _formats[_formatOf[from]]->clone();
    for (std::size_t i = from + 1; i < to; ++i) {
        const TextFormat& f = *_formats[_formatOf[i]];
        // An unset property counts as a value of its own, so set against unset also differs. Once
        // reset, a property stays unset for the rest of the range.
        auto keep = [](auto& mine, const auto& theirs) {
            if (mine != theirs) mine.reset();
        };
        keep(common->font, f.font);
        keep(common->size, f.size);
        keep(common->color, f.color);
        keep(common->bold, f.bold);
        keep(common->italic, f.italic);
        keep(common->underline, f.underline);
        keep(common->url, f.url);
        keep(common->target, f.target);
        keep(common->align, f.align);
        keep(common->leftMargin, f.leftMargin);
        keep(common->rightMargin, f.rightMargin);
        keep(common->indent, f.indent);
        keep(common->leading, f.leading);
        keep(common->letterSpacing, f.letterSpacing);
        keep(common->kerning, f.kerning);
    }
    return common;
}

double TextField::get_width() {
    // Auto-size settles the width during layout, so a pending layout has to run before the value
    // is read.
    ensureLayout();
    return _width;
}

void TextField::set_width(double value) {
    // NaN, infinite and negative widths all become 0.
    const double w = std::isfinite(value) ? std::max(0.0, value) : 0.0;
    if (w == _width) return;
    _width = w;
    invalidate();
}

double TextField::get_height() {
    ensureLayout();
    return _height;
}

void TextField::set_height(double value) {
    const double h = std::isfinite(value) ? std::max(0.0, value) : 0.0;
    if (h == _height) return;
    _height = h;
    // The lines do not depend on the height, so a field of fixed size only needs its bitmap
    // redone.
    _pixelsDirty = true;
    // An auto-sized field settles its height again from its text.
    if (_autoSize != TextFieldAutoSize::NONE) _layoutDirty = true;
}

void TextField::set_autoSize(TextFieldAutoSize value) {
    if (value == _autoSize) return;
    _autoSize = value;
    invalidate();
}

void TextField::set_wordWrap(bool value) {
    if (value == _wordWrap) return;
    _wordWrap = value;
    invalidate();
}

int TextField::get_maxScrollH() {
    ensureLayout();
    // Adds the gutter on both sides and rounds up, so the last part of a pixel can be reached: a
    // text 120.3 wide in a field of 100 overflows by 24.3 and scrolls up to 25.
    const double over = std::ceil(_layout.textWidth() + 2 * TextLayout::GUTTER - _width);
    // Capped at the largest int, because converting a greater double to int is undefined.
    return over > 0 ? static_cast<int>(std::min(over, 2147483647.0)) : 0;
}

// Clamped on reading, not when the text changes: a stored scroll too large for a shortened text is
// kept and counts again if the text grows back.
int TextField::get_scrollH() { return std::clamp(_scrollH, 0, get_maxScrollH()); }

void TextField::set_scrollH(int value) {
    const int clamped = std::clamp(value, 0, get_maxScrollH());
    // The visible scroll stays the same, so the pixels do too. Storing the value still matters, as
    // it replaces a larger one left from a longer text.
    if (clamped == get_scrollH()) {
        _scrollH = clamped;
        return;
    }
    _scrollH = clamped;
    _pixelsDirty = true;
}

void TextField::set_displayAsPassword(bool value) {
    if (value == _password) return;
    _password = value;
    invalidate();
}

const std::u32string& TextField::shownChars() {
    if (!_password) return _chars;
    // Every masked character looks the same, so only a change of length calls for a new mask. One
    // asterisk per character keeps the indices in step with _formatOf.
    if (_masked.size() != _chars.size()) _masked.assign(_chars.size(), U'*');
    return _masked;
}

double TextField::getCharAdvance(int charIndex) {
    ensureLayout();
    if (charIndex < 0 || static_cast<std::size_t>(charIndex) >= _chars.size()) return 0;
    return _layout.charAdvance(static_cast<std::size_t>(charIndex));
}

double TextField::get_textWidth() {
    ensureLayout();
    return _layout.textWidth();
}

double TextField::get_textHeight() {
    ensureLayout();
    return _layout.textHeight();
}

int TextField::get_numLines() {
    ensureLayout();
    return static_cast<int>(_layout.lines().size());
}

TextLineMetrics TextField::getLineMetrics(int lineIndex) {
    ensureLayout();
    const auto& lines = _layout.lines();
    if (lineIndex < 0 || static_cast<std::size_t>(lineIndex) >= lines.size())
        throw vudizi::Error("The supplied index is out of bounds.");
    const TextLayout::Line& l = lines[static_cast<std::size_t>(lineIndex)];
    // The third value includes the leading, unlike the box height in getCharBoundaries.
    return {l.x, l.width, l.ascent + l.descent + l.leading, l.ascent, l.descent, l.leading};
}

std::optional<Rectangle> TextField::getCharBoundaries(int charIndex) {
    ensureLayout();
    if (charIndex < 0 || static_cast<std::size_t>(charIndex) >= _chars.size()) return std::nullopt;
    const auto i = static_cast<std::size_t>(charIndex);
    const TextLayout::Line& line = _layout.lines()[_layout.lineOf(i)];
    // lineOf can name a line whose begin to end leaves the character out, as for a line break; it
    // then has no box.
    if (i < line.begin || i >= line.end) return std::nullopt;
    return Rectangle(_layout.charX(i), line.y, _layout.charAdvance(i), line.ascent + line.descent);
}

void TextField::ensureLayout() {
    if (!_layoutDirty) return;
    _layoutDirty = false;
    _pixelsDirty = true;
    // Styles follow the order of the format table, so a character's format index also picks its
    // style. The default is added last, as the style for an empty text.
    _styles.clear();
    _styles.reserve(_formats.size() + 1);
    for (const Ref<TextFormat>& f : _formats) _styles.push_back(resolve(*f));
    _styles.push_back(resolve(*_default));
    const auto emptyStyle = static_cast<std::uint16_t>(_styles.size() - 1);
    // Read and reset before either way out, so the next single edit can be spliced again.
    const bool full = _fullLayout;
    _fullLayout = false;
    // One edit of a single unwrapped line only measures what the edit changed.
    if (!full && !_wordWrap && _autoSize == TextFieldAutoSize::NONE &&
        _layout.spliceLine(shownChars(), _formatOf, _editAt, _editRemoved, _editInserted))
        return;
    // Also the fallback when spliceLine returns false.
    _layout.layout(shownChars(), _formatOf, _styles, emptyStyle, _width, _wordWrap);
    if (_autoSize != TextFieldAutoSize::NONE) {
        if (!_wordWrap) {
            // A field at x 50 and 100 wide whose text needs 60 moves to x 90 for RIGHT, keeping
            // its right edge at 150, and to x 70 for CENTER. With word wrap the width is left
            // alone and only the height follows the text.
            const double w = _layout.textWidth() + 2 * TextLayout::GUTTER;
            // The edge named by the mode stays where it is.
            if (_autoSize == TextFieldAutoSize::RIGHT)
                set_x(get_x() + _width - w);
            else if (_autoSize == TextFieldAutoSize::CENTER)
                set_x(get_x() + (_width - w) / 2);
            _width = w;
        }
        _height = _layout.textHeight() + 2 * TextLayout::GUTTER;
    }
    // Needs the final width, so it comes after auto-size has settled it.
    _layout.position(_width);
}

const Ref<BitmapData>& TextField::bitmap() {
    // Has to run before the test below, because a new layout raises _pixelsDirty.
    ensureLayout();
    if (_pixelsDirty || !_bitmap) render();
    return _bitmap;
}

namespace {

// The premultiplied source for each coverage of the current colour, worked out again only when
// the colour changes.
struct ColorRamp {
    std::uint32_t source[256];
    // Styles carry 24-bit colours, so this matches none of them and the first use fills the table.
    std::uint32_t color = 0xFFFFFFFFu;

    void use(std::uint32_t c) {
        if (c == color) return;
        color = c;
        for (std::uint32_t k = 0; k < 256; ++k) source[k] = pixel::scale(0xFF000000u | c, k);
    }
};

// How far any glyph's ink may reach from its pen position: a character whose reach and
// underline both end outside the visible part has no pixel in it.
struct InkReach {
    double left = 0;
    double right = 0;
};

// Takes the widest reach of all styles, even those a line does not use: too wide costs a few extra
// characters, too narrow would cut off ink.
InkReach inkReach(std::span<const TextLayout::Style> styles) {
    InkReach reach;
    for (const TextLayout::Style& s : styles) {
        if (!s.face.font) continue;
        reach.left = std::max(reach.left, s.metrics.inkLeft);
        reach.right = std::max(reach.right, s.metrics.inkRight);
    }
    return reach;
}

// The first character of a line that may reach into view. Pen positions grow along a line, so
// it is found by halving.
std::size_t firstInView(const TextLayout& layout, const TextLayout::Line& line, int scroll,
                        double reachRight) {
    std::size_t first = line.begin;
    for (std::size_t count = line.end - line.begin; count > 0;) {
        const std::size_t half = count / 2;
        const std::size_t mid = first + half;
        // Uses the larger of advance and ink, since an underline spans the advance while a glyph
        // may pass it. At scroll 100 with a reach of 15 and an advance of 10, a character at 80
        // ends at 95 and is skipped, while one at 90 is kept. If none reaches into view, the
        // result is line.end.
        if (layout.charX(mid) + std::max(layout.charAdvance(mid), reachRight) < scroll) {
            first = mid + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

// Draws the text's glyphs into a cleared bitmap of w by h pixels.
class GlyphPainter {
public:
    // Holds references and spans, not copies, so the layout, styles, text and pixels must outlive
    // the painter and stay unchanged while it draws.
    GlyphPainter(const TextLayout& layout, std::span<const TextLayout::Style> styles,
                 std::span<const std::uint16_t> formatOf, const std::u32string& shown, int scroll,
                 std::span<std::uint32_t> pixels, int w, int h)
        : _layout(layout), _styles(styles), _formatOf(formatOf), _shown(shown), _scroll(scroll),
          _reach(inkReach(styles)), _pixels(pixels), _w(w), _h(h) {}

    // Only the characters in view are drawn: a long scrolled line costs what its visible part costs.
    void drawLine(const TextLayout::Line& line) {
        // Rounded once per line, so all its glyphs stand on the same pixel row.
        const double baseline = std::round(line.y + line.ascent);
        for (std::size_t i = firstInView(_layout, line, _scroll, _reach.right); i < line.end; ++i) {
            const double penX = _layout.charX(i) - _scroll;
            // Ink may reach left of the pen, so a character starting just past the right edge can
            // still show. Beyond that reach the rest of the line is out of view too.
            if (penX > _w + _reach.left) break;
            drawChar(i, penX, baseline);
        }
    }

private:
    void drawChar(std::size_t i, double penX, double baseline) {
        const TextLayout::Style& s = _styles[_formatOf[i]];
        if (!s.face.font) return;
        const Font::Glyph& g = s.face.font->glyph(_shown[i], s.size, s.face.synthBold, s.face.synthItalic);
        // Must precede both drawing calls, as glyph and underline take their colour from the ramp.
        _ramp.use(s.color);
        // The glyph's top counts upwards from the baseline: top 9 on baseline 20 starts at row 11.
        drawGlyph(g, static_cast<int>(std::round(penX)) + g.left, static_cast<int>(baseline) - g.top);
        if (s.underline) underline(s.metrics, penX, baseline, _layout.charAdvance(i));
    }

    void drawGlyph(const Font::Glyph& g, int ox, int oy) {
        const int w = _w;
        // Clips the glyph to the bitmap, since the loops below check no bounds: at ox 95 in a
        // bitmap 100 wide, a glyph of width 10 draws columns 0 to 4 only.
        const int x0 = std::max(0, -ox);
        const int x1 = std::min(g.width, w - ox);
        const int y0 = std::max(0, -oy);
        const int y1 = std::min(g.height, _h - oy);
        const std::uint32_t* ramp = _ramp.source;
        // A glyph of the overhang margin often has no pixel in view: its rows are not walked.
        for (int gy = x0 < x1 ? y0 : y1; gy < y1; ++gy) {
            const std::uint8_t* row = g.coverage.data() + static_cast<std::size_t>(gy) * g.width;
            std::uint32_t* out = _pixels.data() + static_cast<std::size_t>(oy + gy) * w + ox;
            for (int gx = x0; gx < x1; ++gx) {
                // Blends over what is there, so overlapping glyphs do not erase each other.
                if (const std::uint8_t k = row[gx]) out[gx] = pixel::over(ramp[k], out[gx]);
            }
        }
    }

    void underline(const Font::Metrics& metrics, double penX, double baseline, double advance) {
        const int uy = static_cast<int>(std::round(baseline + metrics.underlinePosition));
        const int ux0 = std::max(0, static_cast<int>(std::round(penX)));
        // Both ends are rounded from pen positions, so neighbouring underlines meet: pen 10.4 with
        // advance 5.3 ends at 16, where a pen at 15.7 starts.
        const int ux1 = std::min(_w, static_cast<int>(std::round(penX + advance)));
        for (int t = 0; t < static_cast<int>(metrics.underlineThickness); ++t) {
            if (uy + t < 0 || uy + t >= _h) continue;
            for (int x = ux0; x < ux1; ++x)
                _pixels[static_cast<std::size_t>(uy + t) * _w + x] = _ramp.source[255];
        }
    }

    const TextLayout& _layout;
    std::span<const TextLayout::Style> _styles;
    std::span<const std::uint16_t> _formatOf;
    const std::u32string& _shown;
    const int _scroll;
    const InkReach _reach;
    ColorRamp _ramp;
    const std::span<std::uint32_t> _pixels;
    const int _w;
    const int _h;
};

} // namespace

// Expects a current layout, which bitmap() ensures before calling.
void TextField::render() {
    _pixelsDirty = false;
    ++_renderCount;
    const int w = BitmapData::clampSide(std::ceil(_width));
    int h = BitmapData::clampSide(std::ceil(_height));
    // Only the height gives way: 8192 by 4096 would become 8192 by 2048.
    if (w > 0 && static_cast<long long>(w) * h > MAX_PIXELS) h = static_cast<int>(MAX_PIXELS / w);
    // While the size holds, the same bitmap object is cleared and reused, so a reference handed
    // out earlier shows the new look; a new size brings a new object.
    if (!_bitmap || _bitmap->width() != w || _bitmap->height() != h) {
        _bitmap = vudizi::make<BitmapData>(w, h, true, 0);
    } else {
        std::fill(_bitmap->data().begin(), _bitmap->data().end(), 0u);
    }
    const std::u32string& shown = shownChars();
    const int scroll = get_scrollH();
    GlyphPainter painter(_layout, _styles, _formatOf, shown, scroll, _bitmap->data(), w, h);
    for (const TextLayout::Line& line : _layout.lines()) painter.drawLine(line);
    // The pixels were written straight through data(), so the bitmap has to be told that they
    // changed.
    _bitmap->markDirty();
}

Rectangle TextField::getContentBounds() const { return {0, 0, _width, _height}; }

bool TextField::hitTestContent(double localX, double localY) const {
    // The whole box counts, inked or not, and its far edges are excluded: in a field 100 wide, x 0
    // hits and x 100 does not.
    return localX >= 0 && localY >= 0 && localX < _width && localY < _height;
}

} // namespace platform
