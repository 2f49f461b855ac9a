#pragma once

#include "engine/addons/ui/VzUIGroup.h"

#include <cstdint>

namespace vudizi::addons::ui {

class VzUIText;
class VzUISpriteButton;

// The closed box of a drop-down menu: a background, the selected label and the drop button.
// The button takes clicks over the whole header while its picture stays at the right end.
class VzUIDropDownHeader : public VzUIGroup {
public:
    static constexpr int32_t DEFAULT_WIDTH = 120;

    Ref<VzSprite> background;
    Ref<VzUIText> text;
    Ref<VzUISpriteButton> button;

    VzUIDropDownHeader();
    ~VzUIDropDownHeader() override;
    void construct(int32_t width = DEFAULT_WIDTH, const Ref<VzSprite>& background = nullptr,
                   const Ref<VzUIText>& text = nullptr, const Ref<VzUISpriteButton>& button = nullptr);
    void destroy() override;
};

} // namespace vudizi::addons::ui
