#pragma once

#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/VzUIText.h"
#include "engine/addons/ui/interfaces/ICursorPointable.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/ILabeled.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/core/VzColor.h"
#include "engine/graphics/VzGraphicAsset.h"
#include "engine/sprites/VzSprite.h"
#include "kit/Delegate.h"
#include "kit/Dynamic.h"
#include "kit/Ref.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {
class BitmapData;
}

namespace vudizi::addons::ui {

class VzUIButton;

// A labelled on/off toggle: a box, a check mark shown exactly while checked, and an invisible
// text button over both that carries the label and takes the click. A click flips the state,
// calls the callback and sends "click_check_box"; setting the state in code does neither.
class VzUICheckBox : public VzUIGroup,
                     public interfaces::ILabeled,
                     public interfaces::IHasParams,
                     public interfaces::IVzUIClickable,
                     public interfaces::ICursorPointable {
public:
    using Callback = Delegate<void()>;

    // The box or the mark: a sprite used as it is, or an image to load; none for the default.
    struct Graphic {
        Graphic() = default;
        Graphic(std::nullptr_t) {}
        Graphic(graphics::VzGraphicAsset image) : asset(std::move(image)) {}
        Graphic(const char* id) : asset(id) {}
        Graphic(std::string id) : asset(std::move(id)) {}
        Graphic(Ref<platform::BitmapData> bitmap) : asset(std::move(bitmap)) {}
        template <class S>
        requires std::is_base_of_v<VzSprite, S> Graphic(Ref<S> ready) : sprite(std::move(ready)) {}

        graphics::VzGraphicAsset asset;
        Ref<VzSprite> sprite;
    };

    static constexpr const char* CLICK_EVENT = "click_check_box";
    static constexpr const char* DEFAULT_BOX = "vudizi/vudizi-ui/img/check_box.png";
    static constexpr const char* DEFAULT_MARK = "vudizi/vudizi-ui/img/check_mark.png";

    Ref<VzSprite> box;
    Ref<VzSprite> mark;
    Ref<VzUIButton> button;
    // Box, gap and label field together, as built; nothing reads it afterwards.
    double max_width = -1;
    bool checked = false;
    std::shared_ptr<DynamicArray> params;
    bool textIsClickable = true;
    // The label's text changed; the next update lays it out again.
    bool checkbox_dirty = false;
    double textX = 0;
    double textY = 0;
    double box_space = 2;
    bool skipButtonUpdate = false;
    Callback callback;

    VzUICheckBox();
    ~VzUICheckBox() override;
    void construct(double x = 0, double y = 0, const Graphic& boxGraphic = {},
                   const Graphic& checkGraphic = {}, const std::optional<std::string>& label = std::string(),
                   int32_t labelWidth = 100, const std::shared_ptr<DynamicArray>& params = nullptr,
                   Callback callback = nullptr);

    // Silent: no callback, no event.
    bool set_checked(bool value);
    [[nodiscard]] std::string get_text() const;
    const std::string& set_text(const std::string& value);
    double set_textX(double value);
    double set_textY(double value);
    // The label drawn right of the box, the button's left edge staying at the box's.
    void anchorLabelX();
    // The button centred on the box vertically, then moved down by textY.
    void anchorLabelY();
    template <class Tween> void anchorTime(const Tween&) { anchorLabelY(); }

    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return params; }
    // Appends {name: "checked", value: false} to the array (a new one for none), at every call:
    // the caller's own array grows by one entry each time.
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override;
    [[nodiscard]] Ref<VzUIText> getLabel() override;
    Ref<VzUIText> setLabel(const Ref<VzUIText>& label) override;
    [[nodiscard]] bool get_skipButtonUpdate() const override { return skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;

    void destroy() override;
    void update(double elapsed) override;
    // Only the check box's own flag: the members keep showing the state.
    bool set_visible(bool value) override;
    // The label's colour, then every member's tint.
    util::VzColor set_color(util::VzColor value) override;

private:
    // The button's click: nothing while the check box itself is hidden.
    void _clickCheck();
    static Ref<VzSprite> makeSprite(const Graphic& graphic, const char* fallback, bool strip);
};

} // namespace vudizi::addons::ui
