#pragma once

#include "engine/addons/ui/VzUISprite.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vudizi::addons::ui {

class VzUI;

// A focus cursor over the widgets of a layout: it keeps the widgets it may land on, in reading
// order, and reports what happens to the focused one through its callback.
class VzUICursor : public VzUISprite {
public:
    using Callback = std::function<void(const std::string& code, const Ref<VzSprite>& widget)>;

    static constexpr int32_t KEYS_TAB = 0x1;
    static constexpr int32_t KEYS_WASD = 0x10;
    static constexpr int32_t KEYS_ARROWS = 0x100;
    static constexpr int32_t KEYS_NUMPAD = 0x1000;
    static constexpr int32_t GAMEPAD_DPAD = 0x10000;
    static constexpr int32_t GAMEPAD_LEFT_STICK = 0x100000;
    static constexpr int32_t GAMEPAD_RIGHT_STICK = 0x1000000;
    static constexpr int32_t GAMEPAD_SHOULDER_BUTTONS = 0x10000000;
    static constexpr int32_t INPUT_NONE = 0;
    static constexpr int32_t INPUT_KEYS = 1;
    static constexpr int32_t INPUT_GAMEPAD = 16;

    Callback callback;
    bool wrap = true;
    int32_t inputMethod = INPUT_KEYS;

    VzUICursor();
    ~VzUICursor() override;
    void construct(Callback callback, int32_t inputMethod = INPUT_KEYS, int32_t defaultKeys = KEYS_TAB,
                   const graphics::VzGraphicAsset& asset = {});

    void addWidget(const Ref<VzSprite>& widget);
    // Every widget of the layout.
    void addWidgetsFromUI(const Ref<VzUI>& ui);
    // Focuses the first visible widget from that index on (wrapping round); nothing when none is.
    void findVisibleLocation(int32_t start, bool forward = true, bool wrap = true);
    [[nodiscard]] Ref<VzSprite> getCurrentWidget() const;

    [[nodiscard]] int32_t get_location() const noexcept { return _location; }
    int32_t set_location(int32_t value);
    [[nodiscard]] const std::vector<Ref<VzSprite>>& widgets() const noexcept { return _widgets; }

    void destroy() override;

private:
    void sortWidgets();

    int32_t _location = -1;
    int32_t _defaultCode = KEYS_TAB;
    std::vector<Ref<VzSprite>> _widgets;
};

} // namespace vudizi::addons::ui
