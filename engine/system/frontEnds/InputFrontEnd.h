#pragma once

#include "engine/input/IVzInputManager.h"
#include "kit/Ref.h"

#include <string>
#include <vector>

namespace vudizi::system::frontEnds {

// The input managers in update order: keyboard, mouse, touch, gamepads, then the ones the game
// adds (its action manager), so keys advance before any action is checked.
class InputFrontEnd : public RefCounted {
public:
    std::vector<Ref<input::IVzInputManager>> list;
    bool resetOnStateSwitch = true;

    // Returns its argument; nothing is added when a manager of the same short class name is
    // already listed.
    template <class T> Ref<T> add(const Ref<T>& manager) {
        addManager(manager);
        return manager;
    }
    // Null when the old manager is not listed.
    template <class T>
    Ref<T> replace(const Ref<input::IVzInputManager>& oldManager, const Ref<T>& newManager) {
        return replaceManager(oldManager, newManager) ? newManager : nullptr;
    }

    void reset();
    void update();
    void onFocus();
    void onFocusLost();
    void onStateSwitch();
    void destroy();

    [[nodiscard]] static std::string shortClassName(const input::IVzInputManager& manager);

private:
    void addManager(const Ref<input::IVzInputManager>& manager);
    bool replaceManager(const Ref<input::IVzInputManager>& oldManager,
                        const Ref<input::IVzInputManager>& newManager);
};

} // namespace vudizi::system::frontEnds
