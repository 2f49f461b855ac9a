#pragma once

#include "engine/sprites/text/VzText.h"
#include "engine/ui/VzTypedButton.h"

#include <optional>
#include <string>

namespace vudizi::ui {

using VzTypedButton_vudizi_text_VzText = VzTypedButton<text::VzText>;

// The engine's ordinary text button: its label is a text that spans the button's width.
class VzButton : public VzTypedButton_vudizi_text_VzText {
    VZ_CLASS_INFO()
public:
    VzButton();
    ~VzButton() override;
    void construct(double x = 0, double y = 0, std::optional<std::string> text = std::nullopt,
                   Callback onClick = nullptr);

    void initLabel(const std::optional<std::string>& text);
    [[nodiscard]] std::optional<std::string> get_text() const;
    std::optional<std::string> set_text(const std::optional<std::string>& text);

    void resetHelpers() override;
};

} // namespace vudizi::ui
