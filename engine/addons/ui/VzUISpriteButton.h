#pragma once

#include "engine/addons/ui/VzUITypedButton.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Ref.h"

namespace vudizi::addons::ui {

extern template class VzUITypedButton<VzSprite>;

// A skinnable button whose label is any sprite or sprite group. Every look resets the label's
// tint to white.
class VzUISpriteButton : public VzUITypedButton<VzSprite> {
public:
    VzUISpriteButton();
    ~VzUISpriteButton() override;
    void construct(double x = 0, double y = 0, const Ref<VzSprite>& label = nullptr,
                   Callback onClick = nullptr);

    void resize(double width, double height) override;
    // A group's members are centred on each other first, then the label in the button.
    void autoCenterLabel() override;
};

} // namespace vudizi::addons::ui
