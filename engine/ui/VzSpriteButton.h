#pragma once

#include "engine/core/VzColor.h"
#include "engine/sprites/text/VzTextAlign.h"
#include "engine/ui/VzTypedButton.h"

#include <optional>
#include <string>

namespace vudizi::ui {

using VzTypedButton_vudizi_VzSprite = VzTypedButton<VzSprite>;

// A button whose label is any sprite; a text can be rendered into that sprite.
class VzSpriteButton : public VzTypedButton_vudizi_VzSprite {
    VZ_CLASS_INFO()
public:
    VzSpriteButton();
    ~VzSpriteButton() override;
    void construct(double x = 0, double y = 0, Ref<VzSprite> label = nullptr, Callback onClick = nullptr);

    // Without a text the button is left as it is.
    VzSpriteButton* createTextLabel(const std::optional<std::string>& text,
                                    std::optional<std::string> font = std::nullopt, int32_t size = 8,
                                    util::VzColor color = 0x333333,
                                    const text::VzTextAlign& align = text::VzTextAlign::CENTER);
};

} // namespace vudizi::ui
