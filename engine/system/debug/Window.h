/*
 * Declares the panel on which debugger tools are built, with virtual destroy(), toggleVisible()
 * and update() left open to derived windows. Setup takes two steps: the default constructor leaves
 * the child references null and the size at zero, and construct() then takes the title, size,
 * limits and flags. The pointer handlers for down, move and up are separate calls, so what one of
 * them learns has to be kept in members such as the drag point and the dragging and resizing
 * flags. Outside code reads that state through getters.
 */
#pragma once

#include "engine/core/IVzDestroyable.h"
#include "engine/system/debug/VzSystemButton.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Point.h"
#include "platform/display/Rectangle.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
// Event is used here only by reference and Stage only by pointer, so forward declarations are
// enough.
class Event;
class Stage;
} // namespace platform

namespace vudizi::system::debug {

// A floating debugger panel: title bar, optional icon, close button and resize handle. It can
// be dragged by its title bar, resized by its handle and kept inside bounds. Windows without a
// close button remember whether they were shown in the save slot's "windowSettings" list.
class Window : public platform::Sprite, public util::IVzDestroyable {
    VZ_CLASS_INFO()
public:
    static constexpr uint32_t BG_COLOR = 0xDD5F5F5F;
    static constexpr uint32_t HEADER_COLOR = 0xBB000000;
    static constexpr double HEADER_ALPHA = 0.8;
    static constexpr int32_t HEADER_HEIGHT = 15;
    // One counter for all windows; being a plain static, it needs a single definition in a source
    // file.
    static int32_t WINDOW_AMOUNT;

    Window() = default;
    ~Window() override = default;
    // Called with no arguments, this asks for an untitled, resizable window that stays on top,
    // with no icon, bounds or close button.
    void construct(const std::string& title = {}, const Ref<platform::BitmapData>& icon = nullptr,
                   double width = 0, double height = 0, bool resizable = true,
                   const std::optional<platform::Rectangle>& bounds = std::nullopt, bool closable = false,
                   bool alwaysOnTop = true);

    // Assigning a limit runs no code, so a window already on screen is not resized by the
    // assignment itself.
    std::optional<platform::Point> minSize;
    std::optional<platform::Point> maxSize;
    Ref<VzSystemButton> toggleButton;

    void destroy() override;
    virtual void toggleVisible();
    virtual void update() {}

    void resize(double width, double height);
    void reposition(double x, double y);
    void updateBounds(const std::optional<platform::Rectangle>& bounds);
    // Separate from the set_visible() inherited from the sprite: calling that one directly
    // bypasses this method.
    void setVisible(bool value);
    void putOnTop();
    void loadSaveData();
    static void initSaveData();
    void bound();
    void updateSize();
    // Goes through the virtual destroy(), so the override of a derived window runs as well.
    void close() { destroy(); }

    void init(platform::Event& event);
    void onMouseDown(platform::Event& event);
    void onMouseMove(platform::Event& event);
    void onMouseUp(platform::Event& event);

    // The size is kept in whole units although resize() takes doubles, so a fraction passed in
    // cannot be read back.
    [[nodiscard]] int32_t get_windowWidth() const { return _width; }
    [[nodiscard]] int32_t get_windowHeight() const { return _height; }
    // Refers to the member itself, so copy the value if it must outlast the window or a later
    // change of bounds.
    [[nodiscard]] const std::optional<platform::Rectangle>& get_bounds() const { return _bounds; }
    [[nodiscard]] int32_t get_id() const { return _id; }
    [[nodiscard]] bool get_dragging() const { return _dragging; }
    [[nodiscard]] bool get_resizing() const { return _resizing; }
    [[nodiscard]] bool get_overHeader() const { return _overHeader; }
    [[nodiscard]] bool get_overHandle() const { return _overHandle; }
    [[nodiscard]] const Ref<platform::TextField>& get_title() const { return _title; }
    [[nodiscard]] const Ref<platform::Bitmap>& get_handle() const { return _handle; }
    [[nodiscard]] const Ref<platform::Bitmap>& get_icon() const { return _icon; }
    [[nodiscard]] const Ref<VzSystemButton>& get_closeButton() const { return _closeButton; }
    [[nodiscard]] const Ref<platform::Bitmap>& get_header() const { return _header; }
    [[nodiscard]] const Ref<platform::Bitmap>& get_background() const { return _background; }
    [[nodiscard]] const Ref<platform::Bitmap>& get_shadow() const { return _shadow; }

protected:
    int32_t _width = 0;
    int32_t _height = 0;
    std::optional<platform::Rectangle> _bounds;
    Ref<platform::Bitmap> _background;
    Ref<platform::Bitmap> _header;
    Ref<platform::Bitmap> _shadow;
    Ref<platform::TextField> _title;
    Ref<platform::Bitmap> _handle;
    Ref<platform::Bitmap> _icon;
    Ref<VzSystemButton> _closeButton;
    bool _overHeader = false;
    bool _overHandle = false;
    std::optional<platform::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    // These three flags start with the same values as the defaults of construct().
    bool _resizable = true;
    bool _closable = false;
    bool _alwaysOnTop = true;
    int32_t _id = 0;

private:
    void onRemovedFromStage(platform::Event& event);
    void stopListeningToStage();

    // The stage the pointer listeners are on, while the window is on it.
    platform::Stage* _listenedStage = nullptr;
    // Listeners on the window itself must not hold it: they live and die with it.
    platform::EventListener _initListener;
    platform::EventListener _mouseDownListener;
    platform::EventListener _removedListener;
};

} // namespace vudizi::system::debug
