#pragma once

#include "engine/addons/ui/GamepadAutoConnectPreference.h"
#include "engine/addons/ui/SortMethod.h"
#include "engine/addons/ui/VzUISprite.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vudizi {
class VzCamera;
}

namespace vudizi::input {
class VzGamepad;
}

namespace vudizi::addons::ui {

class Anchor;
class VzBaseMultiInput;
class VzUI;
class VzUIMouse;

// A group of widgets the focus cursor walks in reading order, with the bounding box of its
// widgets, by which the lists themselves are ordered and searched.
class CursorList : public RefCounted {
public:
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Ref<VzSprite>> widgets;
    // The array the list was made from, so that the same array is not added twice.
    std::vector<Ref<VzSprite>> source;
};

// A pointing hand that marks one widget of a layout as focused and walks from widget to widget
// on keys, pad or mouse, so that a screen can be worked without the mouse: sideways through its
// lists in reading order, up and down to the nearest widget or list. Its bindings press and click
// the focused widget through simulated mouse events on the stage, with the engine mouse parked
// on the widget meanwhile. It reports "cursor_jump", "cursor_down" and "cursor_click" to its
// callback.
class VzUICursor : public VzUISprite {
public:
    using Callback = std::function<void(const std::string& code, const Ref<VzSprite>& widget)>;
    using Bindings = std::vector<Ref<VzBaseMultiInput>>;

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

    static constexpr const char* JUMP_EVENT = "cursor_jump";
    static constexpr const char* DOWN_EVENT = "cursor_down";
    static constexpr const char* CLICK_EVENT = "cursor_click";

    Callback callback;
    bool wrap = true;
    bool ignoreNextInput = false;
    GamepadAutoConnectPreference gamepadAutoConnect = GamepadAutoConnectPreference::FirstActive();
    // Null after destroy.
    std::optional<Bindings> keysUp;
    std::optional<Bindings> keysDown;
    std::optional<Bindings> keysLeft;
    std::optional<Bindings> keysRight;
    std::optional<Bindings> keysClick;
    Ref<Anchor> anchor;
    bool dispatchEvents = true;
    int32_t inputMethod = INPUT_KEYS;
    double lastMouseX = 0;
    double lastMouseY = 0;

    VzUICursor();
    ~VzUICursor() override;
    void construct(Callback callback, int32_t inputMethod = INPUT_KEYS, int32_t defaultKeys = KEYS_TAB,
                   const graphics::VzGraphicAsset& asset = {});

    void addWidget(const Ref<VzSprite>& widget);
    // A list of its own, boxed and sorted among the others; the same array twice makes one list.
    void addWidgetList(const std::vector<Ref<VzSprite>>& widgets);
    // The layout's cursor lists when it declares any, else every widget of the layout.
    void addWidgetsFromUI(const Ref<VzUI>& ui);
    // Out of the given list (null: the current one); false when it was not there.
    bool removeWidget(const Ref<VzSprite>& widget, CursorList* list = nullptr);
    void clearWidgets();
    // Every list dropped, back to the one empty list the cursor starts with, so that a layout
    // built again does not leave its destroyed widgets in the cursor.
    void clearLists();
    void sortWidgets(SortMethod method, CursorList* list = nullptr);
    [[nodiscard]] Ref<VzSprite> getCurrentWidget() const;
    bool jumpTo(const Ref<VzSprite>& widget);
    // The visible widget whose box holds the point, the one with the nearest centre on overlaps.
    bool jumpToXY(double x, double y);
    // Focuses the first visible widget from that index on; none visible: hidden, location -1.
    void findVisibleLocation(int32_t start, bool forward = true, bool wrap = true);

    [[nodiscard]] int32_t get_location() const noexcept { return _location; }
    int32_t set_location(int32_t value);
    [[nodiscard]] int32_t get_listIndex() const noexcept { return _listIndex; }
    int32_t set_listIndex(int32_t value);
    [[nodiscard]] const std::vector<Ref<VzSprite>>& widgets() const;
    [[nodiscard]] const std::vector<Ref<CursorList>>& lists() const noexcept { return _lists; }

    // Rebuilds the five binding lists from the flags.
    void setDefaultKeys(int32_t flags);
    // The pad the preference names; with exhaustive, else the first connected one.
    [[nodiscard]] Ref<input::VzGamepad> getGamepad(bool exhaustive = true) const;
    [[nodiscard]] const Ref<input::VzGamepad>& get_gamepad() const noexcept { return _gamepad; }
    const Ref<input::VzGamepad>& set_gamepad(const Ref<input::VzGamepad>& pad);
    [[nodiscard]] const Ref<VzUIMouse>& newMouse() const noexcept { return _newMouse; }

    void update(double elapsed) override;
    void destroy() override;

    // One move: the steps are -1, 0 or 1; a vertical step wins over a horizontal one.
    void _doInput(int32_t xStep, int32_t yStep, int32_t recursion = 0);
    // Puts the cursor beside the focused widget, on its other side near a screen edge.
    void _updateCursor();

protected:
    void _checkKeys();
    [[nodiscard]] bool _clickKeysPressed() const;
    [[nodiscard]] bool _clickKeysJustPressed() const;
    // The focused widget's centre on the screen, from the point pool; none without a widget.
    [[nodiscard]] Ref<math::VzPoint> _getWidgetPoint(VzCamera* camera = nullptr) const;
    void _doPress(const Ref<math::VzPoint>& point = nullptr);
    void _doMouseMove(const Ref<math::VzPoint>& point = nullptr);
    void _doRelease(const Ref<math::VzPoint>& point = nullptr);

    int32_t _location = -1;
    int32_t _listIndex = 0;
    Ref<input::VzGamepad> _gamepad;
    std::vector<Ref<CursorList>> _lists;
    // The current list, or none.
    Ref<CursorList> _current;
    Ref<VzUIMouse> _newMouse;
    bool _clickPressed = false;
    int32_t _defaultCode = KEYS_TAB;
    Ref<Anchor> _rightAnchor;
    Ref<Anchor> _topAnchor;
    Ref<Anchor> _leftAnchor;
    Ref<Anchor> _bottomAnchor;
    double _clickTime = 0;

private:
    void _clearKeys();
    void _newKeys();
    static void _addToKeys(std::optional<Bindings>& list, const Ref<VzBaseMultiInput>& input);
    void _flipAnchor(const std::string& edge, VzObject& target);
    // What the cursor points at on a widget: the widget, or a check box's box.
    [[nodiscard]] VzObject& cursorTarget(VzSprite& widget) const;
    void _dispatch(std::string_view type, double x, double y) const;
    [[nodiscard]] std::vector<Ref<VzSprite>>* currentWidgets() const;
};

} // namespace vudizi::addons::ui
