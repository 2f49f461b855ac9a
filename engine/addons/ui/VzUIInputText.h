#pragma once

#include "engine/addons/ui/VzInputText.h"
#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/IResizable.h"

#include <optional>
#include <string>
#include <string_view>

namespace vudizi::addons::ui {

// The editable text field as a kit widget: every edit becomes a named event to the screen on
// top, after the field's own callback.
class VzUIInputText : public VzUIWidgetBase<VzInputText, interfaces::IResizable> {
public:
    static constexpr std::string_view CHANGE_EVENT = "change_input_text";
    static constexpr std::string_view ENTER_EVENT = "enter_input_text";
    static constexpr std::string_view DELETE_EVENT = "delete_input_text";
    static constexpr std::string_view INPUT_EVENT = "input_input_text";

    VzUIInputText() = default;
    ~VzUIInputText() override = default;
    void construct(double x = 0, double y = 0, double width = 150,
                   std::optional<std::string> text = std::nullopt, int32_t size = 8,
                   util::VzColor textColor = static_cast<int32_t>(0xFF000000u),
                   util::VzColor backgroundColor = static_cast<int32_t>(0xFFFFFFFFu),
                   bool embeddedFont = true);

    // The box of the background and border; the text keeps its field.
    void resize(double width, double height) override;
    void onChange(std::string_view action) override;
};

} // namespace vudizi::addons::ui
