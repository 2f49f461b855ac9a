/*
 * Shows text as a sprite by having a platform text field draw itself into the sprite's bitmap.
 * Setters change the field or `_defaultFormat` and raise `_regen`; the redraw itself waits in
 * regenGraphic until the sprite is drawn, measured or stamped on an atlas, so several changes cost
 * one redraw. A redraw resizes or wipes the bitmap, draws the border as shifted copies of the text
 * through `_matrix`, then draws the text on top. Format ranges, added directly or from markup, are
 * laid over the default format at each redraw. construct must run before the setters, several of
 * which use the field unchecked.
 */
#include "engine/sprites/text/VzText.h"

#include "engine/graphics/atlas/VzAtlas.h"
#include "engine/graphics/atlas/VzNode.h"
#include "engine/graphics/frames/VzImageFrame.h"

#include "engine/core/VzDestroyUtil.h"
#include "engine/core/VzG.h"
#include "engine/graphics/VzGraphic.h"
#include "engine/graphics/detail/EngineHooks.h"
#include "engine/graphics/frames/VzFrame.h"
#include "engine/graphics/frames/VzFramesCollection.h"
#include "engine/system/VzAssets.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/VzUnicodeUtil.h"
#include "platform/display/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Font.h"

#include <algorithm>
#include <cmath>

namespace vudizi::text {

using platform::TextFieldAutoSize;
using platform::TextFormat;

namespace {

// Markup positions count whole characters, not bytes, so markers are matched on decoded text.
// decode moves `offset` on, which is what ends the loop.
std::vector<int32_t> codePoints(std::string_view s) {
    std::vector<int32_t> out;
    std::size_t offset = 0;
    while (offset < s.size()) out.push_back(util::VzUnicodeUtil::decode(s, offset));
    return out;
}

} // namespace

void VzText::construct(double x, double y, double fieldWidth, std::optional<std::string> text_, int32_t size,
                       bool embeddedFont) {
    VzSprite::construct(x, y);
    const bool empty = !text_ || text_->empty();
    // With no text the field gets a single space while `text` stays empty, so the first redraw
    // does not take regenGraphic's empty-text path.
    std::string shown = empty ? std::string(" ") : *text_;
    this->text = empty ? std::string() : *text_;

    textField = make<platform::TextField>();
    textField->selectable = false;
    textField->multiline = true;
    textField->set_wordWrap(true);
    _defaultFormat = make<TextFormat>();
    _defaultFormat->size = size;
    _defaultFormat->color = 0xFFFFFFu;
    // Needs the field and `_defaultFormat` made above, as it writes to both unchecked. It also
    // turns embedFonts on, so the caller's `embeddedFont` has to be applied after it.
    set_font(system::VzAssets::FONT_DEFAULT);
    _formatAdjusted = make<TextFormat>();
    textField->set_defaultTextFormat(_defaultFormat);
    textField->set_text(shown);
    set_fieldWidth(fieldWidth);
    textField->embedFonts = embeddedFont;
    textField->sharpness = 100;
    textField->set_height(10);

    set_allowCollisions(NONE);
    set_moves(false);
    drawFrame(true);
    shadowOffset = math::VzPoint::get(1, 1);
}

// What a missing argument means differs: no font gives the default font when embedded but keeps
// the current one otherwise, no alignment keeps the current one, and no style removes the border.
// Border size and quality go back to 1 each time.
VzText* VzText::setFormat(std::optional<std::string> font, int32_t size, util::VzColor color,
                          std::optional<VzTextAlign> alignment, std::optional<VzTextBorderStyle> style,
                          util::VzColor borderColor_, bool embedded) {
    const VzTextBorderStyle resolved = style.value_or(VzTextBorderStyle::NONE);
    if (embedded)
        set_font(font);
    else if (font)
        set_systemFont(*font);
    set_size(size);
    set_color(color);
    if (alignment) set_alignment(*alignment);
    setBorderStyle(resolved, borderColor_, 1, 1);
    updateDefaultFormat();
    return this;
}

VzText* VzText::setBorderStyle(VzTextBorderStyle style, util::VzColor color, double size, double quality) {
    set_borderStyle(style);
    set_borderColor(color);
    set_borderSize(size);
    set_borderQuality(quality);
    return this;
}

VzText* VzText::addFormat(const Ref<VzTextFormat>& format, int32_t start, int32_t end) {
    _formatRanges.push_back(make<VzTextFormatRange>(format, start, end));
    // A stable sort keeps ranges with the same start in the order they were added, so the later
    // one is applied last and wins where they overlap.
    std::stable_sort(_formatRanges.begin(), _formatRanges.end(),
                     [](const auto& a, const auto& b) { return a->range.start < b->range.start; });
    _regen = true;
    return this;
}

// Without both a start and an end, every range of that format goes whole. Otherwise only the
// overlap is cut out, and ranges that merely touch the cut are left alone. The walk runs backwards
// so that an erase does not shift the entries still to be visited.
VzText* VzText::removeFormat(const Ref<VzTextFormat>& format, std::optional<int32_t> start,
                             std::optional<int32_t> end) {
    for (std::size_t i = _formatRanges.size(); i-- > 0;) {
        // Copy: addFormat below re-sorts the list under us.
        Ref<VzTextFormatRange> range = _formatRanges[i];
        if (range->format != format) continue;
        if (!start || !end) {
            _formatRanges.erase(_formatRanges.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const int32_t s = *start, e = *end;
        const int32_t rs = range->range.start, re = range->range.end;
        if (s >= re || e <= rs) continue;
        // A cut strictly inside splits the range: removing 3 to 6 from 0 to 10 adds 6 to 10 and
        // shortens this one to 0 to 3. The added part starts later than this range, so it sorts in
        // behind it.
        if (s > rs && e < re) {
            addFormat(range->format, e, re);
            range->range.end = s;
        } else if (s <= rs && e < re) {
            range->range.start = e;
        } else if (s > rs && e >= re) {
            range->range.end = s;
        } else {
            auto it = std::find(_formatRanges.begin(), _formatRanges.end(), range);
            if (it != _formatRanges.end()) _formatRanges.erase(it);
        }
    }
    _regen = true;
    return this;
}

VzText* VzText::clearFormats() {
    _formatRanges.clear();
    // Puts the default format back over the whole text and raises `_regen`, so nothing of the
    // dropped ranges stays in the field.
    updateDefaultFormat();
    return this;
}

// Finds each rule's markers in the input, strips them, moves the found positions to where they lie
// in the stripped text, and adds a range per marked block. Markers open and close in turn, and
// `starts`, `ends` and `applied` match by index. An empty rule list changes nothing, the text
// included.
VzText* VzText::applyMarkup(const std::string& input, const std::vector<Ref<VzTextFormatMarkerPair>>& rules) {
    if (rules.empty()) return this;
    clearFormats();
    std::vector<int32_t> starts, ends;
    std::vector<Ref<VzTextFormatMarkerPair>> applied;
    const std::vector<int32_t> chars = codePoints(input);

    for (const auto& rule : rules) {
        if (!rule || !rule->marker || !rule->format) continue;
        // An empty marker would match at every position, so it is skipped here and again in the
        // stripping below.
        if (rule->marker->empty() || input.find(*rule->marker) == std::string::npos) continue;
        const std::vector<int32_t> marker = codePoints(*rule->marker);
        const std::size_t len = marker.size();
        bool open = false;
        for (std::size_t i = 0; i + len <= chars.size(); ++i) {
            if (!std::equal(marker.begin(), marker.end(), chars.begin() + static_cast<std::ptrdiff_t>(i)))
                continue;
            if (!open) {
                starts.push_back(static_cast<int32_t>(i));
                applied.push_back(rule);
            } else {
                ends.push_back(static_cast<int32_t>(i));
            }
            open = !open;
        }
        // An unclosed block gets -1 as its end, which keeps `ends` as long as `starts`.
        if (open) ends.push_back(-1);
    }

    std::string stripped = input;
    // A rule with a marker but no format still has its marker stripped; it just adds no range.
    for (const auto& rule : rules) {
        if (!rule || !rule->marker || rule->marker->empty()) continue;
        const std::string& m = *rule->marker;
        // The search goes on from the same `p`, because the erase has moved the following text
        // down to it.
        for (std::size_t p = stripped.find(m); p != std::string::npos; p = stripped.find(m, p))
            stripped.erase(p, m.size());
    }

    // Each stripped marker pulls everything after it back by its length. In "a*b*c" the markers
    // are at 1 and 3; dropping the opening one moves the end to 2, and 1 to 2 is the "b" of "abc".
    // An end of -1 is below every start, so it is never shifted.
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const auto len = util::VzUnicodeUtil::uLength(*applied[k]->marker);
        const int32_t blockStart = starts[k];
        for (auto& s : starts)
            if (s > blockStart) s -= len;
        for (auto& e : ends)
            if (e > blockStart) e -= len;
        // Read only now, since the loops above may have moved this block's own end.
        const int32_t blockEnd = ends[k];
        if (blockEnd == -1) continue;
        for (auto& s : starts)
            if (s > blockEnd) s -= len;
        for (auto& e : ends)
            if (e > blockEnd) e -= len;
    }

    set_text(stripped);
    for (std::size_t k = 0; k < starts.size(); ++k) addFormat(applied[k]->format, starts[k], ends[k]);
    return this;
}

const std::string& VzText::set_text(const std::optional<std::string>& value) {
    // Assigned in place and compared before, not copied: a long text would be copied twice on
    // every key typed into it. The field keeps the text it is given, so it changes exactly when
    // it differs from it.
    if (value)
        text = *value;
    else
        text.clear();
    if (textField) {
        // Compared before the field is given the new text; afterwards the two would be equal and
        // no redraw would be asked for.
        if (textField->get_text() != text) _regen = true;
        textField->set_text(text);
    }
    return text;
}

int32_t VzText::get_size() const {
    return _defaultFormat && _defaultFormat->size ? static_cast<int32_t>(*_defaultFormat->size) : 0;
}

int32_t VzText::set_size(int32_t value) {
    _defaultFormat->size = value;
    updateDefaultFormat();
    return value;
}

double VzText::get_fieldWidth() const { return textField ? textField->get_width() : 0; }

double VzText::set_fieldWidth(double value) {
    if (!textField) return value;
    // Zero or less lets the field size itself to its text without wrapping; a positive width is
    // fixed and wraps. `_regen` is raised for both below, as set_wordWrap raises it only when the
    // wrapping changes.
    if (value <= 0) {
        set_wordWrap(false);
        textField->set_autoSize(TextFieldAutoSize::LEFT);
    } else {
        textField->set_autoSize(TextFieldAutoSize::NONE);
        set_wordWrap(true);
        textField->set_width(value);
    }
    _regen = true;
    return value;
}

bool VzText::get_autoSize() const {
    return textField && textField->get_autoSize() != TextFieldAutoSize::NONE;
}

bool VzText::set_autoSize(bool value) {
    if (textField) {
        textField->set_autoSize(value ? TextFieldAutoSize::LEFT : TextFieldAutoSize::NONE);
        _regen = true;
    }
    return value;
}

// Switches to embedded fonts. A value that names a font asset is replaced by that font's own name;
// any other value is used as the font name as it stands, and no value means the default font.
std::string VzText::set_font(const std::optional<std::string>& value) {
    textField->embedFonts = true;
    std::string resolved = system::VzAssets::FONT_DEFAULT;
    if (value) {
        resolved = *value;
        if (platform::Assets::exists(*value, platform::AssetType::FONT)) {
            if (auto font = platform::Assets::getFont(*value)) resolved = font->get_fontName();
        }
    }
    _defaultFormat->font = resolved;
    updateDefaultFormat();
    _font = resolved;
    return _font;
}

bool VzText::get_embedded() const { return textField && textField->embedFonts; }

std::string VzText::get_systemFont() const { return _defaultFormat->font.value_or(std::string()); }

// Turns embedding off, where set_font turns it on, so whichever of the two is called last decides.
std::string VzText::set_systemFont(const std::string& value) {
    textField->embedFonts = false;
    _defaultFormat->font = value;
    updateDefaultFormat();
    return value;
}

bool VzText::get_bold() const { return _defaultFormat->bold.value_or(false); }

bool VzText::set_bold(bool value) {
    // An unset bold reads as false, so setting false on it leaves the format untouched and costs
    // no redraw.
    if (get_bold() != value) {
        _defaultFormat->bold = value;
        updateDefaultFormat();
    }
    return value;
}

bool VzText::get_italic() const { return _defaultFormat->italic.value_or(false); }

bool VzText::set_italic(bool value) {
    if (get_italic() != value) {
        _defaultFormat->italic = value;
        updateDefaultFormat();
    }
    return value;
}

bool VzText::get_wordWrap() const { return textField && textField->get_wordWrap(); }

bool VzText::set_wordWrap(bool value) {
    if (textField && textField->get_wordWrap() != value) {
        textField->set_wordWrap(value);
        _regen = true;
    }
    return value;
}

VzTextAlign VzText::get_alignment() const { return VzTextAlign::fromDisplayKit(_defaultFormat->align); }

VzTextAlign VzText::set_alignment(const VzTextAlign& value) {
    _defaultFormat->align = VzTextAlign::toDisplayKit(value);
    updateDefaultFormat();
    return value;
}

VzTextBorderStyle VzText::set_borderStyle(VzTextBorderStyle style) {
    if (style != borderStyle) _regen = true;
    return borderStyle = style;
}

util::VzColor VzText::set_borderColor(util::VzColor color) {
    // With no border drawn, a new colour changes nothing on screen, so no redraw is asked for;
    // set_borderStyle asks for one when a border is switched on.
    if (int32_t(borderColor) != int32_t(color) && borderStyle != VzTextBorderStyle::NONE) _regen = true;
    borderColor = color;
    // Kept up to date whatever the style, as it decides whether border copies go to
    // `_borderPixels` or straight to the bitmap. An alpha of 255 gives 1 and leaves it false; 254
    // sets it.
    _hasBorderAlpha = color.get_alpha() / 255.0 < 1;
    return color;
}

double VzText::set_borderSize(double value) {
    if (value != borderSize && borderStyle != VzTextBorderStyle::NONE) _regen = true;
    return borderSize = value;
}

double VzText::set_borderQuality(double value) {
    // Quality is the share of the border size turned into drawing steps in applyBorderStyle, hence
    // the range 0 to 1.
    value = std::clamp(value, 0.0, 1.0);
    if (value != borderQuality && borderStyle != VzTextBorderStyle::NONE) _regen = true;
    return borderQuality = value;
}

// Changing `_defaultFormat` alone does not reach the field, so the setters that edit it end here.
// The format is set both as the default and on the text already there.
void VzText::updateDefaultFormat() {
    if (!textField) return;
    textField->set_defaultTextFormat(_defaultFormat);
    textField->setTextFormat(_defaultFormat);
    _regen = true;
}

util::VzColor VzText::set_color(util::VzColor value) {
    // The format holds only the low 24 bits, so the top byte is masked off before comparing and
    // storing.
    if (_defaultFormat && _defaultFormat->color == static_cast<uint32_t>(int32_t(value) & 0xFFFFFF))
        return value;
    if (_defaultFormat) _defaultFormat->color = static_cast<uint32_t>(int32_t(value) & 0xFFFFFF);
    color = value;
    updateDefaultFormat();
    return value;
}

// Only alpha goes into the transform: the text colour is already in the bitmap's pixels through
// the format, and tinting would apply it a second time.
void VzText::updateColorTransform() {
    if (alpha != 1) {
        colorTransform.alphaMultiplier = alpha;
        useColorTransform = true;
    } else {
        colorTransform.alphaMultiplier = 1;
        useColorTransform = false;
    }
    dirty = true;
}

Ref<graphics::VzGraphic> VzText::set_graphic(Ref<graphics::VzGraphic> value) {
    Ref<graphics::VzGraphic> old = graphic;
    auto result = VzSprite::set_graphic(std::move(value));
    // Asked only after the base setter, since until then this sprite still uses the old graphic.
    // `old` keeps it alive for the call. Without this, every resize of a text would leave a
    // graphic behind.
    if (old) graphics::detail::bitmapFrontEnd().removeIfNoUse(old);
    return result;
}

VzSprite::Frames VzText::set_frames(Frames value) {
    auto result = VzSprite::set_frames(std::move(value));
    // Frames set from outside must stay: a redraw still pending would replace them at the next
    // draw.
    _regen = false;
    return result;
}

void VzText::regenGraphic() {
    if (!textField || !_regen) return;
    const double oldWidth = graphic ? graphic->width : 0;
    const double oldHeight = graphic ? graphic->height : VERTICAL_GUTTER;
    // A text larger than a bitmap may be (a long title on one line, or many lines) shows the part
    // that fits; the rest is cut off rather than failing the screen that shows it.
    const double limit = platform::BitmapData::maxSize();
    const double newWidth = std::min(textField->get_width(), limit);
    const double textHeight = textField->get_textHeight();
    // A text height of 0 means nothing was measured, so the old height is kept, or the bare gutter
    // when there is no graphic yet.
    const double newHeight = std::min(textHeight != 0 ? textHeight + VERTICAL_GUTTER : oldHeight, limit);

    if (oldWidth != newWidth || oldHeight != newHeight) {
        height = newHeight;
        // A key of its own keeps two texts of the same size from drawing into one shared bitmap.
        const std::string key = graphics::detail::bitmapFrontEnd().getUniqueKey("text");
        makeGraphic(platform::BitmapData::clampSide(newWidth), platform::BitmapData::clampSide(newHeight), 0,
                    false, key);
        if (_hasBorderAlpha && graphic) _borderPixels = graphic->get_bitmap()->clone();
        frameHeight = static_cast<int32_t>(height);
        textField->set_height(height * 1.2);
        // Remembered for later redraws at the same size, which wipe this area instead of making a
        // new bitmap.
        _flashRect = platform::Rectangle(0, 0, newWidth, newHeight);
    } else if (graphic) {
        graphic->get_bitmap()->fillRect(_flashRect, 0);
        if (_hasBorderAlpha) {
            if (_borderPixels)
                _borderPixels->fillRect(_flashRect, 0);
            else
                _borderPixels = make<platform::BitmapData>(frameWidth, frameHeight, true, 0u);
        }
    }

    if (!textField->get_text().empty() && graphic) {
        // Alignment is copied only here; the later copies leave it out, so a format range cannot
        // change it.
        copyTextFormat(*_defaultFormat, *_formatAdjusted, true);
        _matrix.identity();
        // The order matters: the border goes down first, its translucent form is blended in next,
        // then the text's own colours replace the border colours left in the field, and the text
        // is drawn over it all.
        applyBorderStyle();
        applyBorderTransparency();
        applyFormats(*_formatAdjusted, false);
        drawTextFieldTo(*graphic->get_bitmap());
        graphic->get_bitmap()->markDirty();
    }
    _regen = false;
    set_frame(frame);
}

void VzText::drawTextFieldTo(platform::BitmapData& bitmap) {
    bitmap.draw(*textField, static_cast<const platform::Matrix&>(_matrix));
}

// Offsets add up in `_matrix`, so each is relative to the copy before it, not to the text's place.
void VzText::copyTextWithOffset(double dx, double dy) {
    _matrix.translate(dx, dy);
    if (_hasBorderAlpha && _borderPixels)
        drawTextFieldTo(*_borderPixels);
    else
        drawTextFieldTo(*graphic->get_bitmap());
}

void VzText::applyBorderStyle() {
    // A size of 4 at quality 0.5 gives 2 steps of 2 pixels. At least one step is taken, which also
    // keeps the division below from being by zero.
    const int32_t iterations = std::max(1, static_cast<int32_t>(borderSize * borderQuality));
    const double delta = borderSize / iterations;
    if (borderStyle == VzTextBorderStyle::NONE) return;
    applyFormats(*_formatAdjusted, true);
    switch (borderStyle) {
    case VzTextBorderStyle::SHADOW:
        // Size 3 at quality 1 draws copies at 1, 2 and 3 pixels down and right. The move after the
        // loop brings the matrix back to the start for the (1, 1) offset that construct sets.
        for (int32_t i = 0; i < iterations; ++i) copyTextWithOffset(delta, delta);
        _matrix.translate(-shadowOffset->x * borderSize, -shadowOffset->y * borderSize);
        break;
    case VzTextBorderStyle::OUTLINE: {
        double d = delta;
        for (int32_t i = 0; i < iterations; ++i) {
            // Walks once round the text, from the top left corner through all eight neighbours at
            // distance `d`; the last move returns to the centre, ready for the next, wider ring.
            copyTextWithOffset(-d, -d);
            copyTextWithOffset(d, 0);
            copyTextWithOffset(d, 0);
            copyTextWithOffset(0, d);
            copyTextWithOffset(0, d);
            copyTextWithOffset(-d, 0);
            copyTextWithOffset(-d, 0);
            copyTextWithOffset(0, -d);
            _matrix.translate(d, 0);
            d += delta;
        }
        break;
    }
    case VzTextBorderStyle::OUTLINE_FAST: {
        double d = delta;
        for (int32_t i = 0; i < iterations; ++i) {
            // Draws only the four corners of each ring, half the copies of OUTLINE, and also ends
            // back at the centre.
            copyTextWithOffset(-d, -d);
            copyTextWithOffset(2 * d, 0);
            copyTextWithOffset(0, 2 * d);
            copyTextWithOffset(-2 * d, 0);
            _matrix.translate(d, -d);
            d += delta;
        }
        break;
    }
    case VzTextBorderStyle::NONE: break;
    }
}

void VzText::applyBorderTransparency() {
    if (!_hasBorderAlpha || !_borderPixels || !graphic) return;
    if (!_borderColorTransform) _borderColorTransform.emplace();
    _borderColorTransform->alphaMultiplier = borderColor.get_alpha() / 255.0;
    // The copies were drawn opaque and are faded once as a whole; fading each copy would make
    // overlapping ones add up to a denser border.
    _borderPixels->colorTransform(_borderPixels->rect(), *_borderColorTransform);
    graphic->get_bitmap()->draw(*_borderPixels);
}

void VzText::applyFormats(TextFormat& formatAdjusted, bool useBorderColor) {
    copyTextFormat(*_defaultFormat, formatAdjusted, false);
    formatAdjusted.color = useBorderColor ? static_cast<uint32_t>(int32_t(borderColor) & 0xFFFFFF)
                                          : _defaultFormat->color.value_or(0xFFFFFF);
    // Takes a counted reference to an object passed by plain reference, so the argument must
    // already be held by a Ref, as `_formatAdjusted` is.
    auto adjusted = Ref<TextFormat>(&formatAdjusted);
    textField->setTextFormat(adjusted);
    const int32_t length = textField->get_length();
    for (const auto& range : _formatRanges) {
        // Relies on the list being in start order. With a length of 5 the last usable start is 4,
        // and a start of 5 ends the loop.
        if (range->range.start > length - 1) break;
        const auto& f = *range->format;
        copyTextFormat(*f.format, formatAdjusted, false);
        formatAdjusted.color = useBorderColor ? static_cast<uint32_t>(int32_t(f.borderColor) & 0xFFFFFF)
                                              : f.format->color.value_or(0);
        // The end is capped because the text may have become shorter since the range was added.
        textField->setTextFormat(adjusted, range->range.start, std::min(range->range.end, length));
    }
}

void VzText::copyTextFormat(const TextFormat& from, TextFormat& to, bool withAlign) {
    to.font = from.font;
    to.bold = from.bold;
    to.italic = from.italic;
    to.size = from.size;
    to.color = from.color;
    if (withAlign) to.align = from.align;
}

// Hands out a new format, so a caller can change it without touching the field's default.
Ref<TextFormat> VzText::dtfCopy() const {
    auto d = textField->get_defaultTextFormat();
    auto copy = make<TextFormat>();
    copyTextFormat(*d, *copy, true);
    copy->underline = d->underline;
    copy->url = d->url;
    copy->target = d->target;
    return copy;
}

void VzText::draw() {
    regenGraphic();
    VzSprite::draw();
}

double VzText::get_width() const {
    // The size is known only once a pending change is drawn, so this const getter may redraw and
    // replace the graphic.
    const_cast<VzText*>(this)->regenGraphic();
    return VzSprite::get_width();
}

double VzText::get_height() const {
    const_cast<VzText*>(this)->regenGraphic();
    return VzSprite::get_height();
}

void VzText::updateHitbox() {
    regenGraphic();
    VzSprite::updateHitbox();
}

void VzText::calcFrame(bool runOnCpp) {
    if (!textField) return;
    // In tile rendering the pixels are worked out only when the caller insists through `runOnCpp`;
    // the pending redraw then waits for draw or a measurement.
    if (VzG::renderTile && !runOnCpp) return;
    regenGraphic();
    VzSprite::calcFrame(runOnCpp);
}

void VzText::drawFrame(bool force) {
    if (force) _regen = true;
    // Passes on `_regen` rather than `force`, so a pending change forces the base's redraw even
    // when the caller did not.
    VzSprite::drawFrame(_regen);
}

void VzText::destroy() {
    // Dropped first, so that any redraw reached from the base's destroy returns at once instead of
    // using the formats cleared below.
    textField = nullptr;
    _font.clear();
    _defaultFormat = nullptr;
    _formatAdjusted = nullptr;
    shadowOffset = util::VzDestroyUtil::put(shadowOffset);
    VzSprite::destroy();
}

bool VzText::stampOnAtlas(graphics::atlas::VzAtlas& atlas) {
    // Brings the bitmap up to date before it is copied to the atlas.
    regenGraphic();
    if (!graphic) return false;
    const Ref<graphics::atlas::VzNode> node =
        atlas.addNode(graphics::VzGraphicAsset(graphic->get_bitmap()), graphic->key);
    if (!node) return false;
    // Also clears `_regen`, so the text is drawn from the atlas until the next change asks for a
    // redraw.
    set_frames(Frames(node->getImageFrame()));
    return true;
}

} // namespace vudizi::text
