#pragma once

#include "kit/Ref.h"
#include "platform/display/BitmapContent.h"
#include "platform/display/BitmapData.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/TextFieldAutoSize.h"
#include "platform/display/TextFormat.h"
#include "platform/display/TextLayout.h"
#include "platform/display/TextLineMetrics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A text display object. Its text is UTF-8 and every index is a character (code point) index.
// Layout and pixels are rebuilt lazily, only after something changed: reading metrics or
// drawing an unchanged field costs nothing. The text sits inside a 2-pixel gutter. Renderers
// and BitmapData::draw draw it through its content bitmap.
class TextField : public InteractiveObject, public BitmapContent {
public:
    TextField();
    ~TextField() override = default;

    [[nodiscard]] const std::string& get_text() const { return _text; }
    // Replaces the text; every character takes the default text format.
    void set_text(std::string_view text);
    // Replaces characters [beginIndex, endIndex) by `text` (indices cut to the text): the same as
    // set_text of the edited text, at the cost of the edit alone where set_text compares the
    // whole texts to find it.
    void replaceText(int beginIndex, int endIndex, std::string_view text);
    // Characters, not bytes.
    [[nodiscard]] int get_length() const { return static_cast<int>(_chars.size()); }

    // A copy of the format new text takes.
    [[nodiscard]] vudizi::Ref<TextFormat> get_defaultTextFormat() const;
    // Sets the properties that `format` sets (unset ones keep their value).
    void set_defaultTextFormat(const vudizi::Ref<TextFormat>& format);
    // Applies the properties `format` sets to characters [begin, end): -1 and -1 is the whole
    // text, -1 and e is 0 to e, b and -1 the one character at b; an empty or reversed range, or
    // one starting past the text, changes nothing; an end past the text is cut to it.
    void setTextFormat(const vudizi::Ref<TextFormat>& format, int begin = -1, int end = -1);
    // The properties shared by every character of the range (same index rules); the default
    // text format for an empty text.
    [[nodiscard]] vudizi::Ref<TextFormat> getTextFormat(int begin = -1, int end = -1) const;

    // Field size (not scaled by the object's scale).
    [[nodiscard]] double get_width();
    void set_width(double value);
    [[nodiscard]] double get_height();
    void set_height(double value);

    [[nodiscard]] TextFieldAutoSize get_autoSize() const { return _autoSize; }
    void set_autoSize(TextFieldAutoSize value);
    [[nodiscard]] bool get_wordWrap() const { return _wordWrap; }
    void set_wordWrap(bool value);

    bool multiline = false;
    bool selectable = true;
    bool embedFonts = false;
    double sharpness = 0;

    // Horizontal scroll in whole pixels: how far the text is shifted left inside the field. Kept
    // within 0..maxScrollH of the current text.
    [[nodiscard]] int get_scrollH();
    void set_scrollH(int value);
    // How far the text can scroll: its width in the gutter beyond the field's width, 0 when it fits.
    [[nodiscard]] int get_maxScrollH();
    // Shows every character as an asterisk; the text itself keeps its characters.
    [[nodiscard]] bool get_displayAsPassword() const { return _password; }
    void set_displayAsPassword(bool value);

    [[nodiscard]] double get_textWidth();
    [[nodiscard]] double get_textHeight();
    [[nodiscard]] int get_numLines();
    // Throws vudizi::Error for a line that does not exist.
    [[nodiscard]] TextLineMetrics getLineMetrics(int lineIndex);
    // The box of a character in field coordinates; none for an index past the text or a line break.
    [[nodiscard]] std::optional<Rectangle> getCharBoundaries(int charIndex);
    // How far a character moves the pen along its line (0 for a line break or an index past the
    // text): the widths of a text measured on one line add up from these.
    [[nodiscard]] double getCharAdvance(int charIndex);

    // The field's look, width by height (whole pixels, rounded up), transparent around the text.
    [[nodiscard]] const vudizi::Ref<BitmapData>& bitmap();
    // How many times the pixels were rebuilt (the cost of a frame with unchanged text is none).
    [[nodiscard]] int renderCount() const { return _renderCount; }

    [[nodiscard]] BitmapData* contentBitmap() override { return bitmap().get(); }
    [[nodiscard]] Rectangle getContentBounds() const override;
    [[nodiscard]] bool hitTestContent(double localX, double localY) const override;

private:
    void ensureLayout();
    void render();
    void invalidate() {
        _layoutDirty = _pixelsDirty = true;
        _fullLayout = true;
    }
    // The index of a format equal to `format`, added when missing.
    std::uint16_t internFormat(const TextFormat& format);
    void compactFormats();
    // Turns the field's index rules into a range; false when nothing is selected.
    [[nodiscard]] bool range(int begin, int end, std::size_t& from, std::size_t& to) const;

    // Replaces the characters that differ between the old and the new text when both are ASCII
    // and every character has the default format; false when it did not apply.
    bool editInPlace(std::string_view text);
    // Whether the text can be edited in place: ASCII, every character in the default format.
    [[nodiscard]] bool editableInPlace() const;
    // Replaces characters [at, at + removed) by `inserted` (ASCII) in place, for the next layout
    // to redo only them.
    void splice(std::size_t at, std::size_t removed, std::string_view inserted);
    // The characters laid out and drawn: the text's, or asterisks in password display.
    [[nodiscard]] const std::u32string& shownChars();

    std::string _text;
    std::u32string _chars;
    std::u32string _masked;
    bool _password = false;
    // Whether the text is all ASCII (one character a byte).
    bool _ascii = true;
    int _scrollH = 0;
    std::vector<std::uint16_t> _formatOf;
    std::vector<vudizi::Ref<TextFormat>> _formats;
    vudizi::Ref<TextFormat> _default;
    double _width = 100;
    double _height = 100;
    TextFieldAutoSize _autoSize = TextFieldAutoSize::NONE;
    bool _wordWrap = false;

    bool _layoutDirty = true;
    // Whether the next layout starts from nothing; otherwise it redoes only the one edit below.
    bool _fullLayout = true;
    std::size_t _editAt = 0;
    std::size_t _editRemoved = 0;
    std::size_t _editInserted = 0;
    bool _pixelsDirty = true;
    std::vector<TextLayout::Style> _styles;
    TextLayout _layout;
    vudizi::Ref<BitmapData> _bitmap;
    int _renderCount = 0;
};

} // namespace platform
