#pragma once

#include "engine/addons/ui/ButtonLabelStyle.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/VzUITypedButton.h"
#include "engine/addons/ui/interfaces/ILabeled.h"
#include "engine/core/VzColor.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "engine/sprites/text/VzTextBorderStyle.h"
#include "kit/Ref.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class BitmapData;
}

namespace vudizi::addons::ui {

extern template class VzUITypedButton<VzUIText>;

// The kit's text button: a skinnable button whose label is a UI text, with a label style per
// look, an icon stamped onto its frames, and cloning. It never shows the engine's own button
// image: without a skin of its own it has none.
class VzUIButton : public VzUITypedButton<VzUIText>, public interfaces::ILabeled {
public:
    Ref<platform::BitmapData> _noIconGraphicsBkup;
    Ref<ButtonLabelStyle> up_style, over_style, down_style;
    Ref<ButtonLabelStyle> up_toggle_style, over_toggle_style, down_toggle_style;

    VzUIButton();
    ~VzUIButton() override;
    // With loadDefault the 80 x 20 default skin (a blank one when startBlank); without it only a
    // blank button gets a skin, and any other waits for its caller's.
    void construct(double x = 0, double y = 0, const std::optional<std::string>& label = std::nullopt,
                   Callback onClick = nullptr, bool loadDefault = true, bool startBlank = false,
                   util::VzColor color = util::argb(0xFFFFFFFFu));

    // The label's setFormat with these values; null without a label.
    vudizi::text::VzText*
    setLabelFormat(const std::optional<std::string>& font = std::nullopt, int32_t size = 8,
                   util::VzColor color = util::argb(0xFFFFFFFFu),
                   const std::optional<vudizi::text::VzTextAlign>& align = std::nullopt,
                   const std::optional<vudizi::text::VzTextBorderStyle>& borderStyle = std::nullopt,
                   util::VzColor borderColor = 0, bool embeddedFont = true);
    Ref<VzUIText> setLabel(const Ref<VzUIText>& text) override;
    [[nodiscard]] Ref<VzUIText> getLabel() override { return label; }

    // A button of the same text, click callback, skin and style, at (0, 0), neither toggled nor
    // with an icon.
    Ref<VzSprite> clone() override;
    // Also the label styles (shared, not copied) and the label's font of a text button.
    void copyStyle(VzUITypedButton<VzUIText>& other) override;
    // Stamps the icon onto every frame, shifted as the label is in that look; centred unless
    // told where. The skin without the icon is kept for removeIcon.
    void addIcon(const Ref<VzSprite>& icon, int32_t x = 0, int32_t y = 0, bool center = true);
    void removeIcon();
    void changeIcon(const Ref<VzSprite>& icon);

    void destroy() override;
    void resetHelpers() override;
    void loadDefaultGraphic() override {}
    void onUpHandler() override;
    void onDownHandler() override;
    void onOverHandler() override;
    void onOutHandler() override;
    void resize(double width, double height) override { VzUITypedButton::resize(width, height); }
    void autoCenterLabel() override { VzUITypedButton::autoCenterLabel(); }

private:
    // The look's style on the label: its colour (0 when it has none) and its border. A toggled
    // look without a style of its own leaves the label as it is.
    void applyStyle(const Ref<ButtonLabelStyle>& toggledStyle, const Ref<ButtonLabelStyle>& plainStyle);
};

} // namespace vudizi::addons::ui
