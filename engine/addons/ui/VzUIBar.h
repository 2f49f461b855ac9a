#pragma once

#include "engine/addons/ui/VzUIWidgetBase.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IResizable.h"
#include "engine/core/VzColor.h"
#include "engine/ui/VzBar.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

// The engine's progress bar as a kit widget: it draws itself from a style record, again at every
// resize. It sends no events.
class VzUIBar : public VzUIWidgetBase<vudizi::ui::VzBar, interfaces::IResizable>,
                public interfaces::IHasParams {
public:
    // Every field may be absent; an absent one takes the default noted beside it.
    struct Style {
        std::optional<util::VzColor> borderColor;               // no border
        std::optional<util::VzColor> emptyColor;                // 0xFF000000
        std::optional<util::VzColor> filledColor;               // no plain filled bar
        std::optional<std::vector<util::VzColor>> filledColors; // no gradient bar
        std::optional<std::vector<util::VzColor>> emptyColors;  // [0xFF000000]
        std::optional<int32_t> chunkSize;                       // 1
        std::optional<int32_t> gradRotation;                    // 180
        std::optional<std::string> emptyImgSrc;                 // no image
        std::optional<std::string> filledImgSrc;                // no image bar (also when empty)
    };

    // Shared by a bar and its clones.
    std::shared_ptr<const Style> style;
    std::shared_ptr<DynamicArray> params;

    VzUIBar() { broadcastToVzUI = false; }
    ~VzUIBar() override = default;
    // Everything goes to the engine bar unchanged; no style is set.
    void construct(double x = 0, double y = 0,
                   std::optional<vudizi::ui::VzBarFillDirection> direction = std::nullopt,
                   int32_t width = 100, int32_t height = 10, Ref<RefCounted> parentRef = nullptr,
                   std::string variable = "", double min = 0, double max = 100, bool showBorder = false);

    // Stores the style and rebuilds the bar at its current size.
    const std::shared_ptr<const Style>& set_style(const std::shared_ptr<const Style>& value);
    // Without a style only the size changes: there is nothing to draw from.
    void resize(double width, double height) override;
    // The style is shared; a bordered bar's copy is asked 2 smaller, as its border adds them back.
    Ref<VzSprite> clone() override;

    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override {
        return params = value;
    }
};

} // namespace vudizi::addons::ui
