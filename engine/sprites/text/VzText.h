/*
 * Puts a platform text field behind the sprite interface, overriding the size, frame, color and
 * drawing calls so that text can stand wherever a sprite is expected. Styling is kept in two
 * layers: a default format for the field, and a list of ranges that tie a shared VzTextFormat to
 * part of the text. The border settings are held apart from both. Creation takes two steps, the
 * defaulted constructor and then construct(), which receives the position, field width, text and
 * font size.
 */
#pragma once

#include "engine/core/VzPoint.h"
#include "engine/sprites/VzSprite.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "engine/sprites/text/VzTextFormat.h"
#include "engine/sprites/text/VzTextFormatMarkerPair.h"
#include "engine/sprites/text/VzTextFormatRange.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/TextField.h"
#include "platform/display/TextFormat.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::graphics::atlas {
// A forward declaration is enough because stampOnAtlas takes the atlas by reference; code that
// uses its members needs the full header.
class VzAtlas;
}

namespace vudizi::text {

// A sprite whose bitmap is drawn from a text field, with an optional shadow or outline. Edits only
// mark the bitmap stale; it is rebuilt once, the next time it is drawn or measured.
class VzText : public VzSprite {
public:
    static constexpr int32_t VERTICAL_GUTTER = 4;

    std::string text;
    VzTextBorderStyle borderStyle = VzTextBorderStyle::NONE;
    // Color 0, size 1 and quality 1 are also the default arguments of setBorderStyle, so a change
    // to one set has to be made in the other.
    util::VzColor borderColor = 0;
    double borderSize = 1;
    double borderQuality = 1;
    Ref<platform::TextField> textField;
    Ref<math::VzPoint> shadowOffset;

    VzText() = default;
    void construct(double x = 0, double y = 0, double fieldWidth = 0,
                   std::optional<std::string> text = std::nullopt, int32_t size = 8,
                   bool embeddedFont = true);

    // The cast keeps the bits of 0xFFFFFFFF, which is too large for int32_t, and so passes -1 as
    // the default color.
    VzText* setFormat(std::optional<std::string> font = std::nullopt, int32_t size = 8,
                      util::VzColor color = static_cast<int32_t>(0xFFFFFFFFu),
                      std::optional<VzTextAlign> alignment = std::nullopt,
                      std::optional<VzTextBorderStyle> borderStyle = std::nullopt,
                      util::VzColor borderColor = 0, bool embedded = true);
    VzText* setBorderStyle(VzTextBorderStyle style, util::VzColor color = 0, double size = 1,
                           double quality = 1);
    // An omitted bound arrives here as -1, while removeFormat receives an empty optional for it,
    // so the two cannot share one test for a missing bound.
    VzText* addFormat(const Ref<VzTextFormat>& format, int32_t start = -1, int32_t end = -1);
    VzText* removeFormat(const Ref<VzTextFormat>& format, std::optional<int32_t> start = std::nullopt,
                         std::optional<int32_t> end = std::nullopt);
    VzText* clearFormats();
    virtual VzText* applyMarkup(const std::string& input,
                                const std::vector<Ref<VzTextFormatMarkerPair>>& rules);

    // The text as set, not a copy of it: a setter called on every key typed into a long text
    // would copy all of it each time.
    virtual const std::string& set_text(const std::optional<std::string>& value);
    [[nodiscard]] int32_t get_size() const;
    virtual int32_t set_size(int32_t value);

    [[nodiscard]] double get_fieldWidth() const;
    double set_fieldWidth(double value);
    [[nodiscard]] bool get_autoSize() const;
    bool set_autoSize(bool value);
    // The reference is to the member itself: it shows later font changes and must not outlive the
    // sprite.
    [[nodiscard]] const std::string& get_font() const { return _font; }
    std::string set_font(const std::optional<std::string>& value);
    [[nodiscard]] bool get_embedded() const;
    [[nodiscard]] std::string get_systemFont() const;
    std::string set_systemFont(const std::string& value);
    [[nodiscard]] bool get_bold() const;
    bool set_bold(bool value);
    [[nodiscard]] bool get_italic() const;
    bool set_italic(bool value);
    [[nodiscard]] bool get_wordWrap() const;
    bool set_wordWrap(bool value);
    [[nodiscard]] VzTextAlign get_alignment() const;
    VzTextAlign set_alignment(const VzTextAlign& value);
    // The border fields are public too, and a plain assignment to one of them runs none of the
    // code in these setters.
    VzTextBorderStyle set_borderStyle(VzTextBorderStyle style);
    util::VzColor set_borderColor(util::VzColor color);
    double set_borderSize(double value);
    double set_borderQuality(double value);

    [[nodiscard]] bool regenPending() const noexcept { return _regen; }
    // This is the live list. Adding or removing formats while looping over it can invalidate the
    // loop, so copy it first.
    [[nodiscard]] const std::vector<Ref<VzTextFormatRange>>& formatRanges() const noexcept {
        return _formatRanges;
    }

    void destroy() override;
    void draw() override;
    [[nodiscard]] double get_width() const override;
    [[nodiscard]] double get_height() const override;
    void updateHitbox() override;
    void drawFrame(bool force = false) override;
    void updateColorTransform() override;
    void calcFrame(bool runOnCpp = false) override;
    util::VzColor set_color(util::VzColor value) override;
    Ref<graphics::VzGraphic> set_graphic(Ref<graphics::VzGraphic> value) override;
    Frames set_frames(Frames value) override;

    void regenGraphic();
    // Copies the current picture into the atlas and draws from there; false when it did not fit.
    bool stampOnAtlas(graphics::atlas::VzAtlas& atlas);

protected:
    void applyBorderStyle();
    void applyBorderTransparency();
    void copyTextWithOffset(double dx, double dy);
    void applyFormats(platform::TextFormat& formatAdjusted, bool useBorderColor = false);
    // Being static, it sees nothing of the sprite and works on the two formats passed in, with
    // from read-only.
    static void copyTextFormat(const platform::TextFormat& from, platform::TextFormat& to,
                               bool withAlign = true);
    void updateDefaultFormat();
    void drawTextFieldTo(platform::BitmapData& bitmap);
    [[nodiscard]] Ref<platform::TextFormat> dtfCopy() const;

    Ref<platform::TextFormat> _defaultFormat;
    Ref<platform::TextFormat> _formatAdjusted;
    std::vector<Ref<VzTextFormatRange>> _formatRanges;
    std::string _font;
    // Starts true, so a new text counts as stale before its first edit.
    bool _regen = true;
    Ref<platform::BitmapData> _borderPixels;
    // Holds no transform at first, so it has to be tested before it is read.
    std::optional<platform::ColorTransform> _borderColorTransform;
    bool _hasBorderAlpha = false;
};

} // namespace vudizi::text
