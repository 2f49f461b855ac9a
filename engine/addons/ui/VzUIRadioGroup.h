#pragma once

#include "engine/addons/ui/CheckStyle.h"
#include "engine/addons/ui/VzUICheckBox.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"
#include "engine/graphics/VzGraphicAsset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::math {
class VzPoint;
}

namespace vudizi::addons::ui {

class VzUIList;

// A column of radio buttons of which one is selected. The radios are check boxes with radio
// images held in a widget list, which can show part of the column and scroll it. Radios are made
// when the id list grows and only hidden when it shrinks.
class VzUIRadioGroup : public VzUIGroup, public interfaces::IHasParams, public interfaces::IVzUIClickable {
public:
    using Callback = std::function<void(const std::optional<std::string>& id)>;

    static constexpr const char* CLICK_EVENT = "click_radio_group";
    static constexpr const char* DEFAULT_BOX = "vudizi/vudizi-ui/img/radio.png";
    static constexpr const char* DEFAULT_DOT = "vudizi/vudizi-ui/img/radio_dot.png";

    Callback callback;
    // True: the list keeps its size and scrolls; false: it grows to hold every radio.
    bool fixedSize = false;

    VzUIRadioGroup();
    ~VzUIRadioGroup() override;
    void construct(double x, double y, const std::optional<std::vector<std::string>>& ids = std::nullopt,
                   const std::optional<std::vector<std::string>>& labels = std::nullopt,
                   Callback callback = nullptr, double ySpace = 25, int32_t width = 100, int32_t height = 20,
                   int32_t labelWidth = 100, const std::string& moreString = "<X> more...",
                   const Ref<math::VzPoint>& prevButtonOffset = nullptr,
                   const Ref<math::VzPoint>& nextButtonOffset = nullptr,
                   const Ref<VzSprite>& prevButton = nullptr, const Ref<VzSprite>& nextButton = nullptr);

    // A missing list reads as an empty one.
    void updateRadios(const std::optional<std::vector<std::string>>& ids,
                      const std::optional<std::vector<std::string>>& labels);
    // None: the default radio images; a ready sprite stands for its graphic.
    void loadGraphics(const VzUICheckBox::Graphic& box = {}, const VzUICheckBox::Graphic& dot = {});

    [[nodiscard]] int32_t get_selectedIndex() const noexcept { return _selected; }
    int32_t set_selectedIndex(int32_t index);
    [[nodiscard]] std::optional<std::string> get_selectedId() const;
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    [[nodiscard]] std::optional<std::string> get_selectedLabel() const;
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);
    [[nodiscard]] bool get_clickable() const noexcept { return _clickable; }
    bool set_clickable(bool value);
    // Hidden radios included.
    [[nodiscard]] int32_t get_numRadios() const noexcept { return static_cast<int32_t>(_list_radios.size()); }

    [[nodiscard]] std::optional<std::string> getId(int32_t index) const;
    [[nodiscard]] std::optional<std::string> getLabel(int32_t index) const;
    [[nodiscard]] bool getIsVisible(int32_t index) const;
    [[nodiscard]] const std::vector<Ref<VzUICheckBox>>& getRadios() const noexcept { return _list_radios; }
    [[nodiscard]] const Ref<VzUIList>& getList() const noexcept { return _list; }
    bool updateId(int32_t index, const std::string& id);
    bool updateLabel(int32_t index, const std::string& label);
    void show(bool visible);
    // (entries before, entries after) the ones in view, as a pooled point the caller owns.
    Ref<math::VzPoint> setLineScroll(int32_t index, std::optional<int32_t> lines = std::nullopt);
    void setRadioActive(int32_t index, bool active);
    void updateActives();
    [[nodiscard]] Ref<CheckStyle> makeActiveStyle() const;

    [[nodiscard]] const Ref<CheckStyle>& get_activeStyle() const noexcept { return _activeStyle; }
    const Ref<CheckStyle>& set_activeStyle(const Ref<CheckStyle>& style);
    [[nodiscard]] const Ref<CheckStyle>& get_inactiveStyle() const noexcept { return _inactiveStyle; }
    const Ref<CheckStyle>& set_inactiveStyle(const Ref<CheckStyle>& style);
    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return _params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override {
        return _params = value;
    }
    [[nodiscard]] bool get_skipButtonUpdate() const override { return _skipButtonUpdate; }
    bool set_skipButtonUpdate(bool value) override;
    double set_width(double value) override;
    double set_height(double value) override;
    void destroy() override;

private:
    void _refreshRadios();
    void _onCheckBoxEvent(VzUICheckBox* radio);
    bool _onClick(VzUICheckBox* radio, bool doCallback);

    Ref<CheckStyle> _activeStyle;
    Ref<CheckStyle> _inactiveStyle;
    bool _skipButtonUpdate = false;
    std::shared_ptr<DynamicArray> _params;
    std::vector<bool> _list_active;
    Ref<VzUIList> _list;
    graphics::VzGraphicAsset _box_asset = std::string(DEFAULT_BOX);
    graphics::VzGraphicAsset _dot_asset = std::string(DEFAULT_DOT);
    std::vector<std::string> _labels;
    std::vector<std::string> _ids;
    int32_t _label_width = 100;
    int32_t _width = 100;
    int32_t _height = 20;
    double _y_space = 25;
    int32_t _selected = 0;
    bool _clickable = true;
    std::vector<Ref<VzUICheckBox>> _list_radios;
};

} // namespace vudizi::addons::ui
