#pragma once

#include "engine/core/VzObject.h"
#include "engine/core/VzPoint.h"
#include "engine/core/VzRect.h"
#include "engine/core/VzTypedGroup.h"
#include "engine/input/VzPointer.h"
#include "engine/system/debug/Window.h"
#include "engine/system/debug/interaction/tools/Tool.h"
#include "kit/ClassInfo.h"
#include "kit/Ref.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class Event;
class Stage;
} // namespace platform

namespace vudizi {
class VzState;
}

namespace vudizi::group {
class VzBaseGroup;
}

namespace vudizi::system::debug::interaction {

// The "Tools" window: picks objects of the current state with the mouse and runs the tools on
// them. It reads the pointer and the keys straight from the stage's events.
class Interaction : public Window {
    VZ_CLASS_INFO()
public:
    static constexpr int32_t KEY_SHIFT = 16;
    static constexpr int32_t KEY_CONTROL = 17;
    static constexpr int32_t KEY_DELETE = 46;

    Interaction() = default;
    ~Interaction() override;
    void construct(const Ref<platform::Sprite>& container = nullptr);

    Ref<group::VzTypedGroup<VzObject>> selectedItems;
    Ref<math::VzPoint> vudiziPointer;
    bool pointerJustPressed = false;
    bool pointerJustReleased = false;
    bool pointerPressed = false;
    bool shouldDrawItemsSelection = true;

    [[nodiscard]] tools::Tool* get_activeTool() const { return _activeTool.get(); }
    [[nodiscard]] const std::vector<Ref<tools::Tool>>& get_tools() const { return _tools; }
    [[nodiscard]] const Ref<platform::Sprite>& get_customCursor() const { return _customCursor; }
    [[nodiscard]] int32_t get_turn() const { return _turn; }
    [[nodiscard]] bool get_debuggerInteraction() const { return _debuggerInteraction; }

    void destroy() override;
    void toggleVisible() override;
    void update() override;

    void addTool(const Ref<tools::Tool>& tool);
    template <class T> [[nodiscard]] T* getTool() const {
        for (const auto& t : _tools)
            if (auto* found = dynamic_cast<T*>(t.get())) return found;
        return nullptr;
    }
    [[nodiscard]] int32_t countToolsWithUIButton() const;
    void setActiveTool(tools::Tool* tool);
    void clearSelection();
    [[nodiscard]] bool isActive() const;
    [[nodiscard]] bool isInUse() const;
    [[nodiscard]] bool keyPressed(int32_t key) const;
    [[nodiscard]] bool keyJustPressed(int32_t key) const;
    static void findItemsWithinState(std::vector<Ref<VzObject>>& items, VzState* state,
                                     const math::VzRect& area);
    static void findItemsWithinArea(std::vector<Ref<VzObject>>& items, const group::VzBaseGroup& members,
                                    const math::VzRect& area);
    // The shared drawing surface, cleared; none outside the blit render mode.
    [[nodiscard]] platform::Graphics* getDebugGraphics();
    void drawItemsSelection();
    void registerCustomCursor(const std::string& name, const Ref<platform::BitmapData>& bitmap);
    void updateCustomCursors();
    void saveSystemCursorInfo();
    void restoreSystemCursor();
    void setSystemCursorVisibility(bool on);
    void setToolsCursorVisibility(bool on);
    // Draws the shared surface into the default camera's buffer (blit mode only).
    static void drawDebugGraphicsToCamera();

    void updateMouse(platform::Event& event);
    void handleMouseClick(platform::Event& event);
    void handleKeyEvent(platform::Event& event);
    void handleMouseInDebugger(platform::Event& event);
    void postDraw();
    void handleDebuggerVisibilityChanged();

private:
    // Objects destroyed while selected leave the selection before anything reads them.
    void dropDestroyedSelection();

    Ref<tools::Tool> _activeTool;
    Ref<platform::Sprite> _container;
    Ref<platform::Sprite> _customCursor;
    std::vector<Ref<tools::Tool>> _tools;
    int32_t _turn = 2;
    std::map<int32_t, bool> _keysDown;
    std::map<int32_t, int32_t> _keysUp;
    bool _wasMouseVisible = false;
    bool _wasUsingSystemCursor = false;
    bool _debuggerInteraction = false;
    Ref<input::VzPointer> _vudiziPointer;
    // Held for the listeners put on it, until destroy takes them off.
    Ref<platform::Stage> _stage;
};

} // namespace vudizi::system::debug::interaction
