#pragma once

#include "engine/addons/ui/VzUIGroup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vudizi::math {
class VzPoint;
}

namespace vudizi::addons::ui {

// A group that shows as many of its entries as fit its width or height, stacked one way with a
// gap, and scrolls through the others with a previous and a next button. Each button says how
// many entries lie hidden its way; a button is a member (drawn, clickable) only while that count
// is above 0. The width and height are limits of its own, not its members' bounds: 0 or less
// means no limit.
class VzUIList : public VzUIGroup {
public:
    static constexpr int32_t STACK_HORIZONTAL = 0;
    static constexpr int32_t STACK_VERTICAL = 1;
    static constexpr const char* DEFAULT_MORE_STRING = "<X> more...";

    Ref<math::VzPoint> prevButtonOffset;
    Ref<math::VzPoint> nextButtonOffset;
    // Skinnable buttons; the default ones are text buttons with arrow skins.
    Ref<VzSprite> prevButton;
    Ref<VzSprite> nextButton;
    int32_t amountPrevious = 0;
    int32_t amountNext = 0;
    // Holds refreshList back; owners set it while they make several changes in a row.
    bool _skipRefresh = true;

    VzUIList() = default;
    ~VzUIList() override = default;
    void construct(double x = 0, double y = 0,
                   const std::optional<std::vector<Ref<VzSprite>>>& widgets = std::nullopt, double width = 0,
                   double height = 0, const std::optional<std::string>& moreString = std::nullopt,
                   std::optional<int32_t> stacking = std::nullopt,
                   std::optional<double> spacing = std::nullopt,
                   const Ref<math::VzPoint>& prevButtonOffset = nullptr,
                   const Ref<math::VzPoint>& nextButtonOffset = nullptr,
                   const Ref<VzSprite>& prevButton = nullptr, const Ref<VzSprite>& nextButton = nullptr);

    Ref<VzSprite> add(const Ref<VzSprite>& sprite) override;
    // The group's add without a refresh.
    Ref<VzSprite> safeAdd(const Ref<VzSprite>& sprite);
    void setSize(double width, double height) override;
    [[nodiscard]] double get_width() const override { return _width; }
    double set_width(double value) override;
    [[nodiscard]] double get_height() const override { return _height; }
    double set_height(double value) override;
    bool set_visible(bool value) override;
    void destroy() override;

    [[nodiscard]] int32_t get_scrollIndex() const noexcept { return _scrollIndex; }
    int32_t set_scrollIndex(int32_t value);
    [[nodiscard]] int32_t get_stacking() const noexcept { return _stacking; }
    int32_t set_stacking(int32_t value);
    [[nodiscard]] double get_spacing() const noexcept { return _spacing; }
    double set_spacing(double value);
    [[nodiscard]] const std::string& get_moreString() const noexcept { return _moreString; }
    const std::string& set_moreString(const std::string& value);

    // The pattern with every "<X>" replaced by the count.
    [[nodiscard]] std::string getMoreString(int32_t count) const;
    // Scrolls by step entries (the buttons pass -1 and +1).
    void onClick(int32_t step);
    void refreshList();

private:
    Ref<VzSprite> makeScrollButton(int32_t step);
    void takeOut(const Ref<VzSprite>& button);
    void putBack(const Ref<VzSprite>& button, int32_t count);

    int32_t _scrollIndex = 0;
    int32_t _stacking = STACK_VERTICAL;
    double _spacing = 0;
    std::string _moreString = DEFAULT_MORE_STRING;
    double _width = 0;
    double _height = 0;
};

} // namespace vudizi::addons::ui
