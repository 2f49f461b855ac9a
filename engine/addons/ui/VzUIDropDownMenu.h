/*
 * Declares a menu whose selection is a pair, the id and label of one item, kept in step by
 * whichever setter finds a matching button. Items enter through construct or setData and live in
 * one list, whose order is both the order on screen and the index that click handlers use. Header,
 * panel and buttons may be supplied from outside, so the private measuring helpers allow for a
 * header without a background. Layout depends on the header's size, the item count and the drop
 * direction.
 */
#pragma once

#include "engine/addons/ui/StrNameLabel.h"
#include "engine/addons/ui/VzUIButton.h"
#include "engine/addons/ui/VzUIDropDownMenuDropDirection.h"
#include "engine/addons/ui/VzUIGroup.h"
#include "engine/addons/ui/interfaces/IHasParams.h"
#include "engine/addons/ui/interfaces/IVzUIClickable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

// Named only; the .cpp includes the full classes, which is why the constructor and destructor are
// defined there.
class VzUIDropDownHeader;
class VzUI9SliceSprite;

// A closed box showing the selected item; clicking it opens a column of item buttons over a
// panel, below the header or above it, and clicking an item selects it, closes the list and
// reports the item's id. A left press anywhere outside the open menu closes it unchanged.
class VzUIDropDownMenu : public VzUIGroup, public interfaces::IVzUIClickable, public interfaces::IHasParams {
public:
    using Callback = std::function<void(const std::string& id)>;

    static constexpr const char* CLICK_EVENT = "click_dropdown";

    Ref<VzUIDropDownHeader> header;
    // An item's position is the index its handler reports, so reordering this list directly would
    // make clicks pick the wrong item.
    std::vector<Ref<VzUIButton>> list;
    // Its visibility is the open state.
    Ref<VzUI9SliceSprite> dropPanel;
    // May be empty. It runs after the selection is updated and the list closed, and may call
    // setData.
    Callback callback;

    VzUIDropDownMenu();
    ~VzUIDropDownMenu() override;
    void construct(double x = 0, double y = 0,
                   const std::optional<std::vector<StrNameLabel>>& dataList = std::nullopt,
                   Callback callback = nullptr, const Ref<VzUIDropDownHeader>& header = nullptr,
                   const Ref<VzUI9SliceSprite>& dropPanel = nullptr,
                   const std::optional<std::vector<Ref<VzUIButton>>>& buttonList = std::nullopt);

    // Items labelled by the strings, named by them or by their decimal indices.
    [[nodiscard]] static std::vector<StrNameLabel> makeStrIdLabelArray(const std::vector<std::string>& list,
                                                                       bool useIndexID = false);
    // No value keeps the present items; an empty list removes them.
    void setData(const std::optional<std::vector<StrNameLabel>>& dataList);
    void selectSomething(const std::optional<std::string>& name, const std::optional<std::string>& label);

    [[nodiscard]] const std::optional<std::string>& get_selectedId() const noexcept { return _selectedId; }
    // Returns its argument, not the stored id; read get_selectedId to learn whether an item
    // matched.
    std::optional<std::string> set_selectedId(const std::optional<std::string>& id);
    [[nodiscard]] const std::optional<std::string>& get_selectedLabel() const noexcept {
        return _selectedLabel;
    }
    std::optional<std::string> set_selectedLabel(const std::optional<std::string>& label);

    [[nodiscard]] Ref<VzUIButton> getBtnById(const std::string& id) const;
    [[nodiscard]] Ref<VzUIButton> getBtnByIndex(int32_t index) const;
    void changeLabelById(const std::string& id, const std::string& label);
    void changeLabelByIndex(int32_t index, const std::string& label);
    [[nodiscard]] double getPanelHeight() const;
    // Tests the list as if it opened downwards, whatever the direction set.
    [[nodiscard]] bool exceedsHeight() const;
    [[nodiscard]] bool dropsUp() const;

    [[nodiscard]] VzUIDropDownMenuDropDirection get_dropDirection() const noexcept { return _dropDirection; }
    // Moves the panel and items at once, even while the list is open.
    VzUIDropDownMenuDropDirection set_dropDirection(VzUIDropDownMenuDropDirection direction);
    [[nodiscard]] const std::shared_ptr<DynamicArray>& get_params() const override { return _params; }
    const std::shared_ptr<DynamicArray>& set_params(const std::shared_ptr<DynamicArray>& value) override {
        return _params = value;
    }
    [[nodiscard]] bool get_skipButtonUpdate() const override { return _skipButtonUpdate; }
    // Passed on to the header's button, not to the item buttons.
    bool set_skipButtonUpdate(bool value) override;
    [[nodiscard]] bool get_isDropDownMenu() const override { return true; }

    void showList(bool open);
    void onDropdown();
    void onClickItem(int32_t index);
    void updateButtonPositions();
    Ref<VzUIButton> makeListButton(int32_t index, const std::string& label, const std::string& name);

    void update(double elapsed) override;
    bool set_visible(bool value) override;
    void destroy() override;

private:
    [[nodiscard]] double headerWidth() const;
    [[nodiscard]] double headerHeight() const;
    [[nodiscard]] double headerY() const;
    void fitPanel();
    void showHeaderText(const std::string& text);

    // Kept here as well, so the getter works without a header.
    bool _skipButtonUpdate = false;
    // Unset until a matching item is selected; written together with the label.
    std::optional<std::string> _selectedId;
    std::optional<std::string> _selectedLabel;
    // Shared with the caller and sent along with the click event; null is sent as an empty value.
    std::shared_ptr<DynamicArray> _params;
    // construct sets this back to Automatic, so a direction must be chosen after it.
    VzUIDropDownMenuDropDirection _dropDirection = VzUIDropDownMenuDropDirection::Automatic;
};

} // namespace vudizi::addons::ui
