/*
 * Builds a button around a sprite label and can turn a text into that label's image.
 * createTextLabel() draws a temporary text object, keeps a copy of its bitmap, destroys the object
 * and hands the copy to the bitmap front end, whose graphic supplies the label's frames. It
 * returns the button so that calls can be chained.
 */
#include "engine/ui/VzSpriteButton.h"

#include "engine/graphics/frames/VzImageFrame.h"
#include "engine/sprites/text/VzText.h"
#include "engine/system/frontEnds/BitmapFrontEnd.h"
#include "kit/ClassInfo.h"

#include "platform/display/BitmapData.h"

namespace vudizi::ui {

const ClassInfo& VzSpriteButton::staticClass() {
    static const ClassInfo& info =
        ClassInfo::define<VzSpriteButton>("vudizi.ui.VzSpriteButton", &VzSprite::staticClass())
            .prop(
                "status", [](const VzSpriteButton& b) { return b.status; }, &VzSpriteButton::set_status)
            .done();
    return info;
}

VzSpriteButton::VzSpriteButton() = default;
VzSpriteButton::~VzSpriteButton() = default;

void VzSpriteButton::construct(double newX, double newY, Ref<VzSprite> newLabel, Callback onClick) {
    VzTypedButton::construct(newX, newY, std::move(onClick));
    // Normal moves from (0, 0) to (-1, 4) and pressed from (0, 1) to (-1, 5), before set_label()
    // places the label by them.
    for (const Ref<math::VzPoint>& point : labelOffsets)
        if (point) point->set(point->x - 1, point->y + 4);
    set_label(std::move(newLabel));
}

VzSpriteButton* VzSpriteButton::createTextLabel(const std::optional<std::string>& text,
                                                std::optional<std::string> font, int32_t size,
                                                util::VzColor color, const text::VzTextAlign& align) {
    if (!text || !VzG::bitmap) return this;
    const auto rendered = make<text::VzText>(0, 0, frameWidth, *text);
    rendered->setFormat(std::move(font), size, color, align);
    const bool known = status >= 0 && static_cast<std::size_t>(status) < labelAlphas.size();
    rendered->set_alpha(known ? labelAlphas[status] : 0);
    rendered->drawFrame(true);
    const Ref<graphics::VzGraphic> textGraphic = rendered->graphic;
    // Bitmap and key are copied out here because rendered is destroyed before they are used.
    const Ref<platform::BitmapData> labelBitmap =
        textGraphic && textGraphic->get_bitmap() ? textGraphic->get_bitmap()->clone() : nullptr;
    const std::optional<std::string> labelKey = textGraphic ? textGraphic->key : std::nullopt;
    rendered->destroy();
    if (!labelBitmap) return this;

    // An existing label sprite is kept and only its frames change.
    if (!label) set_label(make<VzSprite>());
    const Ref<graphics::VzGraphic> labelGraphic = VzG::bitmap->add(labelBitmap, false, labelKey);
    if (labelGraphic) label->set_frames(graphics::frames::VzImageFrame::fromGraphic(labelGraphic));
    return this;
}

} // namespace vudizi::ui
