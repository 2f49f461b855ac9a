/*
 * Makes a drawn text editable: key events and mouse clicks move a caret, and typed characters pass
 * a filter before they enter the text. A key edit goes through editText to set_text, which brings
 * the text, the display text field and one rectangle per character into step. Hit testing, caret
 * placement and horizontal scrolling read those rectangles, so measuring has to come before them.
 * calcFrame rebuilds border, background and caret graphics and then places the caret again.
 * construct adds a key listener to the stage, and destroy has to take it off.
 */
#include "engine/addons/ui/VzInputText.h"

#include "engine/core/VzG.h"
#include "engine/core/VzPoint.h"
#include "engine/graphics/VzCamera.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/input/VzMouse.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/Error.h"
#include "kit/Numbers.h"
#include "kit/VzUnicodeUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/display/KeyboardEvent.h"
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace vudizi::addons::ui {

using util::VzUnicodeUtil;

namespace {

constexpr int32_t KEY_BACKSPACE = 8;
constexpr int32_t KEY_ENTER = 13;
constexpr int32_t KEY_SHIFT = 16;
constexpr int32_t KEY_CONTROL = 17;
constexpr int32_t KEY_ESCAPE = 27;
constexpr int32_t KEY_END = 35;
constexpr int32_t KEY_HOME = 36;
constexpr int32_t KEY_LEFT = 37;
constexpr int32_t KEY_RIGHT = 39;
constexpr int32_t KEY_DELETE = 46;
constexpr int32_t KEY_BACKSLASH = 220;

// Each filter mode's pattern, compiled once for every field.
const RegexPattern& modePattern(int32_t mode) {
    // The star lets these patterns match nothing at all, a case removeMatches handles by stepping
    // over one character.
    static const RegexPattern alpha("[^a-zA-Z]*", false);
    static const RegexPattern numeric("[^0-9]*", false);
    static const RegexPattern alphanumeric("[^a-zA-Z0-9]*", false);
    switch (mode) {
    case VzInputText::ONLY_ALPHA: return alpha;
    case VzInputText::ONLY_NUMERIC: return numeric;
    default: return alphanumeric;
    }
}

// Takes the length of a UTF-8 sequence from its first byte: 0x41 gives 1, 0xC3 gives 2, 0xE2 gives
// 3. A stray continuation byte such as 0x80 gives 1, so a scan still moves on.
std::size_t utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// Every match removed, as a global replace by nothing does. A pattern that hits its match limit
// keeps only the part already checked: what the filter could not vouch for is not let through.
std::string removeMatches(const std::string& text, const RegexPattern& pattern) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    // With the letters-only pattern, "a1b" runs like this: an empty match at 0 keeps "a", the
    // match from 1 to 2 drops "1", an empty match at 2 keeps "b", and the result is "ab".
    while (pos < text.size()) {
        std::optional<RegexPattern::Span> span;
        try {
            span = pattern.find(text, pos);
        } catch (const RegexPattern::LimitError&) {
            return out;
        }
        if (!span) break;
        out.append(text, pos, span->begin - pos);
        if (span->end > span->begin) {
            pos = span->end;
            continue;
        }
        // An empty match keeps the character it stands before and moves past it.
        if (span->begin >= text.size()) {
            // The append above has already taken the text up to its end; moving pos there stops
            // the append after the loop from adding it twice.
            pos = text.size();
            break;
        }
        // Cut to the bytes that are left, so a sequence broken off at the end cannot carry pos
        // beyond the text.
        const std::size_t len =
            std::min(utf8Length(static_cast<unsigned char>(text[span->begin])), text.size() - span->begin);
        out.append(text, span->begin, len);
        pos = span->begin + len;
    }
    if (pos < text.size()) out.append(text, pos, std::string::npos);
    return out;
}

// Sets the top byte and keeps the rest: 0x00FF0000 becomes 0xFFFF0000.
util::VzColor opaque(util::VzColor c) {
    return static_cast<int32_t>(static_cast<uint32_t>(int32_t(c)) | 0xFF000000u);
}

} // namespace

void VzInputText::construct(double newX, double newY, double fieldWidth, std::optional<std::string> newText,
                            int32_t size, util::VzColor textColor, util::VzColor bgColor, bool embeddedFont) {
    // calcFrame reads both of these values, so they are set before anything that may lead to it.
    caretWidth = 1;
    fieldBorderThickness = 1;
    vudizi::text::VzText::construct(newX, newY, fieldWidth, newText, size, embeddedFont);
    backgroundColor = bgColor;
    calcFrame();
    background = int32_t(bgColor) != 0;
    set_color(textColor);
    caretColor = textColor;
    caret = make<VzSprite>();
    caret->makeGraphic(caretWidth, size + 2, static_cast<int32_t>(0xFFFFFFFFu));
    _caretTimer = make<util::VzTimer>();
    set_caretIndex(0);
    set_hasFocus(false);
    // A bgColor of 0 leaves both sprites unmade, the border as well, and calcFrame then passes
    // over them.
    if (background) {
        fieldBorderSprite = make<VzSprite>(newX, newY);
        backgroundSprite = make<VzSprite>(newX, newY);
    }
    textField->set_wordWrap(false);
    textField->multiline = false;
    set_lines(1);
    _stage = VzG::get_stage();
    if (_stage)
        _stage->addEventListener(platform::KeyboardEvent::KEY_DOWN,
                                 platform::EventListener(this, &VzInputText::onKeyDown));
    // The base was given this text already, but this class's set_text is what measures the
    // characters and settles the scroll. An absent text becomes an empty one.
    set_text(newText.value_or(std::string()));
    calcFrame();
}

void VzInputText::onChange(std::string_view action) {
    if (callback) callback(text, std::string(action));
}

// Case is forced first, so the pattern sees converted letters: under UPPER_CASE a case-sensitive
// [a-z] finds nothing to remove. The conversion touches ASCII letters alone, which leaves the
// bytes of multibyte characters intact.
std::string VzInputText::filter(const std::string& value) const {
    std::string result = value;
    if (forceCase == UPPER_CASE) {
        for (char& c : result)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    } else if (forceCase == LOWER_CASE) {
        for (char& c : result)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    switch (filterMode) {
    case NO_FILTER: return result;
    case ONLY_ALPHA:
    case ONLY_NUMERIC:
    case ONLY_ALPHANUMERIC: return removeMatches(result, modePattern(filterMode));
    case CUSTOM_FILTER:
        // Without a pattern there is nothing to remove.
        return customFilterPattern ? removeMatches(result, *customFilterPattern) : result;
    default: throw Error("VzInputText: Unknown filterMode (" + num::toText(filterMode) + ")");
    }
}

// The index counts characters and is turned into a byte offset, so the insert does not split a
// multibyte character. A negative index inserts at the front.
std::string VzInputText::insertSubstring(const std::string& value, const std::string& insert, int32_t index) {
    const std::size_t at = VzUnicodeUtil::byteOffset(value, std::max(0, index));
    std::string out;
    out.reserve(value.size() + insert.size());
    out.append(value, 0, at);
    out += insert;
    out.append(value, at, std::string::npos);
    return out;
}

std::string VzInputText::getAlignStr() const {
    if (!_defaultFormat || !_defaultFormat->align) return "left";
    return vudizi::text::VzTextAlign::fromDisplayKit(_defaultFormat->align).value;
}

// An index past the end answers with the last character's rectangle: with 3 characters, index 7
// gives that of index 2. onSetTextCheck leans on this when the caret stands behind the text. A
// negative index or an empty text gives nothing.
std::optional<platform::Rectangle> VzInputText::getCharBoundaries(int32_t index) const {
    if (_charBoundaries.empty() || index < 0) return std::nullopt;
    const auto i = std::min(static_cast<std::size_t>(index), _charBoundaries.size() - 1);
    const math::VzRect& b = *_charBoundaries[i];
    return platform::Rectangle(b.x, b.y, b.width, b.height);
}

// px is relative to the field; the second coordinate is ignored, as the characters are measured as
// one row. Scroll and the inset of 2 bring px into the rectangles' coordinates, and alignment is
// then taken out. Centred, with a field of 100 and text of 40, px 30 becomes 32 and then 2, the
// left edge of the first character.
int32_t VzInputText::getCharIndexAtPoint(double px, double) {
    if (!textField) return 0;
    double x2 = px + textField->get_scrollH() + 2;
    const double fieldW = textField->get_width();
    const double textW = textField->get_textWidth();
    if (!_charBoundaries.empty() && textW <= fieldW) {
        const std::string align = getAlignStr();
        if (align == "center")
            x2 = x2 - fieldW * 0.5 + textW * 0.5;
        else if (align == "right")
            x2 = x2 - fieldW + textW;
    }
    if (_charBoundaries.empty()) return 0;
    // Boundaries follow each other along the line: the first one whose right edge reaches the
    // point is the only candidate.
    const auto it = std::partition_point(_charBoundaries.begin(), _charBoundaries.end(),
                                         [&](const Ref<math::VzRect>& b) { return b->x + b->width < x2; });
    if (it != _charBoundaries.end() && (*it)->x <= x2)
        return static_cast<int32_t>(it - _charBoundaries.begin());
    // A point right of the text gives the position behind the last character; one left of the
    // first character falls through to 0.
    if (x2 > textW) return textLength();
    return 0;
}

int32_t VzInputText::getCaretIndex() {
    if (!VzG::mouse) return 0;
    const Ref<math::VzPoint> p = VzG::mouse->getWorldPosition();
    const int32_t index = getCharIndexAtPoint(p->x - x, p->y - y);
    p->put();
    return index;
}

// Scroll factor and cameras are copied from the field before each draw, so changes to them reach
// the helper sprites without setters of their own.
void VzInputText::drawSprite(const Ref<VzSprite>& sprite) {
    if (!sprite || !sprite->visible) return;
    if (scrollFactor && sprite->scrollFactor) sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    sprite->set_cameras(get_cameras());
    sprite->draw();
}

void VzInputText::toggleCaret(util::VzTimer&) {
    if (caret) caret->set_visible(!caret->visible);
}

// Keeps the rectangles at the front, which measure reuses, and trims or grows the list at its end.
// Added ones have no meaningful position until measure sets them. A count of 0 hands them all
// back.
void VzInputText::prepareCharBoundaries(int32_t count) {
    const auto n = static_cast<std::size_t>(std::max(0, count));
    while (_charBoundaries.size() > n) {
        _charBoundaries.back()->put();
        _charBoundaries.pop_back();
    }
    while (_charBoundaries.size() < n) _charBoundaries.push_back(math::VzRect::get());
}

const std::shared_ptr<DynamicArray>& VzInputText::set_params(const std::shared_ptr<DynamicArray>& value) {
    // The caller's own array is extended, not a copy, so passing the same one twice leaves two
    // records in it.
    params = value ? value : std::make_shared<DynamicArray>();
    auto record = std::make_shared<DynamicRecord>();
    record->set("name", Dynamic("value"));
    record->set("value", Dynamic(text));
    params->push_back(Dynamic(record));
    return params;
}

bool VzInputText::get_passwordMode() const { return textField && textField->get_displayAsPassword(); }

// The text stays the same, yet it is measured anew when the mode changes: measure compares the
// password state with that of its last run and starts from the first character if they differ.
bool VzInputText::set_passwordMode(bool value) {
    if (!textField) return value;
    textField->set_displayAsPassword(value);
    _regen = true;
    // The caret and clicks follow the characters shown: asterisks measure differently.
    set_text(text);
    calcFrame();
    return value;
}

bool VzInputText::set_hasFocus(bool value) {
    if (!value) {
        if (caret) caret->set_visible(false);
        if (_caretTimer) {
            _caretTimer->cancel();
            // The blink callback holds a counted reference to this field, and the field holds the
            // timer. Dropping the callback breaks that ring, which could otherwise keep the field
            // alive.
            _caretTimer->onComplete = nullptr;
        }
    } else if (!hasFocus) {
        if (_caretTimer) {
            const Ref<VzInputText> self(this);
            _caretTimer->start(
                0.5, [self](util::VzTimer& t) { self->toggleCaret(t); }, 0);
        }
        if (caret) caret->set_visible(true);
        // Gaining focus puts the caret behind the last character. A field that already has focus
        // does not get here, so its caret stays put.
        set_caretIndex(textLength());
    }
    const bool changed = value != hasFocus;
    hasFocus = value;
    if (changed) calcFrame();
    return value;
}

// Positions run from 0 to the text length, where the length itself means behind the last
// character. o is the shift that alignment gives the text: centred, unscrolled, with a field of
// 102 and text of 40, it is (100 - 40) * 0.5 = 30.
int32_t VzInputText::set_caretIndex(int32_t index) {
    const int32_t length = textLength();
    double o = 0;
    if (textField) {
        const std::string align = getAlignStr();
        const double fieldW = textField->get_width();
        const double textW = textField->get_textWidth();
        if (align == "center") {
            o = ((fieldW - 2) - textW) * 0.5 + textField->get_scrollH() * 0.5;
            if (o <= 1) o = 0;
        } else if (align == "right") {
            o = std::max(0.0, (fieldW - 2) - textW - 2);
        }
    }
    caretIndex = index;
    // An index beyond length + 1 turns into -1, the state without a caret position: the sprite
    // stays where it was, and typing appends to the text.
    if (index > length + 1) {
        caretIndex = -1;
        return caretIndex;
    }
    if (index == -1 || !caret) return caretIndex;
    if (index < length) {
        if (const auto b = getCharBoundaries(index)) {
            caret->set_x(b->left() + o + x);
            caret->set_y(b->top() + y);
        }
    } else if (const auto b = getCharBoundaries(index - 1)) {
        caret->set_x(b->right() + o + x);
        caret->set_y(b->top() + y);
    } else if (length == 0) {
        // An empty text has no rectangle to go by, so the caret takes the inset of 2 that measure
        // gives the first character.
        caret->set_x(x + o + 2);
        caret->set_y(y + 2);
    }
    // The rectangles ignore scrolling, so the scroll is taken off here.
    if (textField) caret->set_x(caret->x - textField->get_scrollH());
    // Keeps a one-line field's caret inside its right edge: with x 10 and width 100, a caret of
    // width 1 at 109.5 would end at 110.5 and is moved to 108.
    if (lines == 1 && caret->x + caret->width > x + width) caret->set_x(x + width - 2);
    return caretIndex;
}

const std::shared_ptr<const RegexPattern>&
VzInputText::set_customFilterPattern(std::shared_ptr<const RegexPattern> value) {
    // A new pattern also switches the mode and is applied to the text already there. The change
    // callback is not called for this.
    customFilterPattern = std::move(value);
    filterMode = CUSTOM_FILTER;
    set_text(filter(text));
    return customFilterPattern;
}

int32_t VzInputText::set_forceCase(int32_t value) {
    // Stored before filter runs, since filter reads it from the field. set_text does no filtering
    // of its own in this class, so the setters and onKeyDown call filter themselves.
    forceCase = value;
    set_text(filter(text));
    return forceCase;
}

int32_t VzInputText::set_filterMode(int32_t value) {
    filterMode = value;
    set_text(filter(text));
    return filterMode;
}

int32_t VzInputText::set_maxLength(int32_t value) {
    // The limit counts characters, not bytes. If ten characters are cut to three with the caret at
    // 7, the calcFrame that follows set_text finds 7 above 4 and drops the caret to -1.
    maxLength = value;
    // 0 is "no limit": it keeps the text, as a limit of 0 does for typing.
    if (value > 0 && value < textLength()) set_text(VzUnicodeUtil::uSub(text, 0, value));
    return maxLength;
}

int32_t VzInputText::set_lines(int32_t value) {
    // 0 is taken as no change.
    if (value == 0) return lines;
    if (textField) {
        textField->set_wordWrap(value > 1);
        textField->multiline = value > 1;
        _regen = true;
    }
    lines = value;
    calcFrame();
    return lines;
}

util::VzColor VzInputText::set_fieldBorderColor(util::VzColor value) {
    fieldBorderColor = value;
    calcFrame();
    return value;
}

int32_t VzInputText::set_fieldBorderThickness(int32_t value) {
    fieldBorderThickness = value;
    calcFrame();
    return value;
}

util::VzColor VzInputText::set_backgroundColor(util::VzColor value) {
    backgroundColor = value;
    calcFrame();
    return value;
}

util::VzColor VzInputText::set_caretColor(util::VzColor value) {
    caretColor = value;
    dirty = true;
    return value;
}

int32_t VzInputText::set_caretWidth(int32_t value) {
    // Nothing is rebuilt here; the new width enters the caret graphic when calcFrame next runs.
    caretWidth = value;
    dirty = true;
    return value;
}

std::size_t VzInputText::byteAt(int32_t index) const {
    // Equal byte and character counts mean one byte per character, so the index is already the
    // offset and the text need not be walked. Out of range values are clamped: in a text of 4
    // bytes, 9 gives 4 and -1 gives 0.
    if (static_cast<int32_t>(text.size()) == textLength())
        return std::min(text.size(), static_cast<std::size_t>(std::max(0, index)));
    return VzUnicodeUtil::byteOffset(text, index);
}

// index and removedChars count characters, while at, removed and inserted count bytes. Removing
// one character at index 2 of "abcd" gives at 2, removed 1, inserted 0 and the text "abd".
void VzInputText::editText(int32_t index, int32_t removedChars, std::string_view inserted) {
    Edit edit;
    edit.index = index;
    edit.removedChars = removedChars;
    edit.at = byteAt(index);
    edit.removed = byteAt(index + removedChars) - edit.at;
    edit.inserted = inserted.size();
    // _edited is a second copy of the text kept between edits, so a run of typing changes a few
    // bytes instead of copying the whole. It is filled again when the last set_text was given some
    // other value.
    if (!_edited || !_editedIsText || _edited->size() != text.size()) _edited = text;
    _edited->replace(edit.at, edit.removed, inserted);
    // Left for set_text, which recognises the edit by the address of _edited; passing a copy
    // instead would lose the short path.
    _edit = edit;
    set_text(_edited);
}

int32_t VzInputText::textLength() const {
    return textField ? textField->get_length() : VzUnicodeUtil::uLength(text);
}

void VzInputText::onKeyDown(platform::Event& event) {
    // The listener sits on the stage, so keys meant for other fields arrive here too.
    if (!hasFocus) return;
    auto* key = dynamic_cast<platform::KeyboardEvent*>(&event);
    if (!key) return;
    const int32_t length = textLength();
    switch (key->keyCode) {
    case KEY_SHIFT:
    case KEY_CONTROL:
    case KEY_ESCAPE:
    case KEY_BACKSLASH: return;
    case KEY_LEFT:
        if (caretIndex > 0) {
            set_caretIndex(caretIndex - 1);
            // The text does not change; setting it again runs onSetTextCheck, which scrolls the
            // new caret position into view.
            set_text(text);
        }
        return;
    case KEY_RIGHT:
        if (caretIndex < length) {
            set_caretIndex(caretIndex + 1);
            set_text(text);
        }
        return;
    case KEY_END:
        set_caretIndex(length);
        set_text(text);
        return;
    case KEY_HOME:
        set_caretIndex(0);
        set_text(text);
        return;
    case KEY_BACKSPACE:
        if (caretIndex > 0) {
            // The caret steps back first, so that its index names the character to remove: in
            // "abc" with the caret at 3 it becomes 2, and "c" goes.
            set_caretIndex(caretIndex - 1);
            editText(caretIndex, 1, {});
            onChange(BACKSPACE_ACTION);
        }
        return;
    case KEY_DELETE:
        // Without a caret position there is no character to delete.
        if (length > 0 && caretIndex >= 0 && caretIndex < length) {
            editText(caretIndex, 1, {});
            onChange(DELETE_ACTION);
        }
        return;
    case KEY_ENTER: onChange(ENTER_ACTION); return;
    default: break;
    }
    // Only printable ASCII is typed: the key codes carry no composed or non-ASCII input.
    if (key->charCode < 32 || key->charCode > 126) return;
    // The filter may leave nothing, as with "7" under ONLY_ALPHA; the key is then dropped without
    // a callback.
    const std::string typed = filter(std::string(1, static_cast<char>(key->charCode)));
    if (typed.empty()) return;
    const int32_t added = VzUnicodeUtil::uLength(typed);
    // A limit of n takes n characters.
    if (maxLength != 0 && length + added > maxLength) return;
    // Without a caret position the character goes at the end and the caret follows it.
    const int32_t at = caretIndex < 0 ? length : caretIndex;
    editText(at, 0, typed);
    // Moved after the edit, because the position needs the new character's rectangle. During the
    // edit the old index names that very character: typing "c" behind "ab" leaves it at 2, so the
    // scroll check already looks at the right edge of "c".
    set_caretIndex(at + 1);
    onChange(INPUT_ACTION);
}

const std::string& VzInputText::set_text(const std::optional<std::string>& value) {
    // Taken and cleared at once, so an edit cannot be applied to a later text.
    const std::optional<Edit> edit = std::exchange(_edit, std::nullopt);
    // Whatever the path, the text is the edit's text when this is handed it.
    _editedIsText = &value == &_edited;
    if (textField) lastScroll = textField->get_scrollH();
    // The text of an edit, while the text field and the measured boundaries still hold the text
    // it edits: the edit is made in each of them, where setting the whole text would copy and
    // compare all of it in each.
    if (edit && &value == &_edited && textField && textField->get_text().size() == text.size() &&
        _measuredText.size() == text.size() && _measuredPassword == textField->get_displayAsPassword()) {
        const std::string_view inserted = std::string_view(*value).substr(edit->at, edit->inserted);
        if (edit->removed != edit->inserted ||
            std::string_view(text).substr(edit->at, edit->removed) != inserted)
            _regen = true;
        // inserted is a view into _edited, not into text, and so stays valid while text changes.
        // measure comes after both replacements, as it reads the new text and asks the text field
        // for advances.
        text.replace(edit->at, edit->removed, inserted);
        textField->replaceText(edit->index, edit->index + edit->removedChars, inserted);
        measure(&*edit);
        onSetTextCheck();
        return text;
    }
    vudizi::text::VzText::set_text(value);
    // measure and onSetTextCheck use textField without a check, so this return has to come before
    // them.
    if (!textField) return text;
    measure();
    onSetTextCheck();
    return text;
}

// Gives each character a rectangle in unscrolled coordinates, the first one starting at 2.
// Advances of 5, 6 and 4 give left edges 2, 7 and 13 and right edges 7, 13 and 17. The text field
// must exist and already hold the new text.
void VzInputText::measure(const Edit* edit) {
    const int32_t n = textField->get_length();
    const bool password = textField->get_displayAsPassword();
    // Boundaries of the characters before the first change are those measured last time; the one
    // just before it is measured again, as a pair of letters may move it.
    std::size_t same = 0;
    if (password == _measuredPassword) {
        // Nothing before an edit changed. Past it, and through all of a text set anew, a block at
        // a time: typing into a long text would compare all of it on every key.
        if (edit) same = edit->at;
        const std::size_t limit = std::min(_measuredText.size(), text.size());
        constexpr std::size_t BLOCK = 64;
        while (same + BLOCK <= limit &&
               std::memcmp(_measuredText.data() + same, text.data() + same, BLOCK) == 0)
            same += BLOCK;
        while (same < limit && _measuredText[same] == text[same]) ++same;
        // The comparison may stop inside a character: C3 A9 and C3 A8 share their first byte.
        // Stepping back over continuation bytes puts the boundary at the character's start, so
        // that it is measured again.
        while (same > 0 && same < text.size() && (static_cast<unsigned char>(text[same]) & 0xC0) == 0x80)
            --same;
    }
    // A text of one byte a character counts its characters by its bytes.
    const bool bytewise = static_cast<int32_t>(text.size()) == n;
    const int32_t sameChars = bytewise ? static_cast<int32_t>(same)
                                       : VzUnicodeUtil::uLength(std::string_view(text).substr(0, same));
    int32_t from = std::max(0, sameChars - 1);
    // Nothing differs and the list is complete, as after an arrow key, so the loop below is
    // skipped.
    if (same == text.size() && same == _measuredText.size() && password == _measuredPassword &&
        static_cast<int32_t>(_charBoundaries.size()) == n)
        from = n;
    // Has to come before prepareCharBoundaries, which may add rectangles that are not set yet;
    // counting those as measured would leave them so.
    from = std::min(from, static_cast<int32_t>(_charBoundaries.size()));
    prepareCharBoundaries(n);
    if (from < n) {
        // Recovers the running width from the last kept rectangle: left edge 7 and width 6 give 7
        // + 6 - 2 = 11.
        double previous = from > 0 ? _charBoundaries[from - 1]->x + _charBoundaries[from - 1]->width - 2 : 0;
        const platform::TextLineMetrics line = textField->getLineMetrics(0);
        const double h = line.ascent + line.descent;
        for (int32_t i = from; i < n; ++i) {
            const double w = previous + textField->getCharAdvance(i);
            _charBoundaries[i]->set(previous + 2, 2, w - previous, h);
            previous = w;
        }
    }
    // _measuredText still holds the old text, so the edit's byte offsets fit it; set_text compared
    // the sizes before taking this path.
    if (edit)
        _measuredText.replace(edit->at, edit->removed, text, edit->at, edit->inserted);
    else
        _measuredText = text;
    _measuredPassword = password;
}

// Scrolls just far enough to show the character at the caret, or the last one if there is no
// position. With a field of 100 and scroll 0, a right edge of 130 gives scroll 32 and is then seen
// at 98. Going back, a left edge of 20 gives 18 and is seen at 2.
void VzInputText::onSetTextCheck() {
    const int32_t i = caretIndex == -1 ? textLength() - 1 : caretIndex;
    const auto b = getCharBoundaries(i);
    if (!b) return;
    const double fieldW = textField->get_width();
    int32_t scroll = lastScroll;
    if (b->right() > fieldW + lastScroll - 2)
        scroll = num::truncInt(b->right() - fieldW + 2);
    else if (b->left() < lastScroll)
        scroll = num::truncInt(b->left() - 2);
    const int32_t before = textField->get_scrollH();
    textField->set_scrollH(scroll);
    // Read back from the field, since what counts is the scroll it really took.
    if (textField->get_scrollH() != before) _regen = true;
    // Runs after the scroll is set, because placing the caret subtracts it.
    calcFrame();
}

// The base goes first, since border and background take their size from width and height. The last
// step is set_caretIndex, which therefore must not call calcFrame itself, or the two would never
// end.
void VzInputText::calcFrame(bool force) {
    vudizi::text::VzText::calcFrame(force);
    // The frame and fill follow the text, which may be as large as a bitmap may be; the frame
    // around it is cut to that size too.
    if (fieldBorderSprite) {
        const int32_t t = fieldBorderThickness;
        // A width of 100 with thickness 2 makes a border 104 wide that starts 2 to the left. A
        // thickness of 0 hides it.
        if (t > 0) {
            fieldBorderSprite->makeGraphic(platform::BitmapData::clampSide(width + 2 * t),
                                           platform::BitmapData::clampSide(height + 2 * t), fieldBorderColor);
            fieldBorderSprite->set_x(x - t);
            fieldBorderSprite->set_y(y - t);
            fieldBorderSprite->set_visible(true);
        } else if (t == 0) {
            fieldBorderSprite->set_visible(false);
        }
    }
    if (backgroundSprite) {
        if (background) {
            backgroundSprite->makeGraphic(platform::BitmapData::clampSide(width),
                                          platform::BitmapData::clampSide(height), backgroundColor);
            backgroundSprite->set_x(x);
            backgroundSprite->set_y(y);
            backgroundSprite->set_visible(true);
        } else {
            backgroundSprite->set_visible(false);
        }
    }
    // construct calls this before it has made the caret.
    if (!caret) return;
    int32_t w = caretWidth;
    const int32_t h0 = num::truncInt(_defaultFormat && _defaultFormat->size ? *_defaultFormat->size : 0) + 2;
    int32_t h = h0;
    const util::VzColor cc = opaque(caretColor);
    const util::VzColor bc = opaque(borderColor);
    // The key names what shapes the caret's pixels, namely size, colours and border, so carets
    // that look alike can share one bitmap.
    const std::string key = "caret" + num::toText(w) + "x" + num::toText(h) +
                            "c:" + num::toText(int32_t(cc)) + "b:" + vudizi::text::toString(borderStyle) +
                            "," + num::toText(borderSize) + "," + num::toText(int32_t(bc));
    const int32_t bs = num::truncInt(borderSize);
    // Asked before makeGraphic, which is given the same key; a bitmap already there has its
    // rectangles painted and is not painted again.
    const bool cached = VzG::bitmap && VzG::bitmap->get(key);
    double offsetXY = 0;
    switch (borderStyle) {
    case vudizi::text::VzTextBorderStyle::NONE: caret->makeGraphic(w, h, cc, false, key); break;
    case vudizi::text::VzTextBorderStyle::SHADOW:
        // A caret of 1 by 14 with a border of 2 gets a 3 by 16 graphic. The shadow is painted at
        // 2, 2 first, so that the caret at 0, 0 covers it where they overlap.
        w += bs;
        h += bs;
        caret->makeGraphic(w, h, 0, false, key);
        if (!cached && caret->graphic && caret->graphic->get_bitmap()) {
            const auto& bmp = caret->graphic->get_bitmap();
            bmp->fillRect(platform::Rectangle(bs, bs, caretWidth, h0), static_cast<uint32_t>(int32_t(bc)));
            bmp->fillRect(platform::Rectangle(0, 0, caretWidth, h0), static_cast<uint32_t>(int32_t(cc)));
        }
        break;
    case vudizi::text::VzTextBorderStyle::OUTLINE:
    case vudizi::text::VzTextBorderStyle::OUTLINE_FAST:
        // The border goes on both sides here: 1 by 14 with a border of 2 becomes 5 by 18, filled
        // with the border colour, and the caret is painted at 2, 2. offsetXY carries that inset to
        // the sprite.
        w += 2 * bs;
        h += 2 * bs;
        caret->makeGraphic(w, h, bc, false, key);
        if (!cached && caret->graphic && caret->graphic->get_bitmap())
            caret->graphic->get_bitmap()->fillRect(platform::Rectangle(bs, bs, caretWidth, h0),
                                                   static_cast<uint32_t>(int32_t(cc)));
        offsetXY = bs;
        break;
    }
    if (caret->offset) caret->offset->set(offsetXY, offsetXY);
    caret->set_width(w);
    caret->set_height(h);
    set_caretIndex(caretIndex);
}

void VzInputText::update(double elapsed) {
    vudizi::text::VzText::update(elapsed);
    if (!VzG::mouse || !VzG::mouse->get_justPressed()) return;
    // Remembered before set_hasFocus overwrites it, so focusGained and focusLost fire on a change
    // and not on every click.
    const bool had = hasFocus;
    if (VzG::mouse->overlaps(this)) {
        // This position lasts if the field already had focus; on the click that gives focus,
        // set_hasFocus then moves the caret to the end.
        set_caretIndex(getCaretIndex());
        set_hasFocus(true);
        if (!had && focusGained) focusGained();
    } else {
        set_hasFocus(false);
        if (had && focusLost) focusLost();
    }
}

void VzInputText::draw() {
    // Drawn from back to front: border, background, text, caret.
    drawSprite(fieldBorderSprite);
    drawSprite(backgroundSprite);
    vudizi::text::VzText::draw();
    if (caret) caret->set_color(caretColor);
    drawSprite(caret);
}

double VzInputText::set_x(double value) {
    // The border starts one thickness further left: x 50 with thickness 2 puts it at 48. A hidden
    // sprite is passed over, as calcFrame places it when it is shown.
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_x(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_x(value);
    return vudizi::text::VzText::set_x(value);
}

double VzInputText::set_y(double value) {
    if (fieldBorderSprite && fieldBorderThickness > 0) fieldBorderSprite->set_y(value - fieldBorderThickness);
    if (backgroundSprite && background) backgroundSprite->set_y(value);
    return vudizi::text::VzText::set_y(value);
}

int32_t VzInputText::set_size(int32_t value) {
    vudizi::text::VzText::set_size(value);
    // A plain white caret that serves until calcFrame next builds the styled one.
    if (caret) caret->makeGraphic(1, value + 2, static_cast<int32_t>(0xFFFFFFFFu));
    return value;
}

void VzInputText::destroy() {
    // Comes first, so no key event reaches a field that is partly taken down. It names the same
    // object and method as construct did.
    if (_stage)
        _stage->removeEventListener(platform::KeyboardEvent::KEY_DOWN,
                                    platform::EventListener(this, &VzInputText::onKeyDown));
    _stage = nullptr;
    // A blinking caret must not outlive the field it belongs to.
    if (_caretTimer) {
        _caretTimer->cancel();
        _caretTimer->onComplete = nullptr;
    }
    if (backgroundSprite) backgroundSprite->destroy();
    backgroundSprite = nullptr;
    if (fieldBorderSprite) fieldBorderSprite->destroy();
    fieldBorderSprite = nullptr;
    callback = nullptr;
    prepareCharBoundaries(0);
    // This text describes the rectangles just handed back, so it is emptied along with them.
    _measuredText.clear();
    _edited.reset();
    _editedIsText = false;
    vudizi::text::VzText::destroy();
}

} // namespace vudizi::addons::ui
