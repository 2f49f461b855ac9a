/*
 * Builds a button around a sprite label and keeps that label centred. Construction sets the label
 * tints before attaching the label, and each resize lets the base button resize first and then
 * centres the label again.
 */
#include "engine/addons/ui/VzUISpriteButton.h"

#include "engine/sprites/VzSpriteGroup.h"

namespace vudizi::addons::ui {

// Matches the extern template declaration in the header, so the base button's code is generated
// once, here.
template class VzUITypedButton<VzSprite>;

VzUISpriteButton::VzUISpriteButton() = default;
VzUISpriteButton::~VzUISpriteButton() = default;

void VzUISpriteButton::construct(double newX, double newY, const Ref<VzSprite>& labelSprite,
                                 Callback onClick) {
    VzUITypedButton::construct(newX, newY, std::move(onClick));
    const util::VzColor white = util::argb(0xFFFFFFFFu);
    up_color = over_color = down_color = white;
    up_toggle_color = over_toggle_color = down_toggle_color = white;
    if (labelSprite) set_label(labelSprite);
}

void VzUISpriteButton::resize(double newWidth, double newHeight) {
    VzUITypedButton::resize(newWidth, newHeight);
    autoCenterLabel();
}

void VzUISpriteButton::autoCenterLabel() {
    if (!label) return;
    if (auto* group = dynamic_cast<group::VzSpriteGroup*>(label.get())) {
        // Centring every member on the origin first stops old positions from widening the group's
        // span. Members 40 and 20 wide then span 40, and the second pass puts them at x 0 and 10.
        const auto& members = group->get_members();
        // A member may be a sprite group, whose own size fields stay 0: its size is its span.
        for (const Ref<VzSprite>& member : members)
            if (member) member->setPosition(-member->get_width() * 0.5, -member->get_height() * 0.5);
        const double groupWidth = group->get_width();
        const double groupHeight = group->get_height();
        for (const Ref<VzSprite>& member : members)
            if (member)
                member->setPosition((groupWidth - member->get_width()) * 0.5,
                                    (groupHeight - member->get_height()) * 0.5);
    }
    VzUITypedButton::autoCenterLabel();
}

} // namespace vudizi::addons::ui
